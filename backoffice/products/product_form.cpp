/*
 * Edits products over five pages and, on a new one, sets up what depends on it: depot rows, sales
 * list rows and prices. What the subfamily imposes is held beside the product in one shared
 * member, refreshed when a product is shown and when a subfamily is chosen; the conditions of the
 * stock page, the inheritance page and the work after a write read it from there. The replication
 * filter is a separate window, which the weight command opens first and whose answer limits the
 * products that the weight is copied to.
 */
#include "backoffice/products/product_form.hpp"

#include "backoffice/families/rules/inheritance.hpp"
#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/catalogue.hpp"
#include "backoffice/prompts/products.hpp"
#include "ground/core/text.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/code_tables.hpp"
#include "schema/ledger.hpp"
#include "schema/maps.hpp"
#include "schema/products.hpp"
#include "shop/company/audit_trail.hpp"

namespace backoffice {

namespace {

using forms::Mode;
using forms::messages::noSuch;

constexpr int lastPage = 4; ///< "Inicio" goes back from the fifth page to the first

const QString factorWarning = "Cambiar el factor de un producto que ha sido utilizado en comprobantes, puede producir "
                              "resultados erróneos en los reportes por unidades de compras, ventas y stock.";

// The callbacks given to the form capture `this`, and product_ refers into form_, so an object has
// to stay where it was built for as long as its form is used.
class ProductForm {
public:
    ProductForm(Office& office, qint64 opened) : office_(office) {
        // Fixes the key on the product asked for; with 0 the code is left for the operator to
        // type.
        if (opened != 0)
            product_.fix({opened});
        // The order of these calls is the order of the pages, since each of the first five opens
        // its own. turnPage counts on it, and edit counts on the product code being the first
        // entry of all.
        declareDefinition();
        declareAttributes();
        declareStock();
        declareComment();
        declareInheritance();
        declareWork();
    }

    void edit() {
        forms::FormWindow window(form_, "TPrdNew");
        window.command({"Modelos", "Modelos y Códigos de Fábrica", {ui::F7}, [this] { openModels(); }});
        // Works only with the focus on the first entry, the product code, because the code typed
        // there is read as a master's.
        window.command({"Elegir Inteligente", "Seleccionar producto de maestro", {ui::F12}, [this, &window] {
                            if (window.chain().current() == &product_.entries().front().field())
                                chooseOfMaster();
                        }});
        // The last condition ties the command to a product with a master: the filter and the
        // copying both start from that master's code.
        window.command(
            {"Replica pesos", "Replica pesos", {}, [this] { replicateWeight(); }, [this] { return hasMaster(); }});
        window.command({"Sigue", "Página siguiente", {}, [this, &window] { turnPage(window, 1); }});
        window.command({"Inicio", "Primera página", {}, [this, &window] { turnPage(window, -lastPage); }});
        window.edit();
    }

private:
    // Decides between two sets of fields: with a master the weight map opens, while group, size,
    // variant, colour, origin, batch and the multiple are closed.
    bool hasMaster() const { return product_[PRODUC.ProdMastCo] > 0; }
    bool isNew() const { return product_.mode() == Mode::Insert; }
    // The row of the last subfamily found, not necessarily the one typed: a code that does not
    // exist leaves the earlier row here.
    const db::Row& subfamily() const { return inherited_.subfamily; }

    /// A code that may be 0 for none, and otherwise names a row of its table. It is open only while `open` holds.
    template <class Choose>
    void optionalCode(const QString& label, const db::Integer& column, const db::Table& table, const QString& entity,
                      ui::Condition open, Choose choose) {
        product_.field(label, column)
            .openWhen(std::move(open))
            .require(
                [this, &column, &table] {
                    // 0 is accepted before the table is searched. The column and the table are
                    // captured by reference, which holds because they are the schema's own objects
                    // and outlive the form.
                    return product_[column] == 0 || office_.db.findByKey(table, {product_[column]}).has_value();
                },
                noSuch(entity))
            .prompt(std::move(choose));
    }

