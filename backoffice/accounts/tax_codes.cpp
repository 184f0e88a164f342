/*
 * Maintains the tax codes of IVAS on one form with two grids below each code: the items that tie
 * it to imputations and the rates that hold from a date. An item's imputation leads through IMPUTA
 * to an account in RUBROS, which must exist and whose name is shown beside it. In the rates grid a
 * typed rate is copied to the total, and derivedFrom_ remembers which rate was last copied, so
 * that a total typed by hand survives until the rate changes.
 */
#include "backoffice/accounts/tax_codes.hpp"

#include "backoffice/prompts/accounting.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/code_tables.hpp"
#include "schema/creditors.hpp"
#include "schema/documents.hpp"
#include "schema/ledger.hpp"
#include "schema/money.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"

namespace backoffice {

namespace {

constexpr int highestTaxCode = 20;

/// The tax authority's billing indicators, with "not defined" last.
const std::vector<ui::ChoiceField::Option> billingIndicators{
    {1, "Exento de IVA"},
    {2, "Gravado a Tasa Mínima"},
    {3, "Gravado a Tasa Básica"},
    {4, "Gravado a Otra Tasa"},
    {5, "Entrega Gratuita"},
    {6, "Producto o servicio no Facturable"},
    {7, "No Facturable Negativo"},
    {8, "Negativo para Remitos"},
    {9, "Negativo para Resguardos"},
    {10, "Exportación y Asimiladas"},
    {11, "Impuesto Percibido"},
    {12, "Iva en Suspenso"},
    {0, "sin definir"},
};

// Member order matters here: code_ comes from form_, and both grids come from code_. The callbacks
// capture this, so the object must not move while the form is in use.
class TaxCodes {
public:
    explicit TaxCodes(Office& office) : office_(office) {
        declareCode();
        declareItems();
        declareRates();
    }

    void edit() { forms::edit(form_, "TIvas"); }

private:
    void declareCode() {
        code_.field("Código de Tasa", IVAS.Cod_iva).withoutSign().titled("Código IVA").between(0, highestTaxCode);
        code_.field("Detalle", IVAS.Des_res_iv).beside();
        code_.selectWith([this] { return pickTaxCode(office_); });
        // These columns block the deletion of a code still named in them.
        code_.usedBy("Tipo de Carpeta", CARPTI.CTiCodIVA);
        code_.usedBy("Docume", DOCUME.DocuCodIva);
        code_.usedBy("Comprobante de Compra", CDOCUM.CDocuCodIv);
        code_.usedBy("Linea de Compra", CDOCUL.CDocuIvaLi);
        code_.usedBy("SubFamilia", SUBFAM.ProdIva);
        code_.usedBy("Producto en Lista", PRODPR.Pcod_iva);
        code_.cascades("Ivas");
    }

    void declareItems() {
        items_.setTitle("Imputaciones");
        items_.field("Clase", IVAS2.ItemIVA).titled("ItemIVA").oneOf({"IV", "IC", "CV", "CC"});
        // Two links are checked: the imputation must be in IMPUTA, and the account it points to
        // must be in RUBROS.
        items_.field<ui::NumberField>(IVAS2.Cod_imputa, "Imputación", 4, 2)
            .ungrouped()
            .refersTo(IMPUTA, "Imputacion")
            .require([this] { return office_.db.find(RUBROS, accountOfItem()).has_value(); },
                     forms::messages::noSuch("Rubro"))
            .titled("Imputación")
            .atLeast(1)
            .prompt([this] { return pickImputationCode(office_); });
        // Searches with findOrBlank at both steps, so an unknown imputation shows a blank name
        // instead of failing.
        items_
            .shown("Nombre Rubro", RUBROS.Nom_rubro,
                   [this] { return office_.db.findOrBlank(RUBROS, accountOfItem()).value(RUBROS.Nom_rubro); })
            .inCapitals();
        items_.choice("Equivalente DGI (IndFact)", IVAS2.IvaEqDGI, billingIndicators);
        // A new item starts as 1, "Exento de IVA", and not as the 0 of "sin definir".
        items_.onNew([this] { items_.set(IVAS2.IvaEqDGI, 1); });
        items_.whenMissing(forms::messages::noSuch("Item de Iva"));
    }

    // For an imputation that is not found this reads the account from a blank row, so callers need
    // no check of their own.
    int accountOfItem() const { return office_.db.findOrBlank(IMPUTA, items_[IVAS2.Cod_imputa])[IMPUTA.Cod_rubro]; }

    void declareRates() {
        rates_.setTitle("Vigencias");
        // An empty date is the earliest there is, and makes the rate hold since always.
        rates_.field("Vigencia", IVAHIS.IvaFchVig).titled("Fecha de  alta").rule([this] {
            // An invalid date, which is what an empty field gives, passes. Otherwise 1 January
            // 1753 is the first day accepted and the day before it is refused.
            const QDate since = rates_[IVAHIS.IvaFchVig];
            const QDate earliest(1753, 1, 1);
            return !since.isValid() || since >= earliest || form_.refuse(forms::messages::outOfRange("Fecha de  alta"));
        });
        rates_.field<ui::NumberField>(IVAHIS.IvaPct2, "% Tasa", 3, 2).withoutSign().adjust([this] { deriveTotal(); });
        rates_.field<ui::NumberField>(IVAHIS.IvaPor, "% Total", 2, 2).withoutSign();
        // Forgets the rate remembered from the row shown before, which would otherwise be compared
        // with the rate of this one.
        rates_.onShow([this] { derivedFrom_.reset(); });
        rates_.whenMissing(forms::messages::noSuch("Vigencia de Iva"));
    }

    /// The total is the rate unless it is typed over, as it is for the markers of goods that are not billed. A
    /// stored total is kept until its rate is changed, since tills and fiscal documents charge what it says.
    void deriveTotal() {
        // On a new row a typed 22 finds nothing to compare with, so the total becomes 22. If the
        // total is then typed over as 10, passing the rate again finds 22 equal to 22 and leaves
        // the 10. On a stored row the first comparison is with the stored rate.
        constexpr int widestTotal = 100;
        const Decimal rate = rates_[IVAHIS.IvaPct2];
        const bool isNew = rates_.mode() == forms::Mode::Insert;
        const std::optional<Decimal> before =
            derivedFrom_ ? derivedFrom_ : (isNew ? std::nullopt : std::optional(rates_.stored(IVAHIS.IvaPct2)));
        // An empty optional equals no rate, so even a rate of 0 on a new row is carried to the
        // total.
        if (before == rate)
            return;
        // Remembered before the width is tested: a rate of 100 counts as seen although the total
        // is left as it was.
        derivedFrom_ = rate;
        if (rate < widestTotal)
            rates_.set(IVAHIS.IvaPor, rate);
    }

    Office& office_;
    forms::Form form_{office_, "Impuestos y Retenciones", IVAS};
    forms::Level& code_ = form_.top();
    forms::Grid& items_ = code_.grid(IVAS2);
    forms::Grid& rates_ = code_.grid(IVAHIS);
    std::optional<Decimal> derivedFrom_; ///< the rate that the total shown was last taken from
};

} // namespace

void taxCodesForm(Office& office) {
    TaxCodes(office).edit();
}

} // namespace backoffice
