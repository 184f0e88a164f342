#pragma once

#include "ground/core/clock.hpp"
#include "ground/core/settings.hpp"
#include "ground/report/printer.hpp"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace report {

/// Prints on the system's printer or, when the setting `pdffolder` names a folder, into a new PDF file there. A file
/// shows there only once it is whole, and on start the printer clears what printers killed while writing left. A
/// document's file is its job: what `Watch::handing` hears is the name that it is about to take and a digest of what it
/// holds, with a witness, a document that the folder held before it (`outcomeInFolder`), and `outcomeOf` looks in the
/// folder for a file of that name that holds it. On the system's printer a document
/// is a job of its queue, under a name that no other job has: what `Watch::handing` hears is the queue, the moment and
/// that name, and `outcomeOf` asks the queue what became of it (`outcomeInQueue`).
///
/// Drawing a document and writing it out take a few milliseconds of fonts and compression, which a cashier would
/// otherwise wait for between two customers. So one thread of its own prints every document, in the order in which
/// they were handed over: `print` waits for its turn and its result, `printLater` does not.
class WorkstationPrinter final : public Printer {
public:
    WorkstationPrinter(const Settings& settings, const Clock& clock);
    WorkstationPrinter(const WorkstationPrinter&) = delete;
    WorkstationPrinter& operator=(const WorkstationPrinter&) = delete;
    /// Prints what is still waiting first, and tells its failures.
    ~WorkstationPrinter() override;

    std::optional<QString> print(const Document& document, const QString& printerName = {}) override;
    void printLater(const Document& document, const Failed& failed, const Watch& watch = {}) override;
    [[nodiscard]] Outcome outcomeOf(const QString& job) const override;
    [[nodiscard]] Account account(std::span<const QString> jobs) const override;
    [[nodiscard]] bool answersAtOnce(std::span<const QString> jobs) const override;
    [[nodiscard]] QStringList names() const override;

    /// Returns once everything handed over has been printed or has failed.
    void waitUntilPrinted();

    /// What became of one document that the printer's thread put out.
    struct Handed {
        std::optional<QString> failure;
        std::optional<QString> waiting; ///< in a queue that is stopped, as `Watch::waiting` hears
    };

private:
    using Handing = decltype(Watch::handing);
    /// What the printer's thread does with one document.
    using Output = std::function<Handed()>;
    using Done = std::function<void(Handed handed)>;

    /// A job's file in the folder: printed when it is there, holding what the job names; not printed when it is not,
    /// and the folder still holds the witness that the job names; else unknown.
    [[nodiscard]] Outcome outcomeInFolder(const QString& job) const;

    /// The destination is chosen at once, on the caller's thread, which owns the settings and the clock. A queue is
    /// asked whether it is stopped once it has the document, when `asksIfWaiting`.
    [[nodiscard]] Output outputOf(const Document& document, const QString& printerName, Handing handing = {},
                                  bool asksIfWaiting = false);
    void enqueue(Output output, Done done);
    void work();

    const Settings& settings_;
    const Clock& clock_;
    QObject home_; ///< of the thread that made the printer, where `printLater`'s failures are told

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<Output, Done>> waiting_;
    bool printing_ = false;
    bool stopping_ = false;
    QString
        lastFiled_; ///< the name of the file that the printer's thread put into the folder last, which it alone uses
    std::thread printer_;
};

} // namespace report
