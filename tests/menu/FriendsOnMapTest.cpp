// The player's and friends' pictures stacked on the map, fanned and folded; the level popup's
// ranked friends' rows, its own row and Connect with its overlay; and the rules behind them.
#include "MenuFixture.h"

#include "engine/io/MessageBox.h"
#include "menu/FriendsLayout.h"
#include "menu/MapScene.h"
#include "social/SocialCallbackManager.h"
#include "support/RecordingSocialServices.h"

namespace fl = friends_layout;

namespace {

MapScene* mapLayer() {
    // The map is the first child of its scene. Null comes back when no scene runs or when that
    // child is something else, so tests check the result before using it.
    eng::Scene* scene = eng::Director::instance().runningScene();
    return scene ? dynamic_cast<MapScene*>(scene->children().front().get()) : nullptr;
}

eng::Value firstStack(eng::Value state) {
    return state["stacks"].asArray().at(0);
}

SocialCallbackManager* social() {
    return SocialCallbackManager::sharedObject();
}

// The order matches the stack's entries, so position 0 belongs to the picture drawn on top. Each
// pair is an x and y offset.
std::vector<std::pair<float, float>> positionsOf(eng::Value stack) {
    std::vector<std::pair<float, float>> out;
    for (const eng::Value& p : stack["positions"].asArray())
        out.emplace_back(static_cast<float>(p.asArray()[0].asReal()),
                         static_cast<float>(p.asArray()[1].asReal()));
    return out;
}

// The coordinator is shared by the whole process, so each test gets recording services and an
// empty coordinator, and leaves nothing behind for the next one.
class FriendsOnMapTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        auto services = std::make_unique<RecordingSocialServices>();
        // The raw pointer is taken before the move, since ownership then passes to the coordinator
        // and the tests still need to read the recorded calls.
        services_ = services.get();
        social()->setServices(std::move(services));
        social()->forgetEverything();
    }
    void TearDown() override {
        // The scenes go first, while the coordinator and its services are still there for them.
        // Only then is the state forgotten and the services removed, after which services_ must
        // not be used.
        eng::Director::instance().reset();
        social()->forgetEverything();
        social()->setServices(nullptr);
        MenuFixture::TearDown();
    }

    /// A map of `levels` levels with the player and `list` known to the coordinator.
    MapScene* mapWith(int levels, const std::vector<FriendEntry>& list, int unlocked = 0) {
        // The level file, the unlocked level, the player and the scores are all in place before
        // the map is made, so it finds them when it builds its buttons and stacks.
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
        // Eight columns, 40 apart, repeat while y grows by 400 for each level. Level index 9 lies
        // at x = 200 + 40 * 1 = 240 and y = 300 + 3600 = 3900.
        for (int i = 0; i < levels; ++i)
            xml += "<dict><key>x</key><string>" + std::to_string(200 + 40 * (i % 8)) +
                   "</string><key>y</key><string>" + std::to_string(300 + 400 * i) + "</string></dict>";
        xml += "</array></plist>\n";
        EXPECT_TRUE(eng::FileUtils::writeFileAtomically((dir_ / "levels.plist").string(), xml));
        eng::Settings::instance().setInt("LUMORA_UNLOCKED_LEVEL_KEY", unlocked);
        const SocialUser me = player("me");
        social()->setFBUser(&me, FETCH_USER_DONE);
        social()->setFBHighscores(&list, FETCH_HIGHSCORES_DONE);
        run(MapScene::scene());
        tick(0.02); // the picture refresh runs 0.01 s after the map asks for it
        return mapLayer();
    }

    eng::Value state() {
        eng::Value out;
        mapLayer()->describeState(out);
        return out;
    }

    // Not owned: it points into the services held by the coordinator and is valid from SetUp until
    // TearDown replaces them.
    RecordingSocialServices* services_ = nullptr;
};

} // namespace

