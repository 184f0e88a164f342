#pragma once

#include "tools/print_queue/print_queue.hpp"

#include <QString>

#include <atomic>
#include <thread>

using tools::lookForThePrintQueueAgain;
using tools::PrintQueueSetUp;
using tools::PrivatePrintQueue;

/// A print server that takes every connection and answers a byte at a time, each after a pause too short to count as
/// silence, as a slow network or a printer's half-dead server does; CUPS_SERVER names it while it lives.
class TricklingPrintServer {
public:
    explicit TricklingPrintServer(const QString& folder);
    TricklingPrintServer(const TricklingPrintServer&) = delete;
    TricklingPrintServer& operator=(const TricklingPrintServer&) = delete;
    ~TricklingPrintServer();

private:
    void serve();

    QString socket_;
    int listening_ = -1;
    std::atomic<bool> ending_{false};
    std::thread server_;
};

/// A print server that takes every connection and never says a word, as one that waits for the other end to speak
/// first where the client waits for its encryption's handshake; CUPS_SERVER names it while it lives.
class SilentPrintServer {
public:
    explicit SilentPrintServer(const QString& folder);
    SilentPrintServer(const SilentPrintServer&) = delete;
    SilentPrintServer& operator=(const SilentPrintServer&) = delete;
    ~SilentPrintServer();

private:
    int listening_ = -1;
};
