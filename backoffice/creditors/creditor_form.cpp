/*
 * Maintains the creditors of ACREED on a form of several pages, with a grid of dated account
 * statuses as the last one. The constructor declares the pages and hooks, and edit opens the
 * window with two commands that move between pages. Purchase lists are tied to the creditor's
 * write: lists given up are remembered in doomedLists_ and deleted with the next write, while
 * missing ones are created when the second list field is checked. After a write, written_ carries
 * the number and entry date to the step that adds the creation note.
 */
#include "backoffice/creditors/creditor_form.hpp"

#include "backoffice/creditors/creation_note.hpp"
#include "backoffice/creditors/purchase_lists.hpp"
#include "backoffice/creditors/tax_number.hpp"
#include "backoffice/price_lists/supplier_lists.hpp"
#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/references.hpp"
#include "backoffice/prompts/terms.hpp"
#include "ground/core/dates.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/code_tables.hpp"
#include "schema/credit_terms.hpp"
#include "schema/creditors.hpp"
#include "schema/customers.hpp"
#include "schema/geography.hpp"
#include "schema/ledger.hpp"
#include "schema/preferences.hpp"
#include "shop/company/identity.hpp"
#include "shop/company/rights.hpp"

namespace backoffice {
namespace {

// The menu and the option are passed together to ask whether this user may change the imputation
// of an older creditor.
constexpr int imputationMenu = 1249;
constexpr int imputationOption = 4;
constexpr int namesInNote = 10; ///< the user's and the workstation's names are cut to this in the creation note
// Must be one of the codes offered for "Impuesto" in declareTreatment, where 45 is "IRPF".
constexpr int defaultIncomeTax = 45;
constexpr int fullyTaxed = 100;

class CreditorForm {
public:
    // The identity and the right are fetched once and kept for as long as the form is open. The
    // grid is made among the members, before this body runs, so its page exists before the pages
    // declared here.
    explicit CreditorForm(Office& office)
        : office_(office), identity_(company::currentIdentity(office)),
          mayChangeImputation_(company::mayTakeAction(office, imputationMenu, imputationOption)) {
        declareIdentification();
        declareAddress();
        declareTreatment();
        declarePriceLists();
        declareHistory();
        declareDeletion();
    }

    void edit() {
        forms::FormWindow window(form_, "TAcreed");
        window.command({"Sigue", "Sigue", {}, [this, &window] { turnPage(window, 1); }});
        window.command({"Inicio", "Inicio", {}, [this, &window] { turnPage(window, -1); }});
        window.edit();
    }

private:
    void declareIdentification() {
        form_.page("Definición");
        // Zero is refused on insertion alone, so a creditor already stored under 0 can still be
        // opened.
        creditor_.field("Proveedor", ACREED.Nro_acreed)
            .titled("Nro acreedor")
            .atLeast(0)
            .require([this] { return creditor_.mode() != forms::Mode::Insert || number() != 0; },
                     "No puede ingresar un código de proveedor igual a cero");
        creditor_.field("", ACREED.Nom_acreed).beside();
        creditor_.field("Razón Social", ACREED.AcreRzSoc);
        creditor_.field("R.U.T.", ACREED.Ruc_acreed, ui::Letters::AsTyped).adjust([this] {
            // A refused number is only told: the column also holds identity cards, and the row is stored as typed.
            if (const QString verdict = checkTaxNumber(creditor_[ACREED.Ruc_acreed]); !verdict.startsWith("OK"))
                office_.person.warn(verdict, form_.title());
        });
        creditor_.field("Fecha de Alta Electrónica", ACREED.ProvFAElec).readOnly();
        creditor_.field("Ramo", ACREED.Cod_ramo).refersTo(RAMOS, "Ramo").titled("Ramo").atLeast(0).prompt([this] {
            return pickLineOfBusiness(office_);
        });
        creditor_.lookup("", RAMOS.Des_ramo, ACREED.Cod_ramo).inCapitals();
        creditor_.field("Ingresado el", ACREED.Acr_fecha_).readOnly();
    }

