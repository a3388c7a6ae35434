// Run shapes through a moved jewel: which special is left where, in which colour, for how many
// points; runs through locks and cut by ice; the board scan's origin.
#include "BoardFixture.h"

namespace boardtest {
namespace {

struct ShapeCase {
    const char* name;
    std::vector<std::string> shape; // bottom rows of the board, top first; '-' keeps the checker
    int originRow, originCol;
    int specialRow, specialCol;
    JEWEL_SPECIAL_TYPE special;
    JEWEL_TYPE specialColour;
    int cleared; // cells emptied besides the special's cell
    int points;
};

class ShapeTest : public BoardTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, LeavesTheRightSpecialInTheRightCell) {
    const ShapeCase& c = GetParam();
    build(fullBoard(), checker());
    paint(c.shape);
    std::vector<std::string> before;
    for (int row = 0; row < kBoardRows; ++row)
        before.push_back(rowLetters(row));

    ASSERT_TRUE(checkMatchAt(cell(c.originRow, c.originCol)));

    Cell* special = cell(c.specialRow, c.specialCol);
    EXPECT_EQ(sq(special).special, c.special);
    EXPECT_EQ(sq(special).jewel, c.specialColour);
    int emptied = 0;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            emptied += sq(cell(row, col)).jewel == JEWEL_EMPTY;
    EXPECT_EQ(emptied, c.cleared);
    EXPECT_EQ(game().shown.score, c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"HorizontalFive", {"RRRRR---"}, 0, 2, 0, 2, SPECIAL_COLORS, JEWEL_COLORS, 4, 5 * 40},
        ShapeCase{"VerticalFive",
                  {"R-------", "R-------", "R-------", "R-------", "R-------"},
                  2,
                  0,
                  2,
                  0,
                  SPECIAL_COLORS,
                  JEWEL_RED,
                  4,
                  5 * 40},
        ShapeCase{"SixInARow", {"RRRRRR--"}, 0, 0, 0, 0, SPECIAL_COLORS, JEWEL_COLORS, 5, 6 * 40},
        ShapeCase{"L", {"R-------", "R-------", "RRR-----"}, 0, 0, 0, 0, SPECIAL_BOMB, JEWEL_RED, 4, 5 * 30},
        // The moved jewel ends a horizontal three whose middle carries the stem: bomb at the crossing.
        ShapeCase{"T", {"-R------", "-R------", "RRR-----"}, 0, 0, 0, 1, SPECIAL_BOMB, JEWEL_RED, 4, 5 * 30},
        ShapeCase{"FourAcross", {"RRRR----"}, 0, 0, 0, 0, SPECIAL_THUNDER_VERTICAL, JEWEL_RED, 3, 4 * 20},
        ShapeCase{"FourDown",
                  {"-R------", "-R------", "-R------", "-R------"},
                  0,
                  1,
                  0,
                  1,
                  SPECIAL_THUNDER_HORIZONTAL,
                  JEWEL_RED,
                  3,
                  4 * 20},
        // A four that also crosses a column of three makes a bomb, not a thunder.
        ShapeCase{"FourCrossingThree",
                  {"R-------", "R-------", "RRRR----"},
                  0,
                  0,
                  0,
                  0,
                  SPECIAL_BOMB,
                  JEWEL_RED,
                  5,
                  6 * 30}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(BoardTest, RunThroughALockClearsTheJewelAndTheLock) {
    build(fullBoard(), checker());
    paint({"RRR-----"});
    sq(cell(0, 1)).fg = FG_LOCK1;
    sq(cell(0, 1)).bg = BG_STONE1;
    ASSERT_TRUE(checkMatchAt(cell(0, 0)));
    EXPECT_EQ(rowLetters(0).substr(0, 3), "eee");
    EXPECT_EQ(sq(cell(0, 1)).fg, FG_NONE);
    EXPECT_EQ(sq(cell(0, 1)).bg, BG_STONE1) << "a broken lock shields the background";
    EXPECT_EQ(game().shown.score, 30);
}

TEST_F(BoardTest, IceCutsARunAndColoursJewelsNeverMatch) {
    build(fullBoard(), checker());
    paint({"RRR-----"});
    sq(cell(0, 1)).fg = FG_ICE1;
    EXPECT_FALSE(checkMatchAt(cell(0, 0)));
    sq(cell(0, 1)).fg = FG_NONE;
    sq(cell(0, 1)).special = SPECIAL_COLORS;
    EXPECT_FALSE(checkMatchAt(cell(0, 0)));
    EXPECT_EQ(game().shown.score, 0);
}

TEST_F(BoardTest, SwapTestClearsTheRunsOfBothCells) {
    build(fullBoard(), checker());
    // After the exchange (0,2) ends a red three and (1,2) starts a yellow one.
    paint({"--YYY---", "RRR-----"});
    EXPECT_TRUE(checkMatches(cell(0, 2), cell(1, 2)));
    EXPECT_EQ(rowLetters(0).substr(0, 3), "eee");
    EXPECT_EQ(rowLetters(1).substr(2, 3), "eee");
    EXPECT_EQ(game().shown.score, 60);
}

TEST_F(BoardTest, SecondCellClearedByTheFirstCellsBombMakesNoRunOfItsOwn) {
    // The red three at (0, 0..2) holds a bomb whose blast empties (1, 0..2), the second cell among
    // them: those empty squares are no run and earn nothing.
    auto play = [this](bool bothCells) {
        build(fullBoard(), checker());
        paint({"RRR-----"});
        sq(cell(0, 1)).special = SPECIAL_BOMB;
        const bool matched = bothCells ? checkMatches(cell(0, 2), cell(1, 2)) : checkMatchAt(cell(0, 2));
        EXPECT_TRUE(matched);
        EXPECT_EQ(sq(cell(1, 2)).jewel, JEWEL_EMPTY);
        return game().shown.score;
    };
    const int firstAlone = play(false);
    TearDown();
    SetUp();
    EXPECT_EQ(play(true), firstAlone);
    EXPECT_EQ(countEffect("special_jewel_appear.mp3"), 0u);
}

TEST_F(BoardTest, ColoursJewelSwappedWithATreasureNeverMatches) {
    build(fullBoard(), checker());
    sq(cell(0, 0)).special = SPECIAL_COLORS;
    sq(cell(0, 1)).jewel = JEWEL_RING;
    EXPECT_FALSE(checkMatches(cell(0, 0), cell(0, 1)));
    EXPECT_FALSE(checkMatches(cell(0, 1), cell(0, 0)));
    EXPECT_EQ(sq(cell(0, 1)).jewel, JEWEL_RING);
}

TEST_F(BoardTest, TreasureItemsInALineAreNoRun) {
    build(fullBoard(), checker(), {{"moves", 20}, {"numOfColors", 6}, {"mode", 2}, {"ring", 5}});
    // As after a swap that moved the ring at (0, 2) in beside two more; its partner makes no run.
    paint({"rrr-----"});
    EXPECT_FALSE(checkMatches(cell(0, 2), cell(1, 2)));
    EXPECT_FALSE(checkMatches(cell(1, 2), cell(0, 2)));
    EXPECT_EQ(rowLetters(0).substr(0, 3), "rrr");
    EXPECT_EQ(game().shown.score, 0);
}

TEST_F(BoardTest, BoardScanTakesAColumnRunFromItsLowestCell) {
    build(fullBoard(), checker());
    paint({"---R----", "---R----", "---R----", "---R----", "--------", "--------"});
    ASSERT_TRUE(checkMatchesOnBoard());
    EXPECT_EQ(sq(cell(2, 3)).special, SPECIAL_THUNDER_HORIZONTAL);
    EXPECT_EQ(sq(cell(2, 3)).jewel, JEWEL_RED);
    EXPECT_EQ(rowLetters(5)[3], 'e');
}

} // namespace
} // namespace boardtest
