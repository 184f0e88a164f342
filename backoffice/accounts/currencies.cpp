/*
 * Builds the form that maintains the rows of MONEDA and runs it. The fields and their rules come
 * first, then the default for a new currency, then the list of columns that may still name the
 * currency, and the form is opened last, when all of this is in place. Everything hangs on a form
 * local to one function, so nothing is kept between two openings.
 */
#include "backoffice/accounts/currencies.hpp"

#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/code_tables.hpp"
#include "schema/credit_terms.hpp"
#include "schema/creditors.hpp"
#include "schema/documents.hpp"
#include "schema/instruments.hpp"
#include "schema/ledger.hpp"
#include "schema/money.hpp"
#include "schema/prices.hpp"
#include "schema/production.hpp"
#include "schema/promotions.hpp"
#include "schema/stock.hpp"
#include "schema/treasury.hpp"

namespace backoffice {

namespace {

// The letters are the codes behind the quoting choice, and the texts are what the user picks from.
const std::vector<ui::ChoiceField::Option> quoteModes{{"C", "Cotización"}, {"A", "Arbitraje"}, {"I", "Indice o Tasa"}};

/// The tables whose rows name a currency, in the order in which a deletion looks at them: the first that holds the
/// code is the one named in the refusal.
void guardAgainstDeletionInUse(forms::Level& currency) {
    // Each call pairs the label for the refusal with a column that holds a currency code. A table
    // that gains such a column needs a call here, or a deletion will not look at it.
    currency.usedBy("KPrx", KPRX.kPrxMoneda);
    currency.usedBy("Cupones", CUPONES.CupkMon);
    currency.usedBy("Subfamilia en Política", POLMSF.PoliMoneda);
    currency.usedBy("Pagos", PAGOS.PagoMoneda);
    currency.usedBy("DoBanc", DOBANC.DoBaMoneda);
    currency.usedBy("Funcionario", PERSON.PCMoneda);
    currency.usedBy("Cargos", CARGOS.CCMoneda);
    currency.usedBy("Caja", CAJA.CajaMone);
    currency.usedBy("Trasiego", TRASIE.RasiMoneda);
    currency.usedBy("Proceso", PRPROM.PrPrMoneda);
    currency.usedBy("Docume", DOCUME.DocuMoneda);
    currency.usedBy("Comprobante de Compra", CDOCUM.CDocuMoned);
    currency.usedBy("Valor Reposicion", VREPO.VRepoMone);
    currency.usedBy("VaRe", VARE.Cod_moneda);
    currency.usedBy("ReVaPe", REVAPE.Cod_moneda);
    currency.usedBy("Documentos", OPFI.Cod_moneda);
    currency.usedBy("Parametro Contabilidad", CONPRE.Cod_moneda);
    currency.usedBy("Rubro", RUBROS.Cod_moneda);
    currency.usedBy("Lista de Precios", LISTA.Cod_moneda);
    currency.usedBy("Auxiliar para rubros", AUXRUB.Cod_moneda);
    currency.usedBy("CamMon", CAMMON.Cod_moneda);
    currency.usedBy("Imputacion de Status", OFSTIM.Cod_moneda);
    currency.usedBy("Cotizacion", COTIZA.Cod_moneda);
}

} // namespace

void currenciesForm(Office& office) {
    // A currency that has gone by the time it is deleted leaves nothing to say.
    forms::Form form(office, "Moneda Parametrizada", MONEDA, {.quietWhenGone = true});
    forms::Level& currency = form.top();
    // Negative codes fall to the lower bound and 0 to the rule with its own message. Zero has to
    // stay free because the chart of accounts reads currency 0 on an account as none given.
    currency.field("Moneda", MONEDA.Cod_moneda)
        .titled("Moneda")
        .atLeast(0)
        .require([&currency] { return currency[MONEDA.Cod_moneda] != 0; }, "La Moneda no Puede ser Cero");
    currency.field("Nombre de Moneda", MONEDA.Nom_moneda);
    currency.field("Símbolo Moneda", MONEDA.Simbolo_mo, ui::Letters::AsTyped);
    currency.field("Equivale a DGI", MONEDA.MonEquDGI, ui::Letters::AsTyped);
    currency.field("Redondeo moneda", MONEDA.Redondeo_m).ungrouped();
    currency.field("Diferencia Moneda", MONEDA.Diferencia).ungrouped();
    currency.choice("Cotiza por", MONEDA.MoneCotiza, quoteModes);
    currency.field("Redondeo Lista de Precios", MONEDA.ListaPreRe).ungrouped();
    // The lambda holds a reference to the level, which belongs to the local form. That is sound
    // because the form is edited before this function returns.
    currency.onNew([&currency] { currency.set(MONEDA.MoneCotiza, QuoteMode::Rate); });
    currency.whenMissing(forms::messages::noSuch("Moneda"));
    guardAgainstDeletionInUse(currency);
    forms::edit(form, "TpMoned");
}

} // namespace backoffice
