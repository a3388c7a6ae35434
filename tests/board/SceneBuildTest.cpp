// The level scene built the way the game builds it: from a level file, through every step, up
// to the start of play, and its state as the scripted driver dumps it.
#include "BoardFixture.h"

#include <filesystem>
#include <fstream>

#include "engine/io/FileUtils.h"

namespace boardtest {
namespace {

// Builds a real GameScene from a level file and checks the state it starts in and the state it
// dumps. SetUp puts a temporary directory on the engine's search path, open() writes the level
// there and names it through the global selectedLevel, and GameScene::scene() takes no argument,
// so both have to be in place before it is called. The scene member keeps the built tree alive
// while a test uses the raw GameScene pointer that open() returns.
class SceneBuildTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        dir = std::filesystem::temp_directory_path() / "lumora_board_scene_test";
        std::filesystem::create_directories(dir);
        eng::FileUtils::instance().addSearchPath(dir.string(), true);
    }

    /// Writes the level file of zero-based index `levelIndex` and builds its scene.
    GameScene* open(int levelIndex, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the scene reads it.
        std::ofstream(dir / GameScene::levelFileName(levelIndex)) << text;
        selectedLevel = levelIndex;
        scene = GameScene::scene();
        if (!scene) return nullptr;
        eng::Director::instance().runScene(scene);
        // The cast gives null if the first child is not a GameScene, which is why the tests assert
        // on the result before using it.
        return dynamic_cast<GameScene*>(scene->children().front().get());
    }

    std::filesystem::path dir;
    eng::Ptr<eng::Scene> scene;
};

TEST_F(SceneBuildTest, BuildsTheBoardOffScreenAndWaitsForTheSlideIn) {
    musicOn = true;
    // The counter is global and may already have been raised by an earlier test, so only the
    // difference is checked.
    int plays = ratingPlayCounter;
    GameScene* g = open(8998, lumora_test::levelPlist({{"moves", 25}, {"numOfColors", 4}, {"star1", 1000}},
                                                      lumora_test::cellsFromPicture(fullBoard())));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->shown.state, GameState::Starting);
    EXPECT_FALSE(g->shown.processing) << "a dealt board holds no runs";
    EXPECT_EQ(g->boardLayer->position(), eng::Vec2(-640, 0));
    EXPECT_EQ(g->childByTag(GameScene::kAnimationLayerTag), g->animationLayer.get());
    EXPECT_EQ(g->childByTag(GameScene::kDetachedJewelLayerTag), g->detachedJewelLayer.get());
    EXPECT_EQ(g->jewelLayer->parent(), g->boardLayer.get());
    EXPECT_EQ(ratingPlayCounter, plays + 1);
    EXPECT_EQ(sounds->currentMusic(), musics[g->musicIndex]);

    // Calling the slide-in's completion handler directly starts play without running the clock.
    g->gameBoardAnimateCompleted();
    EXPECT_EQ(g->shown.state, GameState::Playing);
    g->onBackKey();
    EXPECT_EQ(g->shown.state, GameState::Playing) << "the back key does nothing in a level";
}

TEST_F(SceneBuildTest, StateDumpListsEverySquareRowZeroFirst) {
    // The picture's last line is row 0. The "5" therefore lands at (1,0) as a stone, the "."
    // leaves (1,1) a hole, and the two zeros are dealt jewels in row 0. Index 8999 is dumped as
    // level 9000.
    GameScene* g =
        open(8999, lumora_test::levelPlist({{"time", 90}, {"numOfColors", 3}, {"mode", 1}, {"star1", 1000}},
                                           lumora_test::cellsFromPicture({"5.", "00"})));
    ASSERT_NE(g, nullptr);
    eng::Value state = eng::Value::dictionary();
    g->describeState(state);
    EXPECT_EQ(state["scene"].asString(), "game");
    EXPECT_EQ(state["level"].asInt(), 9000);
    EXPECT_EQ(state["timeLeft"].asInt(), 90);
    EXPECT_FALSE(state["limitedByMoves"].asBool(true));
    const auto& rows = state["cells"].asArray();
    // The dump has the full 10 by 8 size even for this small level, and squares the file does not
    // mention, such as (2,0), come out null.
    ASSERT_EQ(rows.size(), 10u);
    ASSERT_EQ(rows[1].asArray().size(), 8u);
    EXPECT_TRUE(rows[1].asArray()[1].isNull()) << "a hole";
    EXPECT_TRUE(rows[2].asArray()[0].isNull());
    const eng::Value& stone = rows[1].asArray()[0];
    EXPECT_EQ(stone.find("jewelType")->asInt(), JEWEL_STONE_LVL2);
    EXPECT_EQ(stone.find("fgType")->asInt(), FG_NONE);
    EXPECT_EQ(rows[0].asArray()[1].find("specialType")->asInt(), SPECIAL_NONE);
}

} // namespace
} // namespace boardtest
