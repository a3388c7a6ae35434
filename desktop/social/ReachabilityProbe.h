// Whether the social server can be reached, answered at once from a value that a background
// thread keeps fresh: it asks the server's health address at start and then every few seconds
// (short timeouts), so a frame never waits on the network. Requests that the social manager
// makes report their outcome too, which corrects the value between two probes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace desktop {

class ReachabilityProbe {
  public:
    /// Starts probing `url` (a GET answered 2xx means reachable) every `intervalSeconds`.
    ReachabilityProbe(std::string url, double intervalSeconds = 5.0);
    /// Stops and joins the thread (an ongoing probe ends within its timeout).
    ~ReachabilityProbe();
    ReachabilityProbe(const ReachabilityProbe&) = delete;
    ReachabilityProbe& operator=(const ReachabilityProbe&) = delete;

    /// The latest answer; never blocks.
    bool reachable() const { return reachable_.load(std::memory_order_relaxed); }
    /// Reports what a request just found out.
    void report(bool reachable) { reachable_.store(reachable, std::memory_order_relaxed); }
    /// How many probes have finished (tests wait for the first).
    int probesDone() const { return probes_.load(); }

  private:
    void run();
    bool probeOnce() const;

    std::string url_;
    double interval_;
    std::atomic<bool> reachable_{false};
    std::atomic<int> probes_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace desktop
