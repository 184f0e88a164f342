/*
 * Edits a vehicle model and, in a grid beneath it, its years. The constructor declares the fields,
 * prompts and uses that hold a record back from deletion, and then edit() runs the form. Given a
 * model code, the form is fixed to that model.
 */
#include "backoffice/models/models_form.hpp"

#include "backoffice/prompts/catalogue.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "schema/code_tables.hpp"
#include "schema/ledger.hpp"
#include "schema/models.hpp"

namespace backoffice {
namespace {

constexpr int firstYear = 1900;
constexpr int lastYear = 2100;

/// Years are deleted one by one before their model; a year that anything uses stays.
class ModelsForm {
public:
    ModelsForm(Office& office, const QString& fixed) : office_(office) {
        model_.field("Modelo", COMODE.Cod_modelo);
        // Trimming serves only this test: a code of spaces leaves the model free, while "abc" is
        // fixed as "ABC".
        if (!fixed.trimmed().isEmpty())
            model_.fix({fixed.toUpper()});
        model_.field("Descripción", COMODE.Des_modelo);
        model_.field("Marca", COMODE.MarkCod).refersTo(MARCAS, "Marca").prompt([this] { return pickBrand(office_); });
        model_.lookup("", MARCAS.MarkDes, COMODE.MarkCod);
        model_.selectWith([this] { return pickModel(office_); });
        model_.usedBy("Años de Modelo", ANIOS.Cod_modelo);

        years_.field("Variante", ANIOS.ModeAnio).titled("Año de Variante del Modelo").between(firstYear, lastYear);
        // A year is matched together with its model, so a vehicle of one model does not hold back
        // the same year of another.
        years_.usedBy("Vehiculos", {&BIEVEH.Cod_modelo, &BIEVEH.ModeAnio});
        years_.usedBy("Carpeta", {&FOLDER.Cod_modelo, &FOLDER.ModeAnio});
        years_.usedBy("Producto Modelo", {&PROMOD.Cod_modelo, &PROMOD.ModeAnio});
    }

    void edit() { forms::edit(form_, "TModelo"); }

private:
    Office& office_;
    forms::Form form_{office_, "Modelos", COMODE, {.quietWhenGone = true}};
    forms::Level& model_ = form_.top();
    forms::Grid& years_ = model_.grid(ANIOS);
};

} // namespace

void modelsForm(Office& office, const QString& model) {
    ModelsForm(office, model).edit();
}

} // namespace backoffice
