// The base of timed actions. Time is exact: step(dt) consumes what the action still needs and
// returns the rest, so composite actions hand leftover time to the next child and a chain of
// delays lands on the same instants whatever the frame length. Elapsed time is kept in double
// and compared with a small tolerance so summed 1/60 s frames reach round instants.
// An action instance runs on one node at a time.
#pragma once

#include "engine/core/Ref.h"

#include <cstdint>

namespace eng {

class Node;

class Action : public Ref {
  public:
    /// Tolerance used when deciding that a duration has been reached.
    static constexpr double kTimeEpsilon = 1e-6;
    /// The duration reported by actions that never end.
    static constexpr double kForever = -1.0;

    /// Binds the action to `target` and rewinds it to its beginning.
    virtual void start(Node* target);
    /// Advances by `dt` seconds; returns the part of `dt` not needed (0 while still running).
    virtual double step(double dt) = 0;
    /// Detaches from the target; a stopped action is never stepped again.
    virtual void stop();
    /// Total length in seconds, or kForever.
    virtual double duration() const = 0;

    /// True once the action has reached its end (never for endless ones).
    bool isDone() const { return done_; }
    /// True after stop() (also when the node stopped it from inside one of its callbacks).
    bool isStopped() const { return stopped_; }
    /// The node it runs on, or nullptr.
    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

  protected:
    Action() = default;
    void setDone(bool done) { done_ = done; }

  private:
    friend class ActionManager;
    Node* target_ = nullptr;
    uint64_t runSerial_ = 0; // the tick in which it was run (not stepped in that tick)
    int tag_ = -1;
    bool done_ = false;
    bool stopped_ = false;
};

/// An action of fixed duration described by progress 0..1 (tweens, delays, instants, frame
/// animations). Subclasses implement onStart() and apply(progress).
class TimedAction : public Action {
  public:
    void start(Node* target) override;
    double step(double dt) override;
    double duration() const override { return duration_; }
    /// Seconds elapsed since start (never past the duration).
    double elapsed() const { return elapsed_; }

    /// Captures start values from the target (called by start()).
    virtual void onStart() {}
    /// Shows the state at `progress` (0..1; exactly 1 on the last step).
    virtual void apply(float progress) = 0;

  protected:
    explicit TimedAction(double duration);

  private:
    double duration_;
    double elapsed_ = 0;
};

} // namespace eng
