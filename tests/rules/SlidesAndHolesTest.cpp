// Gravity on shaped boards: a diagonal slide only into a square nothing reaches from above, a
// locked piece holding the squares below it empty, an item waiting on its background stone,
// and the row and column extents that skip holes.
#include "PaintedGame.h"

namespace rulestest {
namespace {

// Paints small boards, lets them settle and checks where the pieces end up. The gravity tests call
// build, change squares if they need to, then call fixJewelBoard and read squares back through sq.
// The slide cases also run the game and search the fixture's events for a fall from the mover's
// square. Rows count from the bottom, so the last painted string is row 0.
struct SlideCase {
    const char* name;
    std::vector<std::string> letters; // top first, three rows, two columns
    int emptyRow, emptyCol;
    int fromRow, fromCol;
    bool slides;
};

class SlideTest : public PaintedGameTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideTest, SlidesOnlyIntoSquaresNothingReachesFromAbove) {
    const SlideCase& c = GetParam();
    build({"00", "00", "00"}, c.letters);
    // Read before fixJewelBoard, because afterwards the square may be empty or hold another piece.
    const JEWEL_TYPE mover = sq(c.fromRow, c.fromCol).jewel;
    game->fixJewelBoard();
    runNow();
    // Matching on the first path point finds a fall that began on the mover's square, straight or
    // diagonal, so null means that piece never left.
    const Event* fall = nullptr;
    for (const Event& e : events)
        if (e.kind == EventKind::Fall && e.path.front() == (rules::PathPoint{c.fromRow, c.fromCol}))
            fall = &e;
    if (c.slides) {
        EXPECT_EQ(sq(c.emptyRow, c.emptyCol).jewel, mover);
        ASSERT_NE(fall, nullptr);
        EXPECT_FLOAT_EQ(fall->seconds, 0.21f) << "one diagonal step";
    } else {
        EXPECT_EQ(sq(c.fromRow, c.fromCol).jewel, mover) << "the column is refilled from the top instead";
        EXPECT_EQ(fall, nullptr);
        // Only checks that the square was filled, because the case does not say which jewel
        // arrives.
        EXPECT_NE(sq(c.emptyRow, c.emptyCol).jewel, JEWEL_EMPTY);
    }
}

// In the first case the gap is (0,1), the stone above it is (1,1), and the red at (1,0) slides
// down-right. The last two cases have no stone, so column 1 fills from above.
INSTANTIATE_TEST_SUITE_P(
    Slides, SlideTest,
    ::testing::Values(SlideCase{"DownRightUnderAStone", {"BY", "Rs", "Ge"}, 0, 1, 1, 0, true},
                      SlideCase{"DownLeftUnderAStone", {"YB", "sR", "eG"}, 0, 0, 1, 1, true},
                      SlideCase{"NotWhenTheColumnIsOpenToTheTop", {"Be", "Re", "Ge"}, 0, 1, 1, 0, false},
                      SlideCase{"NotWhenAJewelAboveWillFall", {"BY", "Re", "Ge"}, 0, 1, 1, 0, false}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

TEST_F(PaintedGameTest, LockedJewelHoldsTheSquaresBelowItEmpty) {
    // With a single column there is no diagonal way round the lock, so the green at row 2 must
    // stay there.
    build({"0", "0", "0"}, {"G", "R", "e"});
    sq(1, 0).fg = FG_LOCK1;
    game->fixJewelBoard();
    EXPECT_EQ(sq(0, 0).jewel, JEWEL_EMPTY);
    EXPECT_EQ(sq(1, 0).jewel, JEWEL_RED);
    EXPECT_EQ(sq(2, 0).jewel, JEWEL_GREEN);
}

TEST_F(PaintedGameTest, ItemOnABackgroundStoneWaitsForTheStone) {
    rules::LevelSettings treasure = movesLevel();
    treasure.mode = 2;
    treasure.ring = 2;
    build({"0", "0"}, {"G", "r"}, treasure);
    sq(0, 0).bg = BG_STONE1;
    game->fixJewelBoard();
    run(1);
    EXPECT_EQ(game->status().ringsCollected, 0);
    EXPECT_EQ(sq(0, 0).jewel, JEWEL_RING);
    EXPECT_EQ(sq(0, 0).bg, BG_STONE1);
    EXPECT_EQ(count(events, EventKind::Collected), 0u);
}

TEST_F(PaintedGameTest, RowAndColumnExtentsSkipHoles) {
    // rowSpan takes a column and returns its first and last row, and columnSpan takes a row.
    // Column 3 has only its row 2 square, giving (2,2), while row 2 covers columns 2 to 4. A line
    // without squares gives (-1,-1).
    build({"..000.", "......", "0"});
    const rules::Board& board = game->board();
    EXPECT_EQ(board.rowSpan(0), std::make_pair(0, 0));
    EXPECT_EQ(board.rowSpan(3), std::make_pair(2, 2));
    EXPECT_EQ(board.rowSpan(7), std::make_pair(-1, -1));
    EXPECT_EQ(board.columnSpan(2), std::make_pair(2, 4));
    EXPECT_EQ(board.columnSpan(1), std::make_pair(-1, -1));
}

} // namespace
} // namespace rulestest