    void declareDefinition() {
        form_.page("Definición");
        // Only a new product is held to a code other than 0.
        product_.field("Producto", PRODUC.Cod_prod)
            .withoutSign()
            .require([this] { return !isNew() || product_[PRODUC.Cod_prod] != 0; }, "El Código no puede ser Nulo");
        // Blank is accepted without a search, so any number of products may go without an
        // alternative code. The product's own code goes along with the search, and the refusal is
        // reached only when the alternative is taken.
        product_.field("Alternativo", PRODUC.ProdCodAlt).rule([this] {
            const QString alternative = product_[PRODUC.ProdCodAlt];
            return text::isBlank(alternative) ||
                   !alternativeCodeTaken(office_, product_[PRODUC.Cod_prod], alternative) ||
                   form_.refuse("Código Alternativo ya Utilizado");
        });
        product_.field("Detalle", PRODUC.Des_prod);
        product_.field("Abreviado", PRODUC.ProdDetAbr);
        product_.field("Familia", PRODUC.Cod_famili)
            .refersTo(FAMILI, "Familia")
            .titled("Familia")
            .atLeast(0)
            .prompt([this] { return pickFamily(office_); });
        product_.lookup("", FAMILI.Des_famili, PRODUC.Cod_famili);
        // The subfamily is looked up under the family in the field before it, and the prompt lists
        // by that family too, so the family has to come first.
        product_.field("SubFamilia", PRODUC.SFamCod).rule([this] { return chooseSubfamily(); }).prompt([this] {
            return pickSubfamily(office_, product_[PRODUC.Cod_famili]);
        });
        product_.lookup("", SUBFAM.SFamDesc, PRODUC.Cod_famili, PRODUC.SFamCod);
        product_.field("Grupo", PRODUC.ProdGrupCo)
            .openWhen([this] { return !hasMaster(); })
            .refersTo(GRUPOS, "Grupo")
            .titled("Grupo")
            .atLeast(0)
            .prompt([this] { return pickProductGroup(office_); });
        product_.lookup("", GRUPOS.ProdGrupDe, PRODUC.ProdGrupCo);
        product_.field("Maestro", PRODUC.ProdMastCo).readOnly();
        product_.shown("", MASTER.MastDes, [this] { return masterDescription(office_, product_[PRODUC.ProdMastCo]); });
        product_.field("Ingresado el", PRODUC.Prod_fecha).readOnly();
    }

    void declareAttributes() {
        form_.page("Atributos");
        product_.field("Peso", PRODUC.ProdPeso).titled("Peso del Producto").atLeast(0);
        product_.field("Volumen", PRODUC.ProdVol).titled("Volumen del producto").atLeast(0);
        product_.field("Propio", PRODUC.ProdIMEBA);
        // Opposites of each other, evaluated anew each time, so the fields follow the master of
        // whichever product is on show.
        const auto ofAMaster = [this] { return hasMaster(); };
        const auto ofItsOwn = [this] { return !hasMaster(); };
        optionalCode("Peso Mapa", PRODUC.PesoMapa, MAPA, "PesoMapa", ofAMaster, [this] { return pickMap(office_); });
        product_.lookup("", MAPA.MapaDes, PRODUC.PesoMapa).inCapitals();
        optionalCode("Talle", PRODUC.TalleNro, TALLES, "Talle", ofItsOwn, [this] { return pickSize(office_); });
        product_.lookup("", TALLES.TalleCod, PRODUC.TalleNro);
        product_.lookup("", TALLES.TalleDes, PRODUC.TalleNro);
        optionalCode("Variante", PRODUC.VariNro, VARIAN, "Variante", ofItsOwn, [this] { return pickVariant(office_); });
        product_.lookup("", VARIAN.VariCod, PRODUC.VariNro);
        product_.lookup("", VARIAN.VariDes, PRODUC.VariNro);
        optionalCode("Color", PRODUC.ColrCod, COLOR, "Color", ofItsOwn, [this] { return pickColour(office_); });
        product_.lookup("", COLOR.ColrDes, PRODUC.ColrCod).inCapitals();
        optionalCode("Origen", PRODUC.OrigNro, ORIGEN, "Origen", ofItsOwn, [this] { return pickOrigin(office_); });
        product_.lookup("", ORIGEN.OrigDes, PRODUC.OrigNro).inCapitals();
        product_.field("Partida", PRODUC.PartiCod).openWhen(ofItsOwn);
        // Other programs leave it blank, which shows as "No" and is stored so at the next update.
        product_.choice("Requiere especificaciones?", PRODUC.ProdReUT, {{"S", "Si"}, {"N", "No"}}).rewrittenOnUpdate();
        // A price is per this many units, so 0 is kept out; onNew starts it at 1, which already
        // satisfies the bound.
        product_.field("Unidad Precio", PRODUC.PridUPre).titled("PridUPre").atLeast(1);
        product_.field("% Utilidad", PRODUC.ProdMargen);
        product_.field("% Reintegro", PRODUC.ProdReinE);
    }

