// A level played through the host's hands: the board slides in, a drag makes a move whose runs
// refill into further runs, a screenshot is taken while jewels fall and break, and the board
// ends full and still. The picture is written next to the tests for a person to look at.
#include "BoardFixture.h"

#include <filesystem>
#include <fstream>

#include "common/GameGlobals.h"
#include "desktop/GameDriver.h"
#include "engine/core/SpriteFrame.h"
#include "engine/io/FileUtils.h"

namespace boardtest {
namespace {

class ScriptedCascadeTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        eng::Director& director = eng::Director::instance();
        director.setFrameSize({640, 1136});
        director.setDesignResolution(640, 960, eng::ResolutionPolicy::FixedWidth);
        visibleOrgin = {0, director.visibleSize().height - 960};
        dir = std::filesystem::temp_directory_path() / "lumora_board_cascade_test";
        std::filesystem::create_directories(dir);
        eng::FileUtils::instance().addSearchPath(dir.string(), true);
        eng::FileUtils::instance().addSearchPath(std::string(LUMORA_SOURCE_DIR) + "/resources");
        for (const char* sheet : kSpriteSheets)
            eng::SpriteFrameCache::instance().loadAtlas(sheet);
    }

    std::filesystem::path dir;
};

TEST_F(ScriptedCascadeTest, MoveCascadesThroughSeveralWavesAndTheBoardEndsStill) {
    selectedLevel = 8997;
    std::ofstream(dir / GameScene::levelFileName(selectedLevel)) << lumora_test::levelPlist(
        {{"moves", 20}, {"numOfColors", 5}, {"star1", 1000}}, lumora_test::cellsFromPicture(fullBoard()));
    eng::Ptr<eng::Scene> scene = GameScene::scene();
    ASSERT_TRUE(scene);
    eng::Director::instance().runScene(scene);
    GameScene& g = *dynamic_cast<GameScene*>(scene->children().front().get());

    // A red run waits in row 0 for the yellow at (0,2) to swap with the red at (0,3); the yellow
    // then completes a second run once the cleared columns have fallen, and the aquas a third.
    rules::DealtLevel dealt;
    dealt.board = g.game->board();
    dealt.colorList = g.game->colorList();
    dealt.colorCount = g.game->colorCount();
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            dealt.board.at(row, col)->jewel = (row + col) % 2 == 0 ? JEWEL_GREEN : JEWEL_BLUE;
    const char* picture[3] = {"RRYR", "BYYA", "GAA-"};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            if (int type = lumora_test::LevelFixture::jewelForLetter(picture[row][col]); type >= 0)
                dealt.board.at(row, col)->jewel = static_cast<JEWEL_TYPE>(type);
    g.playOn(dealt);
    ASSERT_TRUE(g.game->start().empty()) << "the painted board holds no run";

    desktop::GameDriver hands;
    advance(0.7);
    hands.touch(desktop::ScriptTarget::TouchPhase::Began, 320, 500); // dismisses the target popup
    advance(1.5);
    ASSERT_EQ(g.shown.state, GameState::Playing) << "the board has slid in and play has begun";
    ASSERT_EQ(g.boardLayer->position(), eng::Vec2(0, 0));

    eng::Vec2 from = g.cells[0][2]->convertToWorldSpace({0, 0});
    hands.touch(desktop::ScriptTarget::TouchPhase::Began, from.x, from.y);
    hands.touch(desktop::ScriptTarget::TouchPhase::Moved, from.x + 60, from.y);
    hands.touch(desktop::ScriptTarget::TouchPhase::Ended, from.x + 60, from.y);
    ASSERT_TRUE(g.shown.processing);

    advance(0.25 + 0.2 + 0.08);
    EXPECT_TRUE(hands.screenshot(std::string(LUMORA_BINARY_DIR) + "/board_cascade_midway.png"));
    EXPECT_EQ(g.shown.movesLeft, 19);

    int scoreAfterFirstWave = 30;
    for (int i = 0; i < 60 * 30 && g.shown.processing; ++i)
        advance(1.0 / 60);
    EXPECT_FALSE(g.shown.processing);
    EXPECT_GE(g.shown.score, scoreAfterFirstWave + 30 + 30)
        << "the falling yellow and aquas made two more runs";
    EXPECT_TRUE(hands.screenshot(std::string(LUMORA_BINARY_DIR) + "/board_cascade_settled.png"));
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Cell* c = g.cells[row][col].get();
            EXPECT_NE(c->square.jewel, JEWEL_EMPTY) << row << "," << col;
            ASSERT_TRUE(c->jewelSprite) << row << "," << col;
            EXPECT_EQ(c->jewelSprite->parent(), c);
            EXPECT_EQ(c->jewelSprite->position(), eng::Vec2(0, 0)) << row << "," << col;
        }
    }
    EXPECT_EQ(g.shownBoard, g.game->board()) << "the view shows the core's board";
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            EXPECT_EQ(g.cells[row][col]->square, *g.game->board().at(row, col)) << row << "," << col;
    EXPECT_TRUE(g.detachedJewelLayer->children().empty());
}

} // namespace
} // namespace boardtest