TEST_F(FriendsOnMapTest, ThreeFriendsAndThePlayerStackAtTheirLevelAndFanOnATap) {
    // The player is second in the list on purpose, so coming first in the stack must be the map's
    // doing. All four have score 5, which is also the index of their level button.
    MapScene* map = mapWith(
        40, {entry("f1", "Ana", 5), entry("me", "Mira", 5), entry("f2", "Bo", 5), entry("f3", "Cy", 5)});
    ASSERT_NE(map, nullptr);
    eng::Value s = state();
    ASSERT_EQ(s["stacks"].size(), 1u);
    eng::Value stack = s["stacks"].asArray()[0];
    EXPECT_EQ(stack["level"].asInt(), 5);
    std::vector<std::string> ids;
    for (const eng::Value& id : stack["entries"].asArray())
        ids.push_back(id.asString());
    EXPECT_EQ(ids, (std::vector<std::string>{"me", "f1", "f2", "f3"})) << "the player first";
    using P = std::vector<std::pair<float, float>>;
    // Folded, the pictures lie close behind each other, each shifted a little to the left and up
    // so that an edge stays visible.
    EXPECT_EQ(positionsOf(stack), (P{{0, 0}, {-15, 5}, {-20, 10}, {-25, 15}}));
    EXPECT_FALSE(s["meMarkerVisible"].asBool());
    // The stored unlocked level is 0 here, so the button at index 5 is enabled because of the
    // player's score of 5.
    EXPECT_TRUE(map->levelButtons[5]->isEnabled()) << "buttons up to the player's level are enabled";

    // Each stack is a child of the friends' layer with its level index as the tag. It stands 90 to
    // the left of the level's button at the same height.
    eng::Node* menu = map->friendsLayer->childByTag(5);
    ASSERT_NE(menu, nullptr);
    const eng::Vec2 button = map->levelButtons[5]->position();
    EXPECT_FLOAT_EQ(menu->position().x, button.x - 90);
    EXPECT_FLOAT_EQ(menu->position().y, button.y);
    // Later children are drawn over earlier ones, so the player must be the last child although it
    // is the first entry.
    EXPECT_EQ(menu->children().back().get(), map->levelPhotoItems[5][0].get())
        << "the player is drawn on top";

    // Tapping a friend opens the fan and tapping the player closes it: any picture of the stack
    // switches the whole stack.
    map->onUserPhotoSelected(map->levelPhotoItems[5][2].get());
    EXPECT_EQ(positionsOf(firstStack(state())), (P{{0, 0}, {-70, 0}, {-10, 60}, {-70, 60}}));
    EXPECT_TRUE(firstStack(state())["fanned"].asBool());
    map->onUserPhotoSelected(map->levelPhotoItems[5][0].get());
    EXPECT_EQ(positionsOf(firstStack(state())), (P{{0, 0}, {-15, 5}, {-20, 10}, {-25, 15}}));

    // The stack is folded at this point, so a tap that got through would move the second picture
    // to (-70, 0).
    map->popupShown = true;
    map->onUserPhotoSelected(map->levelPhotoItems[5][0].get());
    EXPECT_EQ(positionsOf(firstStack(state()))[1], (std::pair<float, float>{-15, 5}))
        << "no fanning behind a popup";
}

TEST_F(FriendsOnMapTest, ScoresAtTheEndOfTheMapAndBeyond) {
    // Five levels have indexes 0 to 4. A score of 5 is brought back to 4, while 6 and -1 drop out.
    // The other five friends share level 2, which makes a stack longer than the four places of the
    // fan.
    MapScene* map = mapWith(5, {entry("me", "Mira", 5), entry("f1", "Ana", 5), entry("f2", "Bo", 6),
                                entry("f3", "Cy", -1), entry("f4", "Di", 2), entry("f5", "Ed", 2),
                                entry("f6", "Fa", 2), entry("f7", "Gu", 2), entry("f8", "Ha", 2)});
    ASSERT_NE(map, nullptr);
    eng::Value s = state();
    ASSERT_EQ(s["stacks"].size(), 2u);
    eng::Value second = s["stacks"].asArray()[0];
    EXPECT_EQ(second["level"].asInt(), 2);
    EXPECT_EQ(positionsOf(second).back(), (std::pair<float, float>{-10, 0})) << "fifth picture and later";
    eng::Value last = s["stacks"].asArray()[1];
    EXPECT_EQ(last["level"].asInt(), 4) << "a score equal to the number of levels stands at the last level";
    EXPECT_EQ(last["entries"].size(), 2u) << "score 6 and -1 are not shown";
    // The player's score equals the number of levels, so there is no button left to lock.
    for (const auto& button : map->levelButtons)
        EXPECT_TRUE(button->isEnabled());

    // The fourth picture moves to its place in the fan, while the fifth keeps (-10, 0), the offset
    // it also has when folded.
    map->onUserPhotoSelected(map->levelPhotoItems[2][0].get());
    const auto fanned = positionsOf(firstStack(state()));
    EXPECT_EQ(fanned[3], (std::pair<float, float>{-70, 60}));
    EXPECT_EQ(fanned[4], (std::pair<float, float>{-10, 0})) << "only the second to fourth fan";
}

