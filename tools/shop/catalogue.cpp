/*
 * Writes products, subfamilies, price lists and prices straight to the database, filling in a
 * usable row where there is none. A ProductBuilder holds its PRODUC row and the list it is working
 * on; what it sets in that list goes through listed(), which has listRow() find or make the PRODPR
 * row. The price in force lies in PRODPR and the dated ones in FECHAP, so price() writes to both.
 * Rounding and collections each rest on a service product that is made first and then named in the
 * settings.
 */
#include "tools/shop/catalogue.hpp"

#include "shop/prices/vat.hpp"
#include "tools/shop/shop.hpp"

namespace seed {
namespace {

/// How long the builders' prices have been in force.
constexpr int priceAgeDays = 30;

/// Lines that are not goods move no stock and bear no VAT.
void addServiceProduct(const Shop& shop, qint64 code, const QString& name, int subfamily, int account) {
    constexpr int services = 999;
    shop.family(services, "SERVICIOS");
    shop.subfamily(services, subfamily, name)
        .keepsStock(false)
        .set({{SUBFAM.ProdIva, shop.vatCode(0)}, {SUBFAM.Ven_Imputa, account}});
    // The price comes last because it makes the listing, which copies its VAT code and account
    // from the subfamily set up above. The empty barcode replaces the product's own code, which
    // product() put there.
    shop.product(code, name).barcode({}).in(services, subfamily).price(0);
}

} // namespace

// Listings that exist already keep the VAT code and account of the former subfamily, as listRow()
// copies them only into a new one: file a product before pricing it.
ProductBuilder& ProductBuilder::in(int family, int subfamily) {
    Shop(context()).subfamily(family, subfamily);
    return set({{PRODUC.Cod_famili, family}, {PRODUC.SFamCod, subfamily}});
}

ProductBuilder& ProductBuilder::inList(int list) {
    Shop(context()).priceList(list);
    list_ = list;
    // A shelf price belongs to the list it was given in. Were it kept, a later vat() would write
    // it into the new list.
    shelfPrice_.reset();
    return *this;
}

// Forgets the shelf price, so that a later vat() leaves this net price alone.
ProductBuilder& ProductBuilder::price(Amount net) {
    shelfPrice_.reset();
    return listed({{PRODPR.Precio_vig, net}}).priceFrom(context().clock.today().addDays(-priceAgeDays), net);
}

ProductBuilder& ProductBuilder::priceWithVat(Amount shelf) {
    price(prices::withoutVat(shelf, prices::vatRate(context(), listRow()[PRODPR.Pcod_iva], context().clock.today())));
    // Set after price(), which clears it.
    shelfPrice_ = shelf;
    return *this;
}

ProductBuilder& ProductBuilder::priceFrom(QDate day, Amount net) {
    put(db(), FECHAP,
        {{FECHAP.Cod_lista, list_},
         {FECHAP.Cod_prod, row()[PRODUC.Cod_prod]},
         {FECHAP.Fecha_prec, day},
         {FECHAP.Precio_lis, net}});
    // The earliest change after today, whatever the order in which they were entered: with prices
    // due in 12 and in 5 days, VigFecha is the day 5 days from now. A price dated today or before
    // does not count.
    const QDate nextChange = db().from(FECHAP)
                                 .key(list_, row()[PRODUC.Cod_prod])
                                 .where(FECHAP.Fecha_prec > context().clock.today())
                                 .value(db::min(FECHAP.Fecha_prec));
    return listed({{PRODPR.VigFecha, nextChange}});
}

// After priceWithVat() the shelf price stays and the net one is worked out again: 122 at 22% is
// 100 net, and vat(0) then makes it 122. After price() only the VAT code changes.
ProductBuilder& ProductBuilder::vat(Amount percent) {
    listed({{PRODPR.Pcod_iva, Shop(context()).vatCode(percent)}});
    return shelfPrice_ ? priceWithVat(*shelfPrice_) : *this;
}

ProductBuilder& ProductBuilder::listed(const std::vector<db::Assignment>& values) {
    db::Row listing = listRow();
    db().update(listing.set(values));
    return *this;
}

db::Row ProductBuilder::subfamilyRow() const {
    return db().findOrBlank(SUBFAM, row()[PRODUC.Cod_famili], row()[PRODUC.SFamCod]);
}

// Stores the listing when there is none, although it is const. A new one takes the VAT code from
// the first list that has the product, so that vat(10) given in the peso list also holds in a
// dollar list made later; the subfamily's code serves when that gives 0.
db::Row ProductBuilder::listRow() const {
    const qint64 product = row()[PRODUC.Cod_prod];
    if (std::optional<db::Row> listing = db().find(PRODPR, list_, product))
        return std::move(*listing);
    const db::Row subfamily = subfamilyRow();
    const int vatElsewhere = db().from(PRODPR).where(PRODPR.Cod_prod == product).orderByKey().value(PRODPR.Pcod_iva);
    return obtain(db(), PRODPR,
                  {{PRODPR.Cod_lista, list_},
                   {PRODPR.Cod_prod, product},
                   {PRODPR.Upre_venta, 1},
                   {PRODPR.Upre_imesi, 1},
                   {PRODPR.Lista_impu, subfamily[SUBFAM.Ven_Imputa]},
                   {PRODPR.Pcod_iva, vatElsewhere != 0 ? vatElsewhere : subfamily[SUBFAM.ProdIva]}});
}

// Copies the other list's name as it is now, so that list must be made and named first.
PriceListBuilder& PriceListBuilder::fallsBackOn(int list) {
    return set({{LISTA.CodListAso, list}, {LISTA.DesListAso, db().findOrBlank(LISTA, list)[LISTA.Des_lista]}});
}

// For a code that is stored already the name and the defaults are ignored, and the row comes back
// as it is.
ProductBuilder Catalogue::product(qint64 code, const QString& name) const {
    return {context(), obtain(db(), PRODUC,
                              {{PRODUC.Cod_prod, code},
                               {PRODUC.Des_prod, name},
                               {PRODUC.ProdDetAbr, name},
                               {PRODUC.ProdCodAlt, QString::number(code)},
                               {PRODUC.Prod_fecha, today().addDays(-priceAgeDays)},
                               {PRODUC.ProdFactor, 1},
                               {PRODUC.PridUPre, 1},
                               {PRODUC.Cod_famili, generalFamily},
                               {PRODUC.SFamCod, generalSubfamily}})};
}

RowBuilder Catalogue::family(int code, const QString& name) const {
    return {context(), obtain(db(), FAMILI, {{FAMILI.Cod_famili, code}, {FAMILI.Des_famili, name}})};
}

SubfamilyBuilder Catalogue::subfamily(int family, int code, const QString& name) const {
    if (std::optional<db::Row> existing = db().find(SUBFAM, family, code))
        return {context(), std::move(*existing)};
    this->family(family);
    // The general subfamily itself finds no row to copy when it is first made, and so starts
    // blank. Changes made to it later do not reach the copies.
    db::Row row = db().findOrBlank(SUBFAM, generalFamily, generalSubfamily);
    row.set({{SUBFAM.Cod_famili, family}, {SUBFAM.SFamCod, code}, {SUBFAM.SFamDesc, name}, {SUBFAM.SFamAbrv, name}});
    db().insert(row);
    return {context(), std::move(row)};
}

PriceListBuilder Catalogue::priceList(int code, const QString& name) const {
    return {
        context(),
        obtain(db(), LISTA, {{LISTA.Cod_lista, code}, {LISTA.Des_lista, name}, {LISTA.Cod_moneda, nationalCurrency}})};
}

void Catalogue::barcodeTemplate(const QString& layout, const QString& dateRule) const {
    put(BARRAS, {{BARRAS.CodBarras, layout}, {BARRAS.BarValFch, dateRule}});
}

void Catalogue::roundsToPesos() const {
    const Shop shop(context());
    addServiceProduct(shop, roundingProduct, "REDONDEO", 1, accounts::rounding);
    shop.currency(nationalCurrency).roundsTo(1);
    // The product's code is kept in two places, the preferences row and a setting; change them
    // together.
    shop.salesPreferences().set(PREFVE.PrefProdDi, roundingProduct);
    shop.setting("PrefProdDif", QString::number(roundingProduct));
}

void Catalogue::takesCollections() const {
    const Shop shop(context());
    // A subfamily apart from that of rounding, because the account is held by the subfamily and
    // the two products need different ones.
    addServiceProduct(shop, collectionProduct, "COBRANZA", 2, accounts::collectedForOthers);
    shop.setting("ProdCobr", QString::number(collectionProduct));
}

} // namespace seed
