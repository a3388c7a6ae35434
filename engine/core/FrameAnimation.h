// Frame animations (a list of sprite frames shown one after another) and PlayFrames, the timed
// action that plays one on a Sprite. Exact time like every action: the leftover carries on.
#pragma once

#include "engine/core/Action.h"
#include "engine/core/SpriteFrame.h"

#include <string>
#include <vector>

namespace eng {

class FrameAnimation : public Ref {
  public:
    /// An animation over frames, `delay` seconds each, played `loops` times (at least 1);
    /// `restoreOriginalFrame` puts the sprite's frame from before back at the end.
    static Ptr<FrameAnimation> create(std::vector<Ptr<SpriteFrame>> frames, float delay, int loops = 1,
                                      bool restoreOriginalFrame = false);
    /// Frames looked up by name in the sprite-frame cache; each missing one logs a line and is left out.
    static Ptr<FrameAnimation> fromFrameNames(const std::vector<std::string>& frameNames, float delay,
                                              int loops = 1, bool restoreOriginalFrame = false);

    const std::vector<Ptr<SpriteFrame>>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    int loops() const { return loops_; }
    bool restoresOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    /// frames × delay × loops, in seconds.
    double duration() const;

  private:
    FrameAnimation() = default;

    std::vector<Ptr<SpriteFrame>> frames_;
    float delay_ = 0;
    int loops_ = 1;
    bool restore_ = false;
};

/// Plays a FrameAnimation on the Sprite it runs on (on other nodes it only takes its time).
class PlayFrames : public TimedAction {
  public:
    static Ptr<PlayFrames> create(Ptr<FrameAnimation> animation);
    void onStart() override;
    void apply(float progress) override;
    FrameAnimation* animation() const { return animation_.get(); }

  protected:
    explicit PlayFrames(Ptr<FrameAnimation> animation);

  private:
    Ptr<FrameAnimation> animation_;
    Ptr<SpriteFrame> original_;
    int shown_ = -1;
};

} // namespace eng
