// Per-frame updates and interval timers on the virtual clock. Entries added during a tick wait
// in a pending list; entries removed during a tick are flagged and swept when it ends, so the
// lists are never reshaped under the loop that walks them.
#include "engine/core/Scheduler.h"

#include "engine/core/Action.h"

#include <algorithm>

namespace eng {
namespace {

// Keeps two lists for owners, per-frame updates in priority order and timers in the order they
// were added, and runs both from update(), all updates before all timers. Scheduling under an
// owner, or an owner and key, that is already in use first drops the old entry. While inTick_ is
// set, the other methods touch the walked lists only by setting flags; update() then sweeps and
// merges. Owners are raw pointers with no reference held between ticks, so an owner must be
// unscheduled before it is destroyed.
constexpr double kEpsilon = Action::kTimeEpsilon;

template <typename List> void setPaused(List& list, const Ref* owner, bool paused) {
    for (auto& e : list)
        if (e.owner == owner) e.paused = paused;
}

} // namespace

Scheduler::UpdateEntry* Scheduler::findUpdate(const Ref* owner) {
    for (UpdateEntry& e : updates_)
        if (e.owner == owner && !e.removed) return &e;
    for (UpdateEntry& e : pendingUpdates_)
        if (e.owner == owner && !e.removed) return &e;
    return nullptr;
}

void Scheduler::scheduleUpdate(Ref* owner, int priority, Callback fn, bool paused) {
    unscheduleUpdate(owner);
    UpdateEntry entry{owner, priority, nextOrder_++, std::move(fn), paused, false};
    if (inTick_) {
        pendingUpdates_.push_back(std::move(entry));
        return;
    }
    // upper_bound places the entry after those of equal priority: with priorities 0, 0, 5, a new 0
    // goes in at index 2. Lower numbers run first.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const UpdateEntry& e) { return p < e.priority; });
    updates_.insert(at, std::move(entry));
}

// Pending entries can be erased even mid-tick because the loops never walk them. Active ones are
// only flagged, which also keeps a callback's function object alive while it removes itself.
void Scheduler::unscheduleUpdate(Ref* owner) {
    std::erase_if(pendingUpdates_, [owner](const UpdateEntry& e) { return e.owner == owner; });
    if (inTick_) {
        for (UpdateEntry& e : updates_)
            if (e.owner == owner && !e.removed) e.removed = needsSweep_ = true;
    } else {
        std::erase_if(updates_, [owner](const UpdateEntry& e) { return e.owner == owner; });
    }
}

// Negative intervals and delays become 0. The delay is the first countdown, so a delay of 0 fires
// on the first tick that walks the timer.
void Scheduler::schedule(Ref* owner, const std::string& key, Callback fn, float interval, unsigned repeats,
                         float delay, bool paused) {
    unschedule(owner, key);
    TimerEntry entry{
        owner,   key,    std::move(fn), std::max(0.0, double(interval)), std::max(0.0, double(delay)), 0.0,
        repeats, paused, false};
    if (inTick_)
        pendingTimers_.push_back(std::move(entry));
    else
        timers_.push_back(std::move(entry));
}

void Scheduler::unschedule(Ref* owner, const std::string& key) {
    auto matches = [&](const TimerEntry& e) { return e.owner == owner && e.key == key; };
    std::erase_if(pendingTimers_, matches);
    if (inTick_) {
        for (TimerEntry& e : timers_)
            if (!e.removed && matches(e)) e.removed = needsSweep_ = true;
    } else {
        std::erase_if(timers_, matches);
    }
}

void Scheduler::unscheduleAll(Ref* owner) {
    unscheduleUpdate(owner);
    std::erase_if(pendingTimers_, [owner](const TimerEntry& e) { return e.owner == owner; });
    if (inTick_) {
        for (TimerEntry& e : timers_)
            if (e.owner == owner && !e.removed) e.removed = needsSweep_ = true;
    } else {
        std::erase_if(timers_, [owner](const TimerEntry& e) { return e.owner == owner; });
    }
}

// During the last call of a counted timer this is already false, as the entry is flagged before
// the call.
bool Scheduler::isScheduled(const Ref* owner, const std::string& key) const {
    auto live = [&](const TimerEntry& e) { return e.owner == owner && e.key == key && !e.removed; };
    return std::any_of(timers_.begin(), timers_.end(), live) ||
           std::any_of(pendingTimers_.begin(), pendingTimers_.end(), live);
}

bool Scheduler::hasUpdate(const Ref* owner) const {
    return const_cast<Scheduler*>(this)->findUpdate(owner) != nullptr;
}

void Scheduler::pauseTarget(Ref* owner) {
    setPaused(updates_, owner, true);
    setPaused(pendingUpdates_, owner, true);
    setPaused(timers_, owner, true);
    setPaused(pendingTimers_, owner, true);
}

void Scheduler::resumeTarget(Ref* owner) {
    setPaused(updates_, owner, false);
    setPaused(pendingUpdates_, owner, false);
    setPaused(timers_, owner, false);
    setPaused(pendingTimers_, owner, false);
}

// False for an owner without entries: the pause state lives in the entries, so whoever schedules
// must pass it in.
bool Scheduler::isTargetPaused(const Ref* owner) const {
    auto paused = [owner](const auto& e) { return e.owner == owner && !e.removed && e.paused; };
    return std::any_of(updates_.begin(), updates_.end(), paused) ||
           std::any_of(pendingUpdates_.begin(), pendingUpdates_.end(), paused) ||
           std::any_of(timers_.begin(), timers_.end(), paused) ||
           std::any_of(pendingTimers_.begin(), pendingTimers_.end(), paused);
}

void Scheduler::update(double dt) {
    inTick_ = true;
    const float frame = static_cast<float>(dt);
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& e = updates_[i];
        if (e.removed || e.paused) continue;
        Ptr<Ref> hold = keepAlive(e.owner);
        e.fn(frame);
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        TimerEntry& t = timers_[i];
        // A paused timer gathers no time, so it resumes with the countdown it had.
        if (t.removed || t.paused) continue;
        t.sinceLast += dt;
        t.untilNext -= dt;
        // Every whole interval that passed in this tick fires, each told the exact gap since
        // the previous call; an interval of 0 fires once per tick.
        while (!t.removed && !t.paused && t.untilNext <= kEpsilon) {
            // With interval and delay 0.5 and a tick of 1.2, untilNext is -0.7: the first call
            // gets gap 0.5 and leaves 0.7, the second gets 0.5 and leaves 0.2, and the next is due
            // in 0.3. The clamp covers a timer firing within kEpsilon before it is due.
            const double overshoot = std::max(0.0, -t.untilNext);
            const float gap = static_cast<float>(t.sinceLast - overshoot);
            t.sinceLast = overshoot;
            // A count of 0 never reaches this decrement, so it repeats forever. Flagging before
            // the last call lets the callback schedule the same key again, as a new pending entry.
            if (t.remaining > 0 && --t.remaining == 0) t.removed = needsSweep_ = true;
            Ptr<Ref> hold = keepAlive(t.owner);
            t.fn(gap);
            if (t.interval <= 0) {
                t.untilNext = 0;
                t.sinceLast = 0;
                break;
            }
            // Adding to the remainder, instead of restarting from the interval, keeps late ticks
            // from accumulating drift.
            t.untilNext += t.interval;
        }
    }
    inTick_ = false;
    sweep();
    // Merged entries first run in the next tick, so this tick's dt is not counted against their
    // delay.
    mergePending();
}

void Scheduler::sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    std::erase_if(updates_, [](const UpdateEntry& e) { return e.removed; });
    std::erase_if(timers_, [](const TimerEntry& e) { return e.removed; });
}

void Scheduler::mergePending() {
    for (UpdateEntry& e : pendingUpdates_) {
        auto at = std::upper_bound(updates_.begin(), updates_.end(), e.priority,
                                   [](int p, const UpdateEntry& u) { return p < u.priority; });
        updates_.insert(at, std::move(e));
    }
    pendingUpdates_.clear();
    for (TimerEntry& t : pendingTimers_)
        timers_.push_back(std::move(t));
    pendingTimers_.clear();
}

// Mid-tick, the flags also stop the remaining callbacks of the running tick, including further
// catch-up calls of the current timer.
void Scheduler::removeAll() {
    pendingUpdates_.clear();
    pendingTimers_.clear();
    if (inTick_) {
        for (UpdateEntry& e : updates_)
            e.removed = true;
        for (TimerEntry& t : timers_)
            t.removed = true;
        needsSweep_ = true;
        return;
    }
    updates_.clear();
    timers_.clear();
}

} // namespace eng
