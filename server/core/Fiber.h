// Request fibers: a request runs on a small stack of its own, so that when it has to wait for
// the database its worker thread can serve its other connections meanwhile and come back to it
// once the answer is there. Code that waits asks `awaitReadable`; off a fiber (a plain thread)
// that returns false and the caller blocks as usual.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace lumora::server {

// What a worker thread offers the fibers it runs. Set for the thread with FiberScheduler::Scope.
class FiberScheduler {
  public:
    virtual ~FiberScheduler() = default;
    // Suspends the current fiber until `fd` can be read (or has failed).
    virtual void awaitReadable(int fd) = 0;
    // Suspends the current fiber until the worker's next turn (for a resource held elsewhere).
    virtual void yieldTurn() = 0;

    class Scope {
      public:
        explicit Scope(FiberScheduler& scheduler);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

// True on a request fiber of a worker with a scheduler.
bool onRequestFiber();
// On a request fiber: waits for `fd` without holding up the worker, and returns true. Elsewhere
// returns false at once.
bool awaitReadable(int fd);
// On a request fiber: lets the worker serve others for one turn, and returns true. Elsewhere false.
bool yieldTurn();

class Fiber {
  public:
    explicit Fiber(std::function<void()> work);
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    // Runs the fiber until it finishes or suspends itself; true once it has finished.
    bool resume();
    bool finished() const;
    // Called on a fiber: back to whoever resumed it.
    static void suspend();

    struct State; // the stack and the saved registers (Fiber.cpp)

  private:
    std::unique_ptr<State> state_;
};

} // namespace lumora::server