TEST_F(FriendsOnMapTest, PicturesThatArriveLaterFillTheirButtons) {
    // The second friend stands at the last level (score = number of levels): its picture comes too.
    MapScene* map = mapWith(10, {entry("me", "Mira", 1), entry("f1", "Ana", 1), entry("f2", "Bo", 10)});
    ASSERT_NE(map, nullptr);
    // The player takes place 0 at level 1, so the first friend is at place 1. The second friend's
    // score of 10 is brought back to index 9, where it stands alone at place 0.
    eng::MenuItem* first = map->levelPhotoItems[1][1].get();
    eng::MenuItem* last = map->levelPhotoItems[9][0].get();
    const size_t before = first->children().size();
    const size_t lastBefore = last->children().size();
    const std::string picture = std::string(LUMORA_SOURCE_DIR) + "/resources/about.png";
    social()->fbHighScoresAnswered(1, "", nullptr); // nothing: the list is kept
    // A changed copy is handed over as a fresh answer. Its indexes follow the friend list, not the
    // stacks: 1 and 2 are the two friends.
    std::vector<FriendEntry> withPicture = *social()->getFBHighscores();
    withPicture[1].photoPath = picture;
    withPicture[2].photoPath = picture;
    social()->setFBHighscores(&withPicture, FETCH_HIGHSCORES_DONE);
    map->updateScene();
    // The refresh runs 0.01 s after updateScene, so 0.02 s is enough for it to fire. A filled
    // picture shows as exactly one more child on its button.
    tick(0.02);
    EXPECT_EQ(first->children().size(), before + 1);
    EXPECT_EQ(last->children().size(), lastBefore + 1);
    EXPECT_EQ((*map->friendEntries)[1].photoPath, picture);
    map->updateScene();
    tick(0.02);
    EXPECT_EQ(first->children().size(), before + 1) << "a filled picture is not added twice";
}

TEST_F(FriendsOnMapTest, ALoginAnsweredInsideTheCallLeavesNoOverlay) {
    services_->session = false;
    // The answer arrives while the login call is still running, before onFBConnectPressed gets
    // control back. An overlay put up after that would have no later answer to take it down.
    services_->onLogin = [] { social()->fbSessionAnswered(8, "opened"); };
    // A best above zero is needed for the popup to offer the player's row with Connect.
    eng::Settings::instance().setInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_0", 100);
    run(MapScene::scene());
    MapScene* map = mapLayer();
    selectedLevel = 0;
    map->showLevelPopup();
    map->onFBConnectPressed(nullptr);
    EXPECT_EQ(services_->callsOf("login").size(), 1u);
    EXPECT_FALSE(state()["connecting"].asBool());
    EXPECT_EQ(map->popupScores.connectingLayer, nullptr);
    // The login did go through: the popup is now waiting for the records, without the overlay.
    EXPECT_TRUE(state()["scoreRowsLoading"].asBool());
}

TEST(FriendsLayout, RankingKeepsTheTopFourAndThePlayer) {
    // A negative score stands for a player without a record at this level. own is the index of the
    // player's record, and -1 means that none is the player's. Each result pairs the index in the
    // input with a rank counted from 0.
    auto ranked = [](std::vector<int> scores, int own) {
        std::vector<fl::RankEntry> entries;
        for (size_t i = 0; i < scores.size(); ++i)
            entries.push_back(
                {scores[i] < 0 ? std::nullopt : std::optional<int>(scores[i]), static_cast<int>(i) == own});
        std::vector<std::pair<int, int>> out; // (record, rank)
        for (const fl::RankRow& row : fl::rankRows(entries))
            out.emplace_back(row.record, row.rank);
        return out;
    };
    using R = std::vector<std::pair<int, int>>;
    // Seven records; the player (record 0) ranks sixth: the top four and the player.
    EXPECT_EQ(ranked({20, 70, 60, 50, 40, 30, 10}, 0), (R{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 5}}));
    // The player second: the top five.
    EXPECT_EQ(ranked({20, 70, 60, 50, 40, 30, 10}, 2), (R{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}}));
    // No record for the level (-1): left out; no player row: the top four alone.
    EXPECT_EQ(ranked({-1, 5, 9, 7, 3, 8}, 0), (R{{2, 0}, {5, 1}, {3, 2}, {1, 3}}));
    // Equal scores keep their order.
    EXPECT_EQ(ranked({5, 5, 5}, -1), (R{{0, 0}, {1, 1}, {2, 2}}));
    // Sorted, the records are 50, 40, 30, 20, 10 and the player's 1. The player takes the fifth
    // row though ranked sixth, and x follows the row, not the rank: 90 + 4 * 180 = 810.
    const auto rows =
        fl::rankRows({{10, false}, {20, false}, {30, false}, {40, false}, {50, false}, {1, true}});
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_FLOAT_EQ(rows[0].x, 90);
    EXPECT_FLOAT_EQ(rows[3].x, 630);
    EXPECT_FLOAT_EQ(rows[4].x, 810);
}