    void declareStock() {
        // Reads the inherited row when asked and not now, while the form is being declared and no
        // subfamily is known yet. A newly chosen subfamily thus opens or closes the stock fields
        // at once.
        const auto keepsStock = [this] { return subfamily()[SUBFAM.StkActua]; };
        form_.page("Stock");
        product_.field("Factor", PRODUC.ProdFactor).rule([this] { return checkFactor(); });
        product_.field("Múltiplo de", PRODUC.ProdMult)
            .openWhen([this] { return !hasMaster(); })
            .titled("Producto del que es Múltiplo")
            .atLeast(0)
            .prompt([this] { return pickProductBySearch(office_, "   "); });
        product_.field("Mínimo en Depósito", PRODUC.Stkmin_pro).openWhen(keepsStock).titled("Stock Mínimo").atLeast(0);
        product_.field("Crítico", PRODUC.ProdStkMed)
            .openWhen(keepsStock)
            .ungrouped()
            .titled("Stock Crítico")
            .atLeast(0);
        product_.field("Máximo", PRODUC.Stkmax_pro)
            .openWhen(keepsStock)
            .titled("Stock Máximo")
            .atLeast(0)
            .require(
                [this, keepsStock] {
                    return !keepsStock() || product_[PRODUC.Stkmax_pro] > product_[PRODUC.Stkmin_pro];
                },
                "Error: El Stock Máximo debe ser Mayor que el Mínimo");
        // Closed for a production subfamily. Closing does not empty the field, so onShow and
        // chooseSubfamily also set it to 0.
        product_.field("Tiempo de Reposición", PRODUC.ProdTR).openWhen([this] {
            return !subfamily()[SUBFAM.PdxActua];
        });
    }

    void declareComment() {
        form_.page("Observaciones");
        product_.field<ui::MemoField>(PRODUC.ProdComent, "Observaciones", PRODUC.ProdComent, ui::Letters::AsTyped);
    }

