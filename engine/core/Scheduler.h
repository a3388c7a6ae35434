// Per-frame updates and interval timers, keyed by an owner object and a name. Updates run in
// priority order (lower first), ties in registration order; timers in registration order.
// Anything scheduled during a tick first runs in the next tick; anything removed during a tick
// is skipped at once and swept at the end of it. Owners are retained while they are called.
#pragma once

#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;
    /// `repeats` value for a timer that never ends.
    static constexpr unsigned kForever = 0;

    /// Calls `fn(dt)` every tick for `owner` (replaces an update the owner already has).
    void scheduleUpdate(Ref* owner, int priority, Callback fn, bool paused);
    void unscheduleUpdate(Ref* owner);
    /// A timer: `repeats` calls in all (kForever = endless), the first `delay` seconds from now,
    /// then one every `interval` seconds (0 = every tick). Each call gets the time since the
    /// previous one. A key the owner already uses is replaced.
    void schedule(Ref* owner, const std::string& key, Callback fn, float interval, unsigned repeats,
                  float delay, bool paused);
    void unschedule(Ref* owner, const std::string& key);
    /// Drops the owner's update and all its timers.
    void unscheduleAll(Ref* owner);
    bool isScheduled(const Ref* owner, const std::string& key) const;
    bool hasUpdate(const Ref* owner) const;

    /// Holds (or releases) everything the owner has scheduled now (later additions say for
    /// themselves through their `paused` argument).
    void pauseTarget(Ref* owner);
    void resumeTarget(Ref* owner);
    bool isTargetPaused(const Ref* owner) const;

    /// One tick: updates, then timers.
    void update(double dt);
    /// Drops everything (tests, reset).
    void removeAll();

  private:
    struct UpdateEntry {
        Ref* owner;
        int priority;
        uint64_t order;
        Callback fn;
        bool paused;
        bool removed;
    };
    struct TimerEntry {
        Ref* owner;
        std::string key;
        Callback fn;
        double interval;
        double untilNext;
        double sinceLast;
        unsigned remaining; // 0 = forever
        bool paused;
        bool removed;
    };

    void sweep();
    void mergePending();
    UpdateEntry* findUpdate(const Ref* owner);

    std::vector<UpdateEntry> updates_;
    std::vector<TimerEntry> timers_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<TimerEntry> pendingTimers_;
    uint64_t nextOrder_ = 0;
    bool inTick_ = false;
    bool needsSweep_ = false;
};

} // namespace eng