TEST(FriendsLayout, OutsideNamesAndScoresShowSomethingSensible) {
    struct Case {
        std::string name, shown;
    };
    // Nine characters fit; from ten on, the first eight are kept and dots added. The count is in
    // characters, not bytes: Zo with eight two-byte letters has ten characters in 18 bytes and
    // keeps six of those letters, so none is split. Control characters are dropped and outer
    // spaces trimmed, and a name with nothing left becomes a question mark.
    for (const Case& c :
         {Case{"Abcdefghijkl", "Abcdefgh..."}, Case{"Abcdefghi", "Abcdefghi"},
          Case{"Abcdefghij", "Abcdefgh..."}, Case{"", "?"}, Case{"\n\t", "?"},
          Case{"Zo\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB",
               "Zo\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB..."},
          Case{"Eve\nRm -rf", "EveRm -rf"}, Case{"Anna ", "Anna"}, Case{"  Anna Li ", "Anna Li"},
          Case{"   ", "?"}, Case{std::string(100000, 'x'), "xxxxxxxx..."}})
        EXPECT_EQ(fl::rowName(c.name), c.shown) << c.name.substr(0, 20);
    // A score that reads as a number keeps its text, leading zero included. Text that is no number
    // becomes 0, and one too large is held at the highest 32-bit value.
    for (const Case& c : {Case{"900", "900"}, Case{"0900", "0900"}, Case{"abc", "0"},
                          Case{"123456789012345", "2147483647"}, Case{"-5", "-5"}})
        EXPECT_EQ(fl::rowScore(c.name), c.shown) << c.name;
}

TEST_F(FriendsOnMapTest, LevelPopupRanksTheFriendsRecordsForTheLevel) {
    MapScene* map =
        mapWith(5, {entry("me", "Mira", 1), entry("f1", "Abcdefghijkl", 1), entry("f2", "Bo", 1)});
    ASSERT_NE(map, nullptr);
    // The scores are listed by level index: 300 is the best for the first level and 40 for the
    // second.
    const LeaderboardRecord mine = record("me", {"300", "40"});
    social()->setSIDUser(&mine, 2);
    // For level 0 the order is 500, then the two records of 300. For level 1 it is 90 and 40,
    // since f1 has only one score.
    std::vector<LeaderboardRecord> records = {record("me", {"300", "40"}), record("f1", {"500"}),
                                              record("f2", {"300", "90"})};
    records[1].lastName = "Abcdefghijkl";
    records[2].lastName = "Bo";
    social()->setSIDHighscores(&records, FETCH_HIGHSCORES_DONE);
    selectedLevel = 0;
    map->showLevelPopup();
    eng::Value s = state();
    ASSERT_EQ(s["scoreRows"].size(), 3u);
    auto row = [&](int i) { return s["scoreRows"].asArray()[i]; };
    EXPECT_EQ(row(0)["name"].asString(), "Abcdefgh...");
    // The text counts ranks from 1, while rankRows counts from 0.
    EXPECT_EQ(row(0)["rank"].asString(), "1");
    EXPECT_EQ(row(1)["name"].asString(), "me") << "300 ties: the earlier record first";
    EXPECT_TRUE(row(1)["own"].asBool());
    EXPECT_EQ(row(2)["score"].asString(), "300");
    ASSERT_NE(map->popupScores.highscoresView, nullptr);
    EXPECT_EQ(map->levelPopupLayer->childByTag(10), map->popupScores.highscoresView.get());
    EXPECT_FALSE(map->connectIndicator->isVisible());

    selectedLevel = 1; // f1 has no best for level 2: left out
    map->showHighscoresInLevelPopup();
    EXPECT_EQ(state()["scoreRows"].size(), 2u);

    // Closing must drop the view as well as the rows, or the next popup would start with those of
    // another level.
    map->onPopupLevelCloseAnimatedCompleted();
    EXPECT_EQ(map->popupScores.highscoresView, nullptr);
    EXPECT_EQ(state()["scoreRows"].size(), 0u);
    // selectedLevel is global and outlives the test, so it is put back for those that follow.
    selectedLevel = 0;
}

