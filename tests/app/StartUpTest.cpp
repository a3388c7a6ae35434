// Start-up: launch settings and the visible-area offset, the loading scene's counting and its
// hand-over to the menu, the per-run values, and the trip to the background and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/GameApplication.h"
#include "app/SplashScene.h"
#include "common/GameGlobals.h"
#include "common/Progress.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "engine/render/NullRenderer.h"
#include "scenes/SceneFlow.h"
#include "support/GameEnvironment.h"

namespace {

using lumora_test::GameEnvironment;

eng::Director& director() {
    return eng::Director::instance();
}

// The splash layer of a running splash scene, or null.
SplashScene* runningSplash() {
    eng::Scene* scene = director().runningScene();
    if (!scene || scene->children().empty()) return nullptr;
    // The cast gives null for any other scene, so the loops below can use this function to notice
    // the hand-over.
    return dynamic_cast<SplashScene*>(scene->children().front().get());
}

// A running splash whose real image loads are forgotten, so the test delivers completions itself.
SplashScene* splashWithManualLoads() {
    director().runScene(SplashScene::scene());
    // The reset has to follow runScene(), which is what starts the loads; done earlier, it would
    // have nothing to forget. Completions arriving later would raise the count behind the test's
    // back.
    director().textureCache().reset();
    return runningSplash();
}

} // namespace

TEST(Launch, VisibleOriginFollowsTheScreenAspect) {
    struct Case {
        float width, height, expectedY;
    };
    // At 480 × 800 the scale is 480 / 640 = 0.75, so 800 pixels show 1066.667 units, 106.667 more
    // than the design height of 960. The tablet is wider than 2:3 and has no extra height, so its
    // offset is 0.
    const Case cases[] = {{640, 960, 0.0f}, {480, 800, 106.666664f}, {768, 1024, 0.0f}};
    for (const Case& c : cases) {
        GameEnvironment env;
        eng::LogCapture log;
        // The frame size must be known before run(), which logs it and works out the offset from
        // it.
        director().setFrameSize({c.width, c.height});
        GameApplication app;
        ASSERT_EQ(app.run(), 0);
        EXPECT_FLOAT_EQ(visibleOrgin.x, 0.0f);
        EXPECT_NEAR(visibleOrgin.y, c.expectedY, 1e-3) << c.width << "x" << c.height;
        // The middle is half the offset plus half of 960: 53.333 + 480 = 533.333 for the 480 × 800
        // screen.
        EXPECT_FLOAT_EQ(visibleCenterY(), c.expectedY / 2 + 480);
        EXPECT_FLOAT_EQ(director().winSize().width, 640.0f);
        EXPECT_DOUBLE_EQ(director().animationInterval(), 1.0 / 60);
        char screen[64];
        // %f prints six decimals, so the line searched for reads "480.000000 - 800.000000" at its
        // end.
        std::snprintf(screen, sizeof screen, "SCREEN SIZE: %f - %f", c.width, c.height);
        EXPECT_TRUE(log.contains(screen)) << screen;
        EXPECT_EQ(runningSceneName(), "SplashScene");
    }
}

