/*
 * Stands in for the operator and the printers in tests, answering from what the test laid down and
 * keeping what it was shown or given. Questions take their answers from a queue in the order
 * given, and documents are kept only when they count as printed.
 */
#include "tests/support/recorders.hpp"

namespace {

void refuseInTransaction(const db::Database& database, const QString& waitingFor) {
    if (database.inTransaction())
        throw std::logic_error("waiting with a transaction open: " + waitingFor.toStdString());
}

} // namespace

RecordingOperator& RecordingOperator::willAnswer(Answer answer) {
    answers_.push_back(answer);
    return *this;
}

Answer RecordingOperator::show(const Message& message) {
    refuseInTransaction(database_, message.text);
    shown += message.text;
    titles += message.title;
    if (whenShown)
        whenShown(message);
    if (message.buttons == Message::Buttons::Ok)
        return Answer::Ok;
    if (answers_.empty())
        throw std::logic_error("an unexpected question: " + message.text.toStdString());
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void RecordingPrinter::printLater(const report::Document& document, const Failed& failed, const Watch& watch) {
    // A watch without both `handing` and `unknown` cannot be told of a doubt, so the document
    // prints as usual and `inDoubt` stays set for the next.
    if (!inDoubt || !watch.handing || !watch.unknown)
        return Printer::printLater(document, failed, watch);
    const InDoubt doubt = *std::exchange(inDoubt, std::nullopt);
    // A reason given back by `handing` refuses the document: it fails, and no doubt is told.
    if (const std::optional<QString> refused = watch.handing("in doubt")) {
        failed(*refused);
        return;
    }
    if (doubt.toldLater)
        toldLater_ = [unknown = watch.unknown, doubt] { unknown(doubt.said, doubt.printsNow); };
    else
        watch.unknown(doubt.said, doubt.printsNow);
}

void RecordingPrinter::tellsOfWhatWasInDoubt() {
    // Emptied before it is called, so that each doubt is told once.
    if (const std::function<void()> tell = std::exchange(toldLater_, {}))
        tell();
}

std::optional<QString> RecordingPrinter::print(const report::Document& document, const QString& printerName) {
    refuseInTransaction(database_, document.title);
    if (!failure) {
        documents.push_back(document);
        printerNames += printerName;
    }
    return failure;
}

std::optional<QString> KilledBeforeItPrinted::print(const report::Document& /*document*/,
                                                    const QString& /*printerName*/) {
    return std::nullopt;
}

void KilledBeforeItPrinted::printLater(const report::Document& document, const Failed& /*failed*/, const Watch& watch) {
    const QString job = QString("trabajo %1").arg(++jobs_);
    // With `printsFirst_` 2, jobs 1 and 2 are noted, kept and told as printed; job 3 is at most
    // noted.
    if (jobs_ <= printsFirst_) {
        if (watch.handing)
            std::ignore = watch.handing(job);
        documents.push_back(document);
        if (watch.printed)
            watch.printed();
    } else if (notes_ && watch.handing) {
        std::ignore = watch.handing(job);
    }
}