    /// Shown only: none of it is stored with the product.
    void declareInheritance() {
        form_.page("Herencia SubFamilia");
        // Returns the entry so that the caller can place it beside the one before. Capturing
        // `column` by reference binds the schema's column and not the parameter, so the callback
        // remains valid after the call.
        const auto flag = [this](const QString& label, const db::Flag& column) -> forms::Entry& {
            return product_.shown(std::make_unique<ui::CheckField>(label), column,
                                  [this, &column] { return subfamily()[column]; });
        };
        flag("Compras", SUBFAM.ComActua);
        flag("Producción", SUBFAM.PdxActua).beside();
        flag("Costos", SUBFAM.CstActua).beside();
        flag("Stock", SUBFAM.StkActua).beside();
        flag("Ventas", SUBFAM.VenActua);
        flag("Lote", SUBFAM.LoteActua).beside();
        // PiezActua holds a text and not a flag, so it cannot go through `flag`: only "S" ticks
        // the box.
        product_
            .shown(std::make_unique<ui::CheckField>("Ubicación"), SUBFAM.StkActua,
                   [this] { return subfamily()[SUBFAM.PiezActua] == "S"; })
            .beside();
        // Adds three entries for a posting: the imputation code from the subfamily's row, then the
        // account and its name, which were resolved along with the rest of the inheritance.
        const auto imputation = [this](const QString& label, Posting posting) {
            const db::Number& code = imputationColumn(posting);
            product_
                .shown(std::make_unique<ui::NumberField>(label, 4, 2), code,
                       [this, &code] { return subfamily()[code]; })
                .ungrouped();
            product_.shown(std::make_unique<AccountField>(""), IMPUTA.Cod_rubro,
                           [this, posting] { return inherited_.account(posting).account; });
            product_.shown("", RUBROS.Nom_rubro, [this, posting] { return inherited_.account(posting).name; });
        };
        imputation("Compras/Stock", Posting::PurchasesAndStock);
        imputation("Ventas", Posting::Sales);
        imputation("Costo de Ventas", Posting::CostOfSales);
        imputation("Consumos", Posting::Consumption);
        product_.shown("Medida", SUBFAM.Cod_medida, [this] { return subfamily()[SUBFAM.Cod_medida]; });
        product_.shown("", MEDIDA.Des_medida, [this] { return inherited_.unit; });
        product_.shown("Elaboración", SUBFAM.ElabCod, [this] { return subfamily()[SUBFAM.ElabCod]; });
        product_.shown("", SECCIO.Des_seccio, [this] { return inherited_.section; });
        product_.shown("Empaque", SUBFAM.EmpaCod, [this] { return subfamily()[SUBFAM.EmpaCod]; });
        product_.shown("", EMPAQU.EmpaDes, [this] { return inherited_.packing; });
        product_.shown("Impuesto", SUBFAM.ProdIva, [this] { return subfamily()[SUBFAM.ProdIva]; });
        product_.shown("", SUBFAM.SFamDesc, [this] { return vatCaption(office_, subfamily()[SUBFAM.ProdIva]); });
    }

    void declareWork() {
        product_.selectWith([this] { return pickProductBySearch(office_, "   "); });
        product_.refusesDeletion("No se Permite Eliminar");
        // Starting values that the rules accept as they are: checkFactor refuses a factor of 0,
        // and the units per price must be at least 1.
        product_.onNew([this] {
            product_.set(PRODUC.Prod_fecha, office_.clock.today());
            product_.set(PRODUC.ProdFactor, 1);
            product_.set(PRODUC.PridUPre, 1);
        });
        // Unlike chooseSubfamily, this takes the result whatever its refusal, so a stored product
        // with missing references can still be shown. It must replace the whole member, or the
        // previous product's subfamily would go on deciding which fields are open.
        product_.onShow([this] {
            inherited_ = inheritance(office_.db, product_[PRODUC.Cod_famili], product_[PRODUC.SFamCod]);
            if (subfamily()[SUBFAM.PdxActua])
                product_.set(PRODUC.ProdTR, 0);
        });
        product_.afterWrite([this](Mode mode) { afterWrite(mode); });
    }

    /// A subfamily that is not there changes nothing; one whose references are missing is shown as far as it goes.
    bool chooseSubfamily() {
        Inheritance chosen = inheritance(office_.db, product_[PRODUC.Cod_famili], product_[PRODUC.SFamCod]);
        // The refusal's text is what tells a missing subfamily from a missing reference of one
        // that exists, so both sides must build it from the same message and the same entity name.
        if (chosen.refusal != noSuch("SubFamilia"))
            inherited_ = chosen;
        // A production subfamily takes the replenishment time away even when a later reference is missing.
        if (subfamily()[SUBFAM.PdxActua])
            product_.set(PRODUC.ProdTR, 0);
        // The refusal comes last, after the inheritance page has been given what could be read. An
        // empty refusal accepts the subfamily.
        return chosen.refusal.isEmpty() || form_.refuse(chosen.refusal);
    }

    /// The factor of a stored product may already stand in documents: a change only warns.
    bool checkFactor() {
        const Decimal factor = product_[PRODUC.ProdFactor];
        // The warning comes before the checks and does not replace them. With 12 stored, 6 warns
        // and is accepted, 0 warns and is then refused, and 12 again passes in silence.
        if (!isNew() && factor != product_.stored(PRODUC.ProdFactor))
            office_.person.warn(factorWarning, form_.title());
        if (factor < 0)
            return form_.refuse(forms::messages::outOfRange("Factor"));
        return factor != 0 || form_.refuse("Debe Indicarse Factor");
    }

