// Finding moves, the idle hint and the shuffle of a board without a move.
#include "rules/MoveSearch.h"
#include "TurnFixture.h"

namespace turntest {
namespace {

class MoveSearchTest : public TurnTest {
  protected:
    bool anyMoveLeft() { return rules::anyMoveLeft(core().board()); }
    /// The hint's search around a cell: the cell whose jewel moves, then the one it swaps with.
    std::optional<std::pair<Cell*, Cell*>> movesAround(const Cell* c) {
        const std::optional<rules::Move> move = rules::findMoveAround(core().board(), c->row, c->col);
        if (!move) return std::nullopt;
        return std::make_pair(cell(move->from.row, move->from.col), cell(move->to.row, move->to.col));
    }
};

TEST_F(MoveSearchTest, TheStripedBoardHasNoMove) {
    buildFull({{"moves", 20}});
    EXPECT_FALSE(anyMoveLeft());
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
        sq(cell(4, 3)).special = c.first;
        if (c.first == SPECIAL_COLORS) sq(cell(4, 3)).jewel = JEWEL_COLORS;
        sq(cell(4, 4)).special = c.second;
        EXPECT_EQ(anyMoveLeft(), c.move) << c.name;
        if (c.move) {
            auto pair = movesAround(cell(4, 3));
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
        sq(cell(c.row, c.col)).fg = c.cover;
        auto pair = movesAround(cell(0, 1));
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
    sq(cell(1, 1)).special = SPECIAL_COLORS;
    EXPECT_FALSE(movesAround(cell(0, 1)));
    auto own = movesAround(cell(1, 1));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->first, cell(1, 1));
}

TEST_F(MoveSearchTest, HintWobblesAMoveUntilReset) {
    buildFull({{"moves", 20}}, oneMoveBoard());
    GameScene& g = game();
    advance(9.9);
    EXPECT_FALSE(g.recommendCell1);
    advance(0.2);
    ASSERT_TRUE(g.recommendCell1) << "ten idle seconds: the core's hint shows";
    EXPECT_EQ(g.recommendCell1.get(), cell(2, 0));
    EXPECT_EQ(g.recommendCell2.get(), cell(2, 1));
    EXPECT_GT(cell(2, 0)->jewelSprite->numberOfRunningActions(), 0u);
    advance(0.3);
    g.resetRecommendCells();
    EXPECT_FALSE(g.recommendCell1);
    EXPECT_EQ(cell(2, 0)->jewelSprite->rotation(), 0);
}

TEST_F(MoveSearchTest, BoardThatCanNeverMoveIsShuffledFiveTimesThenEndsByItsGoal) {
    build({"RG"}, {}, {{"moves", 20}, {"star1", 100}});
    GameScene& g = game();
    core().status_.processing = true;
    core().onTurnSettled();
    showNow();
    EXPECT_EQ(g.shown.shuffleCount, 1);
    EXPECT_EQ(countEffect("no_more_match.mp3"), 1u);
    advance(5 * 1.8 + 0.1);
    EXPECT_EQ(g.shown.shuffleCount, 5);
    EXPECT_EQ(countEffect("shuffle_board.mp3"), 5u);
    EXPECT_EQ(g.shown.state, GameState::Lost) << "no move after five shuffles, goal not met: lost";
}

TEST_F(MoveSearchTest, ShuffleThatMakesAMoveResumesPlay) {
    std::vector<std::string> board = noMoveBoard();
    buildFull({{"moves", 20}}, board);
    GameScene& g = game();
    core().status_.processing = true;
    core().status_.shuffleCount = 0;
    core().shuffleJewelBoard();
    showNow();
    advance(1.2 + 0.6 + 0.05);
    advance(10); // any runs the shuffle made are cleared and refilled
    EXPECT_TRUE(anyMoveLeft());
    EXPECT_FALSE(g.shown.processing);
    EXPECT_EQ(g.shown.state, GameState::Playing);
}

} // namespace
} // namespace turntest
