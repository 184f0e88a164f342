#include "pos/sale/document/unfinished_sale.hpp"

#include "pos/sale/document/voiding.hpp"
#include "pos/till/state_files.hpp"
#include "pos/till/wording.hpp"

namespace pos {

namespace {

/// Follows the sale's session on the line of a sale voided at a login.
const QString voidedWord = QStringLiteral("anulada");

QString lineOf(const UnfinishedSale& sale) {
    QStringList words{documentName(sale.key), sale.session};
    if (sale.voided)
        words += voidedWord;
    return words.join(' ');
}

bool write(const Context& context, const UnfinishedSale& sale) {
    return StateFile(context, Remembered::UnfinishedSale).write({lineOf(sale)});
}

} // namespace

bool rememberUnfinished(const Context& context, const UnfinishedSale& sale) {
    return write(context, sale);
}

void rememberUnfinishedBefore(const Context& context, const UnfinishedSale& sale) {
    StateFile(context, Remembered::UnfinishedSale).writeBefore({lineOf(sale)});
}

std::optional<UnfinishedSale> recallUnfinished(const Context& context) {
    const std::vector<QStringList> lines = StateFile(context, Remembered::UnfinishedSale).lines();
    const std::optional<DocumentKey> key = lines.empty() ? std::nullopt : keyInWords(lines[0]);
    if (!key)
        return std::nullopt;
    return UnfinishedSale{*key, lines[0].value(2), lines[0].value(3) == voidedWord};
}

std::optional<DocumentKey> takeBackUnfinished(Context& context) {
    std::optional<UnfinishedSale> sale = recallUnfinished(context);
    if (sale && !sale->voided && voidLeftUnfinished(context, sale->key, sale->session)) {
        sale->voided = true;
        // Should the till stop before the cashier reads it, the next login tells it.
        std::ignore = write(context, *sale);
    }
    if (sale && sale->voided)
        return sale->key;
    forgetUnfinished(context);
    return std::nullopt;
}

void forgetUnfinished(const Context& context) {
    StateFile(context, Remembered::UnfinishedSale).forget();
}

} // namespace pos