    /// Models belong to a stored product: opened on a new one they would store a bare row under its code.
    void openModels() {
        const qint64 code = product_[PRODUC.Cod_prod];
        // Asks the database and not the form's mode, so a code that has been typed but not yet
        // written is refused.
        if (office_.db.find(PRODUC, code))
            office_.open("tprdold", code);
        else
            form_.refuse(noSuch("Producto"));
    }

    /// The code typed is a master's: the product chosen among its own takes its place, to be checked on leaving.
    void chooseOfMaster() {
        constexpr int firstList = 1;
        // Leaving the prompt without a choice keeps the code as typed.
        if (const auto chosen = pickProductOfMaster(office_, product_[PRODUC.Cod_prod], firstList))
            product_.set(PRODUC.Cod_prod, *chosen);
    }

    /// Turning a page checks nothing: what it passes over is checked by the next move forward or the confirmation.
    /// A step that would leave the pages does nothing.
    void turnPage(forms::FormWindow& window, int step) {
        QStringList pages;
        // The page that the window is showing counts first; the focus decides only when it names
        // none.
        QString current = window.shownPage();
        for (const forms::Entry& entry : product_.entries()) {
            // Collects each page once, in the order of its first entry, which makes an index in
            // this list the page's position.
            if (!pages.contains(entry.page()))
                pages << entry.page();
            if (current.isEmpty() && window.hasFocus(entry.field()))
                current = entry.page();
        }
        // From the fifth page, index 4, "Inicio" gives 4 - 4 = 0, the first page. From the third
        // it gives 2 - 4 = -2 and stays. "Sigue" on the fifth gives 5, the size of the list, and
        // stays as well.
        const qsizetype target = pages.indexOf(current) + step;
        if (target < 0 || target >= pages.size())
            return;
        for (const forms::Entry& entry : product_.entries()) {
            // Goes to the first stored entry that can take the focus, passing over closed fields
            // and those that are only shown.
            if (entry.page() == pages[target] && entry.isStored() && window.chain().canFocus(entry.field())) {
                window.chain().visit(entry.field());
                return;
            }
        }
        // Reached when the page has no entry to stop at, as with one that only shows values. The
        // page is then brought up without moving the focus, which is why the shown page is asked
        // for first on the next turn.
        window.showPage(pages[target]);
    }

    void replicateWeight() {
        const std::optional<ReplicationFilter> filter = askReplicationFilter(office_, product_[PRODUC.ProdMastCo]);
        // Closing the filter without confirming cancels the whole command: nothing is copied.
        if (!filter)
            return;
        // The values are taken from the form as they stand, so a weight just typed is the one that
        // is copied. The attributes go along with it for the filter to compare by.
        replicateWeightToMaster(office_,
                                {.product = product_[PRODUC.Cod_prod],
                                 .master = product_[PRODUC.ProdMastCo],
                                 .subfamily = product_[PRODUC.SFamCod],
                                 .size = product_[PRODUC.TalleNro],
                                 .variant = product_[PRODUC.VariNro],
                                 .colour = product_[PRODUC.ColrCod],
                                 .origin = product_[PRODUC.OrigNro],
                                 .batch = product_[PRODUC.PartiCod],
                                 .factor = product_[PRODUC.ProdFactor],
                                 .weight = product_[PRODUC.ProdPeso],
                                 .weightMap = product_[PRODUC.PesoMapa]},
                                *filter);
    }

