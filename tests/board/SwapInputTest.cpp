// Swap input: selecting, the drag threshold and its direction, targets that refuse a swap, and
// a swap without a run going back without using a move.
#include "BoardFixture.h"

#include "engine/core/Touch.h"

namespace boardtest {
namespace {

// Feeds made-up touches straight into the scene's touch handlers and checks what they do to the
// selection, the squares, the sprites and the counters. A test first builds a board, then calls
// touchBegan, which selects a cell and creates the touch that touchMoved goes on to use. A swap
// raises shown.processing, and advance() then runs the clock to the moment at which the swap is
// kept or taken back.
class SwapInputTest : public BoardTest {
  protected:
    eng::Vec2 worldOf(const Cell* c) { return c->convertToWorldSpace({0, 0}); }

    void touchBegan(eng::Vec2 at) {
        touch = eng::make<eng::Touch>(1, at, at);
        game().onTouchesBegan({touch.get()});
    }
    // The offset is measured from where the touch began, not from its last position, so repeated
    // calls do not add up. It needs an earlier touchBegan, since that creates the touch.
    void touchMoved(eng::Vec2 by) {
        eng::Vec2 at = touch->startLocation() + by;
        touch->moveTo(at, at);
        game().onTouchesMoved({touch.get()});
    }

    eng::Ptr<eng::Touch> touch;
};

// One drag from the cell at (4,4). The target square is read only when swaps is true, so refused
// drags leave it at 0, 0.
struct DragCase {
    const char* name;
    eng::Vec2 drag;
    bool swaps;
    int toRow, toCol;
};

class DragTest : public SwapInputTest, public ::testing::WithParamInterface<DragCase> {};

// The jewel type is noted before the drag because a swap exchanges the squares within the touch
// handler, with no time advanced. The cell and the shown board are both checked so that they
// cannot drift apart.
TEST_P(DragTest, FiftyUnitsTowardsANeighbourStartTheSwap) {
    const DragCase& c = GetParam();
    build(fullBoard(), checker());
    Cell* from = cell(4, 4);
    touchBegan(worldOf(from));
    ASSERT_EQ(game().selectedCell.get(), from);
    JEWEL_TYPE mine = from->square.jewel;
    touchMoved(c.drag);
    EXPECT_EQ(game().shown.processing, c.swaps);
    if (c.swaps) {
        EXPECT_EQ(cell(c.toRow, c.toCol)->square.jewel, mine) << "the occupants are exchanged at once";
        EXPECT_EQ(game().shownBoard.at(c.toRow, c.toCol)->jewel, mine);
        EXPECT_FALSE(game().selectionMarker->isVisible());
    }
}

// The cases sit on both sides of the 50 unit threshold: 49 and 49.9 do nothing, while 50 swaps.
// Rows count upwards, so a drag of {0, 50} from (4,4) ends at (5,4). The larger component picks
// the direction, so {-50.5, 10} goes left to (4,3), and the tie {60, 60} goes up.
INSTANTIATE_TEST_SUITE_P(
    Drags, DragTest,
    ::testing::Values(DragCase{"RightBy49", {49, 0}, false, 0, 0}, DragCase{"RightBy50", {50, 0}, true, 4, 5},
                      DragCase{"LeftBy50", {-50.5f, 10}, true, 4, 3}, DragCase{"UpBy50", {0, 50}, true, 5, 4},
                      DragCase{"DownBy49", {0, -49.9f}, false, 0, 0},
                      DragCase{"DiagonalTieIsVertical", {60, 60}, true, 5, 4}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// Row 9 is the top row, so a drag up from it has no target and the player keeps the selection. A
// stone is a square on the board that refuses the swap, and there the selection is cleared.
TEST_F(SwapInputTest, DragOffTheBoardKeepsTheSelectionAndOntoABlockerDropsIt) {
    build(fullBoard(), checker());
    touchBegan(worldOf(cell(9, 2)));
    touchMoved({0, 80});
    EXPECT_FALSE(game().shown.processing);
    EXPECT_EQ(game().selectedCell.get(), cell(9, 2));

    setSquare(8, 2, [](rules::Square& s) { s.jewel = JEWEL_STONE_LVL1; });
    touchBegan(worldOf(cell(9, 2)));
    touchMoved({0, -80});
    EXPECT_FALSE(game().shown.processing);
    EXPECT_EQ(game().selectedCell.get(), nullptr);
}

// (2,2) and (5,5) are not neighbours, so the second tap moves the selection and its marker. (4,5)
// lies directly below (5,5), so the last tap swaps without any drag.
TEST_F(SwapInputTest, TapOnANeighbourSwapsAndATapElsewhereReselects) {
    build(fullBoard(), checker());
    touchBegan(worldOf(cell(2, 2)));
    touchBegan(worldOf(cell(5, 5)));
    EXPECT_EQ(game().selectedCell.get(), cell(5, 5));
    EXPECT_FALSE(game().shown.processing);
    EXPECT_TRUE(game().selectionMarker->isVisible());
    EXPECT_EQ(game().selectionMarker->position(), cell(5, 5)->position());

    setSquare(5, 6, [](rules::Square& s) { s.fg = FG_ICE1; }); // a covered jewel is not under any touch
    // (5,6) is next to the selected cell, so without the ice this tap would start a swap.
    touchBegan(worldOf(cell(5, 6)));
    EXPECT_EQ(game().selectedCell.get(), cell(5, 5));
    touchBegan(worldOf(cell(4, 5)));
    EXPECT_TRUE(game().shown.processing);
}

// The first painted string is row 3, which puts the yellow at (3,3) and the violet at (3,4).
// Exchanging them lines up nothing, so the swap has to be undone.
TEST_F(SwapInputTest, SwapWithoutARunGoesBackAndFreesTheBoardAfter051Seconds) {
    build(fullBoard(), checker());
    paint({"---YV---", "--------", "--------", "--------"});
    Cell* a = cell(3, 3);
    Cell* b = cell(3, 4);
    JEWEL_TYPE aType = a->square.jewel;
    touchBegan(worldOf(a));
    touchMoved({60, 0});
    ASSERT_TRUE(game().shown.processing);
    // The two steps bracket the release at 0.51 seconds: the board is still busy at 0.50 and free
    // at 0.52.
    advance(0.50, 0.01);
    EXPECT_TRUE(game().shown.processing);
    advance(0.02, 0.01);
    EXPECT_FALSE(game().shown.processing);
    EXPECT_EQ(a->square.jewel, aType);
    EXPECT_NE(b->square.jewel, aType);
    EXPECT_EQ(game().shown.movesLeft, 20);
    EXPECT_EQ(game().selectedCell.get(), nullptr);
    // The sprites have to return as well as the squares: each hangs from its own cell again.
    EXPECT_EQ(a->jewelSprite->parent(), a);
    EXPECT_EQ(a->jewelSprite->position(), eng::Vec2(0, 0));
    EXPECT_EQ(b->jewelSprite->parent(), b);
}

TEST_F(SwapInputTest, KeptSwapCountsTheMoveAndResolvesTheBoard) {
    build(fullBoard(), checker());
    // Moving (1,3) up to (2,3) completes a red three in row 2.
    paint({"-RRY----", "---R----", "--------"});
    touchBegan(worldOf(cell(1, 3)));
    touchMoved({0, 55});
    // The swap takes 0.25 seconds, and the move and the first run are counted when it ends: 20
    // moves become 19, and three jewels at 10 points give 30.
    advance(0.25, 0.01);
    EXPECT_EQ(game().shown.movesLeft, 19);
    EXPECT_EQ(game().shown.score, 30);
    // Ten seconds leave time for the falls, refills and any further runs to finish.
    advance(10);
    EXPECT_FALSE(game().shown.processing);
    for (int row = 0; row < kBoardRows; ++row)
        EXPECT_EQ(rowLetters(row).find('e'), std::string::npos) << row;
}

// The drag down puts the ring at (0,3) and lifts the red to (1,3), where it completes a run with
// (1,1) and (1,2). The score is therefore 30 for the run plus 100 for the ring.
TEST_F(SwapInputTest, RingSwappedOntoTheBottomIsCollectedBeforeTheCascade) {
    build(fullBoard(), checker(), {{"moves", 20}, {"numOfColors", 6}, {"mode", 2}, {"ring", 2}});
    paint({"-RRr----", "---R----"});
    touchBegan(worldOf(cell(1, 3)));
    touchMoved({0, -60});
    advance(0.25, 0.01);
    EXPECT_EQ(game().shown.ringsCollected, 1);
    EXPECT_EQ(game().shown.score, 3 * 10 + 100);
    // The ring's square is still empty at this moment, which shows that it was collected before
    // anything fell into the gap.
    EXPECT_EQ(cell(0, 3)->square.jewel, JEWEL_EMPTY);
    EXPECT_EQ(game().shown.movesLeft, 19);
}

} // namespace
} // namespace boardtest
