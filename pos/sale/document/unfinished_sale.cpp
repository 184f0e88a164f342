#include "pos/sale/document/unfinished_sale.hpp"

#include "ground/system/files.hpp"
#include "pos/sale/document/voiding.hpp"
#include "pos/till/state_files.hpp"
#include "pos/till/wording.hpp"

#include <QFile>

namespace pos {
namespace {

QString pathOf(const Context& context) {
    return stateFile(context, "venta-sin-terminar");
}

} // namespace

bool rememberUnfinished(const Context& context, const UnfinishedSale& sale) {
    return os::writeWholeFile(pathOf(context), (documentName(sale.key) + ' ' + sale.session + '\n').toUtf8());
}

std::optional<UnfinishedSale> recallUnfinished(const Context& context) {
    const QStringList words = QString::fromUtf8(os::readWholeFile(pathOf(context))).split(' ', Qt::SkipEmptyParts);
    const std::optional<DocumentKey> key = keyInWords(words);
    if (!key)
        return std::nullopt;
    return UnfinishedSale{*key, words.value(2).trimmed()};
}

std::optional<DocumentKey> takeBackUnfinished(Context& context) {
    const std::optional<UnfinishedSale> sale = recallUnfinished(context);
    const bool voided = sale && voidLeftInEntry(context, sale->key, sale->session);
    QFile::remove(pathOf(context));
    return voided ? std::optional(sale->key) : std::nullopt;
}

} // namespace pos
