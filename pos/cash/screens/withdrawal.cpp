#include "pos/cash/screens/withdrawal.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "ground/ui/kit.hpp"
#include "pos/cash/reports/cashier_reports.hpp"
#include "pos/till/state_files.hpp"
#include "schema/sales.hpp"
#include "shop/prices/currency.hpp"

namespace pos {

std::optional<Withdrawal> askWithdrawal(Context& context, const QString& session) {
    ui::ChoiceField currency("Moneda");
    for (const int code : tillCurrencies) {
        if (const QString name = prices::currencyName(context, code); !name.isEmpty() || code == nationalCurrency)
            currency.add({code, name});
    }
    ui::NumberField amount("Retira", 9, 2);
    amount.withoutSign();

    ui::Dialog dialog(context, "Pregunta cuanto retira");
    dialog.setHeading("Retiro de efectivo");
    dialog.content(ui::Form{ui::Item(currency).stretch(), ui::Item(amount).large()});
    dialog.hintConfirmAndCancel();
    dialog.onConfirm([&] {
        dialog.focus(amount);
        if (amount.value() <= 0)
            return false;
        // Past what the session's total can hold, the withdrawal could not be recorded once taken.
        if (!sessionHolds(context, session, {currency.integer(), amount.value()})) {
            context.person.warn(forms::messages::outOfRange(amount.label()));
            return false;
        }
        return true;
    });
    return dialog.run() ? std::optional(Withdrawal{currency.integer(), amount.value()}) : std::nullopt;
}

namespace {

/// A withdrawal adds to its session's total: it was recorded once that total reached `totalAfter`.
struct RememberedWithdrawal {
    QString session;
    int supervisor = 0;
    Withdrawal withdrawal;
    Decimal totalAfter;
};

StateFile withdrawalFile(const Context& context) {
    return {context, Remembered::Withdrawal};
}

bool remember(const Context& context, const RememberedWithdrawal& remembered) {
    return withdrawalFile(context).write({QStringList{
        remembered.session, QString::number(remembered.supervisor), QString::number(remembered.withdrawal.currency),
        remembered.withdrawal.amount.toString(), remembered.totalAfter.toString()}
                                              .join(' ')});
}

std::optional<RememberedWithdrawal> recall(const Context& context) {
    const std::vector<QStringList> lines = withdrawalFile(context).lines();
    if (lines.empty() || lines[0].size() < 5)
        return std::nullopt;
    const QStringList& words = lines[0];
    const std::optional<Decimal> amount = Decimal::parse(words[3].toStdString());
    const std::optional<Decimal> after = Decimal::parse(words[4].toStdString());
    if (!amount || !after)
        return std::nullopt;
    return RememberedWithdrawal{words[0], words[1].toInt(), {words[2].toInt(), *amount}, *after};
}

void printSlips(Context& context, const RememberedWithdrawal& remembered) {
    for (int copy = 0; copy < 2; ++copy)
        printWithdrawalSlip(context, remembered.supervisor, remembered.session, remembered.withdrawal);
}

} // namespace

void takeWithdrawal(Context& context, int supervisor, const QString& session) {
    const std::optional<Withdrawal> withdrawal = askWithdrawal(context, session);
    if (!withdrawal)
        return;
    // On the disk before the commit, for a till that stops before it has printed the slips of what it recorded. Not
    // written down, it does not go ahead: nothing is stored, and the till ends as on a full disk of the database.
    const RememberedWithdrawal remembered{session, supervisor, *withdrawal,
                                          withdrawnIn(context, session, withdrawal->currency) + withdrawal->amount};
    if (!remember(context, remembered)) {
        withdrawalFile(context).refuseUnwritten(
            QString("El retiro de %1 %2 no quedó registrado: no retire el efectivo.")
                .arg(prices::currencySymbol(context, withdrawal->currency), withdrawal->amount.format(2, tillNumbers)));
    }
    if (!recordWithdrawal(context, session, *withdrawal)) {
        withdrawalFile(context).forget();
        return context.person.error("No existe la sesión de caja, el retiro no fue registrado");
    }
    printSlips(context, remembered);
    withdrawalFile(context).forget();
}

void tellRememberedWithdrawal(Context& context) {
    const std::optional<RememberedWithdrawal> remembered = recall(context);
    if (!remembered) {
        withdrawalFile(context).forget();
        return;
    }
    const QString withdrawal = QString("El retiro de %1 %2 de la sesión %3")
                                   .arg(prices::currencySymbol(context, remembered->withdrawal.currency),
                                        remembered->withdrawal.amount.format(2, tillNumbers), remembered->session);
    const bool recorded =
        withdrawnIn(context, remembered->session, remembered->withdrawal.currency) >= remembered->totalAfter;
    if (recorded) {
        context.person.tell("El programa se cerró antes de imprimir un retiro.\n\n" + withdrawal +
                            " quedó registrado: no lo haga otra vez. Se imprimen sus comprobantes.");
        printSlips(context, *remembered);
    } else {
        context.person.error("El programa se cerró mientras registraba un retiro.\n\n" + withdrawal +
                             " no quedó registrado: si retiró el efectivo, hágalo de nuevo.");
    }
    withdrawalFile(context).forget();
}

} // namespace pos
