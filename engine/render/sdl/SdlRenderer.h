// The SDL2 renderer: draws the director's quads into a window or into an offscreen RGBA surface
// whose pixels can be read back. On an accelerated renderer (a window's), consecutive quads of one
// texture go to the GPU as one SDL_RenderGeometry call, colour and opacity in the vertices (every
// quad blends alike, so the texture alone decides where a batch ends). On SDL's software renderer
// (offscreen, or a window without GPU) rectangles (upright, mirrored or turned) are blits with
// colour and alpha modulation, several times faster there than triangles, and any other quad goes
// through SDL_RenderGeometry with per-vertex colour. The design
// area is letterboxed into the output, y flipped (design origin bottom left). Each eng::Texture is uploaded
// once per SDL renderer and again only when its version changes, and not at all while everything it would
// draw lies outside the clip. A window renderer then frees the texture's own pixels when it can decode them
// again. Main thread only.
#pragma once

#include "engine/io/Image.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace eng {

class SdlRenderer : public Renderer {
  public:
    /// A renderer on a window (hardware when available, vsync asked for); nullptr + log line when
    /// SDL cannot make one.
    static std::unique_ptr<SdlRenderer> forWindow(SDL_Window* window, bool vsync = true);
    /// A software renderer on a width × height RGBA surface; nullptr + log line on failure.
    static std::unique_ptr<SdlRenderer> offscreen(int width, int height);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Size design, Color4 clear) override;
    void drawQuad(const Texture* texture, const Rect& sourcePixels, const Vec2 corners[4],
                  Color4 tint) override;
    void pushClip(const Rect& world) override;
    void popClip() override;
    /// Shows the frame (window) or finishes drawing into the surface (offscreen).
    void endFrame() override;
    void upload(const Texture& texture) override { textureFor(texture); }
    /// The scale of the last frame's uploads (one before the first frame).
    float pictureScale() const override;

    /// Output size in pixels (the window's drawable size, or the surface size).
    void outputSize(int& width, int& height) const;
    /// Where the design area lands in the output, in pixels (x, y from the top left, w, h).
    void viewport(int& x, int& y, int& width, int& height) const;
    /// The surface's pixels (offscreen only; empty for a window renderer).
    Image snapshot() const;
    /// Forgets every upload of this renderer (after SDL reports a lost device); the next frame
    /// uploads again.
    void discardUploads() { dropTextures(); }
    /// Batching on or off (on by default for accelerated renderers, off for SDL's software one,
    /// which blits faster than it rasterises; tests turn it on there to compare the two).
    void setBatching(bool on) {
        drawBatch();
        batches_ = on;
    }
    /// On: pictures of at least 64 pixels a side are uploaded reduced to the scale at which the
    /// output shows the design, when that is below one (a window smaller than the design), and
    /// uploaded again when the output grows past it. Quads take the same part of each picture; the
    /// driver holds no texels the screen cannot show. Off by default (offscreen frames stay exact).
    void setUploadsAtDisplayScale(bool on) {
        if (on != atDisplayScale_) dropTextures();
        atDisplayScale_ = on;
        uploadScale_ = 0;
    }
    /// SDL_RenderGeometry calls that batches took in the current or last frame.
    size_t batchesDrawn() const { return batchesDrawn_; }
    /// SDL's renderer (tests, diagnostics).
    SDL_Renderer* sdlRenderer() const { return renderer_; }

  private:
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    SDL_Texture* textureFor(const Texture& texture);
    bool outsideClip(const SDL_Vertex vertices[4]) const;
    void applyClip();
    PixelRect toPixels(const Rect& world) const;
    void dropTextures();
    /// The scale pictures are uploaded at now: the last frame's, or before the first frame a guess
    /// from the output's width across the design.
    float uploadScaleNow() const;
    /// The size a picture of width × height is uploaded at (reduced to the display's scale).
    void reducedSize(int& width, int& height) const;
    /// Uploads `image` (the texture's pixels or its reduced copy) as it is, in strips.
    bool uploadRows(Texture& texture, const Image& image, SDL_Texture* target);
    /// Strips of `rows` rows from `row` on, RGBA; false stops.
    using StripSink = std::function<bool(int row, int rows, const uint8_t* strip)>;
    /// The picture area-averaged to width × height, handed to `sink` strip by strip (a window lets
    /// the picture's rows go as they are read); false when the sink stopped.
    bool reduceInStrips(Texture& texture, int width, int height, const StripSink& sink);
    /// Adds a quad to the batch, first drawing the batch when it holds another texture.
    void batchQuad(SDL_Texture* texture, const SDL_Vertex vertices[4]);
    /// Draws the quads batched so far in one call.
    void drawBatch();
    void drawSoftwareQuad(SDL_Texture* texture, const Rect& sourcePixels, SDL_Vertex vertices[4],
                          Color4 tint);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    // Letterbox: pixel = origin + design × scale, y flipped over the design height.
    float scale_ = 1;
    float originX_ = 0;
    float originY_ = 0;
    Size design_{640, 960};
    PixelRect viewport_;
    std::vector<PixelRect> clips_;
    bool clipEmpty_ = false;
    bool smooth_ = false;
    bool releasesPixels_ = false; // a window's uploads stand in for the textures' own pixels
    bool batches_ = false;        // an accelerated renderer: quads go out in batches
    bool atDisplayScale_ = false; // pictures uploaded reduced to the output's scale
    float uploadScale_ = 0;       // the scale they are reduced to (0: none chosen yet)
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    size_t batchesDrawn_ = 0;
};

} // namespace eng
