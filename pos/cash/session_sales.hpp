#pragma once
#include "pos/cash/tally.hpp"

namespace pos {

/// The worth of some lines with VAT, unrounded. What was taken back counts apart, as a positive figure.
struct Turnover {
    Amounts sold{};
    Amounts returned{};
};

struct MediumTurnover {
    int medium = 0; ///< 0 gathers the due-date profiles that have none
    QString description;
    Turnover turnover{};
};

/// What a session sold, as a check on what it took.
struct SessionSales {
    std::vector<MediumTurnover> byMedium; ///< in the order in which they were first used
    Turnover orderCollections;
    Turnover outsideCollections;
    int sales = 0;   ///< the report's "Ventas/Cobranzas": tickets that are their own document, or collect an order
    int returns = 0; ///< tickets that take back a sale, which they belong to
};

/// The figures of the control block of a session's close report.
SessionSales sessionSalesFigures(Context& context, const QString& session);

} // namespace pos
