// A bar that shows only part of a sprite's picture, growing from a midpoint as the percentage
// rises (e.g. midpoint (0,0), rate (1,0): left to right). Flips of the sprite are not applied.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace eng {

class ProgressBar : public Node {
  public:
    /// A bar over the sprite's frame, starting empty; null sprite gives a placeholder.
    static Ptr<ProgressBar> create(Ptr<Sprite> sprite);

    /// Where the bar grows from, in 0..1 of the picture on each axis.
    void setMidpoint(Vec2 midpoint);
    Vec2 midpoint() const { return midpoint_; }
    /// How much each axis follows the percentage (0: always full, 1: proportional), 0..1.
    void setBarChangeRate(Vec2 rate);
    Vec2 barChangeRate() const { return rate_; }
    /// 0..100 (clamped).
    void setPercentage(float percentage);
    float percentage() const { return percentage_; }
    Sprite* sprite() const { return sprite_.get(); }
    /// The filled part in content coordinates (empty size at 0 %).
    Rect filledRect() const;

    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;
    void describeState(Value& out) const override;

  protected:
    ProgressBar();
    bool initWithSprite(Ptr<Sprite> sprite);

  private:
    Ptr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

} // namespace eng