    void declareAddress() {
        form_.page("Dirección");
        creditor_.field("Dirección", ACREED.Dir_acreed, ui::Letters::AsTyped);
        creditor_.field("País", ACREED.Cod_pais).refersTo(PAISES, "Pais").titled("País").atLeast(1).prompt([this] {
            return pickCountry(office_);
        });
        creditor_.lookup("", PAISES.Des_pais, ACREED.Cod_pais);
        creditor_.field("Depto.", ACREED.Cod_dep)
            .refersTo(DEPART, "Departamento")
            .titled("Departamento")
            .atLeast(0)
            .prompt([this] { return pickDepartment(office_); });
        creditor_.lookup("", DEPART.Des_dep, ACREED.Cod_dep);
        creditor_.field("Localidad", ACREED.Cod_loc)
            .refersTo(LOCALI, "Localidad")
            .titled("Localidad")
            .atLeast(0)
            .prompt([this] { return pickLocality(office_); });
        creditor_.lookup("", LOCALI.Des_loc, ACREED.Cod_loc);
        creditor_.field("Cód.Postal", ACREED.Acr_cod_po, ui::Letters::AsTyped);
        creditor_.field("Zona", ACREED.ZonaCod).refersTo(ZONAS, "Zona").prompt([this] { return pickZone(office_); });
        creditor_.lookup("", ZONAS.ZonaDesc, ACREED.ZonaCod);
        creditor_.field("Teléfono", ACREED.Tel_fax_ac, ui::Letters::AsTyped);
        creditor_.field("Fax", ACREED.ProFax, ui::Letters::AsTyped);
        creditor_.field("e-Mail", ACREED.ProeMail, ui::Letters::AsTyped);
    }

    void declareTreatment() {
        form_.page("Tratamiento");
        // The right is tested by a rule on the value, so the field stays open and the refusal
        // comes after a change.
        imputationField(office_, creditor_, ACREED.Cod_imputa, {"Imputacion", "Rubro", "Imputación"})
            .require([this] { return mayChangeImputation(); }, "No tiene permiso para modificar imputación");
        creditor_.field("Perfil", ACREED.PlazCod)
            .refersTo(PERFIL, "Perfil de Vencimientos")
            .titled("Perfil de Vencimientos")
            .atLeast(0)
            .prompt([this] { return pickProfile(office_); });
        creditor_.lookup("", PERFIL.PlazDesc, ACREED.PlazCod);
        creditor_.choice("Tratamiento de  IVA", ACREED.PrTrIVA, {{0, "No Separa"}, {1, "Separa"}});
        creditor_.choice("Status de la cuenta", ACREED.ProvStat, {{0, "Activa"}, {1, "Inactiva"}});
        creditor_.field("Neto", ACREED.ProvRetRg);
        creditor_
            .choice("Impuesto", ACREED.ProvRetTOT,
                    {{0, "EXON"}, {45, "IRPF"}, {46, "IRAE"}, {47, "IRNR"}, {99, "IPEQUE"}})
            .beside();
        creditor_.field("IVA", ACREED.ProvRetIVA).beside();
        creditor_.field("Tope de Resguardo Neto", ACREED.ProvTopeRg);
        creditor_.field("Moneda", ACREED.ProvTRMon).titled("ProvTRMon").atLeast(0).beside();
        creditor_.field("Tope Crédito", ACREED.Acr_tope_c).titled("Acr Tope Crédito").atLeast(0);
        creditor_.field("% Tributación de las rentas", ACREED.ProvTrRent).beside();
        creditor_.field("Bonificación", ACREED.Acr_bonifi);
        // Zero means no policy and is not looked up; any other number must exist in POLITI.
        creditor_.field("Política Comercial", ACREED.PoliCod)
            .require([this] { return policy() == 0 || office_.db.find(POLITI, policy()); },
                     forms::messages::noSuch("Politica"))
            .titled("Código de Politica")
            .atLeast(0)
            .prompt([this] { return pickPolicy(office_); });
        creditor_.lookup("", POLITI.PoliDes, ACREED.PoliCod);
        // The entry date is set here because its field is read-only. It later decides who may
        // change the imputation and whether a creation note is written.
        creditor_.onNew([this] {
            creditor_.set(ACREED.Acr_fecha_, office_.clock.today());
            creditor_.set(ACREED.ProvRetTOT, defaultIncomeTax);
            creditor_.set(ACREED.ProvTrRent, fullyTaxed);
        });
        creditor_.onShow([this] {
            // A deletion agreed for one creditor must not be carried out with the write of the
            // next.
            doomedLists_.reset();
            const int status = creditor_.stored(ACREED.ProvStat);
            // The status choice offers just 0 and 1. A stored value such as 5 is reported and
            // shown as active, and reaches the table if the creditor is then written. A creditor
            // shown for deletion is left alone.
            if (status != 0 && status != 1 && !creditor_.showsForDeletion()) {
                office_.person.warn("Estado del proveedor fuera de rango", form_.title());
                creditor_.set(ACREED.ProvStat, 0);
            }
        });
    }

