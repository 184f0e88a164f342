#pragma once
#include <exception>
#include <functional>
#include <ucontext.h>

/// A function that runs on a stack of its own, in turns with its caller and on the same thread. It lets a test go on
/// while the program under test is blocked deep inside a modal screen; widgets could not be moved to another thread.
class Fiber {
public:
    explicit Fiber(std::function<void()> body);
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;
    /// Unwinds a body that has not finished, so that its destructors run.
    ~Fiber();

    /// Runs the body until it yields or ends. What it throws comes out here.
    void resume();
    /// For the body: back to `resume`'s caller.
    void yield();
    bool finished() const { return finished_; }

private:
    /// The runtime's record of the exceptions being thrown and handled, which belongs to a stack and not to a thread.
    struct ExceptionState {
        void* caught = nullptr;
        unsigned int uncaught = 0;
    };

    static void enter(unsigned int high, unsigned int low);
    void swapExceptionState();

    std::function<void()> body_;
    void* stack_;
    ucontext_t own_{};
    ucontext_t caller_{};
    const void* callerStack_ = nullptr;
    size_t callerStackSize_ = 0;
    ExceptionState parked_;
    std::exception_ptr failure_;
    bool started_ = false;
    bool finished_ = false;
    bool abandoned_ = false;
};
