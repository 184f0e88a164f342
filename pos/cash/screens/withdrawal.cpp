#include "pos/cash/screens/withdrawal.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "ground/ui/kit.hpp"
#include "pos/cash/reports/cashier_reports.hpp"
#include "pos/cash/screens/remembered_withdrawal.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/till.hpp"
#include "schema/sales.hpp"
#include "shop/company/identity.hpp"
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

constexpr int slipsOfAWithdrawal = 2;

/// "retiro de $ 500,00 de la sesión 202603160020"
QString withdrawalName(Context& context, const RememberedSlip& slip) {
    return QString("retiro de %1 %2 de la sesión %3")
        .arg(prices::currencySymbol(context, slip.withdrawal.currency), slip.withdrawal.amount.format(2, tillNumbers),
             slip.session);
}

/// Hands one slip of a remembered withdrawal to the printer, noted and forgotten by its record.
void printSlip(Till& till, const RememberedSlip& slip, report::PrintedAs printed) {
    const StateFile file = withdrawalsFile(till);
    const report::Document document = withdrawalSlip(till, slip.supervisor, slip.session, slip.withdrawal, printed);
    printRemembered(till, document, printed,
                    {.named = QString("el comprobante %1 del %2").arg(slip.slip).arg(withdrawalName(till, slip)),
                     .file = file,
                     .standing = "El retiro quedó registrado: no lo haga otra vez.",
                     .note = [file, slip](const auto& change) { return changeNote(file, slip, change); },
                     .forget = [file, slip] { forgetSlip(file, slip); },
                     .again = [slip](Till& till) { printSlip(till, slip, report::PrintedAs::Copy); },
                     .handedBefore = handedBefore(slip.note)});
}

/// Whether what the file says of the withdrawal is what the till could have written of one: a session of the database,
/// a supervisor who is a user, an amount taken and a total after it that holds it. A file that another wrote may say
/// anything else, and nothing of it is printed.
bool couldHaveBeenWritten(Till& till, const RememberedSlip& withdrawal) {
    return withdrawal.withdrawal.amount > 0 && withdrawal.totalAfter >= withdrawal.withdrawal.amount &&
           till.db.find(KSESION, withdrawal.session).has_value() &&
           !company::userName(till, withdrawal.supervisor).trimmed().isEmpty();
}

/// Tells what became of one remembered withdrawal, of which those slips are left, and prints them when it was recorded:
/// the session's total of its currency holds it.
void tellRemembered(Till& till, const std::vector<RememberedSlip>& slips, const PrinterOutcomes& outcomes) {
    const RememberedSlip& withdrawal = slips.front();
    const QString told = "El " + withdrawalName(till, withdrawal);
    if (!couldHaveBeenWritten(till, withdrawal)) {
        till.person.error("Lo que el programa anotó del " + withdrawalName(till, withdrawal) +
                          " no es lo que guarda la base de datos: no se imprime. Alguien pudo escribir en la carpeta "
                          "donde la caja anota lo que debe recordar; avise al técnico.");
        forgetWithdrawal(withdrawalsFile(till), withdrawal);
        return;
    }
    if (withdrawnIn(till, withdrawal.session, withdrawal.withdrawal.currency) < withdrawal.totalAfter) {
        till.person.error("El programa se cerró mientras registraba un retiro.\n\n" + told +
                          " no quedó registrado: si retiró el efectivo, hágalo de nuevo.");
        forgetWithdrawal(withdrawalsFile(till), withdrawal);
        return;
    }
    std::vector<report::PrintedAs> printed;
    for (const RememberedSlip& slip : slips)
        printed.push_back(printedAgainAs(slip.note, outcomes));
    const bool printerFailed =
        std::ranges::any_of(slips, [](const RememberedSlip& slip) { return slip.note.printerFailed; });
    till.person.tell((printerFailed ? "La impresora no pudo imprimir los comprobantes de un retiro."
                                    : "El programa se cerró antes de imprimir un retiro.") +
                     QString("\n\n") + told + " quedó registrado: no lo haga otra vez. " +
                     printedAgainSaid(printed, "comprobante", slipsOfAWithdrawal));
    for (std::size_t n = 0; n < slips.size(); ++n)
        printSlip(till, slips[n], printed[n]);
}

} // namespace

void takeWithdrawal(Till& till, int supervisor, const QString& session) {
    const QString granted = permissionText(Permission::CashWithdrawal);
    const std::optional<Withdrawal> withdrawal = askWithdrawal(till, session);
    // The grant is in the trail as every grant is, though nothing was taken under it.
    if (!withdrawal)
        return addAuditLine(till, supervisor, granted);
    // On the disk before the commit, for a till that stops before it has printed the slips of what it recorded. Not
    // written down, it does not go ahead: nothing is stored, and the till ends as on a full disk of the database.
    const StateFile file = withdrawalsFile(till);
    std::vector<RememberedSlip> slips;
    for (int slip = 1; slip <= slipsOfAWithdrawal; ++slip) {
        slips.push_back({.session = session,
                         .supervisor = supervisor,
                         .withdrawal = *withdrawal,
                         .totalAfter = withdrawnIn(till, session, withdrawal->currency) + withdrawal->amount,
                         .slip = slip});
    }
    if (!rememberSlips(file, slips)) {
        file.refuseUnwritten(
            QString("El retiro de %1 %2 no quedó registrado: no retire el efectivo.")
                .arg(prices::currencySymbol(till, withdrawal->currency), withdrawal->amount.format(2, tillNumbers)));
    }
    // The trail names the withdrawal with the withdrawal: a till stopped before the commit leaves neither.
    const bool recorded = till.db.transactIf([&] {
        addAuditLine(till, supervisor, granted);
        return recordWithdrawal(till, session, *withdrawal);
    });
    if (!recorded) {
        forgetWithdrawal(file, slips.front());
        return till.person.error("No existe la sesión de caja, el retiro no fue registrado");
    }
    for (const RememberedSlip& slip : slips)
        printSlip(till, slip, report::PrintedAs::Original);
}

void tellRememberedWithdrawal(Till& till) {
    const StateFile file = withdrawalsFile(till);
    const std::optional<Recalled<RememberedSlip>> recalled = askedAbout(till, file, recallSlips(file));
    if (!recalled)
        return;
    const auto& [slips, outcomes] = *recalled;
    for (auto first = slips.begin(); first != slips.end();) {
        const auto end =
            std::find_if(first, slips.end(), [&](const RememberedSlip& slip) { return !slip.isOfTheSameAs(*first); });
        tellRemembered(till, {first, end}, outcomes);
        first = end;
    }
}

} // namespace pos
