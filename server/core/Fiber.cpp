// Fibers over ucontext: each one a stack from a per-thread cache (a fresh mapping would cost page
// faults on every request), with a guard page below it so an overflow faults instead of writing
// over other memory. AddressSanitizer is told about every switch, or it would take the fiber's
// stack for a corrupted one.
#include "core/Fiber.h"

#include <cstdlib>
#include <exception>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define LUMORA_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_FIBER_ASAN 1
#endif
#endif
#ifdef LUMORA_FIBER_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace lumora::server {
namespace {

#ifdef LUMORA_FIBER_ASAN
constexpr size_t kStackBytes = 1024 * 1024; // sanitized frames are several times larger
#else
constexpr size_t kStackBytes = 256 * 1024;
#endif
constexpr size_t kCachedStacks = 64;

size_t pageBytes() {
    static const size_t bytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

// Stacks of finished fibers, kept for the next ones on this thread.
struct StackCache {
    std::vector<void*> free;
    ~StackCache() {
        for (void* base : free)
            munmap(base, kStackBytes + pageBytes());
    }
};
thread_local StackCache stackCache;

void* takeStack() {
    if (!stackCache.free.empty()) {
        void* base = stackCache.free.back();
        stackCache.free.pop_back();
        return base;
    }
    void* base = mmap(nullptr, kStackBytes + pageBytes(), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    mprotect(base, pageBytes(), PROT_NONE); // the guard page
    return base;
}

void giveBackStack(void* base) {
    if (stackCache.free.size() < kCachedStacks) {
        stackCache.free.push_back(base);
    } else {
        munmap(base, kStackBytes + pageBytes());
    }
}

thread_local FiberScheduler* currentScheduler = nullptr;

} // namespace

struct Fiber::State {
    std::function<void()> work;
    ucontext_t fiber{};
    ucontext_t caller{};
    void* stackBase = nullptr;
    bool started = false;
    bool done = false;
    std::exception_ptr failure;
    // Where the resumer's stack lies, for AddressSanitizer's switch back.
    const void* callerStack = nullptr;
    size_t callerStackBytes = 0;
    void* fakeStack = nullptr;

    char* stackBottom() const { return static_cast<char*>(stackBase) + pageBytes(); }

    void switchIn() {
#ifdef LUMORA_FIBER_ASAN
        void* callerFake = nullptr;
        __sanitizer_start_switch_fiber(&callerFake, stackBottom(), kStackBytes);
        swapcontext(&caller, &fiber);
        __sanitizer_finish_switch_fiber(callerFake, nullptr, nullptr);
#else
        swapcontext(&caller, &fiber);
#endif
    }

    void switchOut() {
#ifdef LUMORA_FIBER_ASAN
        // A finished fiber's fake stack goes with it (null save slot).
        __sanitizer_start_switch_fiber(done ? nullptr : &fakeStack, callerStack, callerStackBytes);
        swapcontext(&fiber, &caller);
        __sanitizer_finish_switch_fiber(fakeStack, &callerStack, &callerStackBytes);
#else
        swapcontext(&fiber, &caller);
#endif
    }
};

namespace {

thread_local Fiber::State* runningFiber = nullptr;
thread_local Fiber::State* startingFiber = nullptr;

void fiberEntry() {
    Fiber::State* state = startingFiber;
#ifdef LUMORA_FIBER_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &state->callerStack, &state->callerStackBytes);
#endif
    try {
        state->work();
    } catch (...) {
        state->failure = std::current_exception();
    }
    state->done = true;
    state->switchOut(); // never comes back: a finished fiber is not resumed
    std::abort();
}

} // namespace

Fiber::Fiber(std::function<void()> work) : state_(std::make_unique<State>()) {
    state_->work = std::move(work);
}

Fiber::~Fiber() {
    if (state_->stackBase != nullptr) giveBackStack(state_->stackBase);
}

bool Fiber::finished() const {
    return state_->done;
}

bool Fiber::resume() {
    State& state = *state_;
    if (state.done) return true;
    if (!state.started) {
        state.started = true;
        state.stackBase = takeStack();
        if (state.stackBase == nullptr) {
            // No memory for a stack: run the work here, waiting as a plain thread would.
            Fiber::State* outer = runningFiber;
            runningFiber = nullptr;
            try {
                state.work();
            } catch (...) {
                state.failure = std::current_exception();
            }
            runningFiber = outer;
            state.done = true;
        } else {
            getcontext(&state.fiber);
            state.fiber.uc_stack.ss_sp = state.stackBottom();
            state.fiber.uc_stack.ss_size = kStackBytes;
            state.fiber.uc_link = nullptr;
            makecontext(&state.fiber, fiberEntry, 0);
            startingFiber = &state;
        }
    }
    if (!state.done) {
        Fiber::State* outer = runningFiber;
        runningFiber = &state;
        state.switchIn();
        runningFiber = outer;
    }
    if (state.done && state.failure) std::rethrow_exception(std::exchange(state.failure, nullptr));
    return state.done;
}

void Fiber::suspend() {
    if (runningFiber != nullptr) runningFiber->switchOut();
}

FiberScheduler::Scope::Scope(FiberScheduler& scheduler) {
    currentScheduler = &scheduler;
}

FiberScheduler::Scope::~Scope() {
    currentScheduler = nullptr;
}

bool onRequestFiber() {
    return currentScheduler != nullptr && runningFiber != nullptr;
}

bool awaitReadable(int fd) {
    if (!onRequestFiber()) return false;
    currentScheduler->awaitReadable(fd);
    return true;
}

bool yieldTurn() {
    if (!onRequestFiber()) return false;
    currentScheduler->yieldTurn();
    return true;
}

} // namespace lumora::server
