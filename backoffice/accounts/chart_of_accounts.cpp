/*
 * Keeps the accounts of RUBROS on a form and guards the tree that their nine-digit codes spell
 * out. A new code is split into its levels, its parent is worked out by zeroing the lowest level
 * in use, and the database is asked for that parent before the code is accepted. Group accounts
 * have their posting terms reset when they are shown, while the others must name a currency. Once
 * an account that is not a group has been written, a small window offers an imputation code for
 * it, which is stored in a transaction of its own.
 */
#include "backoffice/accounts/chart_of_accounts.hpp"

#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/terms.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/code_tables.hpp"
#include "schema/ledger.hpp"
#include "schema/money.hpp"

namespace backoffice {

using namespace ui::keys;

namespace {

// The smallest code whose first level is not zero: chapter 1 with nothing below it. The form's
// lower bound therefore keeps out codes without a chapter.
constexpr int lowestAccount = 100'000'000;

/// The digits of each level of a code, from the first: widths 1, 1, 2, 2 and 3.
struct Levels {
    // Integer division drops the lower levels and the remainder drops the higher ones: 111010005
    // gives chapter 1, subchapter 1, heading 10, subheading 10 and account 5. The chapter is not
    // reduced by a remainder, so a ten-digit code would give one above 9.
    explicit Levels(int code)
        : chapter(code / 100'000'000), subchapter(code / 10'000'000 % 10), heading(code / 100'000 % 100),
          subheading(code / 1000 % 100), account(code % 1000) {}
    int chapter, subchapter, heading, subheading, account;
};

// These five codes are repeated in the oneOf rule of declareTerms, so a new adjustment has to be
// added in both places.
const std::vector<ui::ChoiceField::Option> adjustments{
    {"N", "No Genera"}, {"G", "Gravada"}, {"E", "Exenta"}, {"B", "Activos Fijos"}, {"C", "Bienes de Cambio"}};
const std::vector<ui::ChoiceField::Option> accountTypes{{"S", "Monetaria"}, {"N", "No Monetaria"}, {"", "No Aplica"}};
const std::vector<ui::ChoiceField::Option> yesOrNo{{"S", "Si"}, {"N", "No"}};
const std::vector<ui::ChoiceField::Option> fundsOrders{
    {0, "No Aplica"},
    {1110, "Ventas Exportación"},
    {1120, "Ventas Plaza"},
    {1130, "Otros Ingresos Operativos"},
    {1210, "Costo de lo Vendido"},
    {1211, "Costos Fijos de lo Vendido"},
    {1212, "Costos Variables de lo Vendido"},
    {1220, "Gastos de Administración y Ventas"},
    {1221, "Costos Fijos Gastos Admi. y Ventas"},
    {1222, "Costos Variables Gastos Admi.y Ventas"},
    {1310, "Cuentas a Cobrar"},
    {1320, "Inventarios"},
    {1330, "Cuentas a Pagar"},
    {1340, "Otras Evoluciones Proyectadas"},
    {2110, "Aportes de Capital"},
    {2120, "Otros Ingresos que Afectan K de T"},
    {2130, "Otros Ingresos que No AfectanK de T"},
    {2210, "Inversiones en Activos Fijos"},
    {2220, "Dividendos"},
    {2230, "Otros Egresos que Afectan K de T"},
    {2240, "Otros Egresos que No Afectan K de T"},
    {3110, "Nuevos Préstamos de Largo Plazo"},
    {3120, "Nuevos Préstamos de Corto Plazo"},
    {3130, "Otros Ing. Fin. que Afectan Kde T"},
    {3140, "Otros Ing. Fin. que No Afectan K de T"},
    {3210, "Intereses"},
    {3220, "Porción Corriente Préstamos L.Plazo"},
    {3230, "Cancelación Préstamos Corto Plazo"},
    {3240, "Otros Egr. Fin. que Afectan Kde T"},
    {3250, "Otros Egr. Fin. que No Afectan K de T"},
};

class ChartOfAccounts {
public:
    // The callbacks registered here capture this, so the object must stay where it is for as long
    // as the form is in use.
    explicit ChartOfAccounts(Office& office) : office_(office) {
        declareCode();
        declareTerms();
        account_.selectWith([this] { return pickChartAccount(office_); });
        account_.usedBy("Restricción", RESTRI.Cod_rubro);
        account_.usedBy("Imputacion", IMPUTA.Cod_rubro);
        account_.usedBy("AgrRub", AGRRUB.Cod_rubro);
        // Committed by now, so the dialog sees the account as stored; a deleted one is offered nothing.
        account_.afterWrite([this](forms::Mode mode) {
            if (mode != forms::Mode::Delete && !isGroup())
                offerImputationCode(office_, code(), account_[RUBROS.Nom_rubro]);
        });
    }

