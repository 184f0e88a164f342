#pragma once

#include "ground/report/document.hpp"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace report {

/// Where documents go. Nothing is printed while a transaction is open: store first, then print.
class Printer {
public:
    /// Told what went wrong with a document that was printed without waiting for it.
    using Failed = std::function<void(const QString& failure)>;

    /// Why a document that the printer took has not come out yet, and waits.
    struct Delay {
        enum class Cause {
            Stopped,    ///< its queue prints nothing until it is started again, as with no paper
            Held,       ///< the queue holds the job until somebody releases it
            Unanswered, ///< the print server does not answer: the document goes to it once it does
            Full,       ///< the queue takes no more jobs for now, as one holding all it may: it gets the document later
        };
        Cause cause = Cause::Stopped;
        QString said; ///< in the operator's words, as "la impresora caja está detenida (Sin papel)"
        /// Of a server that does not answer: the document may have reached it already, and may have come out.
        bool mayHaveArrived = false;
    };

    /// What the one who hands a document over hears of it, on whatever thread prints it, at once: a program that
    /// stops a moment later must neither print it again as if it had never come out, nor take it for printed when it
    /// never did.
    struct Watch {
        /// Just before the document goes out, with the name by which `outcomeOf` finds it afterwards (blank where it
        /// cannot be found again): what must be noted before it may come out. What it gives holds the document back,
        /// as the failure that `Failed` hears.
        std::function<std::optional<QString>(const QString& job)> handing;
        /// At once, on whatever thread prints it, when the print server refused for now the document that `handing`
        /// heard of, as a queue that holds all the jobs it may: it did not go out, and waits to be handed over again,
        /// which `handing` hears first. What was noted of it goes: it is to be printed, as the original if it was one.
        std::function<void()> refusedForNow;
        /// Once it is printed, or handed to a queue that prints it in its turn.
        std::function<void()> printed;
        /// On the caller's thread, as `Failed` is, when the document waits: in a queue that is stopped or holds it,
        /// until the printer is started again or the job released; for a print server that does not answer, until it
        /// does; or for a queue that takes no more jobs for now, until it does. What the operator must be told.
        std::function<void(const Delay& delay)> waiting;
        /// On the caller's thread, as `waiting` is, once it is printed, or handed to a queue that prints it in its
        /// turn, without waiting: as far as the document can tell, the printer prints again.
        std::function<void()> wentOut;
        /// On the caller's thread, as `Failed` is, when the printer can no longer tell whether the document came out:
        /// it may have reached the print server, whose answer was lost, and its queue cannot say, deleted, made anew or
        /// its history begun again. The note of its job stands, as of a document that may have come out; `printsNow`
        /// says whether the printer takes another document now, which it does not once the program ends. `said` is
        /// why, in the operator's words. Without it, the note stands in silence and the next start asks.
        std::function<void(const QString& said, bool printsNow)> unknown;
        /// The job under which an earlier run handed the document over, as `handing` heard it then, when that run never
        /// heard what became of it and nobody could tell since: the printer asks after that job first, as often as it
        /// must wait for its print server to answer, and hands the document over only once it proves that the job never
        /// came out. One that came out, or waits its turn, is printed; one of which the server can no longer tell is
        /// heard by `unknown`. Blank for a document that goes out for the first time.
        QString handedBefore;
    };

    /// What became of a document handed over under a job's name, as far as the printer can still tell.
    enum class Outcome {
        Printed,
        NotPrinted,
        Unknown,
        /// Its print server did not answer in time: it may still tell, once it answers (`Watch::handedBefore`).
        Unanswered,
    };

    /// What the printer tells, asked once, of documents handed over earlier and of itself.
    struct Account {
        std::vector<Outcome> outcomes; ///< of each job asked about, in its place
        /// Why whatever is handed to the usual printer waits now, which the operator must be told: its queue is
        /// stopped (`Delay::Cause::Stopped`), or its print server did not answer in time (`Delay::Cause::Unanswered`).
        std::optional<Delay> stopped;
        /// What lies in a print folder under the names of the jobs' files and is not the program's own file, a link, a
        /// pipe or one too long to be a document, each named with what it is: it proves nothing, and is to be told.
        QStringList refused;
    };

    virtual ~Printer() = default;

    /// Empty when it was printed; else what went wrong, in words for the operator. `printerName` chooses one of the
    /// system's printers in place of the usual one.
    [[nodiscard]] virtual std::optional<QString> print(const Document& document, const QString& printerName = {}) = 0;
    /// Prints on the usual printer, after whatever was handed over before, without making the caller wait when the
    /// printer can queue it; `failed` then hears of a failure later, on the caller's thread. By default it waits.
    virtual void printLater(const Document& document, const Failed& failed, const Watch& watch = {}) {
        if (watch.handing) {
            if (const std::optional<QString> refused = watch.handing({})) {
                failed(*refused);
                return;
            }
        }
        if (const std::optional<QString> failure = print(document)) {
            failed(*failure);
            return;
        }
        if (watch.printed)
            watch.printed();
        if (watch.wentOut)
            watch.wentOut();
    }
    /// Whether the document that `Watch::handing` heard of under that name came out, by now or in an earlier run.
    [[nodiscard]] virtual Outcome outcomeOf(const QString& /*job*/) const { return Outcome::Unknown; }
    /// Each job's outcome and whether the printer is stopped, in one question: one that goes to a server ends within
    /// a few seconds, whatever the server does and however many jobs it asks about, but may take them, so a window's
    /// thread asks it aside.
    [[nodiscard]] virtual Account account(std::span<const QString> jobs) const {
        Account account;
        for (const QString& job : jobs)
            account.outcomes.push_back(outcomeOf(job));
        return account;
    }
    /// Whether `account` answers those at once, asking no server: the window's thread may ask it itself. Of none,
    /// whether the printer asks no server at all, for `print` either.
    [[nodiscard]] virtual bool answersAtOnce(std::span<const QString> /*jobs*/) const { return true; }
    /// The printers that may be asked for by name.
    [[nodiscard]] virtual QStringList names() const { return {}; }
};

/// Whether a document is its original or a copy, which says so at its head.
enum class PrintedAs { Original, Copy };

/// The one rule for every document that is printed again because what became of it was left in doubt, by a stop, a
/// failure or a queue that cannot tell: its original only when nothing of it was handed over (`handedOver` empty), or
/// when the printer's own proof shows that what was handed over never came out; a copy wherever the original may have
/// come out, printed or unknown, whatever has become of its queue since. Of a job whose print server did not answer,
/// the proof is still to come: its original is handed to the printer in the job's place (`Watch::handedBefore`), which
/// waits for the same server and prints it only once the server proves that the job never came out.
[[nodiscard]] constexpr PrintedAs printedAgainAs(std::optional<Printer::Outcome> handedOver) {
    return !handedOver || *handedOver == Printer::Outcome::NotPrinted || *handedOver == Printer::Outcome::Unanswered
               ? PrintedAs::Original
               : PrintedAs::Copy;
}

} // namespace report
