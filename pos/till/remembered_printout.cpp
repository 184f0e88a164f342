/*
 * Carries a remembered document's note between its words in a state file and the printer. At a
 * start, the notes lead to one question to the printer, whose outcomes decide between original and
 * copy. Printing then goes on through callbacks that change the note or forget the record. The
 * note must be written before the job is handed over, since the next start goes by it.
 */
#include "pos/till/remembered_printout.hpp"

#include "ground/report/composer.hpp"
#include "pos/till/printer_account.hpp"
#include "pos/till/till.hpp"

#include <QUrl>

namespace pos {
namespace {

const QString sentWord = QStringLiteral("enviado");
const QString printerWord = QStringLiteral("impresora");
// Holds the place of a word that does not apply: words are told apart by position, and splitting a
// line drops its empty parts.
const QString none = QStringLiteral("-");

} // namespace

QStringList wordsOf(const PrintoutNote& note) {
    QStringList words{note.sent ? sentWord : none, note.printerFailed ? printerWord : none};
    // Encoded so that a blank in the job's name cannot split it: "caja 1" is written "caja%201".
    if (note.sent && !note.job.isEmpty())
        words += QString::fromLatin1(QUrl::toPercentEncoding(note.job));
    return words;
}

PrintoutNote noteIn(const QStringList& words) {
    const bool sent = words.value(0) == sentWord;
    return {.sent = sent,
            .job = sent ? QUrl::fromPercentEncoding(words.value(2).toLatin1()) : QString(),
            .printerFailed = words.value(1) == printerWord};
}

PrinterOutcomes askPrinterAbout(Till& till, const std::vector<PrintoutNote>& notes) {
    std::vector<QString> jobs;
    for (const PrintoutNote& note : notes) {
        // A document sent without a job's name cannot be asked about; printedAgainAs finds no
        // outcome for it and takes it as Unknown.
        if (note.sent && !note.job.isEmpty())
            jobs.push_back(note.job);
    }
    PrinterOutcomes outcomes;
    if (jobs.empty())
        return outcomes;
    // Whether the printer is stopped has been told with the sales that the till left unprinted.
    const report::Printer::Account account = askPrinter(till, jobs);
    // Outcomes answer the jobs by position: with three jobs and two outcomes, the third gets no
    // entry and later counts as Unknown.
    for (std::size_t n = 0; n < jobs.size() && n < account.outcomes.size(); ++n)
        outcomes.emplace(jobs[n], account.outcomes[n]);
    return outcomes;
}

report::PrintedAs printedAgainAs(const PrintoutNote& note, const PrinterOutcomes& outcomes) {
    // Stays empty for a document never sent, which differs from Unknown: sent, but with nothing
    // told of its job.
    std::optional<report::Printer::Outcome> handedOver;
    if (note.sent) {
        const auto told = outcomes.find(note.job);
        handedOver = told != outcomes.end() ? told->second : report::Printer::Outcome::Unknown;
    }
    return report::printedAgainAs(handedOver);
}

QString printedAgainSaid(const std::vector<report::PrintedAs>& printed, const QString& noun, int of,
                         const QString& plural) {
    const QString nouns = plural.isEmpty() ? noun + 's' : plural;
    const auto copies = std::ranges::count(printed, report::PrintedAs::Copy);
    const QString mayHaveComeOut = ", pues el original pudo haberse impreso.";
    if (printed.size() == 1 && of == 1)
        return copies == 0 ? "Se imprime su " + noun + '.' : "Se imprime una copia de su " + noun + mayHaveComeOut;
    // One paper left of several: with `of` 3 and one original, "Se imprime el comprobante que
    // faltaba."
    if (printed.size() == 1)
        return copies == 0 ? "Se imprime el " + noun + " que faltaba."
                           : "Se imprime una copia del " + noun + " que faltaba" + mayHaveComeOut;
    if (copies == 0)
        return "Se imprimen sus " + nouns + '.';
    if (copies == std::ssize(printed))
        return "Se imprimen copias de sus " + nouns + ", pues los originales pudieron haberse impreso.";
    return "Se imprimen sus " + nouns + ": copias de los que pudieron haberse impreso.";
}

void printRemembered(Till& till, const report::Document& document, report::PrintedAs printed,
                     const RememberedPrintout& printout) {
    const bool original = printed == report::PrintedAs::Original;
    // What did not come out is printed at the next start: the original, unless the original may have come out.
    const auto didNotComeOut = [note = printout.note, original] {
        // An original's note is reset whole, so sent and job are cleared and the next start prints
        // the original. A copy's note keeps them, since its original may have come out.
        std::ignore = note([original](PrintoutNote& noted) {
            noted.printerFailed = true;
            if (original)
                noted = {.printerFailed = true};
        });
    };
    report::Printer::Watch watch{
        .handing = [printout, original](const QString& job) -> std::optional<QString> {
            // Written even for a copy: one whose record could not be forgotten once printed would come out again at
            // every start.
            if (printout.note([&](PrintoutNote& note) {
                    // The old failure mark is carried into the new note. A copy leaves the note as
                    // it is, yet the call still shows whether the file can be written.
                    if (original)
                        note = {.sent = true, .job = job, .printerFailed = note.printerFailed};
                }))
                return std::nullopt;
            return "no se puede escribir en la carpeta en que el programa anota lo que hace: se imprimirá cuando el "
                   "programa se inicie de nuevo. " +
                   (printout.standing.isEmpty() ? QString() : printout.standing + ' ') +
                   "Avise al técnico.\n\nPara el técnico: " + printout.file.unwritten();
        },
        .refusedForNow = didNotComeOut,
        .printed = [forget = printout.forget] { forget(); },
        .unknown =
            [printout, &person = till.person, running = std::weak_ptr(till.running)](const QString& said,
                                                                                     bool printsNow) {
                // Sent and job stay as they are, so the next start can still ask if no copy goes
                // out now.
                std::ignore = printout.note([](PrintoutNote& note) { note.printerFailed = true; });
                const bool now = printsNow && !running.expired();
                person.showWhenIdle({paperInDoubt(printout.named, said, now), {}, Message::Tone::Warning});
                if (now) {
                    // The till may be gone by the time this runs, so it is looked up again; if
                    // gone, nothing is printed here.
                    person.afterPainting([running, again = printout.again] {
                        if (const auto till = running.lock())
                            again(**till);
                    });
                }
            },
        .handedBefore = original ? printout.handedBefore : QString(),
    };
    // Sets waiting and wentOut, so it must come before the watch is handed on.
    watchWaits(till, printout.named, watch);
    report::printLater(till, document, watch, printout.named, [didNotComeOut] {
        didNotComeOut();
        return QString(" (se imprimirá cuando el programa se inicie de nuevo)");
    });
}

} // namespace pos
