// The hint's search around a square and "any move left": specials side by side and a colours
// jewel are moves, ice and locks decide who may take part, and a colours jewel keeping a colour
// joins no colour run.
#include "RulesFixture.h"
#include "rules/MoveSearch.h"

namespace rulestest {
namespace {

// The stripes with one blue moved into (0, 1): its single move takes the blue at (2, 0) into
// (2, 1), making a column of three blues at (0..2, 1).
rules::Board oneMove() {
    rules::Board board = paint(noMoveRows());
    board.at(0, 1)->jewel = JEWEL_BLUE;
    return board;
}

TEST(MoveAroundTest, TheStripedBoardHasNoMove) {
    EXPECT_FALSE(rules::anyMoveLeft(paint(noMoveRows())));
    EXPECT_TRUE(rules::anyMoveLeft(oneMove()));
}

TEST(MoveAroundTest, SpecialsSideBySideAndAColoursJewelAreMoves) {
    const struct {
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
    for (const auto& c : cases) {
        rules::Board board = paint(noMoveRows());
        board.at(4, 3)->special = c.first;
        if (c.first == SPECIAL_COLORS) board.at(4, 3)->jewel = JEWEL_COLORS;
        board.at(4, 4)->special = c.second;
        EXPECT_EQ(rules::anyMoveLeft(board), c.move) << c.name;
        if (!c.move) continue;
        const std::optional<rules::Move> move = rules::findMoveAround(board, 4, 3);
        ASSERT_TRUE(move) << c.name;
        EXPECT_EQ(move->from, (Pos{4, 3})) << c.name;
    }
}

TEST(MoveAroundTest, IceAndLocksDecideWhoMayTakePartInAMove) {
    // The blues at (0, 1) and (1, 1) wait for the blue at (2, 0) to move into (2, 1).
    const struct {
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
    for (const auto& c : cases) {
        rules::Board board = oneMove();
        board.at(c.row, c.col)->fg = c.cover;
        const std::optional<rules::Move> move = rules::findMoveAround(board, 0, 1);
        EXPECT_EQ(move.has_value(), c.move) << c.name;
        if (move && c.move) {
            EXPECT_EQ(move->from, (Pos{2, 0})) << c.name;
            EXPECT_EQ(move->to, (Pos{2, 1})) << c.name;
        }
    }
}

TEST(MoveAroundTest, AColoursJewelKeepingAColourIsNoPartOfAColourRun) {
    // A colours jewel made from a vertical run keeps its colour in its data, but never joins a
    // run: the blues at (0, 1) and (1, 1) make no move with it; the colours jewel has its own.
    rules::Board board = oneMove();
    board.at(1, 1)->special = SPECIAL_COLORS;
    EXPECT_FALSE(rules::findMoveAround(board, 0, 1));
    const std::optional<rules::Move> own = rules::findMoveAround(board, 1, 1);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->from, (Pos{1, 1}));
}

} // namespace
} // namespace rulestest
