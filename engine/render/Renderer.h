// The drawing interface the director renders through: textured (or plain) quads in design
// space, with nested rectangular clips. Backends: NullRenderer (counts) and the SDL2 renderer.
#pragma once

#include "engine/core/Geometry.h"

namespace eng {

class Texture;

class Renderer {
  public:
    virtual ~Renderer() = default;

    /// Starts a frame showing the design area `design`, cleared to `clear`.
    virtual void beginFrame(Size design, Color4 clear) = 0;
    /// Draws the `sourcePixels` part of `texture` (pixels, origin top left of the image) onto
    /// the quad `corners` in design space (y up), given as bottom-left, bottom-right, top-right,
    /// top-left; the source rectangle's bottom-left pixel corner maps to corners[0] and so on.
    /// `tint` multiplies the colour; its alpha is the final opacity. A null texture fills the
    /// quad with `tint`.
    virtual void drawQuad(const Texture* texture, const Rect& sourcePixels, const Vec2 corners[4],
                          Color4 tint) = 0;
    /// Restricts drawing to the intersection with `world` (design space) until popClip().
    virtual void pushClip(const Rect& world) = 0;
    virtual void popClip() = 0;
    /// Finishes the frame.
    virtual void endFrame() = 0;
    /// Makes the renderer's own copy of `texture` now, between frames, where a renderer keeps one
    /// (the SDL renderer's GPU textures): a scene's set-up does it for a big picture that a busy
    /// frame would otherwise upload, its pixels and the driver's fresh copy both held on top of
    /// everything that frame holds. Others do nothing.
    virtual void upload(const Texture& texture) { (void)texture; }
    /// The scale at which it holds pictures that are not small (DownscaledRows::sizeAtScale):
    /// below one for a window showing the design smaller than it was drawn, where the texture
    /// cache then decodes pictures straight to that scale. One (pictures as they are) by default.
    virtual float pictureScale() const { return 1; }
};

} // namespace eng
