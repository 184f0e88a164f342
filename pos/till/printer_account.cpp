#include "pos/till/printer_account.hpp"

#include "ground/core/busy_wait.hpp"

namespace pos {

report::Printer::Account askPrinter(Context& context, std::span<const QString> jobs) {
    if (context.printer.answersAtOnce(jobs))
        return context.printer.account(jobs);
    std::optional<report::Printer::Account> account;
    context.person.showStatus("Consultando a la impresora...");
    waitBusy(context.person, context.clock, [&] { account = context.printer.account(jobs); });
    context.person.showStatus({});
    return *std::move(account);
}

void tellIfStopped(Context& context, const report::Printer::Account& account) {
    if (!account.stopped)
        return;
    QString said = account.stopped->said;
    said[0] = said[0].toUpper();
    if (account.stopped->cause == report::Printer::Delay::Cause::Unanswered) {
        return context.person.warn(said + ": lo que se le manda espera y sale en cuanto responda. Revise que esté "
                                          "encendida y conectada, o avise al técnico.");
    }
    context.person.warn(
        said + ": lo que se le manda espera en su cola y no sale hasta que vuelva a imprimir. Revise que tenga "
               "papel y la tapa cerrada, o avise al técnico.");
}

} // namespace pos
