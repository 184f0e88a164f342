#include "pos/cash/screens/withdrawal.hpp"

#include "ground/ui/kit.hpp"
#include "pos/cash/reports/cashier_reports.hpp"
#include "shop/prices/currency.hpp"

namespace pos {

std::optional<Withdrawal> askWithdrawal(Context& context) {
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
        return amount.value() > 0;
    });
    return dialog.run() ? std::optional(Withdrawal{currency.integer(), amount.value()}) : std::nullopt;
}

void takeWithdrawal(Context& context, int supervisor, const QString& session) {
    const std::optional<Withdrawal> withdrawal = askWithdrawal(context);
    if (!withdrawal)
        return;
    if (!recordWithdrawal(context, session, *withdrawal))
        return context.person.error("No existe la sesión de caja, el retiro no fue registrado");
    printWithdrawalSlip(context, supervisor, session, *withdrawal);
    printWithdrawalSlip(context, supervisor, session, *withdrawal);
}

} // namespace pos
