// A rectangle of one colour over the node's content size: what a picture of one colour draws, without
// the picture (no pixels to decode, no texture for the renderer to hold).
#pragma once

#include "engine/core/Node.h"

namespace eng {

class FilledRect : public Node {
  public:
    /// A `size` rectangle of `fill` (its alpha is the rectangle's own, multiplied by the node's
    /// drawn opacity); anchored at its centre, like a sprite.
    static Ptr<FilledRect> create(Size size, Color4 fill);

    Color4 fill() const { return fill_; }
    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

  private:
    FilledRect() = default;
    Color4 fill_;
};

} // namespace eng
