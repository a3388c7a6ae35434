// FrameAnimation and PlayFrames. The frame shown is chosen from the exact elapsed time, so a
// long frame step skips frames instead of slowing the animation down.
#include "engine/core/FrameAnimation.h"

#include "engine/core/Sprite.h"

#include <cmath>

namespace eng {

// Turns a list of sprite frames into a timed action. The factories build an animation without null
// frames, and its duration becomes the length of the action that plays it. On start the action
// remembers the sprite's current frame; each step then maps elapsed time to a frame index, and the
// last step leaves either the final frame or the remembered one.
Ptr<FrameAnimation> FrameAnimation::create(std::vector<Ptr<SpriteFrame>> frames, float delay, int loops,
                                           bool restoreOriginalFrame) {
    Ptr<FrameAnimation> animation(new FrameAnimation());
    std::erase_if(frames, [](const Ptr<SpriteFrame>& frame) { return !frame; });
    animation->frames_ = std::move(frames);
    animation->delay_ = delay > 0 ? delay : 0;
    animation->loops_ = loops > 0 ? loops : 1;
    animation->restore_ = restoreOriginalFrame;
    return animation;
}

Ptr<FrameAnimation> FrameAnimation::fromFrameNames(const std::vector<std::string>& frameNames, float delay,
                                                   int loops, bool restoreOriginalFrame) {
    std::vector<Ptr<SpriteFrame>> frames;
    frames.reserve(frameNames.size());
    for (const std::string& name : frameNames) {
        if (SpriteFrame* frame = SpriteFrameCache::instance().frame(name)) { // logs a missing one
            frames.emplace_back(frame);
        }
    }
    return create(std::move(frames), delay, loops, restoreOriginalFrame);
}

double FrameAnimation::duration() const {
    return static_cast<double>(frames_.size()) * static_cast<double>(delay_) * static_cast<double>(loops_);
}

// The base is initialised before animation_, so the duration is read while the parameter still
// holds the pointer.
PlayFrames::PlayFrames(Ptr<FrameAnimation> animation)
    : TimedAction(animation ? animation->duration() : 0.0), animation_(std::move(animation)) {}

Ptr<PlayFrames> PlayFrames::create(Ptr<FrameAnimation> animation) {
    if (!animation) {
        // An empty animation of zero length replaces null, so apply() can dereference animation_
        // unchecked.
        animation = FrameAnimation::create({}, 0);
    }
    return Ptr<PlayFrames>(new PlayFrames(std::move(animation)));
}

void PlayFrames::onStart() {
    auto* sprite = dynamic_cast<Sprite*>(target());
    original_ = sprite != nullptr ? Ptr<SpriteFrame>(sprite->spriteFrame()) : nullptr;
    shown_ = -1;
}

void PlayFrames::apply(float progress) {
    auto* sprite = dynamic_cast<Sprite*>(target());
    const auto& frames = animation_->frames();
    if (sprite == nullptr || frames.empty()) {
        return;
    }
    // The end is handled apart because the index below would wrap to frame 0 at the full duration.
    if (progress >= 1.0f) {
        if (animation_->restoresOriginalFrame() && original_) {
            sprite->setSpriteFrame(original_);
        } else {
            sprite->setSpriteFrame(frames.back());
        }
        shown_ = -1;
        return;
    }
    const double delay = animation_->delayPerFrame();
    const auto count = static_cast<long>(frames.size());
    // With 3 frames of 0.1 s and 0.75 s elapsed, floor(7.5) = 7 and 7 % 3 shows frame 1 of the
    // third loop. The epsilon keeps a quotient rounded just under a whole number from staying one
    // frame behind.
    long index = delay > 0 ? static_cast<long>(std::floor(elapsed() / delay + kTimeEpsilon)) : count - 1;
    index %= count;
    if (index != shown_) {
        shown_ = static_cast<int>(index);
        sprite->setSpriteFrame(frames[static_cast<size_t>(index)]);
    }
}

} // namespace eng
