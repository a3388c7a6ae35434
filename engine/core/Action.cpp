// The action base and the fixed-duration stepping rule every timed action shares.
#include "engine/core/Action.h"

#include <algorithm>

namespace eng {

void Action::start(Node* target) {
    target_ = target;
    done_ = false;
    stopped_ = false;
}

void Action::stop() {
    stopped_ = true;
    target_ = nullptr;
}

TimedAction::TimedAction(double duration) : duration_(std::max(0.0, duration)) {}

void TimedAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    onStart();
}

double TimedAction::step(double dt) {
    if (isDone() || isStopped()) return dt;
    const double total = elapsed_ + dt;
    // A zero duration ends on its first step, so the division below never sees zero. With duration
    // 0.5, elapsed 0.4 and dt 0.25, the action applies 1 and hands back 0.15.
    if (total + kTimeEpsilon >= duration_) {
        elapsed_ = duration_;
        // Set before apply(), so code called from there already sees the action as done.
        setDone(true);
        apply(1.0f);
        return std::max(0.0, total - duration_);
    }
    elapsed_ = total;
    apply(static_cast<float>(elapsed_ / duration_));
    return 0;
}

} // namespace eng
