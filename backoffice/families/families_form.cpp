/*
 * Maintains families and, one level below, their subfamilies, in a window that two entry points
 * share: the full form and a narrower one bound to a single family. The constructor declares the
 * fields with their checks, then sets three hooks: defaults for a new subfamily, corrections when
 * one is shown, and the carrying of a changed sales imputation after a write. The layout takes the
 * entries by position, so the order of declaration is also the order on screen. The sales
 * imputation is remembered from showing to writing, to tell whether it changed.
 */
#include "backoffice/families/families_form.hpp"

#include "backoffice/families/rules/imputations.hpp"
#include "backoffice/families/rules/inheritance.hpp"
#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/catalogue.hpp"
#include "ground/ui/desk.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/code_tables.hpp"
#include "schema/credit_terms.hpp"
#include "schema/ledger.hpp"
#include "schema/money.hpp"
#include "schema/promotions.hpp"

namespace backoffice {
namespace {

using forms::Mode;
using forms::messages::noSuch;
using forms::messages::outOfRange;

constexpr int highestVatCode = 20;
constexpr auto onAnotherAccount = "CT";
constexpr auto otherType = "OT";

// The two named codes are shared with the rules further down, so the list and the comparisons
// cannot drift apart. The list is built on the first call and handed out by reference.
const std::vector<ui::ChoiceField::Option>& subfamilyTypes() {
    static const std::vector<ui::ChoiceField::Option> types{
        {"BC", "Bienes de Cambio"},
        {"BU", "Bienes de Uso"},
        {"GA", "Gastos"},
        {"PF", "Productos Financieros"},
        {"CE", "Cobranza de Entes"},
        {otherType, "Otros"},
        {"ME", "Medicamentos"},
        {"MC", "Medicamentos Controlados"},
        {"SP", "SubProducto"},
        {"MO", "Mano de Obra"},
        {"IM", "Impuestos"},
        {onAnotherAccount, "Por Cuenta y Orden Terceros"},
        {"OF", "Operciones Financieras"},
        {"CJ", "Cajas Retornables"},
        {"PU", "Publicidad"},
    };
    return types;
}

/// Where the two forms part. The single-family form is opened from the subfamilies of one family: it can change
/// that family's percentage only, it never touches the supplier, and its serial switch marks a location instead.
struct Variant {
    QString title;
    QString program;
    bool oneFamily = false;
};

/// The words that name a table in use. The single-family form sets them off with a blank on each side.
QString inUseBy(const Variant& variant, const QString& words) {
    return variant.oneFamily ? ' ' + words + ' ' : words;
}

// Holds the form, its two levels and the values that must last from one hook to the next. The
// hooks and checks capture `this`, so the object must stay where it was built: a copy or a move
// would leave them working on the old one.
class FamiliesForm {
public:
    FamiliesForm(Office& office, int family, Variant variant)
        : office_(office), variant_(std::move(variant)), fixedFamily_(family),
          consumption_(automaticImputation(office, AutomaticItem::Consumption)) {
        // These calls add entries as they run. Swapping two of them, or adding a field inside one,
        // shifts what layout() picks up from there on.
        declareFamily();
        declareIdentity();
        declareSwitches();
        declareAttributes();
        declareClassification();
        declareImputations();
        declareDeletionChecks();
        subfamily_.onNew([this] { giveDefaults(); });
        subfamily_.onShow([this] { correctLoaded(); });
        subfamily_.afterWrite([this](Mode mode) { carrySalesImputation(mode); });
    }

    void edit() {
        forms::FormWindow window(form_, variant_.program);
        // Puts a subfamily's code into its field, from either level; the subfamily is read when the code is left.
        window.command({"Buscar SubFamilia", "Seleccionar SubFamilia", {}, [this] {
                            // Relies on the code being the first entry declared for the subfamily.
                            // The second pair of brackets runs the prompt that the first one
                            // fetches.
                            subfamily_.entries().front().field().prompt()();
                        }});
        window.edit(layout());
    }

private:
    void declareFamily() {
        family_.field("Familia", FAMILI.Cod_famili).titled("Familia").atLeast(0);
        forms::Entry& name = family_.field("", FAMILI.Des_famili);
        family_.field("Porcentaje  Comisión Centro Comercial", FAMILI.FamiPct);
        if (variant_.oneFamily)
            name.readOnly();
        else
            family_.selectWith([this] { return pickFamily(office_); });
        // The full form is left free when it is given family 0. The single-family form is bound to
        // whatever it is given, even 0.
        if (fixedFamily_ != 0 || variant_.oneFamily)
            family_.fix({fixedFamily_});
    }

