// The social flow through real parts: the real lumora-server on a loopback port holds the
// friends' leaderboard records; a scripted host social manager in the in-process host registry
// answers as a social network with three friends; the facade, the native answers, the
// leaderboard client, the coordinator and the real scenes do the rest. The player logs in on the
// menu, progress is merged, the map shows the four pictures stacked (folded, then fanned), the
// level popup ranks the server's records, a won level's new best reaches the server's record.
// Screenshots of each stage are written to <build>/social_e2e/ (look at them after a change).
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <thread>

#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "common/Progress.h"
#include "desktop/GameDriver.h"
#include "engine/core/Director.h"
#include "engine/core/SpriteFrame.h"
#include "engine/host/NativeBridge.h"
#include "engine/io/Image.h"
#include "engine/io/Settings.h"
#include "menu/MapScene.h"
#include "menu/MenuScene.h"
#include "scenes/SceneFlow.h"
#include "server/cases/ServerHarness.h"
#include "social/ChorusHostContract.h"
#include "social/ChorusManagerAnswers.h"
#include "social/SocialCallbackManager.h"
#include "support/GameEnvironment.h"

namespace {

using eng::NativeArg;

/// The host social manager of a network where the player (id 100) has three friends. Answers
/// are queued and delivered by `pump`, on the main thread, as a real host delivers them.
class ScriptedSocialNetwork {
  public:
    bool session = false;
    std::vector<double> postedScores;
    std::vector<std::string> wallPosts;

    void registerIn(eng::HostRegistry& registry) {
        auto method = [&](const chorus_host::Method& m, eng::HostMethod fn) {
            registry.registerMethod(chorus_host::kClassPath, m.name, m.signature, std::move(fn));
        };
        method(chorus_host::kIsFacebookSessionActive, [this](const auto&) { return NativeArg(session); });
        method(chorus_host::kAndroidNetworkStatus, [](const auto&) { return NativeArg(true); });
        method(chorus_host::kLoginFacebook, [this](const std::vector<NativeArg>& a) {
            const int64_t handle = a[0].asLong();
            later([this, handle] {
                session = true;
                chorus_answers::nativeFBSessionCallback(handle, chorus_host::SESSION_OPENED, "opened", "100");
            });
            return NativeArg();
        });
        method(chorus_host::kGetUserDetails, [this](const std::vector<NativeArg>& a) {
            const int64_t handle = a[0].asLong();
            later([handle] {
                chorus_answers::nativeFBUserDetailsCallback(handle, chorus_host::USER_DETAILS_SUCCESS, "",
                                                            "user_id;100;first_name;Mira;last_name;Velm;"
                                                            "username;mira.velm;email;mira@example.org");
            });
            return NativeArg();
        });
        method(chorus_host::kGetHighScores, [this](const std::vector<NativeArg>& a) {
            const int64_t handle = a[0].asLong();
            // Social scores are unlocked levels: the player's is behind the device (1 < 2).
            later([handle] {
                chorus_answers::nativeFBHighScoreCallback(
                    handle, 1, "",
                    "user_id;100;name;Mira Velm;score;1;installed;1;user_id;101;name;Ana Lindqvist;score;2;"
                    "user_id;102;name;Bo;score;2;user_id;103;name;Cyprian Wojtaszek;score;2");
            });
            return NativeArg();
        });
        method(chorus_host::kPostScore, [this](const std::vector<NativeArg>& a) {
            postedScores.push_back(a[1].asDouble());
            return NativeArg();
        });
        method(chorus_host::kPostMessageOnWall, [this](const std::vector<NativeArg>& a) {
            wallPosts.push_back(a[4].asString());
            return NativeArg();
        });
        method(chorus_host::kSetIncomingRequestCallback, [](const auto&) { return NativeArg(); });
        method(chorus_host::kCheckAnyIncomingRequest, [](const auto&) { return NativeArg(); });
    }

    /// Delivers every queued answer (answers may queue further ones).
    void pump() {
        while (!queue_.empty()) {
            auto answer = std::move(queue_.front());
            queue_.pop_front();
            answer();
        }
    }

