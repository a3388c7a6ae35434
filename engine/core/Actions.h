// The concrete actions: tweens, delays, instants, composites and easing. Each factory returns a
// fresh action; run it with Node::runAction. Frame animation (PlayFrames) lives with sprites.
#pragma once

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace eng {

/// Waits.
class Delay : public TimedAction {
  public:
    static Ptr<Delay> create(float seconds);
    void apply(float) override {}

  protected:
    explicit Delay(double seconds) : TimedAction(seconds) {}
};

/// Moves to an absolute position.
class MoveTo : public TimedAction {
  public:
    static Ptr<MoveTo> create(float seconds, Vec2 to);
    void onStart() override;
    void apply(float progress) override;

  protected:
    MoveTo(double seconds, Vec2 to) : TimedAction(seconds), to_(to) {}
    Vec2 from_;
    Vec2 to_;
};

/// Moves by an offset from where the node is when the action starts.
class MoveBy : public TimedAction {
  public:
    static Ptr<MoveBy> create(float seconds, Vec2 delta);
    void onStart() override;
    void apply(float progress) override;

  protected:
    MoveBy(double seconds, Vec2 delta) : TimedAction(seconds), delta_(delta) {}
    Vec2 from_;
    Vec2 delta_;
};

/// Scales to absolute factors.
class ScaleTo : public TimedAction {
  public:
    static Ptr<ScaleTo> create(float seconds, float scale);
    static Ptr<ScaleTo> create(float seconds, float scaleX, float scaleY);
    void onStart() override;
    void apply(float progress) override;

  protected:
    ScaleTo(double seconds, float sx, float sy) : TimedAction(seconds), toX_(sx), toY_(sy) {}
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

/// Multiplies the scale at start by factors.
class ScaleBy : public TimedAction {
  public:
    static Ptr<ScaleBy> create(float seconds, float factor);
    static Ptr<ScaleBy> create(float seconds, float factorX, float factorY);
    void onStart() override;
    void apply(float progress) override;

  protected:
    ScaleBy(double seconds, float fx, float fy) : TimedAction(seconds), byX_(fx), byY_(fy) {}
    float fromX_ = 1, fromY_ = 1, byX_, byY_;
};

/// Changes opacity to a value (FadeIn: to 255, FadeOut: to 0).
class FadeTo : public TimedAction {
  public:
    static Ptr<FadeTo> create(float seconds, uint8_t opacity);
    void onStart() override;
    void apply(float progress) override;

  protected:
    FadeTo(double seconds, uint8_t to) : TimedAction(seconds), to_(to) {}
    uint8_t from_ = 255;
    uint8_t to_;
};

class FadeIn : public FadeTo {
  public:
    static Ptr<FadeIn> create(float seconds);

  protected:
    explicit FadeIn(double seconds) : FadeTo(seconds, 255) {}
};

class FadeOut : public FadeTo {
  public:
    static Ptr<FadeOut> create(float seconds);

  protected:
    explicit FadeOut(double seconds) : FadeTo(seconds, 0) {}
};

/// Turns to an absolute angle (degrees) the short way round.
class RotateTo : public TimedAction {
  public:
    static Ptr<RotateTo> create(float seconds, float degrees);
    void onStart() override;
    void apply(float progress) override;

  protected:
    RotateTo(double seconds, float to) : TimedAction(seconds), to_(to) {}
    float from_ = 0, delta_ = 0, to_;
};

/// Turns by an angle (degrees, clockwise positive).
class RotateBy : public TimedAction {
  public:
    static Ptr<RotateBy> create(float seconds, float degrees);
    void onStart() override;
    void apply(float progress) override;

  protected:
    RotateBy(double seconds, float by) : TimedAction(seconds), by_(by) {}
    float from_ = 0, by_;
};

/// The two control points and the end of a cubic Bézier curve (its start is the node's position).
struct BezierPath {
    Vec2 control1;
    Vec2 control2;
    Vec2 end;
};

/// Follows a cubic curve given in absolute positions.
class BezierTo : public TimedAction {
  public:
    static Ptr<BezierTo> create(float seconds, BezierPath path);
    void onStart() override;
    void apply(float progress) override;

  protected:
    BezierTo(double seconds, BezierPath path, bool relative)
        : TimedAction(seconds), path_(path), relative_(relative) {}
    Vec2 from_;
    BezierPath path_;
    bool relative_;
};

/// Follows a cubic curve given relative to the start position.
class BezierBy : public BezierTo {
  public:
    static Ptr<BezierBy> create(float seconds, BezierPath path);

  protected:
    BezierBy(double seconds, BezierPath path) : BezierTo(seconds, path, true) {}
};

/// Calls a function (on the step that reaches it; never inline in runAction).
class Callback : public TimedAction {
  public:
    static Ptr<Callback> create(std::function<void()> fn);
    void apply(float progress) override;

  protected:
    explicit Callback(std::function<void()> fn) : TimedAction(0), fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

/// Calls a function with the node the action runs on.
class CallbackWithNode : public TimedAction {
  public:
    static Ptr<CallbackWithNode> create(std::function<void(Node*)> fn);
    void apply(float progress) override;

  protected:
    explicit CallbackWithNode(std::function<void(Node*)> fn) : TimedAction(0), fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

/// Makes the node visible.
class Show : public TimedAction {
  public:
    static Ptr<Show> create();
    void apply(float progress) override;

  protected:
    Show() : TimedAction(0) {}
};

/// Makes the node invisible.
class Hide : public TimedAction {
  public:
    static Ptr<Hide> create();
    void apply(float progress) override;

  protected:
    Hide() : TimedAction(0) {}
};

/// Removes the node from its parent, with clean-up (it stays alive until the step returns).
class RemoveSelf : public TimedAction {
  public:
    static Ptr<RemoveSelf> create();
    void apply(float progress) override;

  protected:
    RemoveSelf() : TimedAction(0) {}
};

/// Speeds a tween up from rest: progress^rate.
class EaseIn : public TimedAction {
  public:
    static Ptr<EaseIn> create(Ptr<TimedAction> inner, float rate);
    void onStart() override;
    void apply(float progress) override;
    void stop() override;

  protected:
    EaseIn(Ptr<TimedAction> inner, float rate);
    Ptr<TimedAction> inner_;
    float rate_;
};

/// Slows a tween down to rest: progress^(1/rate).
class EaseOut : public EaseIn {
  public:
    static Ptr<EaseOut> create(Ptr<TimedAction> inner, float rate);
    void apply(float progress) override;

  protected:
    EaseOut(Ptr<TimedAction> inner, float rate) : EaseIn(std::move(inner), rate) {}
};

/// Runs actions one after another; each starts at the exact instant the previous one ended.
class Sequence : public Action {
  public:
    static Ptr<Sequence> create(std::vector<Ptr<Action>> actions);
    static Ptr<Sequence> create(std::initializer_list<Ptr<Action>> actions);
    void start(Node* target) override;
    double step(double dt) override;
    void stop() override;
    double duration() const override;

  protected:
    explicit Sequence(std::vector<Ptr<Action>> actions);
    std::vector<Ptr<Action>> actions_;
    size_t current_ = 0;
};

/// Runs actions side by side; ends when the longest ends.
class Spawn : public Action {
  public:
    static Ptr<Spawn> create(std::vector<Ptr<Action>> actions);
    static Ptr<Spawn> create(std::initializer_list<Ptr<Action>> actions);
    void start(Node* target) override;
    double step(double dt) override;
    void stop() override;
    double duration() const override;

  protected:
    explicit Spawn(std::vector<Ptr<Action>> actions);
    std::vector<Ptr<Action>> actions_;
};

/// Runs an action `times` times back to back (restarting it each time).
class Repeat : public Action {
  public:
    static Ptr<Repeat> create(Ptr<Action> inner, unsigned times);
    void start(Node* target) override;
    double step(double dt) override;
    void stop() override;
    double duration() const override;

  protected:
    Repeat(Ptr<Action> inner, unsigned times) : inner_(std::move(inner)), times_(times) {}
    Ptr<Action> inner_;
    unsigned times_;
    unsigned completed_ = 0;
};

/// Runs an action again and again, carrying leftover time into each new round.
class RepeatForever : public Action {
  public:
    static Ptr<RepeatForever> create(Ptr<Action> inner);
    void start(Node* target) override;
    double step(double dt) override;
    void stop() override;
    double duration() const override { return kForever; }

  protected:
    explicit RepeatForever(Ptr<Action> inner) : inner_(std::move(inner)) {}
    Ptr<Action> inner_;
};

} // namespace eng