    void declarePriceLists() {
        form_.page("Listas de precios");
        // Both list fields are open while the supplier is marked as opening lists.
        const auto opensLists = [this] { return creditor_[ACREED.ProvApLst]; };
        creditor_.field("Proveedor abre listas de precios", ACREED.ProvApLst).adjust([this] { offerListDeletion(); });
        creditor_.field("Lista de precios en moneda nacional", ACREED.ProvLst1).openWhen(opensLists).prompt([this] {
            return pickPurchaseList(office_);
        });
        // The rule sits on the second of the two fields but judges both lists together, since a
        // pair can be neither checked nor created from one half.
        creditor_.field("Lista de precios en dólares", ACREED.ProvLst2)
            .openWhen(opensLists)
            .prompt([this] { return pickPurchaseList(office_); })
            .rule([this] { return checkOrCreateLists(); });
        form_.note(
            "* Si el proveedor abre listas de precio y no se le asignaron, el sistema las creará automáticamente.");
        // Deleting a creditor leaves the lists alone, even if the user had agreed to give them up.
        creditor_.withWrite([this](forms::Mode mode) {
            if (mode != forms::Mode::Delete && doomedLists_) {
                deletePurchaseList(office_, doomedLists_->national);
                deletePurchaseList(office_, doomedLists_->dollar);
            }
        });
        // Runs before the creation note is considered, which is why the number and date are copied
        // here. A deletion clears the date, and a null date never equals today, so no note is
        // tried for a row that has gone.
        creditor_.afterWrite([this](forms::Mode mode) {
            doomedLists_.reset();
            written_ = {number(), creditor_[ACREED.Acr_fecha_]};
            if (mode == forms::Mode::Delete)
                written_.enteredOn = {};
        });
        form_.afterWork([this](forms::Mode) { writeCreationNote(); });
    }

    /// The grid's own page is the one in front when it is made.
    static forms::Grid& historyOf(forms::Form& form) {
        form.page("Observaciones");
        return form.top().grid(ACRSTT);
    }

    // Sets no page of its own, because historyOf has already placed the grid on "Observaciones".
    void declareHistory() {
        status_.field("Fecha", ACRSTT.ProvFeStat);
        status_.field("Status", ACRSTT.CueSCod)
            .refersTo(CUESTT, "Status de Cuenta")
            .titled("Código de Status de Cuenta")
            .atLeast(0)
            .prompt([this] { return pickAccountStatus(office_); });
        status_.lookup("Detalle de Status", CUESTT.CueSDet, ACRSTT.CueSCod);
    }

    void declareDeletion() {
        // The columns below block a deletion. ACRLIN is among them, and it is also the table that
        // takes the creation note.
        creditor_.usedBy("Pieza", PIEZAS.PiezAcr);
        creditor_.usedBy("Preferencias Gestoría", PREFGE.Nro_acreed);
        creditor_.usedBy("Muestra", MUESTRA.Nro_acreed);
        creditor_.usedBy("Tipo y Proveedor Gestoria", GETPR.Nro_acreed);
        creditor_.usedBy("Comprobante de Compra", CDOCUM.Nro_acreed);
        creditor_.usedBy("Familia de Proveedores", FAMPRO.Nro_acreed);
        creditor_.usedBy("Lineas de Acreedor", ACRLIN.Nro_acreed);
        creditor_.cascades("Acreedor");
        creditor_.whenMissing(forms::messages::noSuch("Acreedor"));
        creditor_.selectWith([this] { return pickCreditor(office_); });
    }

    int number() const { return creditor_[ACREED.Nro_acreed]; }
    int policy() const { return creditor_[ACREED.PoliCod]; }
    PurchaseLists lists() const { return {creditor_[ACREED.ProvLst1], creditor_[ACREED.ProvLst2]}; }
    // What the row held when read, against which checkOrCreateLists tells a changed pair from an
    // untouched one.
    PurchaseLists storedLists() const { return {creditor_.stored(ACREED.ProvLst1), creditor_.stored(ACREED.ProvLst2)}; }

    /// Without the right, only a creditor entered today, or never, may change its imputation.
    bool mayChangeImputation() const {
        // The last condition lets an unchanged imputation pass, so a user without the right can
        // still save other changes to an older creditor.
        const QDate entered = creditor_[ACREED.Acr_fecha_];
        return mayChangeImputation_ || entered.isNull() || entered == office_.clock.today() ||
               creditor_[ACREED.Cod_imputa] == creditor_.stored(ACREED.Cod_imputa);
    }