  private:
    void later(std::function<void()> answer) { queue_.push_back(std::move(answer)); }
    std::deque<std::function<void()>> queue_;
};

/// A square JPEG of one colour with a light border, of the size the facade asks for, stored
/// where the facade caches profile pictures.
void cachePicture(const std::string& directory, const std::string& name, int side, uint32_t rgba) {
    eng::Image picture(side, side, 0xF4F4F4FFu);
    for (int y = 4; y < side - 4; ++y)
        for (int x = 4; x < side - 4; ++x)
            picture.setPixel(x, y, rgba);
    ASSERT_TRUE(picture.saveJpeg(directory + "/" + name));
}

class SocialFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& director = eng::Director::instance();
        director.setFrameSize(eng::Size(640, 960));
        director.setDesignResolution(640, 960, eng::ResolutionPolicy::FixedWidth);
        for (const char* atlas : kSpriteSheets)
            eng::SpriteFrameCache::instance().loadAtlas(atlas);
        network_.registerIn(eng::HostRegistry::instance());
        shots_ = std::string(LUMORA_BINARY_DIR) + "/social_e2e";
        std::filesystem::create_directories(shots_);
    }

    /// Ticks 1/60 s frames, delivering the host's answers, until `done`; the server answers in
    /// real time, so each frame also waits a little (at most about 30 s in all).
    bool runUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 3000; ++frame) {
            network_.pump();
            if (done()) return true;
            eng::Director::instance().tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    void ticks(int frames) {
        for (int i = 0; i < frames; ++i) {
            network_.pump();
            eng::Director::instance().tick(1.0 / 60);
        }
    }
    void tapAt(eng::Vec2 design) {
        driver_.touch(desktop::ScriptTarget::TouchPhase::Began, design.x, design.y);
        driver_.touch(desktop::ScriptTarget::TouchPhase::Ended, design.x, design.y);
    }
    void shot(const std::string& name) {
        EXPECT_TRUE(driver_.screenshot(shots_ + "/" + name + ".png")) << name;
    }
    eng::Value state() {
        eng::Value out;
        eng::Scene* scene = eng::Director::instance().runningScene();
        for (const auto& child : scene->children())
            child->describeState(out);
        return out;
    }
    template <class T> T* running() {
        eng::Scene* scene = eng::Director::instance().runningScene();
        return scene && !scene->children().empty() ? dynamic_cast<T*>(scene->children().front().get())
                                                   : nullptr;
    }

    lumora_test::GameEnvironment environment_;
    ScriptedSocialNetwork network_;
    desktop::GameDriver driver_;
    std::string shots_;
};

} // namespace

