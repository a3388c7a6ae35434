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

/// Records every request; queries and leaderboard calls answer with the fields below.
class RecordingSocialServices : public SocialServices {
  public:
    bool network = true;
    bool session = true;
    bool acceptPlayerRequests = true;
    std::vector<std::string> calls; // one line per request, e.g. "getPlayer 7"
    /// Called inside requestPicture, as a stored picture answers at once.
    std::function<void(const std::string& id, bool avatar)> onPicture;

    bool networkReady(const std::string&) override { return network; }
    bool sessionActive() override { return session; }
    void login() override { calls.push_back("login"); }
    void logout() override { calls.push_back("logout"); }
    void requestUserDetails() override { calls.push_back("userDetails"); }
    void requestHighScores() override { calls.push_back("highScores"); }
    void requestPicture(const std::string& id, bool avatar, int width, int height) override {
        calls.push_back(std::string(avatar ? "avatar " : "picture ") + id + " " + std::to_string(width) +
                        "x" + std::to_string(height));
        if (onPicture) onPicture(id, avatar);
    }
    void postScore(int score) override { calls.push_back("postScore " + std::to_string(score)); }
    void postOnWall(const std::string& title, const std::string& caption, const std::string& description,
                    const std::string& message, const std::string& pictureUrl,
                    const std::string& linkUrl) override {
        calls.push_back("wall " + title + "|" + caption + "|" + description + "|" + message + "|" +
                        pictureUrl + "|" + linkUrl);
    }
    void sendRequest(int type, const std::string& message) override {
        calls.push_back("request " + std::to_string(type) + " " + message);
    }
    void openPage(const std::string& pageId) override { calls.push_back("page " + pageId); }
    bool leaderboardLogin(const SocialUser& user) override {
        calls.push_back("leaderboardLogin " + user.profileId);
        return true;
    }
    bool getPlayer(const std::string& userName) override {
        calls.push_back("getPlayer " + userName);
        return acceptPlayerRequests;
    }
    bool editPlayer(const std::string& userName, const std::string& fields) override {
        calls.push_back("editPlayer " + userName + " " + fields);
        return acceptPlayerRequests;
    }
    /// The calls starting with `prefix`.
    std::vector<std::string> callsOf(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

// Small records for the tests.
inline SocialUser player(const std::string& id = "me", int score = 0) {
    SocialUser u;
    u.profileId = id;
    u.fullName = "Mira Velm";
    u.score = score;
    return u;
}
inline FriendEntry entry(const std::string& id, const std::string& name, int score) {
    FriendEntry f;
    f.id = id;
    f.name = name;
    f.score = score;
    return f;
}
inline LeaderboardRecord record(const std::string& userName, std::vector<std::string> bests) {
    LeaderboardRecord r;
    r.userName = userName;
    r.lastName = userName;
    r.levelBests = std::move(bests);
    return r;
}

class CoordinatorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("lumora-coordinator-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::Settings::instance().setFile((dir_ / "settings.plist").string());
        eng::FileUtils::instance().setSearchPaths({dir_.string()});
        writeLevelMap(40);
        auto services = std::make_unique<RecordingSocialServices>();
        services_ = services.get();
        social()->setServices(std::move(services));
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
        write("level_" + std::to_string(levelIndex + 1) + ".plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
              "version=\"1.0\"><dict><key>setting</key><dict>"
              "<key>star1</key><string>" +
                  std::to_string(star1) + "</string><key>star2</key><integer>" + std::to_string(star2) +
                  "</integer><key>star3</key><string>" + std::to_string(star3) +
                  "</string></dict></dict></plist>\n");
    }

    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(eng::FileUtils::writeFileAtomically((dir_ / name).string(), text));
    }

    /// Stored progress: the unlocked level and the bests of the first levels.
    void storeProgress(int unlocked, const std::vector<int>& bests) {
        auto& store = eng::Settings::instance();
        store.setInt("LUMORA_UNLOCKED_LEVEL_KEY", unlocked);
        for (size_t i = 0; i < bests.size(); ++i) {
            store.setInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_" + std::to_string(i), bests[i]);
            store.setInt("LUMORA_LEVEL_STAR_PREFIX_" + std::to_string(i), bests[i] > 0 ? 1 : 0);
        }
        store.flush();
    }

    RecordingSocialServices* services_ = nullptr;
    eng::LogCapture log_;
    eng::MessageBoxRecorder boxes_;
    std::filesystem::path dir_;
};