    /// A new product gets its depot rows and, when its subfamily sells, its rows in the sales lists and then its
    /// prices. A product entered today is recorded in the audit trail.
    void afterWrite(Mode mode) {
        const qint64 code = product_[PRODUC.Cod_prod];
        if (mode == Mode::Insert) {
            // Done only on insertion, as an update finds these rows already made.
            addToEveryDepot(office_, code);
            // Uses the inheritance left by chooseSubfamily, so the lists get the VAT and the sales
            // imputation of the subfamily just chosen.
            if (subfamily()[SUBFAM.VenActua]) {
                addToSalesLists(office_, code,
                                {.vat = subfamily()[SUBFAM.ProdIva],
                                 .unitsPerPrice = product_[PRODUC.PridUPre],
                                 .imputation = subfamily()[SUBFAM.Ven_Imputa]});
                // Has to come after the rows are added: the price form refuses a list that does
                // not hold the product and never inserts one.
                office_.open("tprecpa", code);
            }
        }
        // Tests the entry date and not the mode, so an update made on the day of entry is recorded
        // too, while a later one is not.
        if (product_[PRODUC.Prod_fecha] == office_.clock.today()) {
            const QString description = product_[PRODUC.Des_prod];
            // Pads the description with blanks to the width of its column; a longer text would be
            // kept whole.
            company::recordEvent(office_, company::currentUser,
                                 "Alta producto " + QString::number(code) + " - " +
                                     description.leftJustified(PRODUC.Des_prod.width()));
        }
    }

    Office& office_;
    // Has to be declared before product_, which is initialised from it, and after office_, which
    // it is built with.
    forms::Form form_{office_, "Nuevo Producto", PRODUC};
    forms::Level& product_ = form_.top();
    // Blank until a product is shown or a subfamily chosen. The stock conditions, the inheritance
    // page and afterWrite all depend on it being current.
    Inheritance inherited_;
};

} // namespace

void productForm(Office& office, qint64 opened) {
    // The temporary lives until edit returns, which covers every callback that the window runs.
    ProductForm(office, opened).edit();
}

// Asks by which attributes the master's products are to be narrowed down to those like the current
// one. Gives no value when the operator does not confirm, which differs from a filter with nothing
// ticked.
std::optional<ReplicationFilter> askReplicationFilter(Office& office, qint64 master) {
    const std::optional<db::Row> row = office.db.find(MASTER, master);
    // Ties a caption to the master's column that may rule the attribute out and to the member of
    // the filter that takes the answer, so a new attribute needs just one more line in the table.
    struct Box {
        const char* caption;
        const db::Text* flag;
        bool ReplicationFilter::*slot;
    };
    const std::array boxes{
        Box{"SubFamilia", &MASTER.MastApElab, &ReplicationFilter::subfamily},
        Box{"Talle", &MASTER.MastApTall, &ReplicationFilter::size},
        Box{"Variante", &MASTER.MastApVari, &ReplicationFilter::variant},
        Box{"Color", &MASTER.MastApColo, &ReplicationFilter::colour},
        Box{"Origen", &MASTER.MastApOrig, &ReplicationFilter::origin},
        Box{"Partida", &MASTER.MastApPart, &ReplicationFilter::batch},
        Box{"Múltiplo", &MASTER.MastApFact, &ReplicationFilter::factor},
    };
    std::vector<std::unique_ptr<ui::CheckField>> fields;
    std::vector<ui::Item> items;
    for (const Box& box : boxes) {
        // Only "N" rules an attribute out of the master; a blank does not.
        const bool open = !row || (*row)[*box.flag] != "N";
        // Only the subfamily starts ticked, and only when the master exists and does not rule it
        // out. A closed box thus starts unticked and cannot be ticked, so its attribute stays out
        // of the filter.
        auto& field = fields.emplace_back(
            std::make_unique<ui::CheckField>(box.caption, row && open && box.slot == &ReplicationFilter::subfamily));
        // Captured by value, because `open` ends with this turn of the loop while the condition is
        // asked later, with the window on screen.
        field->enabledWhen([open] { return open; });
        items.emplace_back(*field);
    }
    forms::Window window(office, "Filtrar productos...", "WFiltro");
    window.confirmAndClose("Confirmar Filtro");
    if (!window.show(
            ui::Column{ui::label("Filtrar productos :").large(),
                       ui::note("Indicar por cuales aperturas se filtran los productos del maestro respecto al "
                                "producto seleccionado anteriormente."),
                       ui::Form(items)}))
        return std::nullopt;
    ReplicationFilter filter;
    // fields was filled in the order of boxes, so the same index joins a tick to its member of the
    // filter.
    for (std::size_t box = 0; box < boxes.size(); ++box)
        filter.*boxes[box].slot = fields[box]->value();
    return filter;
}

} // namespace backoffice
