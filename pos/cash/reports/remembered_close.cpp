#include "pos/cash/reports/remembered_close.hpp"

#include "schema/session_key.hpp"

#include <algorithm>

namespace pos {
namespace {

// A close is a line "SESSION" followed by the words of its report's note (`wordsOf(PrintoutNote)`).

/// Whether a word is a whole session's key, as a line cut short may leave it or not.
bool isSessionKey(const QString& word) {
    return word.size() == sessionKey({2000, 1, 1}, 0, 0).size() &&
           std::ranges::all_of(word, [](QChar character) { return character.isDigit(); }) &&
           sessionDate(word).isValid();
}

QString lineOf(const RememberedClose& close) {
    return (QStringList{close.session} + wordsOf(close.note)).join(' ');
}

std::vector<RememberedClose> readCloses(const StateFile& file) {
    std::vector<RememberedClose> closes;
    for (const QStringList& words : file.lines()) {
        if (isSessionKey(words.value(0)))
            closes.push_back({words[0], noteIn(words.mid(1))});
    }
    // What the line cut short said of the report is not known: it may have been handed over.
    if (const std::optional<QStringList> torn = file.tornLine(); torn && isSessionKey(torn->value(0)))
        closes.push_back({.session = torn->value(0), .note = {.sent = true}});
    return closes;
}

/// A close's line, keyed by its session.
struct Closes {
    using Record = RememberedClose;
    static std::vector<RememberedClose> read(const StateFile& file) { return readCloses(file); }
    static QStringList lines(const std::vector<RememberedClose>& closes) {
        QStringList lines;
        for (const RememberedClose& close : closes)
            lines += lineOf(close);
        return lines;
    }
    static const QString& key(const RememberedClose& close) { return close.session; }
};

} // namespace

StateFile closesFile(const Context& context) {
    return {context, Remembered::Close};
}

bool rememberClose(const StateFile& file, const RememberedClose& close) {
    return RecordFile<Closes>(file).remember(close);
}

std::vector<RememberedClose> recallCloses(const StateFile& file) {
    return RecordFile<Closes>(file).recall();
}

bool forgetClose(const StateFile& file, const QString& session) {
    return RecordFile<Closes>(file).forget(session);
}

bool changeNote(const StateFile& file, const QString& session, const std::function<void(PrintoutNote&)>& change) {
    return RecordFile<Closes>(file).changeOne(session, [&](RememberedClose& close) { change(close.note); });
}

} // namespace pos
