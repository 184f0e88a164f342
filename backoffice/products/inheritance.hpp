#pragma once
#include "schema/products.hpp"
#include "shared/db/database.hpp"

namespace backoffice {

/// One of a subfamily's four imputations, with the ledger account that it posts to.
struct Imputation {
    Decimal code;
    int account = 0;
    QString accountName;
};

/// What a subfamily imposes on each of its products. Nothing of it is stored with a product: every reader goes through
/// the product's family and subfamily, so a change of subfamily changes all of it at once.
struct Inheritance {
    db::Row subfamily{SUBFAM}; ///< blank when there is none
    QString packing;
    QString elaboration;
    QString measure;
    Imputation purchases, sales, costOfSales, consumption;
};

/// The subfamily's values and their descriptions, whatever is missing: for showing a stored product.
Inheritance inheritance(db::Database& db, int family, int subfamily);

/// The same for a subfamily that is being chosen: each row that it names must be there. Gives the refusal of the
/// first that is missing, having filled in `into` what was read up to it; without a subfamily `into` stays as it was.
QString inherit(db::Database& db, int family, int subfamily, Inheritance& into);

} // namespace backoffice
