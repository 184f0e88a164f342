#pragma once
#include "ground/core/decimal.hpp"

#include <QString>
#include <optional>

namespace noctar {

/// What one ticket asks for and was paid in one currency. Every currency but the national one counts as dollars.
struct CurrencySums {
    bool hasDocuments = false;
    Decimal due;     ///< due today on its invoices, less what is pending on its credit notes
    Decimal lines;   ///< its collection lines
    Decimal paidIn;  ///< the payments that the till took
    Decimal paidOut; ///< the payments that it gave out, as a positive amount
    Decimal cashIn;  ///< of the payments that it took, those in cash
};

struct TicketSums {
    CurrencySums national;
    CurrencySums dollar;

    /// Whether the ticket gives collected money back, which the case analysis does not deal with.
    bool returnsCollections() const;
};

/// Pesos per dollar; 0 when there is no rate.
struct DollarRates {
    Decimal buying;
    Decimal selling;
};

/// A collection or refund document to be made.
struct DocumentRequest {
    Decimal amount;              ///< never negative
    bool bothCurrencies = false; ///< takes the payments of the other currency too, unless an earlier document did
    bool withLines = false;      ///< includes the ticket's collection lines
    QString trace;               ///< the decisions taken up to this request; kept in the document's comment
};

struct CurrencyRequests {
    std::optional<DocumentRequest> collection;
    std::optional<DocumentRequest> refund;
};

struct SettlementPlan {
    CurrencyRequests national;
    CurrencyRequests dollar;
    QString trace; ///< " /" and a letter or two for each decision; docs/settlement.md has the key
};

/// Decides which collections and refunds a ticket becomes. Where currencies mix, one document may get no instrument
/// and another too many: the exchange-difference account bridges the two.
/// Empty when money has to be converted and the rate is missing.
std::optional<SettlementPlan> planSettlement(const TicketSums& sums, const DollarRates& rates);

} // namespace noctar
