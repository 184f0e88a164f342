#pragma once
#include "pos/sale/pipeline/pipeline.hpp"

namespace pos {

/// The steps of a sale as the screens of a till's desk.
class DeskSaleScreens final : public SaleScreens {
public:
    /// `message` is what the screen behind them all tells the customer.
    DeskSaleScreens(Till& till, QString& message) : till_(till), message_(message) {}

    StepResult identifyBuyer(Sale& sale) override;
    void askService(Sale& sale) override;
    StepResult enterLines(Sale& sale) override;
    bool wantsHouseCredit() override;
    StepResult agreeTerms(const Sale& sale) override;
    std::optional<InvoiceData> askInvoiceData(const InvoiceData& known) override;
    bool cancelsPrinting() override;
    PaymentResult takePayment(const DocumentKey& ticket, const AmountsDue& due,
                              const std::function<void()>& meanwhile) override;
    void thank() override;

private:
    Till& till_;
    QString& message_;
};

} // namespace pos
