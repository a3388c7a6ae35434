// Hazards at the end of a turn: ice bombs counting down and freezing the squares round them,
// and glue spreading to one neighbour, plain jewels before specials, never after a turn that
// broke glue.
#include "HazardFixture.h"

namespace hazardtest {
namespace {

using boardtest::checker;
using boardtest::fullBoard;

TEST_F(HazardTest, IceBombsInACornerAndSideBySideExplodeTogether) {
    build(fullBoard(), checker());
    paint({"-g"});
    for (auto [row, col] : {std::pair{0, 0}, std::pair{0, 3}, std::pair{1, 0}})
        sq(cell(row, col)).special = SPECIAL_ICE_BOMB;
    refreshPictures();
    sq(cell(0, 0)).iceBombCounter = 1;
    sq(cell(0, 3)).iceBombCounter = 1;
    sq(cell(1, 0)).iceBombCounter = 3; // in the corner bomb's square, not due yet
    sq(cell(1, 1)).fg = FG_LOCK1;
    sq(cell(1, 3)).fg = FG_ICE2;

    core().explodeIceBombs();
    showNow();

    for (auto [row, col] : {std::pair{0, 0}, std::pair{0, 3}}) {
        EXPECT_EQ(sq(cell(row, col)).special, SPECIAL_NONE) << "an exploded bomb is a plain jewel";
        EXPECT_EQ(sq(cell(row, col)).fg, FG_ICE1);
    }
    for (auto [row, col] : {std::pair{0, 2}, std::pair{0, 4}, std::pair{1, 2}, std::pair{1, 4}})
        EXPECT_EQ(sq(cell(row, col)).fg, FG_ICE1) << "(" << row << ", " << col << ")";
    EXPECT_EQ(sq(cell(1, 0)).special, SPECIAL_ICE_BOMB) << "a bomb caught in the blast stays a bomb";
    EXPECT_EQ(sq(cell(1, 0)).fg, FG_ICE1);
    EXPECT_EQ(sq(cell(1, 0)).iceBombCounter, 5) << "and its counter starts again";
    EXPECT_EQ(sq(cell(1, 1)).fg, FG_LOCK1) << "locks are spared";
    EXPECT_EQ(sq(cell(1, 3)).fg, FG_ICE2) << "so is ice already there";
    EXPECT_EQ(sq(cell(0, 1)).fg, FG_NONE) << "and glue";
    EXPECT_EQ(sq(cell(0, 5)).fg, FG_NONE);
    EXPECT_EQ(sq(cell(2, 0)).fg, FG_NONE);
    EXPECT_EQ(countEffect("bomb_ice.mp3"), 2u);
    EXPECT_EQ(effects("anim_jewel_ice_bomb_blast_1.png").size(), 2u);
}

// One turn end of glue on a small board; `expected` is the square that turns into glue.
struct GlueCase {
    const char* name;
    std::vector<std::string> paint; // bottom rows, top first
    std::vector<std::pair<std::pair<int, int>, JEWEL_SPECIAL_TYPE>> specials;
    std::vector<std::pair<std::pair<int, int>, CELL_FG_TYPE>> covers;
    std::pair<int, int> expected; // (-1, -1): nothing spreads
};
void PrintTo(const GlueCase& c, std::ostream* os) {
    *os << c.name;
}

class GlueTable : public HazardTest, public ::testing::WithParamInterface<GlueCase> {};

TEST_P(GlueTable, SpreadsToTheFirstPlainNeighbourElseTheFirstSpecial) {
    const GlueCase& c = GetParam();
    build(std::vector<std::string>(6, "00000000"), c.paint);
    for (const auto& [at, special] : c.specials)
        sq(cell(at.first, at.second)).special = special;
    for (const auto& [at, cover] : c.covers)
        sq(cell(at.first, at.second)).fg = cover;
    refreshPictures();
    const int glueBefore = countOnBoard(JEWEL_GLUE);

    core().spreadGlue();
    showNow();

    if (c.expected.first < 0) {
        EXPECT_EQ(countOnBoard(JEWEL_GLUE), glueBefore);
        return;
    }
    EXPECT_EQ(countOnBoard(JEWEL_GLUE), glueBefore + 1) << "exactly one square per turn";
    Cell* glued = cell(c.expected.first, c.expected.second);
    EXPECT_EQ(sq(glued).jewel, JEWEL_GLUE);
    EXPECT_EQ(sq(glued).special, SPECIAL_NONE);
    ASSERT_TRUE(glued->jewelSprite);
    EXPECT_FLOAT_EQ(glued->jewelSprite->scale(), 0.2f);
    advance(0.5);
    EXPECT_FLOAT_EQ(glued->jewelSprite->scale(), 1.0f) << "it grows in over 0.5 s";
}

INSTANTIATE_TEST_SUITE_P(
    Glue, GlueTable,
    ::testing::Values(
        // The bomb below is met first, but a plain neighbour is there.
        GlueCase{"PlainNeighbourBeforeASpecial", {"-g", "-R"}, {{{0, 1}, SPECIAL_BOMB}}, {}, {1, 0}},
        // Stone, item and ice leave only the bomb.
        GlueCase{"OnlyASpecialQualifies",
                 {"-R", "sgr", "-R"},
                 {{{0, 1}, SPECIAL_BOMB}},
                 {{{2, 1}, FG_ICE1}},
                 {0, 1}},
        GlueCase{"WalledInByBlockersCoversAndGaps", {"-c", "Rge", "-s"}, {}, {{{1, 0}, FG_LOCK1}}, {-1, -1}},
        // The lower glue is visited first, and its neighbour below first of all.
        GlueCase{"FirstGlueInScanOrder", {"----g", "", "", "-g", ""}, {}, {}, {0, 1}}),
    [](const ::testing::TestParamInfo<GlueCase>& info) { return std::string(info.param.name); });

TEST_F(HazardTest, GlueDoesNotSpreadAfterATurnThatBrokeGlue) {
    build(fullBoard(), checker());
    // Swapping (0,2) with (0,3) lines up three yellows under the lower glue; the upper glue has
    // plain neighbours all round.
    paint({"--------", "--------", "------g-", "--------", "--------", "--------", "--------", "--------",
           "-g------", "YYBY----"});
    refreshPictures();
    playTurn(cell(0, 2), cell(0, 3));

    ASSERT_FALSE(game().shown.processing) << "the turn has ended";
    EXPECT_TRUE(core().glueHitThisTurn_);
    EXPECT_NE(sq(cell(1, 1)).jewel, JEWEL_GLUE) << "the near hit broke it";
    EXPECT_EQ(countOnBoard(JEWEL_GLUE), 1) << "the other glue did not spread";
}

} // namespace
} // namespace hazardtest
