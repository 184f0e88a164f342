#include "shop/authority/http_answer.hpp"

#include <QList>

#include <algorithm>

namespace cfe {
namespace {

constexpr int largestHexDigits = 15;

bool isDigits(QByteArrayView text) {
    return !text.isEmpty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

/// Hexadecimal digits alone: no sign, no "0x", nothing between them.
bool isHexDigits(QByteArrayView text) {
    return !text.isEmpty() && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

} // namespace

HttpAnswer::Progress HttpAnswer::read(QByteArrayView bytes) {
    if (progress_ != Progress::Reading)
        return progress_;
    pending_ += bytes;
    for (Part before = Part::Whole; progress_ == Progress::Reading && part_ != before;) {
        before = part_;
        switch (part_) {
        case Part::Head: progress_ = readHead(); break;
        case Part::Body:
        case Part::UntilClosed: progress_ = readBody(); break;
        case Part::ChunkSize:
        case Part::ChunkData:
        case Part::ChunkEnd:
        case Part::Trailers: progress_ = readChunks(); break;
        case Part::Whole: progress_ = Progress::Done; break;
        }
    }
    return progress_;
}

HttpAnswer::Progress HttpAnswer::closed() {
    if (progress_ == Progress::Reading)
        progress_ = part_ == Part::UntilClosed || part_ == Part::Whole ? Progress::Done : Progress::Malformed;
    return progress_;
}

bool HttpAnswer::takeLine(QByteArray& line, qsizetype longest, bool& tooLong) {
    const qsizetype end = pending_.indexOf('\n');
    tooLong = (end < 0 ? pending_.size() : end) > longest;
    if (end < 0 || tooLong)
        return false;
    line = pending_.first(end);
    if (line.endsWith('\r'))
        line.chop(1);
    pending_.remove(0, end + 1);
    return true;
}

/// The status line and the headers, bounded together. An interim answer (1xx) is read and forgotten whole: nothing of
/// its head frames the answer that follows.
HttpAnswer::Progress HttpAnswer::readHead() {
    QByteArray line;
    bool tooLong = false;
    while (takeLine(line, largestHead_ - headRead_, tooLong)) {
        headRead_ += line.size() + 1;
        if (status_ == 0) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() < 2 || !words[0].startsWith("HTTP/1.") || words[1].size() != 3 || !isDigits(words[1]))
                return Progress::Malformed;
            status_ = words[1].toInt();
            continue;
        }
        if (line.isEmpty()) {
            if (status_ < 200) {
                status_ = 0;
                length_ = -1;
                chunked_ = false;
                codingSeen_ = false;
                location_.clear();
                continue;
            }
            if (length_ > largestBody_)
                return Progress::BodyTooLarge;
            part_ = chunked_ ? Part::ChunkSize : length_ >= 0 ? Part::Body : Part::UntilClosed;
            return Progress::Reading;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return Progress::Malformed;
        const QByteArray name = line.first(colon).trimmed().toLower();
        const QByteArray value = line.sliced(colon + 1).trimmed();
        if (name == "content-length") {
            if (!isDigits(value) || value.size() > largestHexDigits)
                return Progress::Malformed;
            // Two lengths that disagree leave the body's end to whoever reads it, and the answer can be made to say
            // one thing to us and another to a proxy between us.
            const qsizetype length = value.toLongLong();
            if (length_ >= 0 && length != length_)
                return Progress::Malformed;
            length_ = length;
        } else if (name == "transfer-encoding") {
            // Of two codings, each reader would take the one it reads first or last, and frame the body its own way.
            if (codingSeen_)
                return Progress::Malformed;
            codingSeen_ = true;
            chunked_ = value.toLower() == "chunked";
            if (!chunked_ && value.toLower() != "identity")
                return Progress::Malformed;
        } else if (name == "content-encoding" && value.toLower() != "identity") {
            return Progress::Malformed; // none was asked for, so none can be read
        } else if (name == "location") {
            location_ = value;
        }
    }
    return tooLong ? Progress::HeadTooLarge : Progress::Reading;
}

HttpAnswer::Progress HttpAnswer::readBody() {
    const qsizetype wanted = part_ == Part::Body ? std::min(pending_.size(), length_ - body_.size()) : pending_.size();
    const Progress progress = bodyTaken(QByteArrayView(pending_).first(wanted));
    pending_.remove(0, wanted);
    if (progress == Progress::Reading && part_ == Part::Body && body_.size() == length_)
        part_ = Part::Whole;
    return progress;
}

HttpAnswer::Progress HttpAnswer::readChunks() {
    QByteArray line;
    bool tooLong = false;
    switch (part_) {
    case Part::ChunkSize: {
        // A chunk's size line, and what a server may add after the size, is framing, bounded as the head is.
        if (!takeLine(line, largestHead_, tooLong))
            return tooLong ? Progress::HeadTooLarge : Progress::Reading;
        const QByteArray digits = line.first(line.contains(';') ? line.indexOf(';') : line.size()).trimmed();
        if (!isHexDigits(digits) || digits.size() > largestHexDigits)
            return Progress::Malformed;
        length_ = digits.toLongLong(nullptr, 16);
        if (body_.size() + length_ > largestBody_)
            return Progress::BodyTooLarge;
        part_ = length_ == 0 ? Part::Trailers : Part::ChunkData;
        return Progress::Reading;
    }
    case Part::ChunkData: {
        const qsizetype wanted = std::min(pending_.size(), length_);
        const Progress progress = bodyTaken(QByteArrayView(pending_).first(wanted));
        pending_.remove(0, wanted);
        length_ -= wanted;
        if (length_ == 0)
            part_ = Part::ChunkEnd;
        return progress;
    }
    case Part::ChunkEnd:
        // Nothing but the line's end, CR LF or LF alone.
        if (!takeLine(line, 1, tooLong))
            return tooLong ? Progress::Malformed : Progress::Reading;
        if (!line.isEmpty())
            return Progress::Malformed;
        part_ = Part::ChunkSize;
        return Progress::Reading;
    case Part::Trailers:
        // Headers after the last chunk count toward the head's bound.
        while (takeLine(line, largestHead_ - headRead_, tooLong)) {
            headRead_ += line.size() + 1;
            if (line.isEmpty()) {
                part_ = Part::Whole;
                return Progress::Reading;
            }
        }
        return tooLong ? Progress::HeadTooLarge : Progress::Reading;
    default: return Progress::Malformed;
    }
}

HttpAnswer::Progress HttpAnswer::bodyTaken(QByteArrayView bytes) {
    body_ += bytes;
    if (body_.size() > largestBody_) {
        body_.clear();
        return Progress::BodyTooLarge;
    }
    return Progress::Reading;
}

} // namespace cfe
