#pragma once
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "tools/shop/builder.hpp"

namespace seed {

inline constexpr int pesoList = 1;
inline constexpr int dollarList = 2;

/// Where a product is filed unless told otherwise.
inline constexpr int generalFamily = 1;
inline constexpr int generalSubfamily = 1;

/// The products that `Catalogue::roundsToPesos` and `Catalogue::takesCollections` make.
inline constexpr qint64 roundingProduct = 999998;
inline constexpr qint64 collectionProduct = 999999;

/// Prices and what goes with them apply to the peso list, or to the list last named by inList().
class ProductBuilder : public Builder<ProductBuilder> {
public:
    using Builder::Builder;

    ProductBuilder& barcode(const QString& code) { return set(PRODUC.ProdCodAlt, code); }
    /// Files it in a subfamily, which is made if need be.
    ProductBuilder& in(int family, int subfamily);

    ProductBuilder& inList(int list);
    /// Without VAT, as lists hold it.
    ProductBuilder& price(Amount net);
    /// As on the shelf, at the product's VAT rate, whether vat() comes before or after.
    ProductBuilder& priceWithVat(Amount shelf);
    /// A price that is due from a day on. It does not become the price in force.
    ProductBuilder& priceFrom(QDate day, Amount net);
    ProductBuilder& vat(Amount percent);
    ProductBuilder& promotable() { return listed({{PRODPR.PromAble, true}}); }
    /// Any columns of its row in the list, which is made if need be.
    ProductBuilder& listed(const std::vector<db::Assignment>& values);

private:
    db::Row listRow() const;
    db::Row subfamilyRow() const;

    int list_ = pesoList;
    std::optional<Decimal> shelfPrice_;
};

struct SubfamilyBuilder : Builder<SubfamilyBuilder> {
    using Builder::Builder;

    SubfamilyBuilder& keepsStock(bool keeps = true) {
        return set({{SUBFAM.StkActua, keeps}, {SUBFAM.CstActua, keeps}});
    }
    /// Its goods are sold on a supplier's account, on fiscal documents of their own.
    SubfamilyBuilder& onAccountOf(int supplier) { return set(SUBFAM.SFamCodPro, supplier); }
};

struct PriceListBuilder : Builder<PriceListBuilder> {
    using Builder::Builder;

    PriceListBuilder& currency(int code) { return set(LISTA.Cod_moneda, code); }
    /// The list that prices what this one does not.
    PriceListBuilder& fallsBackOn(int list);
};

/// Products, their classification and their prices.
struct Catalogue : virtual Area {
    /// A new product scans as its own code, has the basic VAT rate, and is in no list until it is given a price.
    ProductBuilder product(qint64 code, const QString& name = {}) const;

    RowBuilder family(int code, const QString& name = {}) const;
    /// A new subfamily starts as a copy of the general one: its flags, VAT code and accounts.
    SubfamilyBuilder subfamily(int family, int code, const QString& name = {}) const;

    /// A new list is in pesos.
    PriceListBuilder priceList(int code, const QString& name = {}) const;

    void barcodeTemplate(const QString& layout, const QString& dateRule = {}) const;

    /// Totals round to whole pesos, with a line of `roundingProduct` for the difference.
    void roundsToPesos() const;
    /// Names `collectionProduct` as the product of collection lines.
    void takesCollections() const;
};

} // namespace seed
