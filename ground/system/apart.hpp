#pragma once
#include <QByteArray>

#include <chrono>
#include <functional>

namespace os {

/// What a piece of work run apart may use.
struct Confinement {
    qint64 memory = 0; ///< bytes of address space beyond what the process maps already; 0 for no limit
    std::chrono::seconds time{0};
    qint64 largestOutput = 0;
};

struct Apart {
    enum class End {
        Finished,  ///< the work ran to its end and said that it succeeded
        Refused,   ///< the work ran to its end and said that it could not do it
        Broke,     ///< the process died on its own: a crash, or memory that ran out
        OutOfTime, ///< stopped when its time was up
        TooLong,   ///< stopped when its output passed the limit
    };
    End end = End::Broke;
    QByteArray output;
};

/// Runs the work in a child process, within the limits, so that whatever its input does to it cannot reach this
/// process: a reader of a hostile file can at worst die. The work writes its output to the descriptor that it is given
/// and says whether it succeeded; it must touch nothing that this process shares with others, and it ends with the
/// child, whose exit runs no destructor.
Apart runApart(const std::function<bool(int output)>& work, const Confinement& limits);

} // namespace os
