// What the level scene shows of the hazards at the end of a turn played through its input: ice
// bombs going off with their sound and blast, and glue growing into the square it spreads to.
#include "HazardFixture.h"

namespace hazardtest {
namespace {

using boardtest::checker;
using boardtest::fullBoard;

class TurnEndView : public HazardTest {
  protected:
    /// A checker board whose bottom row lines up three yellows when (0, 2) and (0, 3) are
    /// swapped, with `rows` painted over the rows above it (top row first).
    void buildWithRun(const std::vector<std::string>& rows) {
        build(fullBoard(), checker());
        std::vector<std::string> painted = rows;
        painted.resize(kBoardRows - 1, "");
        painted.push_back("YYBY");
        paint(painted);
    }
    /// Swaps the run in and runs the frames until `shown` holds (at most the whole turn).
    template <typename Shown> void swapUntil(Shown shown) {
        game().playMove(cell(0, 2), cell(0, 3));
        for (int i = 0; i < 1200 && !shown(); ++i)
            advance(1.0 / 60);
    }
};

TEST_F(TurnEndView, IceBombsGoingOffSoundAndBlastTogether) {
    buildWithRun({});
    for (auto [row, col] : {std::pair{9, 1}, std::pair{9, 6}})
        setSquare(row, col, [](rules::Square& s) {
            s.special = SPECIAL_ICE_BOMB;
            s.iceBombCounter = 1;
        });
    swapUntil([&] { return countEffect("bomb_ice.mp3") > 0; });
    EXPECT_EQ(countEffect("bomb_ice.mp3"), 2u) << "both go off at the same instant";
    EXPECT_EQ(effects("anim_jewel_ice_bomb_blast_1.png").size(), 2u);
}

TEST_F(TurnEndView, GlueGrowsIntoTheSquareItSpreadsTo) {
    buildWithRun({"--------", "--------", "------g-"});
    auto glueCells = [&] {
        std::vector<Cell*> found;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (Cell* c = cell(row, col); c && c->square.jewel == JEWEL_GLUE) found.push_back(c);
        return found;
    };
    ASSERT_EQ(glueCells().size(), 1u);
    swapUntil([&] { return glueCells().size() > 1; });
    std::vector<Cell*> glued = glueCells();
    ASSERT_EQ(glued.size(), 2u) << "the glue spread at the end of the turn";
    Cell* grown = glued[0] == cell(7, 6) ? glued[1] : glued[0];
    ASSERT_TRUE(grown->jewelSprite);
    // It starts at a fifth of its size (a frame of growth may have passed) and grows in over 0.5 s.
    EXPECT_NEAR(grown->jewelSprite->scale(), 0.2f, 0.03f);
    advance(0.5);
    EXPECT_FLOAT_EQ(grown->jewelSprite->scale(), 1.0f);
}

} // namespace
} // namespace hazardtest