    void declareIdentity() {
        // The promotion has no field of its own here, so one that is missing from its table is
        // reported on the code. The check for a key above zero applies to new rows alone: a stored
        // subfamily with a zero in its key can still be opened.
        subfamily_.field("Código", SUBFAM.SFamCod)
            .withoutSign()
            .require([this] { return promotionOnFile(); }, noSuch("Promoción General"))
            .require([this] { return subfamily_.mode() != Mode::Insert || keyAboveZero(); },
                     "El Código debe ser Mayor que Cero")
            .prompt([this] { return pickSubfamily(office_, subfamily_[SUBFAM.Cod_famili]); });
        subfamily_.field("Abrev", SUBFAM.SFamAbrv, ui::Letters::AsTyped);
        subfamily_.field("Descripción", SUBFAM.SFamDesc);
        subfamily_.field("Medida", SUBFAM.Cod_medida)
            .refersTo(MEDIDA, "Medida")
            .titled("Medida")
            .atLeast(0)
            .prompt([this] { return pickUnitOfMeasure(office_); });
        subfamily_.lookup("", MEDIDA.Des_medida, SUBFAM.Cod_medida).inCapitals();
        subfamily_.selectWith([this] { return pickSubfamily(office_, subfamily_[SUBFAM.Cod_famili]); });
    }

    // Declares nine switches, the number that layout() deals out into its two columns. One more or
    // one fewer here needs the same change there.
    void declareSwitches() {
        subfamily_.field(" Compras", SUBFAM.ComActua);
        subfamily_.field(" Producción", SUBFAM.PdxActua);
        subfamily_.field(" Costos", SUBFAM.CstActua);
        subfamily_.field(" Stock", SUBFAM.StkActua);
        subfamily_.field(" Ventas", SUBFAM.VenActua);
        forms::Entry& batches = subfamily_.field(" Lotes", SUBFAM.LoteActua);
        // This switch is kept as text: unticked it is an empty one, and correctLoaded() takes
        // anything but "S" or empty as out of range.
        forms::Entry& serial =
            subfamily_.field<ui::CheckField>(SUBFAM.PiezActua, variant_.oneFamily ? "Ubicación" : "Seriado")
                .untickedAs("");
        if (!variant_.oneFamily) {
            // A serialised product is opened by batches: without them the switch means nothing and is cleared.
            batches.adjust([this] {
                if (!subfamily_[SUBFAM.LoteActua])
                    subfamily_.set(SUBFAM.PiezActua, "");
            });
            serial.openWhen([this] { return subfamily_[SUBFAM.LoteActua]; });
        }
        subfamily_.field(" Orden de Compra", SUBFAM.ORDCActua);
        subfamily_.field(" Pedido de Precios", SUBFAM.PPRCActua);
    }

    void declareAttributes() {
        subfamily_.field("Impuesto Ventas Predeterminado", SUBFAM.ProdIva)
            .refersTo(IVAS, "prodiva")
            .titled("ProdIva")
            .between(0, highestVatCode)
            .prompt([this] { return pickTaxCode(office_); });
        subfamily_.field<ui::NumberField>(SUBFAM.SFamReinE, "% Reintegro Exportación", 3, 3);
        // Only what is sold has a priority; a priority typed before stays stored.
        subfamily_.field("Prioridad", SUBFAM.SFamPrior).openWhen([this] { return subfamily_[SUBFAM.VenActua]; });
    }

