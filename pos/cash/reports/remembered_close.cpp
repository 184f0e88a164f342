#include "pos/cash/reports/remembered_close.hpp"

#include "schema/session_key.hpp"

#include <QUrl>

#include <algorithm>
#include <mutex>

namespace pos {
namespace {

// A close is a line "SESSION SENT PRINTER JOB": its session's key; "enviado" once its report's original is handed to
// the printer, else "-"; "impresora" once the printer has failed on the report, else "-"; and the name of the printer's
// job, percent-encoded, when it has one.
const QString sentWord = QStringLiteral("enviado");
const QString printerWord = QStringLiteral("impresora");
const QString none = QStringLiteral("-");

/// The printer's thread notes a report as handed over while the till remembers another close.
std::mutex& fileTurns() {
    static std::mutex turns;
    return turns;
}

/// Whether a word is a whole session's key, as a line cut short may leave it or not.
bool isSessionKey(const QString& word) {
    return word.size() == sessionKey({2000, 1, 1}, 0, 0).size() &&
           std::ranges::all_of(word, [](QChar character) { return character.isDigit(); }) &&
           sessionDate(word).isValid();
}

QString lineOf(const RememberedClose& close) {
    QStringList words{close.session, close.sent ? sentWord : none, close.printerFailed ? printerWord : none};
    if (close.sent && !close.job.isEmpty())
        words += QString::fromLatin1(QUrl::toPercentEncoding(close.job));
    return words.join(' ');
}

std::vector<RememberedClose> read(const StateFile& file) {
    std::vector<RememberedClose> closes;
    for (const QStringList& words : file.lines()) {
        if (!isSessionKey(words.value(0)))
            continue;
        const bool sent = words.value(1) == sentWord;
        closes.push_back({words[0], sent, sent ? QUrl::fromPercentEncoding(words.value(3).toLatin1()) : QString(),
                          words.value(2) == printerWord});
    }
    // What the line cut short said of the report is not known: it may have been handed over.
    if (const std::optional<QStringList> torn = file.tornLine(); torn && isSessionKey(torn->value(0)))
        closes.push_back({.session = torn->value(0), .sent = true});
    return closes;
}

bool write(const StateFile& file, const std::vector<RememberedClose>& closes) {
    if (closes.empty())
        return file.forget();
    QStringList lines;
    for (const RememberedClose& close : closes)
        lines += lineOf(close);
    return file.write(lines);
}

} // namespace

StateFile closesFile(const Context& context) {
    return {context, Remembered::Close};
}

bool rememberClose(const StateFile& file, const RememberedClose& close) {
    const std::scoped_lock turn(fileTurns());
    std::vector<RememberedClose> closes = read(file);
    std::erase_if(closes, [&](const RememberedClose& each) { return each.session == close.session; });
    closes.push_back(close);
    return write(file, closes);
}

std::vector<RememberedClose> recallCloses(const StateFile& file) {
    const std::scoped_lock turn(fileTurns());
    return read(file);
}

bool forgetClose(const StateFile& file, const QString& session) {
    const std::scoped_lock turn(fileTurns());
    std::vector<RememberedClose> closes = read(file);
    if (std::erase_if(closes, [&](const RememberedClose& each) { return each.session == session; }) == 0)
        return true;
    return write(file, closes);
}

} // namespace pos
