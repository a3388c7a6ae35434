// A clean engine for menu and map tests: 640×960 screen, recording audio, a settings file of the
// test's own, the bundled resources, and helpers to tick and to touch in design units.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/GameGlobals.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"

class MenuFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& director = eng::Director::instance();
        director.reset();
        director.setFrameSize(eng::Size(640, 960));
        director.setDesignResolution(640, 960, eng::ResolutionPolicy::FixedWidth);
        visibleOrgin = eng::Vec2(0, 0);
        dir_ = std::filesystem::temp_directory_path() /
               ("lumora-menu-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::Settings::instance().setFile((dir_ / "settings.plist").string());
        writeLevelMap();
        eng::FileUtils::instance().setSearchPaths(
            {dir_.string(), std::string(LUMORA_SOURCE_DIR) + "/resources"});
        auto audio = std::make_unique<eng::NullAudio>();
        audio_ = audio.get();
        eng::Audio::instance().setBackend(std::move(audio));
        soundOn = true;
        musicOn = true;
        selectedLevel = 0;
    }

    void TearDown() override {
        eng::Director::instance().reset();
        eng::Settings::instance().waitForFlush(); // the writer may still be writing into dir_
        std::filesystem::remove_all(dir_);
    }

    /// A five-level "levels.plist" of the test's own, found before the bundled one.
    void writeLevelMap() {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
        for (int i = 0; i < kLevels; ++i)
            xml += "<dict><key>x</key><string>" + std::to_string(150 + 80 * i) +
                   "</string><key>y</key><string>" + std::to_string(300 + 400 * i) + "</string></dict>";
        xml += "</array></plist>\n";
        ASSERT_TRUE(eng::FileUtils::writeFileAtomically((dir_ / "levels.plist").string(), xml));
    }
    static constexpr int kLevels = 5;

    /// Runs `scene` as the running scene and lets it enter.
    void run(eng::Ptr<eng::Scene> scene) {
        ASSERT_TRUE(scene);
        eng::Director::instance().runScene(scene);
        tick(0);
    }

    void tick(double dt) { eng::Director::instance().tick(dt); }
    void ticks(int frames, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i)
            tick(dt);
    }

    /// A touch in design units (origin bottom left) on the 640×960 screen.
    void touch(eng::TouchPhase phase, float x, float y) {
        eng::Director::instance().handleTouches(phase, {0}, {eng::Vec2(x, 960 - y)});
    }
    void tap(float x, float y) {
        touch(eng::TouchPhase::Began, x, y);
        touch(eng::TouchPhase::Ended, x, y);
    }

    eng::NullAudio* audio_ = nullptr;
    eng::LogCapture log_;
    std::filesystem::path dir_;
};