TEST(FriendsScoreList, ARecordWithoutANameTakesTheSocialNetworksName) {
    // Records made before the login sent the player's name have an empty last name.
    const std::vector<FriendEntry> entries = {entry("me", "Mira", 1), entry("f1", "Anna", 1),
                                              entry("f2", "Bo", 1)};
    // By score the order is 500, 300, 10. The blank name of f1 is replaced by Anna from the friend
    // list. The record "other" has no entry there and shows a question mark, not the name of Bo,
    // who has no record. The player's record has a name of its own, so Mira is not used.
    std::vector<LeaderboardRecord> records = {record("me", {"10"}), record("f1", {"500"}),
                                              record("other", {"300"})};
    records[1].lastName = " ";
    records[2].lastName = "";
    std::vector<std::string> names;
    for (const PlacedRow& row : rankedRowsForLevel(records, &entries, 0, "me"))
        names.push_back(row.text.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Anna", "?", "me"}))
        << "only the entry of the same player lends its name";
}

TEST_F(FriendsOnMapTest, WithoutRecordsThePopupSaysLoading) {
    MapScene* map = mapWith(5, {entry("me", "Mira", 1)});
    ASSERT_NE(map, nullptr);
    map->showLevelPopup();
    EXPECT_TRUE(state()["scoreRowsLoading"].asBool());
    // The area with tag 10 is there even without rows, because it carries the loading state.
    ASSERT_NE(map->levelPopupLayer->childByTag(10), nullptr);
}

TEST_F(FriendsOnMapTest, ConnectFromThePopupShowsTheOverlayUntilTheLoginAnswers) {
    services_->session = false;
    // Without a session the only score at hand is the one stored on the device. It fills the
    // single row, and the rank stays a question mark because there is nobody to compare with.
    eng::Settings::instance().setInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_0", 1200);
    run(MapScene::scene());
    MapScene* map = mapLayer();
    selectedLevel = 0;
    map->showLevelPopup();
    eng::Value s = state();
    ASSERT_EQ(s["scoreRows"].size(), 1u);
    eng::Value me = s["scoreRows"].asArray()[0];
    EXPECT_EQ(me["name"].asString(), "Me");
    EXPECT_EQ(me["rank"].asString(), "?");
    EXPECT_EQ(me["score"].asString(), "1200");
    EXPECT_FALSE(me["picture"].asBool()) << "the default figure stands in its picture slot";

    map->onFBConnectPressed(nullptr);
    EXPECT_EQ(services_->callsOf("login").size(), 1u);
    EXPECT_TRUE(state()["connecting"].asBool());
    ASSERT_NE(map->popupScores.connectingLayer, nullptr);
    EXPECT_EQ(map->popupScores.connectingLayer->parent(), map->levelPopupLayer.get());
    map->onFBConnectPressed(nullptr);
    // The count stays at 1, so a second press during the wait cannot start another login.
    EXPECT_EQ(services_->callsOf("login").size(), 1u) << "ignored while connecting";

    eng::MessageBoxRecorder boxes;
    // A refusal has to remove the overlay and tell the player why. It must also end the waiting
    // state, or the next press below would be ignored like the one before.
    social()->fbSessionAnswered(5, "denied");
    EXPECT_FALSE(state()["connecting"].asBool());
    EXPECT_EQ(map->popupScores.connectingLayer, nullptr);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].title, "Connect Facebook error!");

    map->onFBConnectPressed(nullptr);
    social()->fbSessionAnswered(8, "opened");
    // The four log lines mark the steps the map takes after a login, and all of them must be
    // reached.
    for (const char* step : {"01", "02", "03", "04"})
        EXPECT_TRUE(log_.contains(std::string("----------MAP LOGINED FB -----------") + step)) << step;
    EXPECT_TRUE(state()["scoreRowsLoading"].asBool());
    EXPECT_EQ(services_->callsOf("userDetails").size(), 1u);
    selectedLevel = 0;
}

TEST_F(FriendsOnMapTest, ABestOfZeroWithoutLoginShowsNoRowAndNoConnect) {
    services_->session = false;
    run(MapScene::scene());
    MapScene* map = mapLayer();
    selectedLevel = 0;
    map->showLevelPopup();
    // A best of 0 counts as never played, so the popup has no friends' area at all, and with it no
    // Connect.
    EXPECT_EQ(map->levelPopupLayer->childByTag(10), nullptr);
    EXPECT_EQ(state()["scoreRows"].size(), 0u);

    services_->network = false;
    eng::Settings::instance().setInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_0", 5);
    // The stored best is now above zero, so the player's row is built directly, without closing
    // and reopening the popup.
    map->showHighscoresOfMe();
    eng::MessageBoxRecorder boxes;
    map->onFBConnectPressed(nullptr);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].title, "Connection Error!");
    // The network is checked before the login: without it the player gets a message and the
    // service is never called.
    EXPECT_TRUE(services_->callsOf("login").empty());
}
