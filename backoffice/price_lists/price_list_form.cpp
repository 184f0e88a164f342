/*
 * Maintains one price list in three nested parts: the list, a product in it, and the product's
 * dated prices. The list is fixed for the life of the form, and the product too when the caller
 * names one. Writing a price of the form's date notes its product, and when the window closes the
 * stored rows of that product are read again to give the caller a price per unit.
 */
#include "backoffice/price_lists/price_list_form.hpp"

#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/products.hpp"
#include "ground/core/dates.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/customers.hpp"
#include "schema/ledger.hpp"
#include "schema/money.hpp"
#include "schema/prices.hpp"
#include "schema/production.hpp"
#include "schema/products.hpp"
#include "shop/prices/vat.hpp"

namespace backoffice {
namespace {

constexpr int highestVatCode = 30;

class PriceListForm {
public:
    PriceListForm(Office& office, int list, qint64 product, QDate date) : office_(office), code_(list), date_(date) {
        declareList();
        declareProduct(product);
        declareTerms();
        declarePrices();
    }

    prices::UnitPrice edit() {
        forms::FormWindow window(form_, "TNewPri");
        window.advise("Un precio nuevo rige desde el " + dates::formatLong(date_) +
                      ". Se ingresa sin IVA, o con signo menos si lo incluye.");
        window.edit();
        // This must follow `window.edit()`, which is where prices are written and `priced_` is
        // set. The currency is read then as well, since a new list gets its currency in the form.
        return {unitPrice(), office_.db.findOrBlank(LISTA, code_)[LISTA.Cod_moneda]};
    }

private:
    void declareList() {
        // The currency can be entered for a new list alone. For a stored list the check passes
        // without a lookup, so the list stays usable even if its currency is no longer found.
        const auto isNew = [this] { return list_.mode() == forms::Mode::Insert; };
        list_.fix({code_});
        list_.field("Lista", LISTA.Cod_lista);
        list_.field("", LISTA.Des_lista).beside();
        list_.field("Moneda", LISTA.Cod_moneda)
            .beside()
            .openWhen(isNew)
            .require([this, isNew] { return !isNew() || office_.db.find(MONEDA, list_[LISTA.Cod_moneda]); },
                     forms::messages::noSuch("Moneda"));
        list_.lookup("", MONEDA.Simbolo_mo, LISTA.Cod_moneda);
        list_.usedBy("Materia Prima", PRMP.PrPrMPList);
        list_.usedBy("Deudor", DEUDOR.Cod_lista);
        list_.usedBy("Producto en Lista", PRODPR.Cod_lista);
    }

    void declareProduct(qint64 only) {
        forms::Entry& code = product_.field("Producto", PRODPR.Cod_prod).titled("Producto");
        code.refersTo(PRODUC, "Producto").atLeast(0).refersTo(IMESI, "Imesi", PRODPR.Cod_imesi);
        // Either the operator may search for a product or the form stays on the one it was opened
        // for.
        if (only == anyProduct)
            code.prompt([this] { return pickProductBySearch(office_, "VEN"); });
        else
            product_.fix({only});
        product_.lookup("", PRODUC.Des_prod, PRODPR.Cod_prod).inCapitals();
        product_.onNew([this] { product_.set(PRODPR.Upre_imesi, 1); });
        product_.cascades("Producto en Lista");
    }

    void declareTerms() {
        imputationField(office_, product_, PRODPR.Lista_impu, {"ListaImpu", "ListaImpu", "Lista imputacion"});
        product_.field("Iva", PRODPR.Pcod_iva)
            .refersTo(IVAS, "pcodiva")
            .titled("Iva Ventas")
            .between(0, highestVatCode)
            .prompt([this] { return pickTaxCode(office_); });
        // The caption with the VAT's name and rate is computed from the code on the screen;
        // nothing is read from the column named here.
        product_.shown("", SUBFAM.SFamDesc, [this] { return vatCaption(office_, product_[PRODPR.Pcod_iva]); });
        // unitPrice divides by this number, so it starts at 1.
        product_.field<ui::NumberField>(PRODPR.Upre_venta, "Unidad Precio Venta", 7, 4)
            .titled("Unidad de Precio")
            .atLeast(1);
        product_.field("Habilita Promociones", PRODPR.PromAble).beside();
    }

    void declarePrices() {
        // On a new line the date typed gives way to the form's own. unitPrice depends on this, as
        // it looks the price up under that date. Stored lines keep theirs.
        dated_.field("Vigencia", FECHAP.Fecha_prec).titled("Fecha precio lista").adjust([this] {
            if (dated_.mode() == forms::Mode::Insert)
                dated_.set(FECHAP.Fecha_prec, date_);
        });
        dated_.field<ui::NumberField>(FECHAP.Precio_lis, "Precio", 8, netPriceDecimals).rule([this] {
            return takesPriceWithVat(office_, dated_, product_[PRODPR.Pcod_iva]);
        });
        showsRateOfDatedPrice(office_, dated_, [this] { return int(product_[PRODPR.Pcod_iva]); });
        // The product's current price is worked out again with every write of a dated price,
        // whatever its date, since an older or later line may change which one is in force.
        dated_.withWrite([this](forms::Mode) { prices::fixCurrentPrice(office_, code_, product_[PRODPR.Cod_prod]); });
        dated_.afterWrite([this](forms::Mode) {
            // Changing a price of another date does not answer the caller, who asked for this one.
            if (dated_[FECHAP.Fecha_prec] == date_)
                priced_ = product_[PRODPR.Cod_prod];
        });
    }

    /// Read at the end, since the price, its unit or the whole product may have been changed after it was entered.
    Decimal unitPrice() const {
        // Nothing was written for the form's date, so there is no price to give, even if one is
        // stored already.
        if (!priced_)
            return 0;
        // A price of 60 with a price unit of 12 gives 5. If the product was deleted meanwhile, the
        // blank row has no units, and the test gives 0 instead of dividing by it.
        const Decimal units = office_.db.findOrBlank(PRODPR, code_, *priced_)[PRODPR.Upre_venta];
        return units > 0 ? office_.db.findOrBlank(FECHAP, code_, *priced_, date_)[FECHAP.Precio_lis] / units : 0;
    }

    Office& office_;
    int code_;
    QDate date_;
    forms::Form form_{office_, "Precios Parametrizada", LISTA};
    forms::Level& list_ = form_.top();
    forms::Level& product_ = list_.level(PRODPR);
    forms::Grid& dated_ = product_.grid(FECHAP);
    std::optional<qint64> priced_; ///< the last product whose price of the form's date was written
};

} // namespace

prices::UnitPrice priceListForm(Office& office, int list, qint64 product, QDate date) {
    return PriceListForm(office, list, product, date).edit();
}

} // namespace backoffice
