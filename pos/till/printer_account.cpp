#include "pos/till/printer_account.hpp"

#include "ground/core/busy_wait.hpp"
#include "ground/core/operator.hpp"

namespace pos {
namespace {

/// What the strip's lines of the papers that wait are about, followed by each paper's name.
const QString waitingPapers = QStringLiteral("papel que espera: ");

} // namespace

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
    if (!account.refused.isEmpty())
        context.person.warn("En la carpeta de impresos, donde estaba lo que el programa imprimió, hay lo que él no "
                            "escribió: " +
                            account.refused.join(", ") +
                            ". No prueba que saliera, y se imprime de nuevo como copia; bórrelo y averigüe quién pudo "
                            "escribir allí.");
    if (!account.stopped) {
        context.person.letGo(waitingPapers);
        return;
    }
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

namespace {

/// The paper's name at the head of a sentence.
QString headed(QString named) {
    if (!named.isEmpty())
        named[0] = named[0].toUpper();
    return named;
}

/// Whether the paper is more than one, as its article says.
bool isPlural(const QString& named) {
    return named.startsWith(u"los ") || named.startsWith(u"las ");
}

} // namespace

QString waitingPaper(const QString& named, const report::Printer::Delay& delay) {
    const bool plural = isPlural(named);
    const QString comesOut = plural ? "Saldrán" : "Saldrá";
    switch (delay.cause) {
    case report::Printer::Delay::Cause::Stopped:
        return headed(named) + (plural ? " esperan" : " espera") + " en la cola de la impresora: " + delay.said + ". " +
               comesOut +
               " cuando la impresora vuelva a imprimir: revise que tenga papel y la tapa cerrada, o avise al técnico.";
    case report::Printer::Delay::Cause::Held:
        return headed(named) + (plural ? " esperan" : " espera") + " en la cola de la impresora: " + delay.said + ". " +
               comesOut + (plural ? " cuando se los libere" : " cuando se lo libere") +
               " en la cola: avise al técnico.";
    case report::Printer::Delay::Cause::Full:
        return headed(named) + (plural ? " todavía no salieron: " : " todavía no salió: ") + delay.said + ". " +
               comesOut +
               " en cuanto la impresora imprima lo que ya tiene: revise que tenga papel y la tapa cerrada, o "
               "avise al técnico.";
    case report::Printer::Delay::Cause::Unanswered: break;
    }
    const QString reachIt = ": revise que esté encendida y conectada, o avise al técnico.";
    // What reached a server that then fell silent may have come out: only that it did not answer is known. Once it
    // answers, it says whether it has the job, which then is not handed over again, and a server that can no longer
    // say gets a copy.
    if (delay.mayHaveArrived)
        return (plural ? "No se sabe si salieron " : "No se sabe si salió ") + named + ": " + delay.said +
               (plural
                    ? ". En cuanto responda saldrán si no habían salido, o copias si la impresora ya no puede decirlo"
                    : ". En cuanto responda saldrá si no había salido, o una copia si la impresora ya no puede "
                      "decirlo") +
               reachIt;
    return headed(named) + (plural ? " todavía no salieron: " : " todavía no salió: ") + delay.said + ". " + comesOut +
           " en cuanto responda" + reachIt;
}

QString paperInDoubt(const QString& named, const QString& said, bool printsNow) {
    const bool plural = isPlural(named);
    const QString copies = plural ? "copias" : "una copia";
    // The next start asks the printer first, as the note stands: only a printer that cannot tell by then gets a copy.
    const QString atTheNextStart =
        plural ? ". Cuando el programa se inicie de nuevo saldrán si no habían salido, o copias si la impresora ya no "
                 "puede decirlo."
               : ". Cuando el programa se inicie de nuevo saldrá si no había salido, o una copia si la impresora ya "
                 "no puede decirlo.";
    return (plural ? "No se sabe si salieron " : "No se sabe si salió ") + named + ": " + said +
           (printsNow ? (plural ? ". Se imprimen " : ". Se imprime ") + copies + '.' : atTheNextStart);
}

void watchWaits(Context& context, const QString& named, report::Printer::Watch& watch) {
    watch.waiting = [&person = context.person, named](const report::Printer::Delay& delay) {
        const QString text = waitingPaper(named, delay);
        Message box{text, {}, Message::Tone::Warning};
        box.readFirst = Message::momentToRead;
        person.showWhenIdle(box);
        // The strip keeps what the box says up to why the paper waits: it stays over every screen.
        const qsizetype why = text.indexOf(delay.said);
        person.keepInSight(waitingPapers + named, why < 0 ? text : text.left(why + delay.said.size()) + '.');
    };
    // One that goes out without waiting goes out behind those that waited before it, or in their stead.
    watch.wentOut = [&person = context.person] { person.letGo(waitingPapers); };
}

} // namespace pos
