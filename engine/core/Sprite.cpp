// Sprite: picks its frame, places the (possibly trimmed) quad in its content box and emits it.
#include "engine/core/Sprite.h"

#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/io/Value.h"
#include "engine/render/Renderer.h"

#include <utility>

namespace eng {

// Callers pass `sourcePixels` and the corners in upright terms whether or not the frame is turned;
// both are converted here. `sourcePixels` shares the space of frame.rect() and may cover just a
// part of it.
void drawFrameQuad(Renderer& renderer, const SpriteFrame& frame, const Rect& sourcePixels,
                   const Vec2 corners[4], Color4 tint) {
    if (!frame.isRotated()) {
        renderer.drawQuad(frame.texture(), sourcePixels, corners, tint);
        return;
    }
    // The page holds the picture turned a quarter clockwise: upright (x, y) sits at
    // (height - y, x) of the stored block, so the stored bottom-left is the upright bottom-right.
    const Rect upright = frame.rect();
    // Measured from the frame's own origin, because the picture is turned within its block and the
    // page is not. For a 30×50 frame at (10, 20), a source of its top 10 rows gives x 0..30 and y
    // 0..10, so the stored block is 10×30 at (50, 20): the upright top runs along the stored right
    // edge.
    const float x0 = sourcePixels.minX() - upright.minX();
    const float x1 = sourcePixels.maxX() - upright.minX();
    const float y0 = sourcePixels.minY() - upright.minY();
    const float y1 = sourcePixels.maxY() - upright.minY();
    const float h = upright.size.height;
    const Rect stored(upright.minX() + (h - y1), upright.minY() + x0, y1 - y0, x1 - x0);
    // Each corner moves one place round the list, so that every stored corner lands on the screen
    // corner its pixels belong to.
    const Vec2 turned[4] = {corners[1], corners[2], corners[3], corners[0]};
    renderer.drawQuad(frame.texture(), stored, turned, tint);
}

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

// A null frame becomes a nameless placeholder, so frame_ is set once this returns; quadCorners()
// dereferences it without a test.
bool Sprite::initWithFrame(Ptr<SpriteFrame> frame) {
    frame_ = frame ? std::move(frame) : SpriteFrame::createPlaceholder({});
    setContentSize(frame_->originalSize());
    return true;
}

Ptr<Sprite> Sprite::createFromSpriteFrame(Ptr<SpriteFrame> frame) {
    Ptr<Sprite> sprite(new Sprite());
    // initWithFrame() has no failing path, so null comes back only when init() fails.
    if (!sprite->init() || !sprite->initWithFrame(std::move(frame))) {
        return nullptr;
    }
    return sprite;
}

Ptr<Sprite> Sprite::create() {
    return createFromSpriteFrame(nullptr);
}

Ptr<Sprite> Sprite::createFromTexture(Ptr<Texture> texture) {
    if (!texture) {
        return create();
    }
    return createFromSpriteFrame(SpriteFrame::createFromTexture(std::move(texture)));
}

Ptr<Sprite> Sprite::createFromTexture(Ptr<Texture> texture, Rect rect) {
    if (!texture) {
        return create();
    }
    return createFromSpriteFrame(SpriteFrame::create(std::move(texture), rect));
}

Ptr<Sprite> Sprite::createFromFile(const std::string& imageFile) {
    Ptr<Texture> texture = TextureCache::instance().load(imageFile); // logs a missing file
    if (!texture) {
        // The placeholder's texture carries the file name, so describeState() can still report
        // which picture was asked for.
        return createFromSpriteFrame(SpriteFrame::createPlaceholder(imageFile));
    }
    return createFromTexture(std::move(texture));
}

Ptr<Sprite> Sprite::createFromFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().frame(frameName); // logs a missing frame
    return createFromSpriteFrame(frame != nullptr ? Ptr<SpriteFrame>(frame)
                                                  : SpriteFrame::createPlaceholder(frameName));
}

