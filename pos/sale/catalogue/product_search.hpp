#pragma once
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"

#include <map>

namespace pos {

struct ProductFilter {
    qint64 lowestCode = 0;
    QString barcode;     ///< an alternative code or a batch; blank for any
    QString description; ///< how it begins; "%" and "_" are wildcards
};

/// The code, description and alternative code of the first products that pass a filter, in the order of their codes.
std::vector<db::Row> findProducts(Context& context, const ProductFilter& filter, int limit);

/// The same among the products of a price list, with their PRODPR and LISTA columns.
std::vector<db::Row> findInList(Context& context, int list, const ProductFilter& filter, int limit);

/// What a quantity of a product costs, with VAT, in its list's currency.
struct Quote {
    Decimal quantity = 1;
    Decimal total;
};

/// Prices the rows of findInList. It prices each row once per load, and reads the rate of each VAT code once.
class Quoter {
public:
    explicit Quoter(Context& context) : context_(context) {}

    /// The quotes that follow are all of this moment.
    void startLoad();

    /// The base quantity of the promotion that applies, or else one unit at the list's price.
    Quote quote(const db::Row& listed);

private:
    Quote workOut(const db::Row& listed);
    Decimal vatRate(int vatCode);

    Context& context_;
    QDateTime moment_;
    std::map<qint64, Quote> quotes_;
    std::map<int, Decimal> vatRates_;
};

} // namespace pos
