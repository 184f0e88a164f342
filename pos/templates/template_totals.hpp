#pragma once
#include "pos/templates/template_rows.hpp"

#include <array>
#include <map>
#include <optional>

/// The running figures that a sale's template prints, added up as its line block prints each line.
namespace pos::templates {

inline constexpr int maximumPlans = 10;
inline constexpr int planDescriptionWidth = 22;

/// A row of the VAT brackets: lines whose rate lies between the bounds add their net to it.
struct Bracket {
    Decimal lower;
    Decimal rate;
    Decimal net;
    Decimal vat;
    Decimal upper;
};

/// A due-date profile that the document's lines use, with what they come to with VAT.
struct Plan {
    int code = 0;
    int instalments = 0;
    Decimal amount;
    QString description;
};

/// The templates' own rule, which is not the fiscal document's (prices::DocumentTotals) and must stay apart from it:
/// nets summed in six VAT brackets, and nothing rounded but each bracket's net and VAT at the footer.
struct Totals {
    std::array<Bracket, 6> brackets{{{22, Decimal::scaled(23, 0), 0, 0, 25},
                                     {10, 14, 0, 0, 16},
                                     {0, 0, 0, 0, 0},
                                     {26, Decimal::scaled(2669, 2), 0, 0, 30},
                                     {17, Decimal::scaled(1742, 2), 0, 0, 21},
                                     {1, 3, 0, 0, 6}}};
    std::map<Decimal, Decimal> outsideBrackets; ///< the nets of rates that lie in no bracket, by rate
    std::array<Plan, maximumPlans> plans{};
    int plansInUse = 0;
    Decimal rounding;
    Decimal merchandise, vat, total;
    Decimal lineGross, lineBonus, lineDiscount, lineSurcharge, lineNetAmount;
    Decimal lineGrossWithVat, lineBonusWithVat, lineDiscountWithVat, lineSurchargeWithVat;
    Decimal totalGross, totalBonus, totalDiscount, totalSurcharge, totalNet;
    Decimal totalBonusWithVat, totalDiscountWithVat, totalSurchargeWithVat;
    Decimal subtotalWithoutVat, subtotalWithVat, adjustmentWithoutVat, adjustmentWithVat;
    std::optional<Decimal> firstDiscount;
    bool mixedDiscounts = false;
    Decimal discountPercent;
    QString orders, collectionOrders, containerReturns;
    int printedLines = 0;
    int factor = 0;

    Decimal reductionWithoutVat() const { return adjustmentWithoutVat < 0 ? -adjustmentWithoutVat : Decimal(); }
    Decimal reductionWithVat() const { return adjustmentWithVat < 0 ? -adjustmentWithVat : Decimal(); }
    Decimal increaseWithoutVat() const { return adjustmentWithoutVat >= 0 ? adjustmentWithoutVat : Decimal(); }
    Decimal increaseWithVat() const { return adjustmentWithVat >= 0 ? adjustmentWithVat : Decimal(); }

    /// A line that the block printed.
    void add(const Record& line);
    /// After the block's last line.
    void closeLines(bool anyLine);
    /// At the footer. A rate that lies in no bracket still counts in the document's net, VAT and total, at its own
    /// rate; a mark in the place of a rate, at its net.
    void closeFooter();

private:
    void list(const Record& line);
    void addToBracket(Decimal net, Decimal rate);
    void addToPlan(const Record& line, Decimal amount);
};

} // namespace pos::templates
