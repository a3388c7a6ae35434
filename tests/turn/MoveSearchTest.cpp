// Finding moves, the idle hint and the shuffle of a board without a move.
#include "TurnFixture.h"

namespace turntest {
namespace {

class MoveSearchTest : public TurnTest {};

TEST_F(MoveSearchTest, TheStripedBoardHasNoMove) {
    buildFull({{"moves", 20}});
    EXPECT_FALSE(game().checkNoMoreMatch());
}

TEST_F(MoveSearchTest, SpecialsSideBySideAndAColoursJewelAreMoves) {
    struct Case {
        const char* name;
        JEWEL_SPECIAL_TYPE first, second;
        bool move;
    } cases[] = {
        {"two bombs", SPECIAL_BOMB, SPECIAL_BOMB, true},
        {"bomb and thunder", SPECIAL_BOMB, SPECIAL_THUNDER_VERTICAL, true},
        {"colours jewel and a plain jewel", SPECIAL_COLORS, SPECIAL_NONE, true},
        {"bomb and a plain jewel", SPECIAL_BOMB, SPECIAL_NONE, false},
        {"two ice bombs", SPECIAL_ICE_BOMB, SPECIAL_ICE_BOMB, false},
    };
    for (const Case& c : cases) {
        buildFull({{"moves", 20}});
        cell(4, 3)->specialType = c.first;
        if (c.first == SPECIAL_COLORS) cell(4, 3)->jewelType = JEWEL_COLORS;
        cell(4, 4)->specialType = c.second;
        EXPECT_EQ(game().checkNoMoreMatch(), c.move) << c.name;
        if (c.move) {
            auto pair = game().getSwapCells(cell(4, 3));
            ASSERT_TRUE(pair) << c.name;
            EXPECT_EQ(pair->first, cell(4, 3)) << c.name;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(MoveSearchTest, IceAndLocksDecideWhoMayTakePartInAMove) {
    // The blues at (0, 1) and (1, 1) wait for the blue at (2, 0) to move into (2, 1).
    struct Case {
        const char* name;
        int row, col;
        CELL_FG_TYPE cover;
        bool move;
    } cases[] = {
        {"no cover", 0, 1, FG_NONE, true},
        {"a waiting jewel locked", 0, 1, FG_LOCK1, true},
        {"the other waiting jewel locked", 1, 1, FG_LOCK2, true},
        {"a waiting jewel iced", 1, 1, FG_ICE1, false},
        {"the moving jewel locked", 2, 0, FG_LOCK1, false},
        {"the moving jewel iced", 2, 0, FG_ICE2, false},
        {"the gap locked", 2, 1, FG_LOCK1, false},
    };
    for (const Case& c : cases) {
        buildFull({{"moves", 20}}, oneMoveBoard());
        cell(c.row, c.col)->fgType = c.cover;
        auto pair = game().getSwapCells(cell(0, 1));
        EXPECT_EQ(pair.has_value(), c.move) << c.name;
        if (pair && c.move) {
            EXPECT_EQ(pair->first, cell(2, 0)) << c.name;
            EXPECT_EQ(pair->second, cell(2, 1)) << c.name;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(MoveSearchTest, AColoursJewelKeepingAColourIsNoPartOfAColourRun) {
    // A colours jewel made from a vertical run keeps its colour in its data, but never joins a
    // run: the blues at (0, 1) and (1, 1) make no move with it; the colours jewel has its own.
    buildFull({{"moves", 20}}, oneMoveBoard());
    cell(1, 1)->specialType = SPECIAL_COLORS;
    EXPECT_FALSE(game().getSwapCells(cell(0, 1)));
    auto own = game().getSwapCells(cell(1, 1));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->first, cell(1, 1));
}

TEST_F(MoveSearchTest, HintWobblesAMoveUntilReset) {
    buildFull({{"moves", 20}}, oneMoveBoard());
    GameScene& g = game();
    g.idleTime = 10;
    ASSERT_EQ(g.recommendJewelSwap(), 1);
    EXPECT_TRUE(g.hintShown);
    EXPECT_EQ(g.idleTime, 0);
    EXPECT_EQ(g.recommendCell1.get(), cell(2, 0));
    EXPECT_EQ(g.recommendCell2.get(), cell(2, 1));
    EXPECT_GT(cell(2, 0)->jewelSprite->numberOfRunningActions(), 0u);
    advance(0.3);
    g.resetRecommendCells();
    EXPECT_FALSE(g.hintShown);
    EXPECT_FALSE(g.recommendCell1);
    EXPECT_EQ(cell(2, 0)->jewelSprite->rotation(), 0);
}

TEST_F(MoveSearchTest, BoardThatCanNeverMoveIsShuffledFiveTimesThenEndsByItsGoal) {
    build({"RG"}, {}, {{"moves", 20}, {"star1", 100}});
    GameScene& g = game();
    g.processing = true;
    g.onTurnSettled();
    EXPECT_EQ(g.shuffleCount, 1);
    EXPECT_EQ(countEffect("no_more_match.mp3"), 1u);
    advance(5 * 1.8 + 0.1);
    EXPECT_EQ(g.shuffleCount, 5);
    EXPECT_EQ(countEffect("shuffle_board.mp3"), 5u);
    EXPECT_EQ(g.gameState, GameState::Lost) << "no move after five shuffles, goal not met: lost";
}

TEST_F(MoveSearchTest, ShuffleThatMakesAMoveResumesPlay) {
    std::vector<std::string> board = noMoveBoard();
    buildFull({{"moves", 20}}, board);
    GameScene& g = game();
    srand48(7);
    g.processing = true;
    g.shuffleCount = 0;
    g.shuffleJewelBoard();
    advance(1.2 + 0.6 + 0.05);
    advance(10); // any runs the shuffle made are cleared and refilled
    EXPECT_TRUE(g.checkNoMoreMatch());
    EXPECT_FALSE(g.processing);
    EXPECT_EQ(g.gameState, GameState::Playing);
}

} // namespace
} // namespace turntest