    // The elaboration code must exist in both ELABOR and SECCIO, and a gap in either gives the
    // same message; the description shown comes from SECCIO. A code of 0 passes both lookups but
    // is refused when the production switch is ticked.
    void declareClassification() {
        const auto elaboration = [this] { return subfamily_[SUBFAM.ElabCod]; };
        const auto onFile = [this, elaboration](const db::Table& table) {
            // The check runs long after this method has returned and holds the table by reference,
            // so it must be given a table that outlives the form, not a temporary.
            return [this, elaboration, &table] {
                return elaboration() == 0 || office_.db.findByKey(table, {elaboration()}).has_value();
            };
        };
        subfamily_.field("Elaboración / Sección", SUBFAM.ElabCod)
            .require(onFile(ELABOR), noSuch("Elaboracion"))
            .require(onFile(SECCIO), noSuch("Elaboracion"))
            .titled("Elaboración")
            .atLeast(0)
            .require([this, elaboration] { return !subfamily_[SUBFAM.PdxActua] || elaboration() != 0; },
                     "Debe Indicarse Elaboración")
            .prompt([this] { return pickElaboratingSection(office_); });
        subfamily_.lookup("", SECCIO.Des_seccio, SUBFAM.ElabCod).inCapitals();
        subfamily_.field("Empaque", SUBFAM.EmpaCod).refersTo(EMPAQU, "Empaque").prompt([this] {
            return pickPacking(office_);
        });
        subfamily_.lookup("", EMPAQU.EmpaDes, SUBFAM.EmpaCod).inCapitals();
        // The list has no empty entry: a new subfamily starts as "OT", and so does a stored one without a type.
        subfamily_.choice("Tipo", SUBFAM.SFamTipo, subfamilyTypes());
        // layout() tests the same flag before it takes this entry. If the two conditions differed,
        // every imputation after it would be shown one place off.
        if (!variant_.oneFamily)
            subfamily_.field("Proveedor", SUBFAM.SFamCodPro)
                .openWhen([this] { return subfamily_[SUBFAM.SFamTipo] == onAnotherAccount; })
                .titled("Venta por Cuenta Ajena")
                .atLeast(0)
                .prompt([this] { return pickCreditor(office_); });
    }

    // Each line adds three entries: the imputation, its account and the account's name. layout()
    // takes three for each element of `postings`, so the lines here must match that array in
    // number.
    void declareImputations() {
        struct Line {
            Posting posting;
            QString caption;
            QString title; ///< in its out-of-range message
        };
        const std::vector<Line> lines{{Posting::PurchasesAndStock, "Compras/Stock", "Codigo de Imputación"},
                                      {Posting::Sales, "Ventas", "Ven Imputacion"},
                                      {Posting::CostOfSales, "Costo de Ventas", "Cst Imputacion"},
                                      {Posting::Consumption, "Consumos", ""}};
        for (const Line& line : lines) {
            // The checks below hold this column by reference, but nothing of `line`, which is gone
            // when the method ends. Titles and captions are therefore used up here, while the
            // messages are built.
            const db::Number& column = imputationColumn(line.posting);
            // An imputation of 0 passes both checks. One of 0.50 is refused as out of range
            // whatever the chart holds, and 1 or more must also lead to an account.
            forms::Entry& imputation =
                subfamily_.field<ui::NumberField>(column, line.caption, 4, 2)
                    .ungrouped()
                    .require([this, &column] { return imputationOnFile(subfamily_[column]); },
                             noSuch(imputationEntity(line.posting)))
                    .require([this, &column] { return subfamily_[column] == 0 || subfamily_[column] >= 1; },
                             outOfRange(line.title))
                    .prompt([this] { return pickImputationCode(office_); });
            // Adds the checks that depend on the switches; the consumption and sales lines get
            // none of their own.
            requireImputations(imputation, line.posting);
            // The account and its name are worked out from the imputation through
            // postingAccount(), not read from columns of the subfamily.
            subfamily_.shown(std::make_unique<AccountField>(""), IMPUTA.Cod_rubro,
                             [this, &column] { return postingAccount(office_.db, subfamily_[column]).account; });
            subfamily_
                .shown("", RUBROS.Nom_rubro,
                       [this, &column] { return postingAccount(office_.db, subfamily_[column]).name; })
                .inCapitals();
        }
    }

