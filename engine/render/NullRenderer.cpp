// The counting renderer.
#include "engine/render/NullRenderer.h"

#include "engine/io/Log.h"

namespace eng {

// Counts quads, frames and clip depth in place of drawing. Per-frame results are cleared here and
// not in endFrame(), so they stay readable until the next frame begins.
void NullRenderer::beginFrame(Size, Color4) {
    quads_ = 0;
    recorded_.clear();
    if (!clips_.empty()) {
        log("NullRenderer: %zu clips left open by the previous frame", clips_.size());
        clips_.clear();
    }
}

void NullRenderer::drawQuad(const Texture* texture, const Rect&, const Vec2 corners[4], Color4 tint) {
    ++quads_;
    if (recording_)
        recorded_.push_back(Quad{texture, {corners[0], corners[1], corners[2], corners[3]}, tint});
}

void NullRenderer::pushClip(const Rect& world) {
    clips_.push_back(world);
}

void NullRenderer::popClip() {
    // An unmatched pop is ignored, since pop_back() on an empty vector is undefined.
    if (!clips_.empty()) clips_.pop_back();
}

void NullRenderer::endFrame() {
    ++frames_;
}

} // namespace eng
