#include "pos/till/printer_account.hpp"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace pos {

report::Printer::Account askPrinter(Context& context, std::span<const QString> jobs) {
    if (context.printer.answersAtOnce(jobs))
        return context.printer.account(jobs);
    // The screen is painted about ten times a second, as busy, in turns with a short wait for the answer, which a
    // program with no screen to paint spends waiting alone. What is typed meanwhile is dropped: it would reach the
    // boxes that the answer brings, or the screen after them.
    constexpr Clock::Duration paintEvery = std::chrono::milliseconds(100);
    constexpr std::chrono::milliseconds waitEvery(10);
    std::mutex turns;
    std::condition_variable came;
    std::optional<report::Printer::Account> account;
    // Joined however the wait ends, as the question uses what lives here.
    std::jthread asking([&] {
        report::Printer::Account answer = context.printer.account(jobs);
        const std::scoped_lock turn(turns);
        account = std::move(answer);
        came.notify_all();
    });
    context.person.showStatus("Consultando a la impresora...");
    for (std::unique_lock turn(turns); !came.wait_for(turn, waitEvery, [&] { return account.has_value(); });) {
        turn.unlock();
        context.person.standByBusy(context.clock.elapsed() + paintEvery);
        turn.lock();
    }
    context.person.showStatus({});
    return *std::move(account);
}

void tellIfStopped(Context& context, const report::Printer::Account& account) {
    if (!account.refused.isEmpty())
        context.person.warn("En la carpeta de impresos, donde estaba lo que el programa imprimió, hay lo que él no "
                            "escribió: " +
                            account.refused.join(", ") +
                            ". No prueba que saliera, y se imprime de nuevo como copia; bórrelo y averigüe quién pudo "
                            "escribir allí.");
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