TEST(Launch, RealLoadsReachTheMenuAfterThreeMoreSeconds) {
    GameEnvironment env;
    eng::LogCapture log;
    director().setFrameSize({640, 960});
    GameApplication app;
    ASSERT_EQ(app.run(), 0);
    EXPECT_TRUE(log.contains("WIN SIZE: 640.000000-960.000000"));

    // The loader works on its own thread; give it wall time, but count frames on the virtual clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop ends when all 40 loads are in, when the splash is gone or after a minute of real
    // time; the two assertions after it tell these apart.
    while (runningSplash() && runningSplash()->loadedCount() < 40 &&
           std::chrono::steady_clock::now() < deadline) {
        director().tick(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(runningSplash(), nullptr);
    ASSERT_EQ(runningSplash()->loadedCount(), 40);
    // Loading may take any number of frames, so the three seconds are measured from here and not
    // from the launch.
    const double loadedAt = director().clock();
    // The limit of ten virtual seconds makes a missing hand-over fail the test instead of hanging
    // it.
    while (runningSplash() && director().clock() < loadedAt + 10)
        director().tick(1.0 / 60);
    EXPECT_EQ(runningSceneName(), "MenuScene");
    for (const char* unshown : {"splash.png", "semi_trans_bg.png"})
        EXPECT_EQ(director().textureCache().find(unshown), nullptr)
            << unshown << ": never shown again, not kept";
    EXPECT_NE(director().textureCache().find("menu_bg.png"), nullptr);
    EXPECT_GT(director().clock() - loadedAt, 3.0);
    // The hand-over comes on a frame after the three seconds, so up to three frames, or 0.05 s,
    // are allowed on top.
    EXPECT_LT(director().clock() - loadedAt, 3.0 + 3.0 / 60);
}

TEST(Splash, WaitsForTheFortiethLoadThenHandsOverOnTheFirstFramePastThreeSeconds) {
    GameEnvironment env;
    SplashScene* splash = splashWithManualLoads();
    ASSERT_NE(splash, nullptr);
    // Drops whatever the start itself recorded, so that only the preloading is compared below.
    env.audio().clearCalls();

    // "splash.png" itself was loaded for the picture, so its request completed at once.
    while (splash->loadedCount() < 39)
        splash->timerCallback(nullptr);
    // Twenty seconds pass with 39 of 40 loads done, far beyond the three second wait, so time
    // alone must not cause the hand-over.
    for (int i = 0; i < 20; ++i)
        director().tick(1.0);
    EXPECT_EQ(runningSplash(), splash) << "handed over with a load missing";
    EXPECT_TRUE(env.audio().calls().empty());

    // The fortieth completion preloads the sounds within this very call, tunes first and effects
    // second; no frame is needed in between.
    splash->timerCallback(nullptr);
    std::vector<eng::AudioCall> expected;
    for (const char* tune : kPreloadedMusic)
        expected.push_back({"preloadBackgroundMusic", tune, 0});
    for (const char* effect : pSoundResources)
        expected.push_back({"preloadEffect", effect, 0});
    EXPECT_EQ(env.audio().calls(), expected);
    // The loops above compare the code with its own table, so the first tune is also checked by
    // name.
    EXPECT_EQ(std::string(kPreloadedMusic[0]), "menu_music.mp3");

    // 6 x 0.5 s is exactly 3 s: not yet past it.
    for (int i = 0; i < 6; ++i)
        director().tick(0.5);
    EXPECT_EQ(runningSceneName(), "SplashScene");
    // Half seconds add up without rounding in binary, so the clock stood at exactly 3 before and
    // is at 3.5 now. The splash pointer must not be used after this frame.
    director().tick(0.5);
    EXPECT_EQ(runningSceneName(), "MenuScene");
}

TEST(Splash, EveryStartResetsTheRunValuesAndCountsTheStart) {
    GameEnvironment env;
    // Only the sound switch is stored. The music switch stays missing, to test its default.
    eng::Settings::instance().setBool("LUMORA_SOUND_SETTING_KEY", false);
    eng::Settings::instance().flush();

    for (int start = 1; start <= 3; ++start) {
        // Every value is set to something other than what the start should leave, so a check
        // passes only if the start really assigned it.
        showHelp = true;
        ratingPlayCounter = 9;
        nextRatingCounter = 14;
        adsPlayCounter = 2;
        soundOn = true;
        musicOn = false;
        // Removes the splash of the previous round. The environment is made once outside the loop,
        // so the stored counter goes on from 1 to 3.
        director().reset();
        ASSERT_NE(splashWithManualLoads(), nullptr);

        EXPECT_FALSE(showHelp);
        EXPECT_EQ(ratingPlayCounter, 0);
        EXPECT_EQ(nextRatingCounter, 5);
        EXPECT_EQ(adsPlayCounter, 0);
        EXPECT_FALSE(soundOn) << "the stored switch wins";
        EXPECT_TRUE(musicOn) << "a missing switch reads as on";
        // The counter is on disk, not only in memory.
        eng::Settings::instance().reload();
        EXPECT_EQ(helpCounter(), start);
    }
}

TEST(Launch, BackgroundHoldsTheGameAndForegroundResumesIt) {
    GameEnvironment env;
    GameApplication app;
    ASSERT_EQ(app.run(), 0);
    // Sounds from the launch would otherwise come before the pause and resume expected below.
    env.audio().clearCalls();

    app.onEnteredBackground();
    EXPECT_TRUE(director().isPaused());
    EXPECT_FALSE(director().isAnimating());
    const double clock = director().clock();
    // A full second is offered to the paused director, and its clock must not move.
    director().tick(1.0);
    EXPECT_DOUBLE_EQ(director().clock(), clock) << "paused work must not advance";

    app.onWillEnterForeground();
    EXPECT_FALSE(director().isPaused());
    EXPECT_TRUE(director().isAnimating());
    const std::vector<eng::AudioCall> expected = {{"pauseBackgroundMusic", "", 0},
                                                  {"resumeBackgroundMusic", "", 0}};
    EXPECT_EQ(env.audio().calls(), expected);
}

TEST(SceneFlow, AFactoryThatYieldsNothingLeavesTheRunningScene) {
    GameEnvironment env;
    director().runScene(SplashScene::scene());
    eng::Scene* before = director().runningScene();
    EXPECT_FALSE(changeScene(nullptr));
    // Scene changes are given a frame to take effect, so the scene is compared only after one.
    director().tick(0.1);
    EXPECT_EQ(director().runningScene(), before);

    // An ordinary change afterwards shows that the refused one did not block the flow.
    goToMapScene();
    director().tick(0.1);
    EXPECT_EQ(runningSceneName(), "MapScene");
}

TEST(SceneFlow, NextAfterTheLastLevelGoesToTheMapOnePastIt) {
    GameEnvironment env;
    const int levels = numberOfLevels();
    // Two levels are the least that lets level 0 lead on to level 1.
    ASSERT_GT(levels, 1) << "levels.plist lists the map's levels";
    director().runScene(SplashScene::scene());

    selectedLevel = 0;
    goToNextLevel();
    director().tick(0.1);
    EXPECT_EQ(selectedLevel, 1);
    EXPECT_EQ(runningSceneName(), "GameScene");

    // From the last level the selection still moves on by one: with 30 levels, 29 becomes 30. That
    // index has no level behind it, so the map opens instead of a game.
    selectedLevel = levels - 1;
    goToNextLevel();
    director().tick(0.1);
    EXPECT_EQ(selectedLevel, levels);
    EXPECT_EQ(runningSceneName(), "MapScene");
}

namespace {

// Records the pictures handed to it ahead of a draw.
class UploadRecorder : public eng::NullRenderer {
  public:
    // Nothing is drawn or copied; the name is enough to tell which pictures were handed over.
    void upload(const eng::Texture& texture) override { uploaded.push_back(texture.name()); }
    std::vector<std::string> uploaded;
};

} // namespace

TEST(PicturesAhead, AWindowHoldsFullColourOnesInItsRendererAndPaletteOnesAsTheyAre) {
    GameEnvironment env;
    UploadRecorder renderer;
    // The director is given the address of a local object, so it has to be taken out again before
    // the test ends.
    director().setRenderer(&renderer);
    auto& textures = director().textureCache();
    const auto deliverAll = [&] {
        // The ticks let finished loads be delivered while the short sleep gives the loader real
        // time. After 2000 rounds it gives up without failing, so a picture that never arrived
        // shows only in the checks that follow.
        for (int i = 0; i < 2000 && textures.pendingCount() > 0; ++i) {
            director().tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    // Headless (no parking): the pictures wait as pixels, as they always did.
    preparePictures({"game_popup.png"});
    deliverAll();
    EXPECT_TRUE(renderer.uploaded.empty());
    // Removed so that the next request loads it again; a picture already in the cache would not
    // show what parking does.
    textures.remove("game_popup.png");

    textures.setParking(true);
    preparePictures({"game_popup.png", "world01_01.png"}); // full colour, palette
    preloadMapPicturesAsync();
    deliverAll();
    EXPECT_NE(std::ranges::find(renderer.uploaded, "game_popup.png"), renderer.uploaded.end());
    EXPECT_NE(std::ranges::find(renderer.uploaded, "map_popup_level_bg.png"), renderer.uploaded.end());
    EXPECT_EQ(std::ranges::find(renderer.uploaded, "world01_01.png"), renderer.uploaded.end())
        << "a byte a pixel costs less than the window's copy";
    // Parking and the renderer belong to shared objects and are put back for later tests. The
    // checks above are all EXPECTs, which do not return early, so a failed one cannot skip this.
    textures.setParking(false);
    director().setRenderer(nullptr);
}
