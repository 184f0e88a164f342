/*
 * Feeds whole HTTP answers, written out as text, to the incremental reader and compares its
 * verdict, body and location. Each case is read twice, byte by byte and in one piece, because the
 * outcome must not depend on how the network cuts the answer up.
 */
#include "shop/authority/http_answer.hpp"

#include <gtest/gtest.h>

namespace cfe {
namespace {

using Progress = HttpAnswer::Progress;

TEST(HttpAnswerFraming, AnInterimAnswerLendsNothingToTheFinalOneAndTheFramingIsReadOneWayOnly) {
    struct Case {
        const char* what;
        QByteArray answer;
        Progress progress;
        QByteArray body;
        QByteArray location;
    };
    // The last case shows the sizes at work: 0A is ten in hexadecimal, the length of two <ok/>,
    // and what follows the semicolon is an extension to be skipped. Repeated lengths pass when
    // they agree, whatever the case of the header's name.
    const Case cases[] = {
        {"an interim length", "HTTP/1.1 100 Continue\r\nContent-Length: 3\r\n\r\nHTTP/1.1 200 OK\r\n\r\n<ok/>",
         Progress::Done, "<ok/>", ""},
        {"an interim chunking",
         "HTTP/1.1 100 Continue\r\nTransfer-Encoding: chunked\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n<ok/>",
         Progress::Done, "<ok/>", ""},
        {"an interim location",
         "HTTP/1.1 103 Early Hints\r\nLocation: https://otro/\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n<ok/>",
         Progress::Done, "<ok/>", ""},
        {"two lengths that disagree", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 3\r\n\r\n<ok/>",
         Progress::Malformed, "", ""},
        {"two lengths that agree", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\ncontent-length: 5\r\n\r\n<ok/>",
         Progress::Done, "<ok/>", ""},
        {"two transfer codings",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\nContent-Length: 3\r\n\r\n"
         "5\r\n<ok/>\r\n0\r\n\r\n",
         Progress::Malformed, "", ""},
        {"a chunk size with a sign", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n+5\r\n<ok/>\r\n0\r\n\r\n",
         Progress::Malformed, "", ""},
        {"a chunk size in C's hexadecimal",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x5\r\n<ok/>\r\n0\r\n\r\n", Progress::Malformed, "", ""},
        {"a space inside a chunk size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0 5\r\n<ok/>\r\n0\r\n\r\n", Progress::Malformed, "", ""},
        {"chunks in hexadecimal digits, with an extension",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0A ;x=1\r\n<ok/><ok/>\r\n0\r\n\r\n", Progress::Done,
         "<ok/><ok/>", ""},
    };
    // The loop does not stop at the first verdict, so Done and Malformed must survive the bytes
    // that follow them: a bad chunk size is known long before the last byte is read.
    for (const Case& test : cases) {
        HttpAnswer answer(64 * 1024, 1024);
        Progress progress = Progress::Reading;
        // A byte at a time, as a slow server sends it, and all at once.
        for (const char byte : test.answer)
            progress = answer.read(QByteArrayView(&byte, 1));
        // An answer with neither length nor chunks ends when the connection does, as in the first
        // case, so the reader has to be told of the closing before it can say Done.
        if (progress == Progress::Reading)
            progress = answer.closed();
        EXPECT_EQ(progress, test.progress) << test.what;
        EXPECT_EQ(answer.body(), test.body) << test.what;
        EXPECT_EQ(answer.location(), test.location) << test.what;

        HttpAnswer whole(64 * 1024, 1024);
        progress = whole.read(test.answer);
        // The close is reported here too if the single read leaves the answer open.
        EXPECT_EQ(progress == Progress::Reading ? whole.closed() : progress, test.progress) << test.what;
        EXPECT_EQ(whole.body(), test.body) << test.what;
    }
}

} // namespace
} // namespace cfe
