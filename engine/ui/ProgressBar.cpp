// ProgressBar: the filled box is cut out of the sprite's (possibly trimmed) quad and the same
// fraction of its source pixels is drawn, so the picture is revealed, not squeezed.
#include "engine/ui/ProgressBar.h"

#include "engine/io/Value.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace eng {

namespace {

// Shows part of a sprite's picture according to a percentage. The setters clamp the midpoint,
// rates and percentage, so filledRect() stays inside the content box, and draw() intersects that
// box with the quad the frame covers. What remains is turned into a matching part of the source
// picture and a quad in world space. The sprite is not added as a child: it only lends its frame,
// colour and opacity, so its own position and scale have no effect.
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

ProgressBar::ProgressBar() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Ptr<ProgressBar> ProgressBar::create(Ptr<Sprite> sprite) {
    Ptr<ProgressBar> bar(new ProgressBar());
    if (!bar->init() || !bar->initWithSprite(std::move(sprite))) {
        return nullptr;
    }
    return bar;
}

bool ProgressBar::initWithSprite(Ptr<Sprite> sprite) {
    sprite_ = sprite ? std::move(sprite) : Sprite::create();
    setContentSize(sprite_->contentSize());
    return true;
}

void ProgressBar::setMidpoint(Vec2 midpoint) {
    midpoint_ = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressBar::setBarChangeRate(Vec2 rate) {
    rate_ = Vec2(clamp01(rate.x), clamp01(rate.y));
}

void ProgressBar::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

Rect ProgressBar::filledRect() const {
    const Size size = contentSize();
    // With midpoint x 0.5, rate x 1, 25 % and a width of 200, extentX is 0.25 and startX is 0.5 *
    // 0.75 = 0.375, so the fill runs from 75 to 125.
    const float p = percentage_ / 100.0f;
    // An axis that does not follow the percentage stays full; one that does grows from the midpoint.
    const float extentX = rate_.x * p + (1 - rate_.x);
    const float extentY = rate_.y * p + (1 - rate_.y);
    const float startX = midpoint_.x * (1 - extentX);
    const float startY = midpoint_.y * (1 - extentY);
    return Rect(startX * size.width, startY * size.height, extentX * size.width, extentY * size.height);
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    SpriteFrame* frame = sprite_->spriteFrame();
    if (frame == nullptr || frame->isPlaceholder()) {
        return;
    }
    const Rect filled = filledRect();
    const Size original = frame->originalSize();
    const Rect upright = frame->rect();
    const Vec2 offset = frame->offset();
    // Places the trimmed picture inside its untrimmed box. An original width of 100, a trimmed
    // width of 60 and an offset of 10 give 50 + 10 - 30, so the quad spans 30 to 90.
    const Rect quad(original.width / 2 + offset.x - upright.size.width / 2,
                    original.height / 2 + offset.y - upright.size.height / 2, upright.size.width,
                    upright.size.height);
    const float x0 = std::max(filled.minX(), quad.minX());
    const float x1 = std::min(filled.maxX(), quad.maxX());
    const float y0 = std::max(filled.minY(), quad.minY());
    const float y1 = std::min(filled.maxY(), quad.maxY());
    // Leaving here also keeps the divisions below from seeing a quad of zero width or height.
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    const float u0 = (x0 - quad.minX()) / quad.size.width;
    const float u1 = (x1 - quad.minX()) / quad.size.width;
    const float v0 = (y0 - quad.minY()) / quad.size.height;
    const float v1 = (y1 - quad.minY()) / quad.size.height;
    // Source rows run from the top, content y from the bottom.
    const Rect source(upright.minX() + u0 * upright.size.width,
                      upright.minY() + (1 - v1) * upright.size.height, (u1 - u0) * upright.size.width,
                      (v1 - v0) * upright.size.height);
    const Vec2 corners[4] = {world.apply(Vec2(x0, y0)), world.apply(Vec2(x1, y0)), world.apply(Vec2(x1, y1)),
                             world.apply(Vec2(x0, y1))};
    // The sprite's 0..255 opacity is multiplied in by hand, since the sprite is not drawn as a
    // node itself.
    const float alpha = opacity * static_cast<float>(sprite_->opacity()) / 255.0f;
    drawFrameQuad(renderer, *frame, source, corners, Color4::fromColor3(sprite_->color(), alpha));
}

void ProgressBar::describeState(Value& out) const {
    out["percentage"] = static_cast<double>(percentage_);
}

} // namespace eng
