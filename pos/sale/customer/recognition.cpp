/*
 * Turns a customer number into an Account, or tells the cashier why it may not operate. One row of
 * DEUDOR is read; refusalOf judges its flag first, and only then does creditOf work out the credit
 * from the same row. Being recognised and having credit are separate matters, so an account can be
 * returned with a Credit of zeros.
 */
#include "pos/sale/customer/recognition.hpp"

#include "ground/core/operator.hpp"
#include "ground/db/database.hpp"
#include "pos/sale/customer/credit_window.hpp"
#include "schema/customers.hpp"

namespace pos {
namespace {

/// Why the account may not operate; blank when it may.
QString refusalOf(const std::optional<db::Row>& account) {
    // This test comes first because reading the flag dereferences the row.
    if (!account)
        return "No existe el cliente indicado";
    const QString flag = (*account)[DEUDOR.DeudSusp];
    if (flag.isEmpty() || QString("RSLXU").contains(flag))
        return {};
    if (QString("EFDB").contains(flag))
        return "No puede operar en esta cuenta";
    // A flag in none of the lists refuses the account, so a new flag blocks its accounts until it
    // is added above.
    return flag == "I" ? "Pasar por Atención al Cliente(CI) " : "Bandera de la cuenta no reconocida";
}

bool paysCashOnly(Context& context, int customer, int subCustomer) {
    // The holder, who is subCustomer 0, is never looked up in SUBCLI.
    return subCustomer > 0 && context.db.from(SUBCLI).key(customer, subCustomer).value(SUBCLI.SCliSConta) == "C";
}

Credit creditOf(Context& context, const db::Row& account, int subCustomer) {
    // The person can take credit away but not grant it: marked "C", they get zeros even on an
    // account that has credit, and nobody gets credit on an account without it.
    if (!buysOnCredit(account) || paysCashOnly(context, account[DEUDOR.Nro_deudor], subCustomer))
        return {};
    return {.global = account[DEUDOR.DeudCredMN],
            .window = windowLeft(context, account),
            .ceiling = account[DEUDOR.DeudWindMN]};
}

} // namespace

std::optional<Account> recogniseAccount(Context& context, int customer, int subCustomer) {
    const std::optional<db::Row> found = context.db.find(DEUDOR, customer);
    // refusalOf gives a text for a missing row too, so the cashier is told something in either
    // case, and past this point the row exists.
    if (const QString refusal = refusalOf(found); !found || !refusal.isEmpty()) {
        context.person.tell(refusal, "Reconocimiento de cliente");
        return std::nullopt;
    }
    const db::Row& row = *found;
    // One column holds both kinds of document, and the category decides which field receives it.
    // The other field stays blank, and both do for a category that is neither Person nor Company.
    const auto documentOf = [&](CustomerCategory category) {
        return row[DEUDOR.CateTip] == category ? row[DEUDOR.Ruc_deudor] : QString();
    };
    return Account{.number = customer,
                   .name = row[DEUDOR.Nom_deudor],
                   .address = row[DEUDOR.Dir_deudor],
                   .identityCard = documentOf(CustomerCategory::Person),
                   .rut = documentOf(CustomerCategory::Company),
                   .collectionNumber = row[DEUDOR.DeudCobNro],
                   .hasAuthorisedPersons = row[DEUDOR.DeudAbre],
                   .policy = row[DEUDOR.PoliCod],
                   .priceList = row[DEUDOR.Cod_lista],
                   .qualification = row[DEUDOR.HabiCod],
                   .owed = row[DEUDOR.DeudAdeuda],
                   .credit = creditOf(context, row, subCustomer)};
}

} // namespace pos
