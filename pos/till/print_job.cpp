/*
 * Keeps a job as two arrays of equal length: its bytes, and a mark for each that tells command
 * from text. Whatever adds, cuts or replaces must do the same to both, since a byte's mark is
 * found by its index. The marks take effect in bytes(), which blanks control bytes of text and
 * leaves those of commands.
 */
#include "pos/till/print_job.hpp"

#include <algorithm>

namespace pos {

PrintJob& PrintJob::command(QByteArrayView bytes) {
    bytes_ += bytes;
    commands_ += QByteArray(bytes.size(), 1);
    return *this;
}

PrintJob& PrintJob::text(QByteArrayView bytes) {
    bytes_ += bytes;
    commands_ += QByteArray(bytes.size(), 0);
    return *this;
}

PrintJob& PrintJob::operator+=(const PrintJob& other) {
    bytes_ += other.bytes_;
    commands_ += other.commands_;
    return *this;
}

QByteArray PrintJob::bytes(int dataBits) const {
    // The bits that get through: 7 data bits give 0x7f, so a text byte 0x8A is judged as 0x0A and
    // blanked.
    const unsigned arrives = dataBits < 8 ? (1U << std::max(dataBits, 0)) - 1 : 0xffU;
    QByteArray printed = bytes_;
    for (qsizetype at = 0; at < printed.size(); ++at) {
        // The masked value serves only for the test; a byte that passes goes out with its high bit
        // still set.
        const unsigned byte = static_cast<unsigned char>(printed[at]) & arrives;
        if (!commands_[at] && (byte < 0x20 || byte == 0x7f))
            printed[at] = ' ';
    }
    return printed;
}

QList<PrintJob> PrintJob::lines() const {
    QList<PrintJob> lines;
    qsizetype start = 0;
    // Runs one step past the last byte so that the final piece is added too. An empty job
    // therefore gives one empty line.
    for (qsizetype at = 0; at <= bytes_.size(); ++at) {
        if (at < bytes_.size() && !(commands_[at] && bytes_[at] == '\n'))
            continue;
        // The test against start keeps the look back inside this line, and off index -1 when the
        // job begins with a line feed.
        const bool returned = at > start && commands_[at - 1] && bytes_[at - 1] == '\r';
        lines.append(mid(start, at - start - (returned ? 1 : 0)));
        start = at + 1;
    }
    return lines;
}

PrintJob PrintJob::withoutCommand(char byte) const {
    PrintJob kept;
    for (qsizetype at = 0; at < bytes_.size(); ++at) {
        if (!commands_[at] || bytes_[at] != byte) {
            kept.bytes_ += bytes_[at];
            kept.commands_ += commands_[at];
        }
    }
    return kept;
}

PrintJob PrintJob::mid(qsizetype from, qsizetype length) const {
    PrintJob part;
    part.bytes_ = bytes_.mid(from, length);
    part.commands_ = commands_.mid(from, length);
    return part;
}

PrintJob PrintJob::leftJustified(qsizetype width) const {
    PrintJob filled = *this;
    // A job already wider than the width gets no blanks and comes back uncut.
    return filled.text(QByteArray(std::max<qsizetype>(width - size(), 0), ' '));
}

PrintJob PrintJob::repeated(qsizetype times) const {
    PrintJob copies;
    copies.bytes_ = bytes_.repeated(times);
    copies.commands_ = commands_.repeated(times);
    return copies;
}

qsizetype PrintJob::indexOfText(QByteArrayView text, qsizetype from) const {
    for (qsizetype at = bytes_.indexOf(text, from); at >= 0; at = bytes_.indexOf(text, at + 1)) {
        // A match that includes a command byte does not count. The search resumes one byte further
        // on, so an overlapping match is still found.
        if (!commands_.sliced(at, text.size()).contains(char(1)))
            return at;
    }
    return -1;
}

PrintJob& PrintJob::replace(qsizetype at, qsizetype length, const PrintJob& with) {
    bytes_.replace(at, length, with.bytes_);
    commands_.replace(at, length, with.commands_);
    return *this;
}

} // namespace pos
