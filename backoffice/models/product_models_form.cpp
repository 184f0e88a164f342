#include "backoffice/models/product_models_form.hpp"

#include "backoffice/prompts/catalogue.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/models.hpp"
#include "schema/products.hpp"

namespace backoffice {
namespace {

using forms::messages::noSuch;

constexpr int firstYear = 1900;
constexpr int lastYear = 2100;
constexpr auto correct = "¿Los datos son correctos? (S/N)";

/// The product is only shown: the form works on its two grids, and Esc in the second closes it.
class ProductModelsForm {
public:
    ProductModelsForm(Office& office, qint64 product) : office_(office) {
        product_.field("Producto", PRODUC.Cod_prod).refersTo(PRODUC, "Producto");
        product_.fix({product});
        product_.field("", PRODUC.Des_prod).beside().readOnly();
        product_.field("Cód.Alternativo", PRODUC.ProdCodAlt).readOnly();
        declareModels();
        declareFactoryCodes();
    }

    void edit() { forms::edit(form_, "TPrdOld"); }

private:
    bool confirmed() { return form_.ask(correct, Answer::Yes); }

    /// One year per model: the year must be one of the model's, and then a plausible one.
    void declareModels() {
        models_.field("Código", PROMOD.Cod_modelo).refersTo(COMODE, "Modelo").prompt([this] {
            return pickModel(office_);
        });
        models_.lookup("Descripción Modelos", COMODE.Des_modelo, PROMOD.Cod_modelo);
        models_.lookup("Marca", COMODE.MarkCod, PROMOD.Cod_modelo);
        models_.field("Año", PROMOD.ModeAnio)
            .withoutSign()
            .require(
                [this] {
                    return office_.db.find(ANIOS, models_[PROMOD.Cod_modelo], models_[PROMOD.ModeAnio]).has_value();
                },
                noSuch("Años de Modelo"))
            .titled("Año de Variante del Modelo")
            .between(firstYear, lastYear)
            .prompt([this] { return pickModelYear(office_, models_[PROMOD.Cod_modelo]); });
        models_.beforeWrite([this] { return confirmed(); });
    }

    /// A factory code is kept as typed; its date, when there is one, must be one that the databases hold.
    void declareFactoryCodes() {
        codes_.field("Código", CODFAB.Cod_fabric, ui::Letters::AsTyped);
        codes_.field("Descripción Fábrica", CODFAB.Des_fabric);
        codes_.field("Fecha", CODFAB.Fecha_fabr).titled("Fecha Cambio Código Fábrica");
        codes_.beforeWrite([this] { return confirmed(); });
    }

    Office& office_;
    forms::Form form_{office_, "Modelos y Cod. de Fabrica", PRODUC};
    forms::Level& product_ = form_.top();
    forms::Grid& models_ = product_.grid(PROMOD);
    forms::Grid& codes_ = product_.grid(CODFAB);
};

} // namespace

void productModelsForm(Office& office, qint64 product) {
    ProductModelsForm(office, product).edit();
}

} // namespace backoffice
