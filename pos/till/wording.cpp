/*
 * Builds the text of amounts and document keys, compact or padded for columns, and passes messages
 * to the context's person.
 */
#include "pos/till/wording.hpp"

#include "ground/core/text.hpp"
#include "schema/sales.hpp"
#include "shop/company/identity.hpp"

namespace pos {

QString plainAmount(Decimal amount) {
    return amount.format(2, tillNumbers.ungrouped());
}

QString alignedAmount(Decimal amount, int width) {
    return text::number(amount, width, 2, tillNumbers.ungrouped());
}

QString documentName(const DocumentKey& document) {
    return document.type + ' ' + QString::number(document.number);
}

QString alignedName(const DocumentKey& document, int numberWidth) {
    // A type shorter than its column's width is padded, so that the numbers line up below one
    // another.
    return text::leftAligned(document.type, KVENTA.kventip.width()) + text::number(document.number, numberWidth);
}

void inform(Context& context, const QString& text) {
    context.person.tell(text, company::tillTitle(context));
}

void showUnderTitle(Context& context, const QString& title, const QString& text) {
    constexpr int titleWidth = 40;
    // A title longer than 40 characters loses its end; the text goes whole.
    context.person.tell(text, title.left(titleWidth));
}

} // namespace pos
