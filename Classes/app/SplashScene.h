// The loading scene: registers the sprite sheets, loads the images in the background, preloads
// the tunes and effects, resets the per-run values, then hands over to the menu.
#pragma once

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

#include <string>
#include <vector>

namespace eng {
class Texture;
}

class SplashScene : public eng::Layer {
  public:
    /// A new engine scene holding one splash layer, or null when its set-up fails.
    static eng::Ptr<eng::Scene> scene();
    static eng::Ptr<SplashScene> create();

    bool init() override;
    /// Registers the three sprite sheets and starts the image loads.
    void loadResource();
    /// One image finished loading; the last one starts the sound preload and the hand-over clock.
    void timerCallback(eng::Texture* texture);
    /// Preloads the four tunes and the effects.
    void loadSoundResources();
    /// The hand-over clock: the menu replaces the splash once more than 3 s have passed.
    void update(float dt) override;

    /// Images finished so far / images to load (tests and tools).
    int loadedCount() const { return loadedCount_; }
    int imagesToLoad() const { return imagesToLoad_; }
    float elapsedSinceLastLoad() const { return elapsed_; }

    /// Seconds the splash stays after the last preload.
    static constexpr float kHandOverDelay = 3.0f;

  private:
    /// A map tile that the map's first frame will not show.
    bool isTileShownLater(const std::string& picture);

    eng::Ptr<eng::Sprite> splashSprite_;
    int loadedCount_ = 0;
    // The map tiles the map will show in its first frame (the others wait on disk, in a window).
    std::vector<std::string> tilesShownFirst_;
    bool tilesShownFirstKnown_ = false;
    int imagesToLoad_ = 0;
    float elapsed_ = 0;
    double handOverStart_ = 0;
};

/// The loading scene (first scene of a start).
eng::Ptr<eng::Scene> makeSplashScene();
