/*
 * Edits a map's header and its three correspondence grids, and empties those grids when a stored
 * map becomes simple. One list of descriptions drives whatever differs between sizes, variants and
 * colours: the constructor declares a grid from each entry, the layout makes a tab of each, and
 * the clearing empties the table of each. The type in the header governs the grids, whose fields
 * open only while the map is not simple.
 */
#include "backoffice/maps/map_form.hpp"

#include "backoffice/prompts/catalogue.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/code_tables.hpp"
#include "schema/maps.hpp"
#include "schema/prices.hpp"
#include "schema/production.hpp"
#include "schema/products.hpp"

namespace backoffice {
namespace {

using forms::messages::noSuch;

constexpr auto simpleWarning = "Causará la pérdida de la información guardada, definida en el mapa\n"
                               "Personalizado o Escala al cambiarlo a Simple";

/// What tells one correspondence grid from the others. The three are edited alike.
struct Correspondence {
    QString page;
    QString heading;
    QString explanation;
    // The tables and columns are held by reference or pointer, so a description stays valid only
    // as long as the schema objects it names.
    const db::Table& table;
    const db::Integer& origin;
    const db::Integer& destination;
    const db::Number* percentage; ///< none for colours, whose rows always hold 0
    QString percentageCaption;
    const db::Table& codes; ///< the code table that origin and destination name
    const db::Text& shownCode;
    QString entity;     ///< in "No existe …" for an origin; with a 2 after it for a destination
    bool noDestination; ///< whether 0 stands for none
    std::optional<int> (*choose)(Office&);
};

const std::vector<Correspondence>& correspondences() {
    // The %1 is filled with the plural noun of each tab. Variants need a feminine article, so
    // their entry replaces "los %1" whole in a copy, because replace changes the string it is
    // called on.
    static const QString quantity = " del insumo que se corresponden a los %1 del producto producido, para un proceso "
                                    "particular.";
    static const QString growth = " El porcentaje implica cuanto aumenta o disminuye la cantidad de insumo respecto a "
                                  "la cantidad usada para el que tiene 100%.";
    // Built on the first call and kept until the program ends. The form's callbacks hold
    // references to these entries, so the list must stay constant and must not become a temporary.
    static const std::vector<Correspondence> all{
        {"Talles", "Correspondencias Talle a Talle :", "    Indicación de los talles" + quantity.arg("talles") + growth,
         MAPTAL, MAPTAL.TalleNro1, MAPTAL.TalleNro2, &MAPTAL.TallePct, "% Relación con Talle", TALLES, TALLES.TalleCod,
         "MapaTalle", true, pickSize},
        {"Variantes", "Correspondencias Variante a Variante :",
         "    Indicación de las variantes" + QString(quantity).replace("los %1", "las variantes") + growth, MAPVAR,
         MAPVAR.VariNro1, MAPVAR.VariNro2, &MAPVAR.VariPct, "% Relación con Variante", VARIAN, VARIAN.VariCod,
         "MapaVariante", true, pickVariant},
        {"Colores",
         "Correspondencias Color a Color :",
         "    Indicación de los colores" + quantity.arg("colores"),
         MAPCOL,
         MAPCOL.ColrCod1,
         MAPCOL.ColrCod2,
         nullptr,
         {},
         COLOR,
         COLOR.ColrAbrv,
         "MapaColor",
         false,
         pickColour},
    };
    return all;
}

const std::vector<ui::ChoiceField::Option>& kinds() {
    static const std::vector<ui::ChoiceField::Option> options{{"S", "Simple"}, {"E", "Escala"}, {"P", "Personalizada"}};
    return options;
}

class MapForm {
public:
    explicit MapForm(Office& office) : office_(office) {
        declareHeader();
        for (const Correspondence& member : correspondences())
            declareGrid(member);
    }

    void edit() {
        forms::FormWindow window(form_, "TMapa");
        window.edit(layout());
    }

private:
    // Reads the type as it now stands on the form, not as stored, so the grids follow a change
    // that has not been written yet.
    bool isSimple() const { return header_[MAPA.MapaTipo] == MapKind::Simple; }

    void declareHeader() {
        header_.field("Mapa", MAPA.MapaCod)
            .withoutSign()
            .require([this] { return header_[MAPA.MapaCod] > 0; }, "Debe ingresar un código mayor que cero");
        header_.field("Descripción", MAPA.MapaDes);
        header_.choice("Tipo", MAPA.MapaTipo, kinds()).checkedOnPick().rule([this] { return mayBecomeSimple(); });
        header_.selectWith([this] { return pickMap(office_); });
        header_.usedBy("Producto", PRODUC.PesoMapa);
        header_.usedBy("Producto en Lista", PRODPR.PrecioMapa);
        header_.usedBy("Clases", CLASES.MapaCod);
        header_.usedBy("Materia Prima", PRMP.MapaCod);
        header_.cascades("Mapa");
    }