TEST_F(SocialFlow, LoginMergeStacksRankedRowsAndANewBestOnTheServer) {
    const lumora::test::TestStore store;
    const lumora::test::ServerProcess server(store);
    ASSERT_NE(server.port(), 0);
    // The friends' records: bests of levels 1 and 2.
    server.call("createPlayer", "username=101&last_name=Ana Lindqvist&unlocked_items=900,40");
    server.call("createPlayer", "username=102&last_name=Bo&unlocked_items=200");
    server.call("createPlayer", "username=103&last_name=Cyprian Wojtaszek&unlocked_items=700,10");
    ::setenv("LUMORA_SCOREOID_URL", server.url("").c_str(), 1);

    // The device: levels 1 and 2 completed with bests 500 and 300.
    auto& store_ = eng::Settings::instance();
    store_.setInt("LUMORA_UNLOCKED_LEVEL_KEY", 2);
    store_.setInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_0", 500);
    store_.setInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_1", 300);
    store_.flush();
    const std::string cache = environment_.scratch().path();
    const uint32_t colours[] = {0x8040C0FFu, 0x3080E0FFu, 0x40C060FFu, 0xD04070FFu};
    cachePicture(cache, "100_58_58.jpg", 58, colours[0]);
    for (int i = 0; i < 4; ++i)
        cachePicture(cache, std::to_string(100 + i) + "_48_48.jpg", 48, colours[i]);

    SocialCallbackManager* social = SocialCallbackManager::sharedObject();
    social->setServices(nullptr); // the live facade and leaderboard client
    social->forgetEverything();

    // Before the login: level 1's popup shows only the player's own row, the default figure in
    // its picture slot, and Connect.
    eng::Director::instance().runScene(MapScene::scene());
    ticks(2);
    MapScene* guestMap = running<MapScene>();
    ASSERT_NE(guestMap, nullptr);
    guestMap->onLevelAnimatedCompleted(guestMap->levelButtons[0].get());
    ticks(2);
    eng::Value guest = state();
    ASSERT_EQ(guest["scoreRows"].size(), 1u);
    EXPECT_EQ(eng::Value(guest["scoreRows"].asArray()[0])["name"].asString(), "Me");
    shot("0_map_popup_own_row");

    goToMenuScene();
    ticks(2);
    tapAt(eng::Vec2(175, 200)); // Connect
    ASSERT_TRUE(runUntil([&] { return social->getSIDHighscoresStatus() == FETCH_HIGHSCORES_DONE; }))
        << "login, details, score list, leaderboard login and the friends' records";
    ticks(6);
    eng::Value menu = state();
    EXPECT_EQ(menu["playerName"].asString(), "Mira Velm");
    EXPECT_TRUE(menu["playerPicture"].asBool());
    EXPECT_EQ(network_.postedScores, std::vector<double>{2.0}) << "the device's level was ahead";
    EXPECT_EQ(social->getSIDHighscores()->size(), 4u);
    shot("1_menu_logged_in");

    goToMapScene();
    ticks(3);
    MapScene* map = running<MapScene>();
    ASSERT_NE(map, nullptr);
    eng::Value mapState = state();
    ASSERT_EQ(mapState["stacks"].size(), 1u);
    eng::Value stack = mapState["stacks"].asArray()[0];
    EXPECT_EQ(stack["level"].asInt(), 2);
    std::vector<std::string> ids;
    for (const eng::Value& id : stack["entries"].asArray())
        ids.push_back(id.asString());
    EXPECT_EQ(ids, (std::vector<std::string>{"100", "101", "102", "103"}));
    shot("2_map_stack_folded");

    const eng::MenuItem* top = map->levelPhotoItems[2][0].get();
    tapAt(top->convertToWorldSpace(eng::Vec2(top->contentSize().width / 2, top->contentSize().height / 2)));
    ticks(2);
    eng::Value fanned = state()["stacks"].asArray()[0];
    EXPECT_TRUE(fanned["fanned"].asBool());
    shot("3_map_stack_fanned");

    const eng::MenuItem* level1 = map->levelButtons[0].get();
    tapAt(level1->convertToWorldSpace(
        eng::Vec2(level1->contentSize().width / 2, level1->contentSize().height / 2)));
    ticks(20);
    ASSERT_TRUE(map->popupShown);
    eng::Value popup = state();
    std::vector<std::string> rows;
    for (const eng::Value& row : popup["scoreRows"].asArray())
        rows.push_back(eng::Value(row).find("name")->asString() + " " +
                       eng::Value(row).find("score")->asString());
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Ana Lind... 900", "Cyprian ... 700", "Mira Velm 500", "Bo 200"}))
        << "ranked from the server's records; the player's own row is the device's best, merged up";
    shot("4_map_level_popup_rows");

    ASSERT_TRUE(goToGameScene());
    ticks(3);
    GameScene* game = running<GameScene>();
    ASSERT_NE(game, nullptr);
    ticks(240); // the target popup and the board's arrival
    game->shown.score = 1600;
    game->shown.state = GameState::Won;
    game->showLevelCompletedPopup();
    ticks(150); // stars, the badge and the share button
    eng::Value won = state();
    ASSERT_GE(won["scoreRows"].size(), 1u);
    eng::Value first = won["scoreRows"].asArray()[0];
    EXPECT_EQ(first["name"].asString(), "Mira Velm");
    EXPECT_EQ(first["score"].asString(), "1600");
    shot("5_level_completed_rows");

    ASSERT_TRUE(runUntil([&] {
        const auto answer = server.call("getPlayer", "username=100");
        return lumora::test::playerField(answer, 0, "unlocked_items").rfind("1600,", 0) == 0;
    })) << "the server's record holds the new best";
    const auto record = server.call("getPlayer", "username=100");
    EXPECT_EQ(lumora::test::playerField(record, 0, "unlocked_items"), "1600,300");
    ::unsetenv("LUMORA_SCOREOID_URL");
}
