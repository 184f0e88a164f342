/*
 * Checks the form that ties a product to the models it fits, in PROMOD, and to its factory codes,
 * in CODFAB. The clerk fills the models grid first and leaves it with Esc for the codes grid. In
 * both, an entry is written only after the clerk confirms it, so the tests compare the tables
 * before and after each answer.
 */
#include "backoffice/models/product_models_form.hpp"
#include "schema/code_tables.hpp"
#include "schema/models.hpp"
#include "tests/support/office/office_test.hpp"
#include "tools/shop/shop.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QString form = "Modelos y Cod. de Fabrica";
const QString correct = "¿Los datos son correctos? (S/N)";

class ProductModels : public OfficeTest {
protected:
    static constexpr qint64 filter = 100;

    ProductModels() {
        seed::addEssentials(shop);
        shop.product(filter, "Filtro de aceite");
        shop.put(MARCAS, {{MARCAS.MarkCod, "FORD"}});
        shop.put(COMODE, {{COMODE.Cod_modelo, "FIESTA"}, {COMODE.Des_modelo, "FIESTA 1.6"}, {COMODE.MarkCod, "FORD"}});
        // Year 1899 is stored on purpose: being a known year of the model, it can only be refused
        // by the range check.
        for (const int year : {1899, 2010, 2012})
            shop.put(ANIOS, {{ANIOS.Cod_modelo, "FIESTA"}, {ANIOS.ModeAnio, year}});
    }
    ~ProductModels() override { clerk.walksAway(); }

    // Expects the form to appear, so it does not suit a product that is refused at the start.
    ScriptedOperator& edits(qint64 product = filter) {
        return clerk.starts([=, this] { productModelsForm(office, product); }).sees(form);
    }
    QStringList models() { return stored(PROMOD, PROMOD.Cod_prod, PROMOD.Cod_modelo, PROMOD.ModeAnio); }
    QStringList factoryCodes() { return stored(CODFAB, CODFAB.Cod_fabric, CODFAB.Des_fabric); }

    const seed::Shop shop{context};
};

TEST_F(ProductModels, AProductFitsKnownModelsInTheirOwnYears) {
    edits().reads("FILTRO DE ACEITE");
    EXPECT_EQ(clerk.focus(), "Código");
    clerk.enters("corsa").acknowledges("No existe \"Modelo\"..");
    // Two separate checks: 2011 is in range but is not a year of this model, while 1899 is one but
    // lies out of range.
    clerk.enters("fiesta").reads("FIESTA 1.6").enters("2011").acknowledges("No existe \"Años de Modelo\"..");
    clerk.enters("1899").acknowledges("Campo Año de Variante del Modelo fuera de rango");
    // Answering No writes nothing yet keeps what was typed; Enter asks again and Yes stores it.
    clerk.enters("2010").answers(correct, Answer::No);
    EXPECT_THAT(models(), IsEmpty());
    clerk.press(Enter).answers(correct, Answer::Yes);
    EXPECT_THAT(models(), ElementsAre("100 | FIESTA | 2010"));

    // Typing a model already listed edits its row, so 2012 replaces 2010 instead of adding a
    // second line.
    clerk.enters("fiesta").reads("Modificar").enters("2012").answers(correct, Answer::Yes);
    EXPECT_THAT(models(), ElementsAre("100 | FIESTA | 2012")) << "one year per model";
    clerk.press(Up).clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::Yes);
    EXPECT_THAT(models(), IsEmpty());
}

TEST_F(ProductModels, FactoryCodesKeepTheirCaseAndADateTheDatabasesHold) {
    edits().press(Esc);
    // Both grids begin with a field of this name, so the focus alone does not tell them apart.
    EXPECT_EQ(clerk.focus(), "Código");
    // Dates are typed as day, month and year without separators. The last day of 1752 is refused
    // and the next day, 1 January 1753, is accepted.
    clerk.enters("ab-1").enters("original").enters("31121752");
    clerk.acknowledges("Campo Fecha Cambio Código Fábrica fuera de rango")
        .enters("01011753")
        .answers(correct, Answer::Yes);
    // Differs from the first code only in case and must become a second row, although descriptions
    // are turned to upper case. The date is passed over with Enter.
    clerk.enters("AB-1").enters("alternativo").press(Enter).answers(correct, Answer::Yes);
    EXPECT_THAT(factoryCodes(), ElementsAre("AB-1 | ALTERNATIVO", "ab-1 | ORIGINAL"));
    // The lower-case code must find its own row again and leave "AB-1" unchanged.
    clerk.enters("ab-1").reads("Modificar").enters("otro").press(Enter).answers(correct, Answer::Yes);
    EXPECT_THAT(factoryCodes(), ElementsAre("AB-1 | ALTERNATIVO", "ab-1 | OTRO"));
    clerk.press(Esc).isDone();
}

TEST_F(ProductModels, AProductNotYetStoredIsRefusedAndNothingIsWritten) {
    // The refusal comes before the form is shown, and acknowledging it ends the run.
    clerk.starts([this] { productModelsForm(office, 555); }).acknowledges("No existe \"Producto\"..").isDone();
    EXPECT_FALSE(db.find(PRODUC, 555));
}

} // namespace
} // namespace backoffice
