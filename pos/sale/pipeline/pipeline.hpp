#pragma once
#include "pos/sale/document/sale.hpp"
#include "pos/sale/terms/plan_totals.hpp"

#include <functional>

namespace pos {

struct Till;

/// The steps of a sale that need the cashier. Each one blocks until he is done with it.
class SaleScreens {
public:
    virtual ~SaleScreens() = default;

    /// Fills in the buyer.
    virtual StepResult identifyBuyer(Sale& sale) = 0;
    /// Fills in the service: doctor and patient, or waiter and table, as the till's mode needs.
    virtual void askService(Sale& sale) = 0;
    /// Records lines; the first one numbers the sale.
    virtual StepResult enterLines(Sale& sale) = 0;
    virtual bool wantsHouseCredit() = 0;
    /// Leaves on each line the due-date profile that the customer accepts.
    virtual StepResult agreeTerms(const Sale& sale) = 0;
    virtual std::optional<InvoiceData> askInvoiceData(const InvoiceData& known) = 0;
    /// Does not wait unless he has already asked to stop.
    virtual bool cancelsPrinting() = 0;
    /// Runs `meanwhile` while the cashier is paying.
    virtual PaymentResult takePayment(const DocumentKey& ticket, const AmountsDue& due,
                                      const std::function<void()>& meanwhile) = 0;
    virtual void thank() = 0;
};

/// Runs one sale from the buyer to the thanks: a ticket at a cashier's till, an order in the vendors' modes.
/// True when it went as far as recording its header, whatever became of it afterwards.
bool runSale(Till& till, SaleScreens& screens);

} // namespace pos