    /// The subfamily's behaviour beside its classification, and its imputations on a page of their own: in the order
    /// of its entries, which is that of the tab.
    ui::Item layout() {
        // Makes a function that hands out a level's entries one after another. The position lives
        // inside the function, so a copy of it would count on by itself. Asking for more entries
        // than were declared fails in at() instead of reading past the end.
        const auto cursor = [](const forms::Level& level) {
            return
                [&level, index = std::size_t{0}]() mutable -> ui::Item { return level.entries().at(index++).field(); };
        };
        auto family = cursor(family_);
        auto next = cursor(subfamily_);
        // Holds `next` by reference, so that a pair moves the same position as the single calls
        // around it.
        const auto pair = [&next] {
            ui::Item first = next();
            return ui::Row{first, next()};
        };

        // Each call moves on by one entry, so the statements from here to the end of the
        // imputations cannot be reordered without mixing up the fields.
        ui::Item code = family();
        ui::Item name = family();
        ui::Item familyCard = ui::Group{ui::Form{ui::Row{code, name}, family()}};
        ui::Item subfamily = next();
        ui::Item abbreviation = next();
        ui::Item identity = ui::Form{ui::Row{subfamily, abbreviation, next()}};
        ui::Item unit = pair();
        std::vector<ui::Item> switches[2];
        // Boxes 0 to 4, purchases to sales, go to the left column; boxes 5 to 8, batches to price
        // requests, go to the right one.
        for (int box = 0; box < 9; ++box)
            switches[box < 5 ? 0 : 1].push_back(next());
        ui::Item behaviour = ui::Column{ui::Form{unit}, ui::Row{ui::Column(switches[0]), ui::Column(switches[1])}};
        std::vector<ui::Item> classification;
        // These three are the sales tax, the export refund and the priority. The two pairs after
        // them are elaboration and packing, each with its description, and then come the type and,
        // in the full form, the supplier.
        for (int line = 0; line < 3; ++line)
            classification.push_back(next());
        classification.push_back(pair());
        classification.push_back(pair());
        classification.push_back(next());
        if (!variant_.oneFamily)
            classification.push_back(next());
        std::vector<ui::Item> imputations;
        for (std::size_t line = 0; line < postings.size(); ++line) {
            ui::Item imputation = next();
            ui::Item account = next();
            imputations.push_back(ui::Row{imputation, account, next()});
        }
        ui::Item pages = ui::Tabs{{"Comportamiento", ui::Row{behaviour, ui::Form(classification).stretch(3)}},
                                  {"Imputaciones", ui::Form(imputations)}};
        ui::Item subfamilyCard = ui::Group("Sub Familias:", {identity, pages});
        return ui::Column{familyCard, subfamilyCard};
    }

    /// Purchases and stock need their imputation; sales need that of sales and that of their cost, which are asked
    /// for together once both have been entered.
    void requireImputations(forms::Entry& imputation, Posting posting) {
        // The checks below copy this function, because it is a local and they run after the method
        // has returned.
        const auto zero = [this](Posting which) { return subfamily_[imputationColumn(which)] == 0; };
        if (posting == Posting::PurchasesAndStock)
            imputation.require(
                [this, zero] {
                    return !(subfamily_[SUBFAM.ComActua] || subfamily_[SUBFAM.StkActua]) ||
                           !zero(Posting::PurchasesAndStock);
                },
                "Debe Indicarse Imputación de Compras/Stock");
        // The check sits on the cost line because that one is declared after sales; on the sales
        // line it would refuse before the cost could be typed. With the sales switch ticked, sales
        // at 4.01 and cost at 0 is refused; with it unticked, both may stay at 0.
        if (posting == Posting::CostOfSales)
            imputation.require(
                [this, zero] {
                    return !subfamily_[SUBFAM.VenActua] || !(zero(Posting::Sales) || zero(Posting::CostOfSales));
                },
                "Debe Indicarse Imputación de Ventas y Costo de Ventas");
    }

    // A family is looked for by its code alone. A subfamily is looked for by family and code
    // together, as the same code under another family is a different subfamily.
    void declareDeletionChecks() {
        family_.usedBy(inUseBy(variant_, "Maestro"), MASTER.Cod_famili);
        family_.usedBy(inUseBy(variant_, "SubFamilia"), SUBFAM.Cod_famili);
        subfamily_.usedBy(inUseBy(variant_, "Producto"), {&PRODUC.Cod_famili, &PRODUC.SFamCod});
        subfamily_.usedBy(inUseBy(variant_, "Imputación en Sector/Subfam"), {&SECIMP.Cod_famili, &SECIMP.SFamCod});
        subfamily_.usedBy(inUseBy(variant_, "Subfamilia en Política"), {&POLMSF.Cod_famili, &POLMSF.SFamCod});
    }

