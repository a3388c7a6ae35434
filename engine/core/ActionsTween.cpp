// Tweens and delays: move, scale, fade, rotate, cubic Bézier, easing.
#include "engine/core/Actions.h"

#include "engine/core/Node.h"

#include <cmath>

namespace eng {
namespace {

// At t = 1 rounding can leave the result slightly off b, which is why callers that need an exact
// end value pick it themselves.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

// Bernstein form of the cubic curve. The four weights add up to 1; at t = 0.5 they are 1/8, 3/8,
// 3/8 and 1/8.
Vec2 cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

} // namespace

Ptr<Delay> Delay::create(float seconds) {
    return Ptr<Delay>(new Delay(seconds));
}

Ptr<MoveTo> MoveTo::create(float seconds, Vec2 to) {
    return Ptr<MoveTo>(new MoveTo(seconds, to));
}

void MoveTo::onStart() {
    from_ = target()->position();
}

void MoveTo::apply(float t) {
    // The last step sets the target itself, so the node lands exactly on it.
    target()->setPosition(t >= 1 ? to_ : lerp(from_, to_, t));
}

Ptr<MoveBy> MoveBy::create(float seconds, Vec2 delta) {
    return Ptr<MoveBy>(new MoveBy(seconds, delta));
}

void MoveBy::onStart() {
    from_ = target()->position();
}

void MoveBy::apply(float t) {
    // Computed from the captured start each time, so rounding does not build up over frames, but a
    // position set by other code during the move is overwritten.
    target()->setPosition(from_ + delta_ * t);
}

Ptr<ScaleTo> ScaleTo::create(float seconds, float scale) {
    return Ptr<ScaleTo>(new ScaleTo(seconds, scale, scale));
}

Ptr<ScaleTo> ScaleTo::create(float seconds, float sx, float sy) {
    return Ptr<ScaleTo>(new ScaleTo(seconds, sx, sy));
}

void ScaleTo::onStart() {
    fromX_ = target()->scaleX();
    fromY_ = target()->scaleY();
}

void ScaleTo::apply(float t) {
    target()->setScaleX(t >= 1 ? toX_ : lerp(fromX_, toX_, t));
    target()->setScaleY(t >= 1 ? toY_ : lerp(fromY_, toY_, t));
}

Ptr<ScaleBy> ScaleBy::create(float seconds, float factor) {
    return Ptr<ScaleBy>(new ScaleBy(seconds, factor, factor));
}

Ptr<ScaleBy> ScaleBy::create(float seconds, float fx, float fy) {
    return Ptr<ScaleBy>(new ScaleBy(seconds, fx, fy));
}

void ScaleBy::onStart() {
    fromX_ = target()->scaleX();
    fromY_ = target()->scaleY();
}

void ScaleBy::apply(float t) {
    // The factor applies to the scale captured at start: from 2 with factor 1.5, halfway gives 2.5
    // and the end gives 3.
    target()->setScaleX(lerp(fromX_, fromX_ * byX_, t));
    target()->setScaleY(lerp(fromY_, fromY_ * byY_, t));
}

Ptr<FadeTo> FadeTo::create(float seconds, uint8_t opacity) {
    return Ptr<FadeTo>(new FadeTo(seconds, opacity));
}

void FadeTo::onStart() {
    from_ = target()->opacity();
}

void FadeTo::apply(float t) {
    const float value = lerp(static_cast<float>(from_), static_cast<float>(to_), t);
    // Rounds to the nearest value where a plain cast would truncate: halfway from 255 to 0 is
    // 127.5, which becomes 128.
    target()->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

Ptr<FadeIn> FadeIn::create(float seconds) {
    return Ptr<FadeIn>(new FadeIn(seconds));
}

Ptr<FadeOut> FadeOut::create(float seconds) {
    return Ptr<FadeOut>(new FadeOut(seconds));
}

Ptr<RotateTo> RotateTo::create(float seconds, float degrees) {
    return Ptr<RotateTo>(new RotateTo(seconds, degrees));
}

void RotateTo::onStart() {
    from_ = std::fmod(target()->rotation(), 360.0f);
    // fmod keeps the sign of its first argument, so the difference lies strictly between -360 and
    // 360 and one correction of 360 brings it within -180 to 180. From 350 to 10 the difference is
    // -340, which becomes +20; the node then ends at 370, the same direction as 10. A half turn of
    // exactly 180 keeps its sign.
    delta_ = std::fmod(to_ - from_, 360.0f);
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::apply(float t) {
    target()->setRotation(from_ + delta_ * t);
}

Ptr<RotateBy> RotateBy::create(float seconds, float degrees) {
    return Ptr<RotateBy>(new RotateBy(seconds, degrees));
}

void RotateBy::onStart() {
    from_ = target()->rotation();
}

void RotateBy::apply(float t) {
    // The angle is not reduced, so turning by 720 makes two full turns.
    target()->setRotation(from_ + by_ * t);
}

Ptr<BezierTo> BezierTo::create(float seconds, BezierPath path) {
    return Ptr<BezierTo>(new BezierTo(seconds, path, false));
}

void BezierTo::onStart() {
    from_ = target()->position();
}

void BezierTo::apply(float t) {
    // For a relative path both control points and the end are offsets from the start position, not
    // from one another. An absolute path uses a zero base, while the curve still begins at from_.
    const Vec2 base = relative_ ? from_ : Vec2();
    const Vec2 end = base + path_.end;
    target()->setPosition(t >= 1 ? end : cubic(from_, base + path_.control1, base + path_.control2, end, t));
}

Ptr<BezierBy> BezierBy::create(float seconds, BezierPath path) {
    return Ptr<BezierBy>(new BezierBy(seconds, path));
}

// The base class is initialised before the members, so the duration is read from inner before
// inner is moved into inner_.
EaseIn::EaseIn(Ptr<TimedAction> inner, float rate)
    : TimedAction(inner ? inner->duration() : 0), inner_(std::move(inner)), rate_(rate) {}

Ptr<EaseIn> EaseIn::create(Ptr<TimedAction> inner, float rate) {
    return Ptr<EaseIn>(new EaseIn(std::move(inner), rate));
}

void EaseIn::onStart() {
    // Starting the inner action binds its target and captures its start values. After that it is
    // driven through apply() alone, so its own elapsed time and done flag do not advance.
    if (inner_) inner_->start(target());
}

void EaseIn::apply(float t) {
    // With rate 2, halfway in time shows a quarter of the change. For a positive rate, 0 and 1 map
    // to themselves, so the inner action still gets exactly 1 on the last step.
    if (inner_) inner_->apply(std::pow(t, rate_));
}

void EaseIn::stop() {
    // The inner action was bound separately in onStart(), so it has to be detached here as well.
    if (inner_) inner_->stop();
    TimedAction::stop();
}

Ptr<EaseOut> EaseOut::create(Ptr<TimedAction> inner, float rate) {
    return Ptr<EaseOut>(new EaseOut(std::move(inner), rate));
}

void EaseOut::apply(float t) {
    // The inverse exponent mirrors EaseIn: with rate 2, a quarter of the time already shows half
    // of the change.
    if (inner_) inner_->apply(std::pow(t, 1 / rate_));
}

} // namespace eng
