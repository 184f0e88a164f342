/*
 * Runs the currency form and the prompts that lead to it with a scripted clerk, then compares the
 * stored rows. The fixture starts each test with two currencies, one quoted by its rate and one
 * with no quote mode, so that defaults for new rows can be told from values kept in old ones.
 * currencies() gives each row as one line of text for the comparison.
 */
#include "backoffice/accounts/currencies.hpp"
#include "schema/ledger.hpp"
#include "schema/money.hpp"
#include "schema/prices.hpp"
#include "tests/support/office/office_test.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;

const QString form = "Moneda Parametrizada";

class Currencies : public OfficeTest {
protected:
    Currencies() {
        // The peso has a quote mode and no YMoneCod, and the dollar the reverse; storing the
        // dollar again must change neither.
        db.insert(MONEDA, {{MONEDA.Cod_moneda, 1}, {MONEDA.Nom_moneda, "PESO"}, {MONEDA.MoneCotiza, QuoteMode::Rate}});
        db.insert(MONEDA, {{MONEDA.Cod_moneda, 2}, {MONEDA.Nom_moneda, "DOLAR"}, {MONEDA.YMoneCod, "USD"}});
    }
    ~Currencies() override { clerk.walksAway(); }

    ScriptedOperator& opensCurrencies() { return opens("tpmoned", form); }
    QStringList currencies() {
        return stored(MONEDA, MONEDA.Cod_moneda, MONEDA.Nom_moneda, MONEDA.Simbolo_mo, MONEDA.MonEquDGI,
                      MONEDA.Redondeo_m, MONEDA.MoneCotiza, MONEDA.YMoneCod);
    }
};

TEST_F(Currencies, ANewOneIsQuotedByItsRateUnlessToldAndOnlyItsNameIsInCapitals) {
    opensCurrencies().reads("PESO").enters("0").acknowledges("La Moneda no Puede ser Cero");
    // The quote mode is already filled in for a new currency, before anything but its code is
    // entered.
    clerk.enters("97").reads("Insertar").reads("Cotización").enters("unidad indexada").enters("Ui").enters("UYI");
    clerk.enters("0.5").press(alt('C')).reads("Insertar");
    clerk.enters("2").enters("dólar").press(alt('C')).press(Esc).isDone();
    // The dollar's mode stays empty, since the default is for new rows, and its USD is kept.
    // Capitals keep the accent: dólar becomes DÓLAR, while Ui stays as typed.
    EXPECT_THAT(currencies(), ElementsAre("1 | PESO |  |  | 0 | C | ", "2 | DÓLAR |  |  | 0 |  | USD",
                                          "97 | UNIDAD INDEXADA | Ui | UYI | 0.5 | C | "));
}

TEST_F(Currencies, OneInUseCannotGoAndTheRefusalSaysWhere) {
    struct User {
        const db::Column& column;
        QString words;
    };
    // In the order in which they are looked at, so that each, added in turn, is the one named.
    const std::vector<User> users{
        {COTIZA.Cod_moneda, "Cotizacion"},
        {CAMMON.Cod_moneda, "CamMon"},
        {AUXRUB.Cod_moneda, "Auxiliar para rubros"},
        {LISTA.Cod_moneda, "Lista de Precios"},
        {RUBROS.Cod_moneda, "Rubro"},
    };
    opensCurrencies().enters("2");
    for (const User& user : users) {
        // The row has a value in this one column, which is enough to hold currency 2. Earlier rows
        // are left in place, so the message also proves the order of the checks.
        db.insert(user.column.table(), {{&user.column, Value(2)}});
        clerk.clicks("Eliminar").acknowledges(user.words).reads("Modificar");
    }
    for (const User& user : users)
        db.from(user.column.table()).remove();
    clerk.clicks("Eliminar").answers("Realmente desea eliminar estos datos?", Answer::Yes);
    // Currency 2 was the highest, so there is no next one to show and the form waits for a new
    // code.
    EXPECT_EQ(clerk.field("Moneda"), "0");
    clerk.reads("Insertar").press(Esc).isDone();
    EXPECT_THAT(stored(MONEDA, MONEDA.Cod_moneda), ElementsAre("1"));
}

TEST_F(Currencies, EachFormIsAddedToFromItsPromptWhichThenListsWhatWasAdded) {
    struct Member {
        QString prompt;
        QString title;
        QString form;
    };
    const std::vector<Member> members{{"wselmone", "Seleccionar Monedas", "Moneda Parametrizada"},
                                      {"wseliva", "Seleccionar Ivas", "Impuestos y Retenciones"},
                                      {"wselrubro", "Selección de un Rubro", "Plan de cuentas"}};
    for (const Member& member : members) {
        SCOPED_TRACE(member.prompt.toStdString());
        // Esc in the form uncovers the same prompt, which a second Esc closes.
        opens(member.prompt, member.title).press(F6).sees(member.form).press(Esc).sees(member.title);
        clerk.press(Esc).isDone();
    }
    opens("wselmone", "Seleccionar Monedas").press(F6).sees(form).enters("3").enters("real").press(alt('C'));
    // The prompt reads its rows again on return, so REAL is listed without opening it anew.
    EXPECT_THAT(clerk.press(Esc).sees("Seleccionar Monedas").rows(), ElementsAre("1 | PESO", "2 | DOLAR", "3 | REAL"));
    clerk.press(Esc).isDone();
}

TEST_F(Currencies, DeletingACodeThatIsNotThereAsksNothingAndDeletesNoOther) {
    // Currency 1 was loaded when 0 was typed over it, and it must not be the one deleted.
    opensCurrencies().types("0").clicks("Eliminar").reads("Insertar").press(Esc).isDone();
    EXPECT_THAT(stored(MONEDA, MONEDA.Cod_moneda), ElementsAre("1", "2"));
}

} // namespace
} // namespace backoffice
