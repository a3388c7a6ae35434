// A clean coordinator for tests: outside services that record every request and answer as told,
// a settings file and a level map of the test's own, and level files with known thresholds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/io/MessageBox.h"
#include "engine/io/Settings.h"
#include "social/SocialCallbackManager.h"
#include "support/RecordingSocialServices.h"

class CoordinatorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep test programs that run side by side out of each
        // other's directories; remove_all clears what an aborted run may have left under the same
        // name.
        dir_ = std::filesystem::temp_directory_path() /
               ("lumora-coordinator-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::Settings::instance().setFile((dir_ / "settings.plist").string());
        eng::FileUtils::instance().setSearchPaths({dir_.string()});
        // Forty entries set the upper bound for a plausible social score: the reset test sends 41
        // to go just beyond it.
        writeLevelMap(40);
        auto services = std::make_unique<RecordingSocialServices>();
        // Taken before the move, because the unique_ptr is empty afterwards. The pointer is only
        // borrowed.
        services_ = services.get();
        social()->setServices(std::move(services));
        // The coordinator is a singleton that outlives the test, so what an earlier test left in
        // it has to go.
        social()->forgetEverything();
        social()->setActiveScene(nullptr, SCENE_NONE);
    }

    void TearDown() override {
        social()->setActiveScene(nullptr, SCENE_NONE);
        social()->forgetEverything();
        social()->setServices(nullptr);
        eng::Settings::instance().waitForFlush(); // the writer may still be writing into dir_
        std::filesystem::remove_all(dir_);
    }

    static SocialCallbackManager* social() { return SocialCallbackManager::sharedObject(); }

    /// A "levels.plist" of `levels` entries.
    void writeLevelMap(int levels) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
        for (int i = 0; i < levels; ++i)
            xml += "<dict><key>x</key><string>" + std::to_string(150 + 8 * i) +
                   "</string><key>y</key><string>" + std::to_string(300 + 400 * i) + "</string></dict>";
        xml += "</array></plist>\n";
        write("levels.plist", xml);
    }

    /// "level_<index + 1>.plist" with only its thresholds.
    void writeThresholds(int levelIndex, int star1, int star2, int star3) {
        // The index counts from zero and the file name from one: index 0 writes level_1.plist.
        // Thresholds are written partly as strings and partly as an integer, so the reader meets
        // both forms.
        write("level_" + std::to_string(levelIndex + 1) + ".plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
              "version=\"1.0\"><dict><key>setting</key><dict>"
              "<key>star1</key><string>" +
                  std::to_string(star1) + "</string><key>star2</key><integer>" + std::to_string(star2) +
                  "</integer><key>star3</key><string>" + std::to_string(star3) +
                  "</string></dict></dict></plist>\n");
    }

    void write(const std::string& name, const std::string& text) {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(eng::FileUtils::writeFileAtomically((dir_ / name).string(), text));
    }

    /// Stored progress: the unlocked level and the bests of the first levels.
    void storeProgress(int unlocked, const std::vector<int>& bests) {
        auto& store = eng::Settings::instance();
        store.setInt("LUMORA_UNLOCKED_LEVEL_KEY", unlocked);
        // Only levels listed in bests are written. An empty list changes the unlocked level alone
        // and leaves stored bests as they are.
        for (size_t i = 0; i < bests.size(); ++i) {
            store.setInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_" + std::to_string(i), bests[i]);
            // One star for any best above zero, whatever the level's thresholds say: bests {10, 0}
            // store stars 1 and 0.
            store.setInt("LUMORA_LEVEL_STAR_PREFIX_" + std::to_string(i), bests[i] > 0 ? 1 : 0);
        }
        store.flush();
    }

    RecordingSocialServices* services_ = nullptr;
    eng::LogCapture log_;
    eng::MessageBoxRecorder boxes_;
    std::filesystem::path dir_;
};
