// The script's hands on the running game: touches and the back key fed to the director as the
// host would feed them, offscreen screenshots of the current frame and the JSON state dump.
#pragma once

#include "desktop/Script.h"
#include "engine/core/Geometry.h"
#include "engine/io/Value.h"

#include <memory>

namespace eng {
class Node;
class SdlRenderer;
} // namespace eng

namespace desktop {

/// A design-space point (origin bottom left) as host pixels (y down) for a frame of
/// `framePixels` drawn at `scale` pixels per design unit, its bottom-left pixel showing the
/// design point `visibleOrigin` (left of 0 on a pillar-boxed frame).
eng::Vec2 designToFramePixels(eng::Vec2 design, eng::Size framePixels, float scale,
                              eng::Vec2 visibleOrigin = eng::Vec2());

/// The state of a scene for the driver: "scene", "clock", "visibleOrigin", then whatever the
/// scene and each of its children add through describeState (later entries win on a clash).
eng::Value describeScene(const eng::Node* scene, double clock, eng::Vec2 visibleOrigin);

class GameDriver : public ScriptTarget {
  public:
    GameDriver();
    ~GameDriver() override;

    void touch(TouchPhase phase, float x, float y) override;
    void backKey() override;
    /// Renders the running scene at the design size (640 × design height) into a PNG.
    bool screenshot(const std::string& path) override;
    bool writeState(const std::string& path) override;

  private:
    std::unique_ptr<eng::SdlRenderer> shotRenderer_;
    int shotWidth_ = 0;
    int shotHeight_ = 0;
};

} // namespace desktop
