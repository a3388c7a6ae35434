// The worker loop: one epoll set holding the daemon's own epoll descriptor, the stop signal and
// the database sockets its suspended requests wait on.
#include "http/RequestLoop.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <microhttpd.h>
#include <poll.h>
#include <sys/epoll.h>
#include <thread>
#include <unistd.h>

#include "core/Log.h"

namespace lumora::server {
namespace {

// How long a worker polls awake after its last event before it sleeps: the next request of its
// connections or the database's answer usually comes within that.
constexpr std::chrono::microseconds kAwakeWait{100};
// A task waiting for its turn (a pooled connection held by another worker) is retried this often.
constexpr int kTurnMilliseconds = 1;

thread_local RequestLoop* currentLoop = nullptr;

// Workers polling awake at once: a quarter of the CPUs (at least two), so that the ones asleep,
// the database's processes and everything else on the machine keep CPUs to run on.
std::atomic<int> awakeLoops{0};
int maxAwakeLoops() {
    static const int most = std::max(2, static_cast<int>((std::thread::hardware_concurrency() + 3) / 4));
    return most;
}

char daemonMark;
char stopMark;

void pollWithoutLoop(int fd) {
    pollfd wait{fd, POLLIN, 0};
    while (poll(&wait, 1, -1) < 0 && errno == EINTR) {
    }
}

} // namespace

RequestLoop::RequestLoop(MHD_Daemon* daemon, int stopSignal)
    : daemon_(daemon), stopSignal_(stopSignal), epoll_(epoll_create1(EPOLL_CLOEXEC)) {}

RequestLoop::~RequestLoop() {
    if (epoll_ >= 0) close(epoll_);
}

RequestLoop* RequestLoop::current() {
    return currentLoop;
}

bool RequestLoop::start(MHD_Connection* connection, Fiber& fiber) {
    Task& task = tasks_.emplace_back(Task{connection, &fiber});
    running_ = &task;
    bool done = true;
    try {
        done = fiber.resume();
    } catch (...) {
        // The request's own code answers failures; nothing is left to run.
    }
    running_ = nullptr;
    if (done) {
        tasks_.pop_back();
        return true;
    }
    MHD_suspend_connection(connection);
    return false;
}

void RequestLoop::awaitReadable(int fd) {
    Task* task = running_;
    // One-shot: the event disarms the descriptor, which stays in the set for its next wait (a
    // closed descriptor leaves the set by itself), so a wait costs one call, not two.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.ptr = task;
    const bool watched =
        task != nullptr && (epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event) == 0 ||
                            (errno == ENOENT && epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) == 0));
    if (!watched) {
        // Not a task of this loop, or the descriptor cannot be watched: wait here instead.
        pollWithoutLoop(fd);
        return;
    }
    Fiber::suspend();
}

void RequestLoop::yieldTurn() {
    nextTurn_.push_back(running_);
    Fiber::suspend();
}

void RequestLoop::resume(Task& task) {
    running_ = &task;
    bool done = false;
    try {
        done = task.fiber->resume();
    } catch (...) {
        done = true; // the request's own code answers failures; nothing is left to run
    }
    running_ = nullptr;
    if (!done) return;
    MHD_Connection* connection = task.connection;
    for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
        if (&*it == &task) {
            tasks_.erase(it);
            break;
        }
    }
    MHD_resume_connection(connection);
    resumedAny_ = true;
}

bool RequestLoop::holdAwakeSlot() {
    if (awake_) return true;
    if (awakeLoops.fetch_add(1, std::memory_order_relaxed) < maxAwakeLoops()) {
        awake_ = true;
        return true;
    }
    awakeLoops.fetch_sub(1, std::memory_order_relaxed);
    return false;
}

void RequestLoop::releaseAwakeSlot() {
    if (!awake_) return;
    awake_ = false;
    awakeLoops.fetch_sub(1, std::memory_order_relaxed);
}

int RequestLoop::waitMilliseconds(bool stopping) {
    // libmicrohttpd must run again within its timeout even without events (0: work is pending).
    MHD_UNSIGNED_LONG_LONG daemonTimeout = 0;
    const bool daemonWants = !stopping && MHD_get_timeout(daemon_, &daemonTimeout) == MHD_YES;
    const auto now = std::chrono::steady_clock::now();
    daemonDue_ = daemonWants ? now + std::chrono::milliseconds(daemonTimeout) : now + std::chrono::hours(1);
    if (daemonWants && daemonTimeout == 0) return 0;
    if (!nextTurn_.empty()) return kTurnMilliseconds;
    if (now - lastEvent_ < kAwakeWait && holdAwakeSlot()) return 0;
    releaseAwakeSlot();
    if (!daemonWants) return -1;
    return daemonTimeout > 1000 ? 1000 : static_cast<int>(daemonTimeout);
}

void RequestLoop::run() {
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_EPOLL_FD);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = &daemonMark;
    if (epoll_ < 0 || info == nullptr || epoll_ctl(epoll_, EPOLL_CTL_ADD, info->epoll_fd, &event) != 0) {
        logWarning("http: cannot set up a worker's event loop");
        return;
    }
    event.data.ptr = &stopMark;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, stopSignal_, &event);
    currentLoop = this;
    FiberScheduler::Scope scope(*this);
    bool stopping = false;
    epoll_event events[64];
    for (;;) {
        std::vector<Task*> turn;
        turn.swap(nextTurn_);
        for (Task* task : turn)
            resume(*task);
        if (stopping && tasks_.empty()) break;
        const int timeout = waitMilliseconds(stopping);
        const int count = epoll_wait(epoll_, events, 64, timeout);
        bool daemonReady = false;
        for (int i = 0; i < count; ++i) {
            void* mark = events[i].data.ptr;
            if (mark == &daemonMark) {
                daemonReady = true;
            } else if (mark == &stopMark) {
                // Requests already read are finished; nothing new is read from here on.
                stopping = true;
                epoll_ctl(epoll_, EPOLL_CTL_DEL, stopSignal_, nullptr);
            } else {
                resume(*static_cast<Task*>(mark));
            }
        }
        if (count > 0) lastEvent_ = std::chrono::steady_clock::now();
        if (!stopping && (daemonReady || resumedAny_ || std::chrono::steady_clock::now() >= daemonDue_)) {
            resumedAny_ = false;
            MHD_run(daemon_);
        }
    }
    releaseAwakeSlot();
    currentLoop = nullptr;
}

} // namespace lumora::server
