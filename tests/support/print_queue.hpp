#pragma once

#include "tools/print_queue/print_queue.hpp"

#include <QString>

#include <atomic>
#include <string_view>
#include <thread>

using tools::lookForThePrintQueueAgain;
using tools::PrintQueueSetUp;
using tools::PrivatePrintQueue;

/// A print server that takes every connection and answers it badly, as CUPS_SERVER names it while it lives.
class BadPrintServer {
public:
    enum class Answers {
        /// Never a word, as one that waits for the other end to speak first where the client waits for its
        /// encryption's handshake.
        Never,
        /// A byte at a time, each after a pause too short to count as silence, as a slow network or a printer's
        /// half-dead server does.
        AByteAtATime,
        /// The head of the first record of an encrypted connection's handshake, then its body a byte at a time, as
        /// above: a handshake that never ends.
        ARecordAByteAtATime,
        /// Reads what it is asked and closes the connection without a word, as a server that is going down does.
        HangsUp,
    };

    BadPrintServer(const QString& folder, Answers answers);
    BadPrintServer(const BadPrintServer&) = delete;
    BadPrintServer& operator=(const BadPrintServer&) = delete;
    ~BadPrintServer();

private:
    void trickle(std::string_view head);
    void hangUp();

    int listening_ = -1;
    std::atomic<bool> ending_{false};
    std::thread server_;
};
