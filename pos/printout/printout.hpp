#pragma once
#include "ground/core/context.hpp"
#include "ground/report/composer.hpp"

// What the printed documents of a till have in common.

namespace pos {

/// The type of those that go on A4 paper.
namespace sheet {

inline constexpr report::Font plain{.size = 10};
inline constexpr report::Font bold{.size = 10, .bold = true};
inline constexpr report::Font toFillIn{.size = 10, .fixedPitch = true};

/// The cell that names the one after it.
inline report::Cell label(const QString& text, double width = 24) {
    return {text, width, report::Align::Left, bold};
}

} // namespace sheet

/// A block with the shop's logo; empty when the working folder has none.
report::Block logo(const report::Composer& page);

/// What heads a document printed again, as its first may have come out before: "COPIA".
report::Block copyNotice(const report::Composer& page);

/// A customer's number with its thousands marked: "1.001".
QString customerNumber(int customer);

/// That number, and then the name of the account.
QString customerCaption(Context& context, int customer);

/// A user's code, and then his name.
QString userCaption(Context& context, int user);

/// Prints with a word on the status line meanwhile. A failure is shown to the cashier, naming `what` was printed as the
/// cashier knows it ("el reporte de cierre de la sesión 202603160020"), else by the document's title.
void printWithNotice(Context& context, const report::Document& document, const QString& what = {});

} // namespace pos
