// Launch, background and foreground of the game.
#include "app/GameApplication.h"

#include "app/SplashScene.h"
#include "common/GameGlobals.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "scenes/SceneFlow.h"

namespace {
// Sets the screen up at launch and halts or restarts the engine and music as the host hides and
// shows the game. Launch order matters: changeScene's argument builds the splash at once, and its
// init reads winSize, so the design resolution and `visibleOrgin` are set before it.
constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = 960.0f;
} // namespace

// Gives the height left over beyond the 640 by 960 design, in design units. A 1280 by 2272 frame
// has 2272 - 1920 = 352 spare pixels, times 640 / 1280, so y is 176.
eng::Vec2 GameApplication::visibleOriginFor(eng::Size frame) {
    const float width = frame.width;
    const float height = frame.height;
    // The width is a divisor below.
    if (width <= 0) return {};
    // A screen wider than the design pillar-boxes: the whole design area shows, nothing above it.
    const float extra = (height - width * kDesignHeight / kDesignWidth) * (kDesignWidth / width);
    return {0.0f, extra > 0 ? extra : 0.0f};
}

bool GameApplication::onLaunched() {
    auto& director = eng::Director::instance();
    const eng::Size frame = director.frameSize();
    eng::log("SCREEN SIZE: %f - %f", frame.width, frame.height);
    director.setDesignResolution(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FixedWidth);
    director.setContentScaleFactor(1.0f);
    visibleOrgin = visibleOriginFor(frame);
    director.setAnimationInterval(1.0 / 60);
    changeScene(makeSplashScene());
    return true;
}

void GameApplication::onEnteredBackground() {
    auto& director = eng::Director::instance();
    director.pause();
    director.stopAnimation();
    eng::Audio::instance().pauseBackgroundMusic();
}

void GameApplication::onWillEnterForeground() {
    auto& director = eng::Director::instance();
    director.resume();
    director.startAnimation();
    eng::Audio::instance().resumeBackgroundMusic();
}
