// A renderer that draws nothing and counts what it was asked to draw (tests, benchmarks).
#pragma once

#include "engine/render/Renderer.h"

#include <cstddef>
#include <vector>

namespace eng {

class NullRenderer : public Renderer {
  public:
    void beginFrame(Size design, Color4 clear) override;
    void drawQuad(const Texture* texture, const Rect& sourcePixels, const Vec2 corners[4],
                  Color4 tint) override;
    void pushClip(const Rect& world) override;
    void popClip() override;
    void endFrame() override;

    /// Quads drawn in the last (or current) frame.
    size_t quadCount() const { return quads_; }
    /// Frames finished so far.
    size_t frameCount() const { return frames_; }
    /// Clip depth now (0 between balanced frames).
    size_t clipDepth() const { return clips_.size(); }
    /// Keeps the corners and tint of every quad of the frame when on (tests of placement).
    void setRecording(bool on) { recording_ = on; }
    struct Quad {
        const Texture* texture;
        Vec2 corners[4];
        Color4 tint;
    };
    const std::vector<Quad>& recorded() const { return recorded_; }

  private:
    size_t quads_ = 0;
    size_t frames_ = 0;
    bool recording_ = false;
    std::vector<Rect> clips_;
    std::vector<Quad> recorded_;
};

} // namespace eng
