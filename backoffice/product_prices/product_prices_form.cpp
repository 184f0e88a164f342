#include "backoffice/product_prices/product_prices_form.hpp"

#include "backoffice/product_prices/cost_control.hpp"
#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/products.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/ledger.hpp"
#include "schema/money.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "shop/company/rights.hpp"
#include "shop/prices/list_price.hpp"
#include "shop/prices/vat.hpp"

namespace backoffice {
namespace {

using forms::messages::noSuch;

constexpr int pricesMenu = 1120;
constexpr int deletesPrices = 6;

class ProductPricesForm {
public:
    ProductPricesForm(Office& office, qint64 product) : office_(office), product_(product) {
        declareProduct();
        declareList();
        declareDatedPrices();
    }

    void edit() {
        const bool mayDelete = company::mayTakeAction(office_, pricesMenu, deletesPrices);
        forms::FormWindow window(form_, "TPrecPa");
        window.advise(withoutVat);
        window.deleteOnlyWhen([mayDelete] { return mayDelete; });
        window.edit();
    }

private:
    bool isPurchaseList() const {
        return office_.db.findOrBlank(LISTA, listed_[PRODPR.Cod_lista])[LISTA.ListaTipo] == PriceListKind::Purchase;
    }

    /// The product never changes here: the level only goes through its rows in the lists.
    void declareProduct() {
        listed_.keep(PRODPR.Cod_prod, product_);
        listed_.shown("Producto", PRODUC.Cod_prod, [this] { return db::toValue(product_); });
        listed_.lookup("", PRODUC.Des_prod, PRODPR.Cod_prod).inCapitals();
        listed_.onShow([this] {
            const db::Row product = office_.db.findOrBlank(PRODUC, product_);
            description_ = product[PRODUC.Des_prod];
            margin_ = product[PRODUC.ProdMargen];
        });
    }

    /// The list code is the only input. A row is taken only when it can be priced from here, so a list without the
    /// product, or without its sales imputation, is refused and nothing is ever inserted.
    void declareList() {
        listed_.field("Lista", PRODPR.Cod_lista)
            .withoutSign()
            .prompt([this] { return pickPriceList(office_); })
            .refersTo(PRODUC, "Producto", PRODPR.Cod_prod)
            .refersTo(IMPUTA, "ListaImpu", PRODPR.Lista_impu)
            .refersTo(RUBROS, "ListaImpu", IMPUTA.Cod_rubro)
            .require([this] { return listed_[PRODPR.Lista_impu] != 0; }, "Debe Insertarse en Ingreso Lista de Precios")
            .refersTo(IVAS, "pcodiva", PRODPR.Pcod_iva)
            .refersTo(LISTA, "Lista de Precios")
            .require([this] { return !isPurchaseList(); }, purchaseListRefusal)
            .refersTo(MONEDA, "Moneda", LISTA.Cod_moneda)
            .require([this] { return listed_.mode() != forms::Mode::Insert; }, forms::messages::notFound);
        listed_.lookup("", LISTA.Des_lista, PRODPR.Cod_lista).inCapitals();
        listed_.lookup("Moneda", LISTA.Cod_moneda, PRODPR.Cod_lista);
        listed_.lookup("", MONEDA.Simbolo_mo, LISTA.Cod_moneda);
        listed_
            .shown(std::make_unique<ui::NumberField>("Imputación Ventas", 4, 2), PRODPR.Lista_impu,
                   [this] { return db::toValue(listed_[PRODPR.Lista_impu]); })
            .ungrouped();
        listed_.shown(std::make_unique<AccountField>(""), IMPUTA.Cod_rubro,
                      [this] { return office_.db.findOrBlank(IMPUTA, listed_[PRODPR.Lista_impu])[IMPUTA.Cod_rubro]; });
        listed_.lookup("", RUBROS.Nom_rubro, IMPUTA.Cod_rubro).inCapitals();
        listed_.shown("IVA", SUBFAM.SFamDesc, [this] { return vatCaption(office_, listed_[PRODPR.Pcod_iva]); });
        listed_.cascades("Producto en Lista");
        listed_.refusesDeletion([this] { return isPurchaseList(); }, purchaseListRefusal);
    }

    /// A changed positive price of a product with a margin is first compared with its cost, which only warns. A price
    /// typed with a minus sign includes VAT and is stored net, at the rate from its own date on (today's for the empty
    /// date), or refused where there is none; it is never compared, as what the operator typed is no net price.
    void declareDatedPrices() {
        dated_.field("Vigencia", FECHAP.Fecha_prec).titled("Fecha precio lista");
        dated_.field<ui::NumberField>(FECHAP.Precio_lis, "Precio", 8, netPriceDecimals)
            .adjust([this] {
                const Decimal entered = dated_[FECHAP.Precio_lis];
                if (margin_ > 0 && entered > 0 && entered != dated_.stored(FECHAP.Precio_lis))
                    warnIfOutsideCostBand(office_, listed_[PRODPR.Cod_lista], product_, description_, entered, margin_);
            })
            .rule([this] { return takesPriceWithVat(office_, dated_, listed_[PRODPR.Pcod_iva]); });
        showsRateOfDatedPrice(office_, dated_, [this] { return int(listed_[PRODPR.Pcod_iva]); });
        dated_.withWrite(
            [this](forms::Mode) { prices::fixCurrentPrice(office_, listed_[PRODPR.Cod_lista], product_); });
    }

    static constexpr auto withoutVat = "El precio se ingresa sin IVA, o con signo menos si lo incluye.";
    static constexpr auto purchaseListRefusal = "No puede modificar una lista de precios de proveedor desde aquí";

    Office& office_;
    qint64 product_;
    QString description_;
    Decimal margin_;
    forms::Form form_{office_, "Precios de un Producto", PRODPR};
    forms::Level& listed_ = form_.top();
    forms::Grid& dated_ = listed_.grid(FECHAP);
};

} // namespace

void productPricesForm(Office& office, qint64 product) {
    ProductPricesForm(office, product).edit();
}

} // namespace backoffice