    // A promotion of 0 means none and needs no lookup.
    bool promotionOnFile() const {
        const int promotion = subfamily_[SUBFAM.kPrmCod];
        return promotion == 0 || office_.db.find(KPROMO, promotion).has_value();
    }

    bool keyAboveZero() const { return subfamily_[SUBFAM.Cod_famili] > 0 && subfamily_[SUBFAM.SFamCod] > 0; }

    /// An imputation of 0 leaves the posting to the obligations; any other must post to an account of the chart.
    bool imputationOnFile(Decimal imputation) const {
        return imputation == 0 || postingAccount(office_.db, imputation).onFile;
    }

    // The consumption imputation was read once, when the form was built, so a change made to it
    // elsewhere shows up the next time the form is opened.
    void giveDefaults() {
        subfamily_.set(SUBFAM.SFamTipo, otherType);
        subfamily_.set(SUBFAM.Cmo_imputa, consumption_);
    }

    /// A stored row is shown as it will be written back.
    void correctLoaded() {
        // Remembered before the early return, so that no value from the row shown before is left
        // over when a new one starts.
        loadedSales_ = subfamily_[SUBFAM.Ven_Imputa];
        if (subfamily_.mode() == Mode::Insert)
            return;
        // Reads the stored text, not the field, since the choice has no entry that stands for a
        // blank type.
        if (subfamily_.stored(SUBFAM.SFamTipo).trimmed().isEmpty())
            subfamily_.set(SUBFAM.SFamTipo, otherType);
        const QString serial = subfamily_.stored(SUBFAM.PiezActua).trimmed();
        // A stored "X" is reported and cleared, while "S" and blanks pass. A row shown for
        // deletion is left as it is, without a message.
        if (!serial.isEmpty() && serial != "S" && !subfamily_.showsForDeletion()) {
            form_.refuse("Seriado fuera de rango");
            subfamily_.set(SUBFAM.PiezActua, "");
        }
        // Clears even a valid "S" when batches are off, the same rule that the batches switch
        // applies while editing. The single-family form skips it, as its switch does not depend on
        // batches.
        if (!variant_.oneFamily && !subfamily_[SUBFAM.LoteActua])
            subfamily_.set(SUBFAM.PiezActua, "");
    }

    /// The price rows of the subfamily's products took its sales imputation when they were made.
    void carrySalesImputation(Mode mode) {
        const Decimal written = subfamily_[SUBFAM.Ven_Imputa];
        // Going from 4.01 to 4.02 moves the price rows from the one to the other. A new subfamily,
        // an unchanged value or an earlier value of 0 moves nothing.
        if (mode == Mode::Update && loadedSales_ > 0 && loadedSales_ != written) {
            const ImputationMove move{subfamily_[SUBFAM.Cod_famili], subfamily_[SUBFAM.SFamCod], loadedSales_, written};
            // The last argument lets the operator break off the move while it runs.
            moveSalesImputation(office_, move, [this] { return ui::Desk::of(office_).cancelConfirmed(); });
        }
        // The next write compares with this value. After 4.01 to 4.02, a second change to 4.03
        // must start from 4.02, where the rows now are, although the subfamily was not read again
        // in between.
        loadedSales_ = written;
    }

    Office& office_;
    Variant variant_;
    int fixedFamily_;
    Decimal consumption_; ///< what a new subfamily consumes to
    // Members are built in the order they are declared: the form needs the office and the variant
    // above it, and the two levels below are references into the form. Moving one of these lines
    // would use a member before it exists.
    forms::Form form_{office_, variant_.title, FAMILI, {.opensBlank = !variant_.oneFamily, .quietWhenGone = true}};
    forms::Level& family_ = form_.top();
    forms::Level& subfamily_ = family_.level(SUBFAM);
    Decimal loadedSales_; ///< the sales imputation as read or last written
};

} // namespace

// A family other than 0 ties the form to that family; with 0 the operator picks one.
void familiesForm(Office& office, int family) {
    FamiliesForm(office, family, {"Familias y SubFamilias", "TFamili"}).edit();
}

// The last value turns on the single-family behaviour, so the form does not open blank.
void subfamilyCommissionsForm(Office& office, int family) {
    FamiliesForm(office, family, {"Familia Parametrizada", "TFamipa", true}).edit();
}

} // namespace backoffice