    /// A supplier that no longer opens lists may have them deleted, unless another creditor has them too. They go
    /// with the creditor's next write, so that a creditor left unwritten still names lists that exist.
    void offerListDeletion() {
        // Copied before the fields are cleared, since afterwards the numbers of the lists to
        // delete would be lost.
        const PurchaseLists named = lists();
        // The question is put to the user when the mark is off; a refusal leaves both numbers in
        // place.
        if (creditor_[ACREED.ProvApLst] || !offerToDeletePurchaseLists(office_, number(), named))
            return;
        doomedLists_ = named;
        creditor_.set(ACREED.ProvLst1, 0);
        creditor_.set(ACREED.ProvLst2, 0);
    }

    bool checkOrCreateLists() {
        if (!creditor_[ACREED.ProvApLst])
            return true;
        const PurchaseLists named = lists();
        const bool someList = named.national > 0 || named.dollar > 0;
        // An untouched pair is not checked again, so an older creditor can be saved even if its
        // lists would no longer pass. Changing 0 and 0 to 12 and 0 is checked, because one number
        // above 0 is enough.
        if (someList && named != storedLists() && !purchaseListsValid(office_, named))
            return form_.refuse("No existe alguna de las listas, ó no se corresponde con la moneda, ó no son listas "
                                "de compras");
        // One list is sufficient: new lists are created when both numbers are 0, so a supplier
        // with just a national list keeps 0 for the dollar one.
        if (named != PurchaseLists{})
            return true;
        // If no lists come back, both numbers stay 0 and the rule still passes, so the creditor
        // can be saved without them.
        if (const std::optional<PurchaseLists> created = createPurchaseLists(office_, number())) {
            creditor_.set(ACREED.ProvLst1, created->national);
            creditor_.set(ACREED.ProvLst2, created->dollar);
        }
        return true;
    }

    void writeCreationNote() {
        // Any write of a creditor entered today gets this far, updates included;
        // writeCreditorCreationNote sees to it that the note is written once. Before the first
        // write the date is null and nothing happens.
        if (written_.enteredOn != office_.clock.today())
            return;
        // Cuts first and trims afterwards, so that a cut just after a space leaves no gap:
        // "warehouse 12" becomes "warehouse ", then "warehouse".
        const auto shortName = [](const QString& name) { return name.left(namesInNote).trimmed(); };
        writeCreditorCreationNote(office_, written_.creditor,
                                  "Alta el " + dates::format(office_.clock.today()) + " usuario " +
                                      shortName(identity_.userName) + " puesto " + shortName(identity_.workstation));
    }

    /// To the first field of the page after the one in front, or before it.
    void turnPage(forms::FormWindow& window, int step) {
        // The pages are gathered from the entries in the order they were declared, each once, and
        // the one holding the focus is noted on the way.
        QStringList pages;
        QString current;
        for (const forms::Entry& entry : creditor_.entries()) {
            if (!pages.contains(entry.page()))
                pages << entry.page();
            if (window.hasFocus(entry.field()))
                current = entry.page();
        }
        // The grid is not among the entries, so its page is added by hand as the last one.
        pages << status_.page();
        // When no entry has the focus, the grid's page is taken as the current one, so that
        // "Inicio" still leads somewhere.
        if (window.hasFocus(status_.list()) || current.isEmpty())
            current = status_.page();
        // With five pages, "Tratamiento" is at 2 and a step of 1 gives 3, "Listas de precios".
        // From "Observaciones", at 4, the same step gives 5, which is out of range, so the focus
        // stays.
        const qsizetype target = pages.indexOf(current) + step;
        if (target < 0 || target >= pages.size())
            return;
        if (pages[target] == status_.page()) {
            window.chain().moveTo(status_.list());
            return;
        }
        // Takes the first entry of the page that is stored and can hold the focus, which passes
        // over looked-up descriptions. If there is none, the focus does not move.
        for (const forms::Entry& entry : creditor_.entries()) {
            if (entry.page() == pages[target] && entry.isStored() && window.chain().canFocus(entry.field())) {
                window.chain().moveTo(entry.field());
                return;
            }
        }
    }

    // What is remembered of the last write; a null date means there is nothing to note.
    struct Written {
        int creditor = 0;
        QDate enteredOn;
    };

    // Initialised in this order: form_ needs office_, while creditor_ and status_ refer into form_
    // and must come after it.
    Office& office_;
    company::Identity identity_;
    bool mayChangeImputation_;
    forms::Form form_{office_, "Acreedores", ACREED, {.quietWhenGone = true}};
    forms::Level& creditor_ = form_.top();
    forms::Grid& status_ = historyOf(form_);
    std::optional<PurchaseLists> doomedLists_; ///< to be deleted with the creditor's next write
    Written written_;
};

} // namespace

void creditorsForm(Office& office) {
    CreditorForm(office).edit();
}

} // namespace backoffice
