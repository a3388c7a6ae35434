// Sequence, Spawn, Repeat and RepeatForever: they hand leftover time from one child (or round)
// to the next so chained timings stay exact for any frame length.
#include "engine/core/Actions.h"

#include "engine/io/Log.h"

#include <algorithm>

namespace eng {
namespace {

// Null entries are dropped (with a line) so a composite never steps nothing.
std::vector<Ptr<Action>> withoutNulls(std::vector<Ptr<Action>> actions, const char* what) {
    const auto before = actions.size();
    std::erase_if(actions, [](const Ptr<Action>& a) { return !a; });
    if (actions.size() != before) log("%s: null action ignored", what);
    return actions;
}

// Endless rounds of zero-length work would never return; a step runs at most this many.
constexpr int kMaxRoundsPerStep = 100000;

} // namespace

// --- Sequence -------------------------------------------------------------------------------

Sequence::Sequence(std::vector<Ptr<Action>> actions)
    : actions_(withoutNulls(std::move(actions), "Sequence")) {}

Ptr<Sequence> Sequence::create(std::vector<Ptr<Action>> actions) {
    return Ptr<Sequence>(new Sequence(std::move(actions)));
}

Ptr<Sequence> Sequence::create(std::initializer_list<Ptr<Action>> actions) {
    return create(std::vector<Ptr<Action>>(actions));
}

void Sequence::start(Node* target) {
    Action::start(target);
    current_ = 0;
    // Only the first child starts here. Later ones are started by step() when their turn comes, so
    // each captures the node's state as its predecessor left it.
    if (!actions_.empty()) actions_[0]->start(target);
}

double Sequence::step(double dt) {
    if (isDone() || isStopped()) return dt;
    double remaining = dt;
    while (current_ < actions_.size()) {
        Ptr<Action> child = actions_[current_];
        remaining = child->step(remaining);
        // Tested before the child's own state: stop() has cleared the target by then, so going on
        // would start the next child on a null node.
        if (isStopped()) return 0;
        if (!child->isDone()) return 0;
        // With delays of 0.1 and 0.3 and a step of 0.25, the first child returns 0.15, the second
        // starts at once and uses that 0.15, and the sequence returns 0.
        if (++current_ < actions_.size()) actions_[current_]->start(target());
    }
    // An empty sequence gets here without entering the loop and passes the whole dt on.
    setDone(true);
    return remaining;
}

void Sequence::stop() {
    // At most the current child is running: earlier ones have finished and later ones have not
    // started in this pass. The bounds test covers a finished or empty sequence, where current_
    // equals the size.
    if (current_ < actions_.size() && !actions_[current_]->isStopped()) actions_[current_]->stop();
    Action::stop();
}

double Sequence::duration() const {
    double total = 0;
    for (const Ptr<Action>& a : actions_) {
        const double d = a->duration();
        // kForever is negative, so one endless child makes the whole sum endless instead of
        // lowering it.
        if (d < 0) return kForever;
        total += d;
    }
    return total;
}

// --- Spawn ----------------------------------------------------------------------------------

Spawn::Spawn(std::vector<Ptr<Action>> actions) : actions_(withoutNulls(std::move(actions), "Spawn")) {}

Ptr<Spawn> Spawn::create(std::vector<Ptr<Action>> actions) {
    return Ptr<Spawn>(new Spawn(std::move(actions)));
}

Ptr<Spawn> Spawn::create(std::initializer_list<Ptr<Action>> actions) {
    return create(std::vector<Ptr<Action>>(actions));
}

void Spawn::start(Node* target) {
    Action::start(target);
    // Every child is started before any is stepped, so none captures a value that a sibling's
    // first step has already changed.
    for (Ptr<Action>& a : actions_)
        a->start(target);
}

double Spawn::step(double dt) {
    if (isDone() || isStopped()) return dt;
    bool allDone = true;
    // The child that ends last leaves the least time over; that is what the spawn leaves.
    double leftover = dt;
    for (size_t i = 0; i < actions_.size(); ++i) {
        Ptr<Action> child = actions_[i];
        // A child that ended in an earlier step must not run again, and it has no say in the
        // leftover, since it did not end last.
        if (child->isDone()) continue;
        const double rest = child->step(dt);
        // A child's callback may have stopped the whole spawn; the remaining siblings then have no
        // target to act on.
        if (isStopped()) return 0;
        if (child->isDone())
            leftover = std::min(leftover, rest);
        else
            allDone = false;
    }
    // Leftover counts only once all have ended. Children of 0.1 and 0.3 stepped by 0.4 return 0.3
    // and 0.1, so the spawn returns 0.1. An empty spawn ends at once and returns all of dt.
    if (!allDone) return 0;
    setDone(true);
    return leftover;
}

void Spawn::stop() {
    for (Ptr<Action>& a : actions_)
        if (!a->isStopped()) a->stop();
    Action::stop();
}

double Spawn::duration() const {
    double longest = 0;
    for (const Ptr<Action>& a : actions_) {
        const double d = a->duration();
        if (d < 0) return kForever;
        longest = std::max(longest, d);
    }
    return longest;
}

// --- Repeat ---------------------------------------------------------------------------------

Ptr<Repeat> Repeat::create(Ptr<Action> inner, unsigned times) {
    if (!inner) log("Repeat: null action ignored");
    return Ptr<Repeat>(new Repeat(std::move(inner), times));
}

void Repeat::start(Node* target) {
    Action::start(target);
    completed_ = 0;
    if (inner_ && times_ > 0) inner_->start(target);
}

double Repeat::step(double dt) {
    if (isDone() || isStopped()) return dt;
    // With nothing to run, the action ends on its first step and leaves all the time to whatever
    // follows.
    if (!inner_ || times_ == 0) {
        setDone(true);
        return dt;
    }
    double remaining = dt;
    for (;;) {
        remaining = inner_->step(remaining);
        if (isStopped()) return 0;
        if (!inner_->isDone()) return 0;
        // Three rounds of a 0.2 delay stepped by 0.5: two rounds use 0.4, the third starts and
        // takes the last 0.1, and completed_ stays at 2 until a later step.
        if (++completed_ >= times_) {
            setDone(true);
            return remaining;
        }
        // Restarting clears the inner action's done flag and makes it capture its start values
        // afresh, so relative moves add up from round to round.
        inner_->start(target());
    }
}

void Repeat::stop() {
    if (inner_ && !inner_->isStopped()) inner_->stop();
    Action::stop();
}

double Repeat::duration() const {
    if (!inner_) return 0;
    const double d = inner_->duration();
    return d < 0 ? kForever : d * times_;
}

// --- RepeatForever --------------------------------------------------------------------------

Ptr<RepeatForever> RepeatForever::create(Ptr<Action> inner) {
    if (!inner) log("RepeatForever: null action ignored");
    return Ptr<RepeatForever>(new RepeatForever(std::move(inner)));
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    if (inner_) inner_->start(target);
}

double RepeatForever::step(double dt) {
    // Without an inner action it stays running and uses up all its time until it is stopped; it
    // never reports done.
    if (isStopped() || !inner_) return 0;
    // A round of zero length runs once per step; longer rounds share the step's time.
    const bool instant = inner_->duration() <= kTimeEpsilon;
    double remaining = dt;
    for (int round = 0; round < kMaxRoundsPerStep; ++round) {
        remaining = inner_->step(remaining);
        if (isStopped()) return 0;
        if (!inner_->isDone()) return 0;
        // The next round starts as soon as one ends, even with no time left, so the following step
        // finds the inner action ready to continue.
        inner_->start(target());
        // A zero-length round uses no time, so remaining would never shrink and the loop would
        // spin up to the round limit.
        if (instant || remaining <= 0) return 0;
    }
    // Reached only at the round limit; the time still left in this step is dropped.
    return 0;
}

void RepeatForever::stop() {
    if (inner_ && !inner_->isStopped()) inner_->stop();
    Action::stop();
}

} // namespace eng
