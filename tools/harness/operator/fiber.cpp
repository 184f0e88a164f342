/*
 * Switches between a caller's stack and a body's own stack on one thread. `resume` goes in and
 * `yield` comes back out; `enter` is the body's first frame and keeps its exception in `failure_`
 * for `resume` to rethrow. The `caller_` context is saved afresh at each `resume`, so each turn
 * returns to whoever asked for it.
 */
#include "tools/harness/operator/fiber.hpp"

#include <cstdint>
#include <cxxabi.h>
#include <sys/mman.h>
#include <system_error>
#include <utility>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

constexpr size_t stackSize = size_t{8} << 20;
constexpr size_t guardSize = size_t{64} << 10;
constexpr int halfPointer = 32;

/// Not a std::exception, so that the program's own handlers let it through.
struct Abandoned {};

// AddressSanitizer must be told of every change of stack.
#ifdef __SANITIZE_ADDRESS__
constexpr auto leavingStack = __sanitizer_start_switch_fiber;
constexpr auto arrivedOnStack = __sanitizer_finish_switch_fiber;
#else
void leavingStack(void**, const void*, size_t) {}
void arrivedOnStack(void*, const void**, size_t*) {}
#endif

} // namespace

Fiber::Fiber(std::function<void()> body)
    : body_(std::move(body)),
      stack_(mmap(nullptr, stackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0)) {
    // Stacks grow downwards, so the guard is at the lowest addresses: an overflow faults there
    // instead of overwriting other memory.
    if (stack_ == MAP_FAILED || mprotect(stack_, guardSize, PROT_NONE) != 0)
        throw std::system_error(errno, std::generic_category(), "No stack for a fiber");
    getcontext(&own_);
    own_.uc_stack = {.ss_sp = stack_, .ss_flags = 0, .ss_size = stackSize};
    own_.uc_link = &caller_;
    // makecontext passes only ints.
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    // The pointer travels in two halves: 0x7f1234567890 goes as 0x7f12 and 0x34567890, and `enter`
    // joins them again.
    makecontext(&own_, reinterpret_cast<void (*)()>(&enter), 2, static_cast<unsigned int>(self >> halfPointer),
                static_cast<unsigned int>(self));
}

Fiber::~Fiber() {
    abandoned_ = true;
    try {
        // A body that never started has nothing to unwind. One that catches the exception and
        // yields again gets it thrown anew.
        while (started_ && !finished_)
            resume();
    } catch (...) { // Nobody is left to hear what the unwinding body has to say.
    }
    munmap(stack_, stackSize);
}

void Fiber::enter(unsigned int high, unsigned int low) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto& self = *reinterpret_cast<Fiber*>((std::uintptr_t{high} << halfPointer) | low);
    arrivedOnStack(nullptr, &self.callerStack_, &self.callerStackSize_);
    try {
        self.body_();
    } catch (...) {
        self.failure_ = std::current_exception();
    }
    self.finished_ = true;
    // The null tells the sanitizer that this stack is left for good. Returning then follows
    // `uc_link` back into `resume`.
    leavingStack(nullptr, self.callerStack_, self.callerStackSize_);
}

void Fiber::resume() {
    started_ = true;
    void* frames = nullptr;
    // `parked_` holds the body's record while the caller runs, and the caller's while the body
    // runs, hence the same swap on both sides.
    swapExceptionState();
    leavingStack(&frames, stack_, stackSize);
    swapcontext(&caller_, &own_);
    arrivedOnStack(frames, nullptr, nullptr);
    swapExceptionState();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void Fiber::yield() {
    void* frames = nullptr;
    leavingStack(&frames, callerStack_, callerStackSize_);
    swapcontext(&own_, &caller_);
    arrivedOnStack(frames, &callerStack_, &callerStackSize_);
    if (abandoned_)
        throw Abandoned{};
}

void Fiber::swapExceptionState() {
    std::swap(*reinterpret_cast<ExceptionState*>(abi::__cxa_get_globals()), parked_);
}
