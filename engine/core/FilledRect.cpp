// FilledRect: one untextured quad.
#include "engine/core/FilledRect.h"

#include "engine/render/Renderer.h"

namespace eng {

// Puts one solid quad on the node's content size, so resizing, tinting or fading the node changes
// what the next draw emits without rebuilding anything.
Ptr<FilledRect> FilledRect::create(Size size, Color4 fill) {
    Ptr<FilledRect> rect(new FilledRect());
    if (!rect->init()) return nullptr;
    rect->fill_ = fill;
    rect->setContentSize(size);
    rect->setAnchorPoint(Vec2(0.5f, 0.5f));
    return rect;
}

void FilledRect::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    const Size size = contentSize();
    if (size.width <= 0 || size.height <= 0 || fill_.a == 0) return;
    Vec2 corners[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height)};
    for (Vec2& corner : corners)
        corner = world.apply(corner);
    const Color3 node = color();
    // Multiplies two 0..255 channels and scales back with rounding: 255 leaves the other channel
    // as it is, and 128 × 128 gives (16384 + 127) / 255 = 64.
    const auto times = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    Color4 tint =
        Color4::fromColor3(Color3{times(fill_.r, node.r), times(fill_.g, node.g), times(fill_.b, node.b)},
                           opacity * static_cast<float>(fill_.a) / 255.0f);
    renderer.drawQuad(nullptr, Rect(), corners, tint);
}

} // namespace eng
