#pragma once
#include "ground/core/context.hpp"

#include <optional>
#include <vector>

namespace pos {

/// What a barcode stands for. A template says so by its prefix or else by its first amount or quantity letter.
enum class CodeKind {
    Quantity,        ///< a product and how much of it, as a scale prints them; also a product alone
    Bill,            ///< an amount collected on somebody's behalf
    CollectionOrder, ///< prefix "*"
    Referenced,      ///< prefix "+": a product sold with a reference
    Priced,          ///< begins "68": a product and its price with VAT
};

struct DecodedBarcode {
    CodeKind kind = CodeKind::Quantity;
    Decimal product;
    Decimal amount;
    Decimal quantity;
    int currency = 0;
    QString reference;
    std::optional<QDate> date; ///< the empty date when the code carries none; nothing when it is not in the calendar
    QString dateRule;

    /// Only these kinds need a reference and obey their date rule.
    bool isCollection() const { return kind != CodeKind::Quantity && kind != CodeKind::Priced; }
};

/// Reads a code by a template; empty when it does not fit. No check digit is verified.
///
///     &  product     #  quantity    $  amount      .  starts the decimals and takes no character
///     a  year        m  month       d  day         %  currency
///     @  reference   ?  anything    any other letter or digit stands for itself
std::optional<DecodedBarcode> decodeBarcode(QStringView layout, QStringView code);

/// The stored templates, in the order in which a code is tried on them.
class BarcodeTemplates {
public:
    explicit BarcodeTemplates(Context& context);

    /// Reads a code by the first template that it fits.
    std::optional<DecodedBarcode> readByTemplates(const QString& code) const;

private:
    struct Template {
        QString layout;
        QString dateRule;
    };
    std::vector<Template> templates_;
};

/// Whether a template's date rule accepts a date. A blank rule always does; no other accepts a day that is not in the
/// calendar, and one that cannot be evaluated accepts nothing.
bool dateRuleAccepts(std::optional<QDate> date, const QString& rule, QDate today);

} // namespace pos