Ptr<Sprite> Sprite::createFromFrameOrFile(const std::string& name) {
    // findFrame() and not frame(), since a miss is normal here and frame() would log it. A frame
    // wins over an image file of the same name.
    if (SpriteFrame* frame = SpriteFrameCache::instance().findFrame(name)) {
        return createFromSpriteFrame(Ptr<SpriteFrame>(frame));
    }
    // Asking the texture cache first spares a file lookup for a picture that is already loaded.
    if (TextureCache::instance().find(name) != nullptr || FileUtils::instance().isFileExist(name)) {
        return createFromFile(name);
    }
    log("Sprite: no frame or image named \"%s\"", name.c_str());
    return createFromSpriteFrame(SpriteFrame::createPlaceholder(name));
}

void Sprite::setSpriteFrame(Ptr<SpriteFrame> frame) {
    if (!frame) {
        return;
    }
    frame_ = std::move(frame);
    // The untrimmed size, so switching between frames trimmed differently from equal originals
    // leaves the content box unchanged.
    setContentSize(frame_->originalSize());
}

void Sprite::setFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::instance().frame(frameName)) {
        setSpriteFrame(Ptr<SpriteFrame>(frame));
    }
}

// Builds a new frame because the current one may be shared with the cache and other sprites. The
// new one is unrotated, untrimmed and nameless, so describeState() then falls back to the
// texture's name.
void Sprite::setTextureRect(Rect rect) {
    setSpriteFrame(SpriteFrame::create(frame_ ? frame_->texturePtr() : nullptr, rect));
}

void Sprite::quadCorners(Vec2 out[4]) const {
    const Size original = frame_->originalSize();
    const Size trimmed = frame_->rect().size;
    Vec2 offset = frame_->offset();
    if (flipX_) {
        offset.x = -offset.x;
    }
    if (flipY_) {
        offset.y = -offset.y;
    }
    // The offset runs from centre to centre. With an original of 100×80, a trimmed size of 40×20
    // and offset (10, -5), left is 50 + 10 - 20 = 40 and bottom is 40 - 5 - 10 = 25. With flipX_
    // the offset is -10 and left becomes 20, so the span 40..80 mirrors to 20..60.
    const float left = original.width / 2 + offset.x - trimmed.width / 2;
    const float bottom = original.height / 2 + offset.y - trimmed.height / 2;
    const float right = left + trimmed.width;
    const float top = bottom + trimmed.height;
    out[0] = Vec2(left, bottom);
    out[1] = Vec2(right, bottom);
    out[2] = Vec2(right, top);
    out[3] = Vec2(left, top);
    // Negating the offset only moved the quad; swapping the corners is what mirrors the pixels
    // inside it. After this, out[0] is still the picture's own bottom-left, wherever that now
    // lies.
    if (flipX_) {
        std::swap(out[0], out[1]);
        std::swap(out[2], out[3]);
    }
    if (flipY_) {
        std::swap(out[0], out[3]);
        std::swap(out[1], out[2]);
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    if (!frame_ || frame_->isPlaceholder()) {
        return; // a stand-in has nothing worth a draw call
    }
    Vec2 corners[4];
    quadCorners(corners);
    for (Vec2& corner : corners) {
        // Each corner is transformed separately, so rotation and skew in `world` carry through to
        // the quad.
        corner = world.apply(corner);
    }
    drawFrameQuad(renderer, *frame_, frame_->rect(), corners, Color4::fromColor3(color(), opacity));
}

void Sprite::describeState(Value& out) const {
    if (!frame_) {
        return;
    }
    // The name given at registration comes first; loose frames and placeholders have none and are
    // described by their texture's name.
    if (!frame_->name().empty()) {
        out["frame"] = frame_->name();
    } else if (frame_->texture() != nullptr) {
        out["image"] = frame_->texture()->name();
    }
    if (frame_->isPlaceholder()) {
        out["placeholder"] = true;
    }
}

} // namespace eng
