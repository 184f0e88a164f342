#include "pos/cash/reports/remembered_close.hpp"

#include "schema/session_key.hpp"

#include <algorithm>

namespace pos {
namespace {

// A cashier's close is a line "SESSION", and a supervisor's a line "supervisor USER CENTRAL START END ISSUED", its
// central "S" or "N" and its moments as ISO 8601 writes them; each followed by the words of its report's note
// (`wordsOf(PrintoutNote)`).
const QString supervisorWord = QStringLiteral("supervisor");
constexpr int supervisorFigures = 6;

/// Whether a word is a whole session's key, as a line cut short may leave it or not.
bool isSessionKey(const QString& word) {
    return word.size() == sessionKey({2000, 1, 1}, 0, 0).size() &&
           std::ranges::all_of(word, [](QChar character) { return character.isDigit(); }) &&
           sessionDate(word).isValid();
}

QString momentWord(const QDateTime& moment) {
    return moment.toString(Qt::ISODateWithMs);
}

QStringList figuresOf(const RememberedClose& close) {
    if (!close.supervisor)
        return {close.session};
    const SupervisorCloseAsked& asked = *close.supervisor;
    return {supervisorWord,
            QString::number(asked.supervisor),
            asked.central ? "S" : "N",
            momentWord(asked.period.start),
            momentWord(asked.period.end),
            momentWord(asked.issued)};
}

QString lineOf(const RememberedClose& close) {
    return (figuresOf(close) + wordsOf(close.note)).join(' ');
}

/// The close that a line tells of, with what follows its figures: none when it holds no close's figures whole.
std::optional<RememberedClose> closeIn(const QStringList& words) {
    if (isSessionKey(words.value(0)))
        return RememberedClose{.session = words[0], .note = noteIn(words.mid(1))};
    bool numbered = false;
    const SupervisorCloseAsked asked{.supervisor = words.value(1).toInt(&numbered),
                                     .central = words.value(2) == "S",
                                     .period = {QDateTime::fromString(words.value(3), Qt::ISODateWithMs),
                                                QDateTime::fromString(words.value(4), Qt::ISODateWithMs)},
                                     .issued = QDateTime::fromString(words.value(5), Qt::ISODateWithMs)};
    if (words.value(0) != supervisorWord || !numbered || (words.value(2) != "S" && words.value(2) != "N") ||
        !asked.period.start.isValid() || !asked.period.end.isValid() || !asked.issued.isValid())
        return std::nullopt;
    return RememberedClose{.supervisor = asked, .note = noteIn(words.mid(supervisorFigures))};
}

std::vector<RememberedClose> readCloses(const StateFile& file) {
    return recordsOfLines<RememberedClose>(
        file, closeIn, [](const QStringList& torn) { return torn.value(0) == supervisorWord ? supervisorFigures : 1; });
}

using Closes = PrintoutLines<RememberedClose, readCloses, lineOf, keyOf>;
using ClosesFile = PrintoutFile<Closes>;

} // namespace

QString keyOf(const RememberedClose& close) {
    if (!close.supervisor)
        return close.session;
    return QStringList{supervisorWord, QString::number(close.supervisor->supervisor),
                       momentWord(close.supervisor->issued)}
        .join(' ');
}

StateFile closesFile(const Context& context) {
    return {context, Remembered::Close};
}

bool rememberClose(const StateFile& file, const RememberedClose& close) {
    return ClosesFile(file).remember(close);
}

std::vector<RememberedClose> recallCloses(const StateFile& file) {
    return ClosesFile(file).recall();
}

bool forgetClose(const StateFile& file, const QString& key) {
    return ClosesFile(file).forget(key);
}

bool changeNote(const StateFile& file, const QString& key, const std::function<void(PrintoutNote&)>& change) {
    return ClosesFile(file).changeNote(key, change);
}

} // namespace pos
