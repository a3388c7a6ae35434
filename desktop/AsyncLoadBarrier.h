// Headless runs advance the virtual clock thousands of times faster than the texture worker
// decodes, so a script's "wait 5" would end long before the game's pictures arrive and the same
// script would see different scenes on different machines. The barrier makes every picture asked
// for during a frame arrive before the next frame: it queues a tiny marker picture behind the
// game's loads (the cache decodes on one worker, in order) and, before the next frame, delivers
// completions until the marker's has come. Headless only; a window runs on real time.
#pragma once

#include <string>

namespace desktop {

class AsyncLoadBarrier {
public:
    AsyncLoadBarrier();
    ~AsyncLoadBarrier();
    AsyncLoadBarrier(const AsyncLoadBarrier&) = delete;
    AsyncLoadBarrier& operator=(const AsyncLoadBarrier&) = delete;

    /// Marks the end of the loads asked for so far.
    void mark();
    /// Delivers, on this thread, every completion of the loads asked for before the last mark,
    /// waiting for the worker as needed (at most `timeoutSeconds`, then one log line).
    void settle(double timeoutSeconds = 60);

private:
    std::string dir_;
    std::string marker_;
    bool outstanding_ = false;
    bool arrived_ = false;
    bool broken_ = false;
};

} // namespace desktop