    /// A stored map that becomes simple loses its correspondences. Once the operator agrees, the type and the loss are
    /// written together at once, whatever becomes of the rest of the header.
    bool mayBecomeSimple() {
        // No question is needed for a map that is not being updated, for a type other than simple,
        // or for one already stored as simple. Going from "E" to "S" asks; going from "E" to "P"
        // does not.
        if (header_.mode() != forms::Mode::Update || !isSimple() || header_.stored(MAPA.MapaTipo) == MapKind::Simple)
            return true;
        const Answer answer = office_.person.show({QString(simpleWarning) + QString(22, ' '), "Aviso",
                                                   Message::Tone::Warning, Message::Buttons::OkCancel, 1});
        // The clearing is handed to writeAtOnce as a callback and is not run here. If the operator
        // does not answer Ok, or the write gives false, the form goes back to the stored type, so
        // that it does not show a simple map that still has its correspondences.
        if (answer != Answer::Ok ||
            !header_.writeAtOnce(MAPA.MapaTipo, [this] { clearCorrespondences(office_.db, header_[MAPA.MapaCod]); }))
            header_.set(MAPA.MapaTipo, header_.stored(MAPA.MapaTipo));
        // The rule passes even after a refusal, since the type has by then been put back to a
        // value that is already stored.
        return true;
    }

    void declareGrid(const Correspondence& member) {
        form_.page(member.page);
        forms::Grid& grid = header_.grid(member.table);
        const auto open = [this] { return !isSimple(); };
        // Makes the check for one column. The inner lambda runs long after this method has
        // returned, so it captures the description, the grid and the schema column, which outlive
        // the call, but not the open or onFile locals. It reads the grid's value at the time of
        // the check.
        const auto onFile = [this, &member, &grid](const db::Integer& column) {
            return [this, &member, &grid, &column] {
                return (member.noDestination && grid[column] == 0) ||
                       office_.db.findByKey(member.codes, {grid[column]}).has_value();
            };
        };
        grid.field("Origen", member.origin)
            .withoutSign()
            .openWhen(open)
            .refersTo(member.codes, member.entity)
            .prompt([this, &member] { return member.choose(office_); });
        grid.lookup("Cód.", member.shownCode, member.origin).inCapitals();
        grid.field("Destino", member.destination)
            .withoutSign()
            .openWhen(open)
            .require(onFile(member.destination), noSuch(member.entity + '2'))
            .prompt([this, &member] { return member.choose(office_); });
        grid.lookup("Cód.", member.shownCode, member.destination).inCapitals();
        // Colours have a null percentage column, so their grid gets no such field; the pointer
        // must be tested before it is used.
        if (member.percentage)
            grid.field<ui::NumberField>(*member.percentage, member.percentageCaption, 4, 2)
                .openWhen(open)
                .require([this, &grid, &member] { return isSimple() || grid[*member.percentage] != 0; },
                         "No puede dejar en cero el procentaje");
        grids_.push_back(&grid);
    }

    ui::Item layout() const {
        std::vector<ui::Item> header;
        for (const forms::Entry& entry : header_.entries())
            header.emplace_back(entry.field());
        std::vector<ui::Tabs::Page> pages;
        // Grids and descriptions are paired by position: grid 0 is the sizes and grid 2 the
        // colours. This rests on the constructor declaring one grid for each description, in the
        // list's order.
        for (std::size_t index = 0; index < grids_.size(); ++index) {
            const Correspondence& member = correspondences()[index];
            pages.push_back({member.page, ui::Column{ui::heading(member.heading), ui::note(member.explanation),
                                                     ui::Item(grids_[index]->list()).stretch()}});
        }
        ui::Item explanation = ui::Column{
            ui::heading("Definición del Mapa :"),
            ui::note("    Selección de código, descripción y tipo ( simple, escala o personalizado) para el mismo. "
                     "Definición de las correspondecias entre talles, variantes y colores. Como aumenta o disminuye "
                     "la cantidad de insumo en relación a los valores de cada apertura."),
        };
        return ui::Column{ui::Row{ui::Group{ui::Form(header)}.stretch(3), explanation.stretch(2)},
                          ui::Tabs(pages).stretch()};
    }

    Office& office_;
    // The order of these members matters, as they are initialised from top to bottom: the form
    // needs the office, and the header level is taken from the form.
    forms::Form form_{office_, "Mapa", MAPA};
    forms::Level& header_ = form_.top();
    // Pointers to grids obtained from the header level; they are not owned here.
    std::vector<forms::Grid*> grids_;
};

} // namespace

void clearCorrespondences(db::Database& db, int map) {
    for (const Correspondence& member : correspondences())
        db.from(member.table).where(db::hasKey(member.table, {map})).remove();
}

void mapsForm(Office& office) {
    MapForm(office).edit();
}

} // namespace backoffice
