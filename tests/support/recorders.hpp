#pragma once

#include "ground/core/operator.hpp"
#include "ground/db/database.hpp"
#include "ground/report/printer.hpp"

#include <deque>
#include <functional>

// Both throw std::logic_error when they are kept waiting with a transaction open.

/// An operator without a screen, for tests of rules. A question that was given no answer beforehand throws.
class RecordingOperator final : public Operator {
public:
    explicit RecordingOperator(const db::Database& database) : database_(database) {}

    /// The answer to the next question.
    RecordingOperator& willAnswer(Answer answer);

    Answer show(const Message& message) override;
    void showStatus(const QString& text) override {
        status = text;
        if (whenStatusShown)
            whenStatusShown(text);
    }
    void notify(const QString& text) override { strip += text; }

    /// Runs as each box is shown, for a test that looks at what stands behind it then.
    std::function<void(const Message&)> whenShown;
    /// Runs as each status is shown, for a test that does something meanwhile.
    std::function<void(const QString&)> whenStatusShown;

    QStringList shown; ///< the text of every box, questions included
    QStringList titles;
    QStringList strip;
    QString status;

private:
    const db::Database& database_;
    std::deque<Answer> answers_;
};

class RecordingPrinter final : public report::Printer {
public:
    explicit RecordingPrinter(const db::Database& database) : database_(database) {}

    std::optional<QString> print(const report::Document& document, const QString& printerName) override;
    /// As the base's, but for a document in doubt.
    void printLater(const report::Document& document, const Failed& failed, const Watch& watch) override;

    std::vector<report::Document> documents;
    QStringList printerNames;
    std::optional<QString> failure; ///< while set, nothing prints
    /// The next document handed over to be printed later is noted, and then the printer can no longer tell whether it
    /// came out, saying why, as when its queue is deleted while it waits for an answer; the program may still print
    /// then (`printsNow`), or it is ending.
    struct InDoubt {
        QString said;
        bool printsNow = true;
        /// The printer tells of it only when `tellsOfWhatWasInDoubt` is called, as one whose server answers late,
        /// while the till has gone on to other work.
        bool toldLater = false;
    };
    std::optional<InDoubt> inDoubt;
    /// Tells now of the document in doubt whose telling was left for later.
    void tellsOfWhatWasInDoubt();

private:
    const db::Database& database_;
    std::function<void()> toldLater_;
};

/// A printer that takes what is handed to it to print later and never prints it, as one of a till killed before it
/// put anything out; with `notes`, once the till has noted each as handed over. The first `printsFirst` it prints, each
/// noted and heard of as printed, as one killed once those had come out.
class KilledBeforeItPrinted final : public report::Printer {
public:
    explicit KilledBeforeItPrinted(bool notes, int printsFirst = 0) : notes_(notes), printsFirst_(printsFirst) {}
    std::optional<QString> print(const report::Document& document, const QString& printerName) override;
    void printLater(const report::Document& document, const Failed& failed, const Watch& watch) override;

    std::vector<report::Document> documents; ///< those that came out

private:
    bool notes_;
    int printsFirst_;
    int jobs_ = 0;
};
