// A node that shows one sprite frame (a texture rectangle) as a quad: flips, tint, opacity, and
// trimmed or rotated atlas frames. Missing pictures give a placeholder sprite, never null.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"

#include <string>

namespace eng {

class Sprite : public Node {
  public:
    /// A sprite over a whole image file (through the texture cache).
    static Ptr<Sprite> createFromFile(const std::string& imageFile);
    /// A sprite showing a cached atlas frame.
    static Ptr<Sprite> createFromFrame(const std::string& frameName);
    /// An atlas frame of that name when there is one, else the image file of that name.
    static Ptr<Sprite> createFromFrameOrFile(const std::string& name);
    /// A sprite over a whole texture (a null texture gives a placeholder).
    static Ptr<Sprite> createFromTexture(Ptr<Texture> texture);
    /// A sprite over part of a texture (rect in texture pixels, y down).
    static Ptr<Sprite> createFromTexture(Ptr<Texture> texture, Rect rect);
    /// A sprite showing a frame (null gives a placeholder).
    static Ptr<Sprite> createFromSpriteFrame(Ptr<SpriteFrame> frame);
    /// An empty sprite (a placeholder frame), for subclasses that set their frame later.
    static Ptr<Sprite> create();

    /// Shows another frame; the content size becomes its original size. Null is ignored.
    void setSpriteFrame(Ptr<SpriteFrame> frame);
    /// Shows a cached frame by name (a missing one logs and leaves the sprite unchanged).
    void setFrame(const std::string& frameName);
    SpriteFrame* spriteFrame() const { return frame_.get(); }
    Texture* texture() const { return frame_ ? frame_->texture() : nullptr; }
    /// Shows another part of the current texture (pixels, y down); the content size follows.
    void setTextureRect(Rect rect);
    /// The upright picture's rectangle in texture pixels.
    Rect textureRect() const { return frame_ ? frame_->rect() : Rect(); }

    /// Mirrors the picture left-right / top-bottom inside its content box.
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    /// The four corners (bottom-left, bottom-right, top-right, top-left of the upright picture)
    /// of the visible quad in content coordinates; trimmed frames sit inside the content box.
    void quadCorners(Vec2 out[4]) const;

    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;
    void describeState(Value& out) const override;

  protected:
    Sprite();
    bool initWithFrame(Ptr<SpriteFrame> frame);

  private:
    Ptr<SpriteFrame> frame_;
    bool flipX_ = false;
    bool flipY_ = false;
};

/// Emits one quad of `frame` over the upright corners `corners` (bottom-left, bottom-right,
/// top-right, top-left, world space), handling frames stored turned in their atlas.
void drawFrameQuad(Renderer& renderer, const SpriteFrame& frame, const Rect& sourcePixels,
                   const Vec2 corners[4], Color4 tint);

} // namespace eng