    // F9 selects through pickGroupAccount, whereas the ordinary selection set in the constructor
    // goes through pickChartAccount. The condition is a lambda, so it asks the form for its state
    // when called and not when the window is built.
    void edit() {
        forms::FormWindow window(form_, "TPlanct");
        const auto editable = [this] { return !form_.displaysOnly(); };
        window.command({"Ver Grandes Rubros",
                        "Selecciona un rubro que agrupa a otros",
                        {F9},
                        [this] { account_.selectBy([this] { return pickGroupAccount(office_); }); },
                        editable});
        window.edit();
    }

private:
    int code() const { return account_[RUBROS.Cod_rubro]; }
    bool isGroup() const { return isGroupAccount(code()); }
    bool isNew() const { return account_.mode() == forms::Mode::Insert; }

    void declareCode() {
        account_.field<AccountField>(RUBROS.Cod_rubro, "Rubro").titled("Rubro").atLeast(lowestAccount).rule([this] {
            // A stored account is never checked again, whatever has become of its parent.
            const MissingParent missing = isNew() ? missingParentOf(office_.db, code()) : MissingParent::None;
            return missing == MissingParent::None || form_.refuse(refusalFor(missing));
        });
        // These are starting values for a posting account. If the code turns out to be a group's,
        // applyGroupRules turns both cost centres off again.
        account_.onNew([this] {
            account_.set(RUBROS.Dif_cambio, "N");
            account_.set(RUBROS.RubrCarpAb, true);
            account_.set(RUBROS.RubCeCoEs, true);
        });
        account_.onShow([this] { applyGroupRules(); });
    }

    void declareTerms() {
        // Reads the code at the moment it is called, so the fields that depend on it follow a code
        // typed after the form was built.
        const auto posting = [this] { return !isGroup(); };
        account_.field("Detalle", RUBROS.Nom_rubro);
        account_.field("Código de Moneda", RUBROS.Cod_moneda)
            .openWhen(posting)
            .require(
                [this] {
                    // Zero passes here because it is no currency to look up. The later rule
                    // decides on it: a group account may keep 0, and a posting account is refused
                    // with a message of its own.
                    const int currency = account_[RUBROS.Cod_moneda];
                    return currency == 0 || office_.db.find(MONEDA, currency);
                },
                forms::messages::noSuch("Moneda"))
            .titled("Moneda")
            .atLeast(0)
            .require([this] { return isGroup() || account_[RUBROS.Cod_moneda] != 0; }, "Debe Especificarse Moneda")
            .prompt([this] { return pickCurrency(office_); });
        account_.lookup("", MONEDA.Nom_moneda, RUBROS.Cod_moneda);
        account_.choice("Dif.Cambio/Bien de uso", RUBROS.Dif_cambio, adjustments)
            .openWhen(posting)
            .titled("Ajusta dif.cambio O Bienes Uso")
            .oneOf({"N", "G", "E", "B", "C"});
        account_.choice("Tipo de rubro", RUBROS.Tipo_cta_r, accountTypes).openWhen(posting);
        account_.choice("Orden para estado de origen y aplicación de fondos", RUBROS.OrdOAF1, fundsOrders);
        account_.choice("Centro de Costos Auxiliar", RUBROS.RubrCarpAb, yesOrNo);
        account_.field("por Defecto", RUBROS.CarpTip)
            .openWhen([this] { return account_[RUBROS.RubrCarpAb]; })
            .require(
                [this] {
                    // A type made up of spaces counts as none and is not looked up, so the default
                    // may be left blank even when the auxiliary cost centre is on.
                    const QString type = account_[RUBROS.CarpTip];
                    return type.trimmed().isEmpty() || office_.db.find(CARPTI, type);
                },
                forms::messages::noSuch("carp"))
            .prompt([this] { return pickFolderType(office_); });
        account_.lookup("", CARPTI.CarpTipoDe, RUBROS.CarpTip);
        account_.choice("Centro de Costos Estructural", RUBROS.RubCeCoEs, yesOrNo);
    }

