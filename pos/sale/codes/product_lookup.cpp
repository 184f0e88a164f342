/*
 * Finds products by internal code, by alternative code or by batch. Each lookup orders its rows
 * where several may match and takes the first, so the same code gives the same product each time.
 * A batch is tried only after the alternative code has failed, and only if the till's options
 * allow it.
 */
#include "pos/sale/codes/product_lookup.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "pos/till/options.hpp"
#include "schema/products.hpp"
#include "schema/stock.hpp"

namespace pos {
namespace {

std::optional<Product> firstProductOf(db::Query query) {
    const auto row = query.select(PRODUC.Cod_prod, PRODUC.Des_prod).first();
    if (!row)
        return std::nullopt;
    return Product{(*row)[PRODUC.Cod_prod], (*row)[PRODUC.Des_prod]};
}

/// The product of a batch.
std::optional<Product> productOfBatch(Context& context, const QString& batch) {
    return firstProductOf(context.db.from(LOTES)
                              .join(PRODUC, PRODUC.Cod_prod == LOTES.Cod_prod)
                              .where(LOTES.LoteCod == batch)
                              .orderBy(LOTES.Cod_prod));
}

} // namespace

std::optional<Product> productByInternalCode(Context& context, Decimal code) {
    // A code read from a barcode may have decimals or more digits than the column; such a number
    // names no product and is not sent to the database.
    if (code != code.truncated() || !PRODUC.Cod_prod.holds(code))
        return std::nullopt;
    return firstProductOf(context.db.from(PRODUC).key(code));
}

std::optional<Product> productByAlternativeCode(Context& context, const QString& code, int list) {
    if (text::isBlank(code)) // it would match every product that has no alternative code
        return std::nullopt;
    const db::Query byCode = context.db.from(PRODUC).where(PRODUC.ProdCodAlt == code).orderByKey();
    // With a list, the product and its price row come from one statement, which saves salePrice()
    // a read of its own. The else below belongs to list 0; a miss on either path goes on to the
    // batches.
    if (list != 0) {
        const auto row = withPriceIn(context, byCode, list).select(PRODUC.Cod_prod, PRODUC.Des_prod).first();
        if (row)
            return Product{(*row)[PRODUC.Cod_prod], (*row)[PRODUC.Des_prod], readWithProduct(context, *row, list)};
    } else if (auto product = firstProductOf(byCode)) {
        return product;
    }
    // A product found by its batch carries no list row, even when a list was given.
    return TillOptions(context.settings).looksUpBatches() ? productOfBatch(context, code) : std::nullopt;
}

} // namespace pos
