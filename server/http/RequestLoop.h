// One worker's event loop for requests that wait on the database: the worker drives its own
// libmicrohttpd daemon, runs every request on a fiber, and while a request waits for its
// database answer the connection is suspended and the worker serves its other connections.
// After each event it keeps polling awake for a short while instead of sleeping (a few workers
// at a time), since on a virtual machine a wake-up costs more than the query.
#pragma once

#include <chrono>
#include <list>
#include <vector>

#include "core/Fiber.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace lumora::server {

class RequestLoop : public FiberScheduler {
  public:
    // `stopSignal`: an eventfd that becomes readable when the loop should end.
    RequestLoop(MHD_Daemon* daemon, int stopSignal);
    ~RequestLoop() override;
    RequestLoop(const RequestLoop&) = delete;
    RequestLoop& operator=(const RequestLoop&) = delete;

    // Serves until the stop signal, then finishes the requests under way and returns.
    void run();

    // The loop of the calling thread, if it is a worker running one.
    static RequestLoop* current();
    // Runs `fiber` for `connection` (called from the request handler). True when it finished at
    // once; otherwise the connection is suspended, and resumed once the fiber has finished.
    bool start(MHD_Connection* connection, Fiber& fiber);

    void awaitReadable(int fd) override;
    void yieldTurn() override;

  private:
    struct Task {
        MHD_Connection* connection;
        Fiber* fiber;
    };
    void resume(Task& task);
    int waitMilliseconds(bool stopping);
    bool holdAwakeSlot();
    void releaseAwakeSlot();

    MHD_Daemon* daemon_;
    int stopSignal_;
    int epoll_ = -1;
    std::list<Task> tasks_;
    Task* running_ = nullptr;
    std::vector<Task*> nextTurn_;
    // Awake polling lasts up to kAwakeWait after the last event, while this loop holds one of
    // the few places for it (awake_).
    std::chrono::steady_clock::time_point lastEvent_;
    bool resumedAny_ = false;
    bool awake_ = false;
    std::chrono::steady_clock::time_point daemonDue_;
};

} // namespace lumora::server