    /// A group account takes no postings, so neither the adjustments nor the cost centres of one; a new account is
    /// monetary unless told otherwise.
    void applyGroupRules() {
        if (isNew() && account_[RUBROS.Tipo_cta_r].isEmpty())
            account_.set(RUBROS.Tipo_cta_r, "S");
        else if (isGroup())
            account_.set(RUBROS.Tipo_cta_r, "N");
        // Overwrites whatever the row held, including the true values that onNew gave to both cost
        // centres.
        if (isGroup()) {
            account_.set(RUBROS.Dif_cambio, "N");
            account_.set(RUBROS.RubrCarpAb, false);
            account_.set(RUBROS.RubCeCoEs, false);
        }
    }

    // Members are initialised in this order, and it matters: form_ is built from office_, and
    // account_ refers to the top level of form_.
    Office& office_;
    forms::Form form_{office_, "Plan de cuentas", RUBROS};
    forms::Level& account_ = form_.top();
};

} // namespace

MissingParent missingParentOf(db::Database& database, int account) {
    // The lowest level that is not zero tells what kind of account the code is, so the branches
    // test from the account digits upwards. Each one works out the parent's code and notes in
    // advance what to report if that code is not found.
    const Levels levels(account);
    int parent = 0;
    MissingParent missing = MissingParent::None;
    if (levels.account != 0) {
        // The level right above is zero, as in 111000005, so the code has no parent to look for
        // and the database is not asked.
        if (levels.subheading == 0)
            return MissingParent::Subheading;
        // Zeroes the last three digits: 111010005 looks for 111010000.
        parent = account - levels.account;
        missing = MissingParent::Subheading;
    } else if (levels.subheading != 0) {
        if (levels.heading == 0)
            return MissingParent::Heading;
        // Zeroes the last five digits: 111010000 looks for 111000000.
        parent = account - account % 100'000;
        missing = MissingParent::Heading;
    } else if (levels.heading != 0) {
        if (levels.subchapter == 0)
            return MissingParent::Subchapter;
        // Zeroes the last seven digits: 111000000 looks for 110000000.
        parent = account - account % 10'000'000;
        missing = MissingParent::Subchapter;
    } else if (levels.subchapter != 0) {
        // Keeps the chapter alone: 110000000 looks for 100000000.
        parent = levels.chapter * 100'000'000;
        missing = MissingParent::Chapter;
    } else {
        // A bare chapter such as 100000000 is the top of the tree and needs no parent.
        return MissingParent::None;
    }
    return database.find(RUBROS, parent) ? MissingParent::None : missing;
}

QString refusalFor(MissingParent missing) {
    switch (missing) {
    case MissingParent::Subheading: return "No existe SubRubro para Cuenta";
    case MissingParent::Heading: return "No existe Rubro para SubRubro";
    case MissingParent::Subchapter: return "No existe SubCapitulo para Rubro";
    case MissingParent::Chapter: return "No existe Capitulo para SubCapitulo";
    case MissingParent::None: break;
    }
    // Reached for None, which gives an empty text. The account rule asks for a refusal after it
    // has ruled None out.
    return {};
}

void chartOfAccountsForm(Office& office) {
    // The temporary lives until the end of this statement, so the callbacks that point into it
    // stay valid throughout edit.
    ChartOfAccounts(office).edit();
}

bool addImputationCode(db::Database& database, Decimal imputation, int account) {
    // The search and the insertion share one transaction. The insertion is tried when the search
    // finds nothing, and its own result decides the answer, so a code that fails to go in is
    // reported as not added.
    db::Transaction transaction(database);
    const bool added =
        !database.find(IMPUTA, imputation) &&
        database.insert(IMPUTA,
                        {{IMPUTA.Cod_imputa, imputation}, {IMPUTA.Cod_rubro, account}, {IMPUTA.YRubrCod, QString()}});
    // Runs in both cases; for a code that exists already it closes a transaction that has written
    // nothing.
    transaction.commit();
    return added;
}

void offerImputationCode(Office& office, int account, const QString& name) {
    ui::NumberField imputation("Rubro", 4, 2);
    imputation.grouped(false);
    const QString title = "Alta Imputación desde Rubros";
    forms::Window window(office, title, "WWAlImpu");
    window.confirmAndClose("Confirmar");
    const ui::Item body{
        ui::Group{ui::Form{ui::value("", accountCode(account)), ui::value("", name.toUpper()), imputation}}};
    // Without a confirmation nothing is stored and nothing is said. After one, either warning
    // below ends the offer, since the window is not shown a second time.
    if (!window.show(body))
        return;
    constexpr int lowestImputation = 1;
    if (imputation.value() <= lowestImputation)
        office.person.warn("Rubro Incorrecto", title);
    else if (!addImputationCode(office.db, imputation.value(), account))
        office.person.warn("No se puede duplicar el Rubro", title);
}

} // namespace backoffice
