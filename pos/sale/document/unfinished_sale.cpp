#include "pos/sale/document/unfinished_sale.hpp"

#include "pos/sale/document/voiding.hpp"
#include "pos/till/state_files.hpp"
#include "pos/till/wording.hpp"

namespace pos {

bool rememberUnfinished(const Context& context, const UnfinishedSale& sale) {
    return StateFile(context, Remembered::UnfinishedSale).write({documentName(sale.key) + ' ' + sale.session});
}

std::optional<UnfinishedSale> recallUnfinished(const Context& context) {
    const std::vector<QStringList> lines = StateFile(context, Remembered::UnfinishedSale).lines();
    const std::optional<DocumentKey> key = lines.empty() ? std::nullopt : keyInWords(lines[0]);
    if (!key)
        return std::nullopt;
    return UnfinishedSale{*key, lines[0].value(2)};
}

std::optional<DocumentKey> takeBackUnfinished(Context& context) {
    const std::optional<UnfinishedSale> sale = recallUnfinished(context);
    const bool voided = sale && voidLeftInEntry(context, sale->key, sale->session);
    StateFile(context, Remembered::UnfinishedSale).forget();
    return voided ? std::optional(sale->key) : std::nullopt;
}

} // namespace pos
