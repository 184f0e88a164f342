#pragma once
#include <QByteArray>
#include <QByteArrayView>

namespace cfe {

/// An HTTP/1.1 answer, read as its bytes arrive and bounded as it grows: the status line and the headers together, and
/// each chunk's size line, may hold no more than the head's most, and the body no more than its own, and past it the
/// answer is refused at once, before more of it is kept. The body comes by its length, in chunks, or until the server
/// closes. An interim answer (1xx) is forgotten whole, and an answer that gives two lengths that disagree, two transfer
/// codings, or a chunk's size in anything but hexadecimal digits is malformed.
class HttpAnswer {
public:
    enum class Progress {
        Reading,   ///< wants more
        Done,      ///< whole
        Malformed, ///< not an answer that can be read
        HeadTooLarge,
        BodyTooLarge,
    };

    /// The most that the status line and the headers may hold, and the most that the body may.
    HttpAnswer(qsizetype largestHead, qsizetype largestBody) : largestHead_(largestHead), largestBody_(largestBody) {}

    /// Takes the bytes that came.
    Progress read(QByteArrayView bytes);
    /// The server has closed: an answer that runs until then is whole; any other is cut.
    Progress closed();

    [[nodiscard]] int status() const { return status_; }
    [[nodiscard]] const QByteArray& location() const { return location_; }
    [[nodiscard]] const QByteArray& body() const { return body_; }

private:
    enum class Part { Head, Body, UntilClosed, ChunkSize, ChunkData, ChunkEnd, Trailers, Whole };

    Progress readHead();
    Progress readBody();
    Progress readChunks();
    /// The next line of `pending_`, without its end, once it has come whole; a line longer than `longest` is an error.
    bool takeLine(QByteArray& line, qsizetype longest, bool& tooLong);
    Progress bodyTaken(QByteArrayView bytes);

    qsizetype largestHead_;
    qsizetype largestBody_;
    Part part_ = Part::Head;
    Progress progress_ = Progress::Reading;
    QByteArray pending_;
    qsizetype headRead_ = 0;
    int status_ = 0;
    QByteArray location_;
    qsizetype length_ = -1; ///< of the body, or of the chunk being read
    bool chunked_ = false;
    bool codingSeen_ = false; ///< a Transfer-Encoding head came already
    QByteArray body_;
};

} // namespace cfe
