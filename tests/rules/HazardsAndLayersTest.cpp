// Blows layer by layer (which layer takes a blow and what is left), and the hazards at the end
// of a turn on painted boards: ice bombs going off together in a corner and side by side, glue
// spreading to its first plain neighbour, else its first special.
#include "PaintedGame.h"

namespace rulestest {
namespace {

struct LayerCase {
    const char* name;
    CELL_FG_TYPE fg;
    JEWEL_TYPE jewel;
    CELL_BG_TYPE bg;
    int hits;
    CELL_FG_TYPE fgAfter;
    JEWEL_TYPE jewelAfter;
    CELL_BG_TYPE bgAfter;
};
void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

class LayerTable : public PaintedGameTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTable, TheTopLayerTakesTheBlow) {
    const LayerCase& c = GetParam();
    build({"0"});
    rules::Square& target = sq(0, 0);
    target.fg = c.fg;
    target.jewel = c.jewel;
    target.bg = c.bg;
    for (int i = 0; i < c.hits; ++i) {
        game->hitSquare({0, 0}, 0.3f, 50);
        run(0.3);
    }
    EXPECT_EQ(target.fg, c.fgAfter);
    EXPECT_EQ(target.jewel, c.jewelAfter);
    EXPECT_EQ(target.bg, c.bgAfter);
    EXPECT_EQ(target.bonusTime, 0);
    // Each blow is one Hit, shown at its delay, with the square as it found it and as it left it.
    ASSERT_EQ(count(events, EventKind::Hit), static_cast<size_t>(c.hits));
    const Event& last = *std::find_if(events.rbegin(), events.rend(),
                                      [](const Event& e) { return e.kind == EventKind::Hit; });
    EXPECT_NEAR(last.delay, 0.3f, 1e-5);
    EXPECT_EQ(last.square.fg, c.fgAfter);
    EXPECT_EQ(last.square.jewel, c.jewelAfter);
    EXPECT_EQ(last.square.bg, c.bgAfter);
    if (c.hits == 1) {
        EXPECT_EQ(last.before.fg, c.fg);
        EXPECT_EQ(last.before.jewel, c.jewel);
        EXPECT_EQ(last.before.bg, c.bg);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, LayerTable,
    ::testing::Values(
        LayerCase{"ThickIceTwice", FG_ICE2, JEWEL_RED, BG_STONE1, 2, FG_NONE, JEWEL_RED, BG_STONE1},
        LayerCase{"LockedJewelGoesWithTheLock", FG_LOCK1, JEWEL_BLUE, BG_STONE2, 1, FG_NONE, JEWEL_EMPTY,
                  BG_STONE2},
        LayerCase{"DoubleLock", FG_LOCK2, JEWEL_BLUE, BG_NONE, 1, FG_LOCK1, JEWEL_EMPTY, BG_NONE},
        LayerCase{"LockedTreasureStays", FG_LOCK1, JEWEL_CROWN, BG_NONE, 1, FG_NONE, JEWEL_CROWN, BG_NONE},
        LayerCase{"StoneFirstHit", FG_NONE, JEWEL_STONE_LVL1, BG_STONE1, 1, FG_NONE, JEWEL_STONE_LVL2,
                  BG_STONE1},
        LayerCase{"StoneSecondHit", FG_NONE, JEWEL_STONE_LVL1, BG_STONE1, 2, FG_NONE, JEWEL_EMPTY, BG_STONE1},
        LayerCase{"Glue", FG_NONE, JEWEL_GLUE, BG_STONE1, 1, FG_NONE, JEWEL_EMPTY, BG_STONE1},
        LayerCase{"ItemOnStoneStays", FG_NONE, JEWEL_RING, BG_STONE2, 1, FG_NONE, JEWEL_RING, BG_STONE1},
        LayerCase{"ItemWithoutStoneFlies", FG_NONE, JEWEL_CUP, BG_NONE, 1, FG_NONE, JEWEL_EMPTY, BG_NONE},
        LayerCase{"JewelOnTwoHitStone", FG_NONE, JEWEL_GREEN, BG_STONE2, 1, FG_NONE, JEWEL_EMPTY, BG_STONE1}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

TEST_F(PaintedGameTest, IceBombsInACornerAndSideBySideExplodeTogether) {
    build(fullShape());
    paint({"-g"});
    for (auto [row, col] : {std::pair{0, 0}, std::pair{0, 3}, std::pair{1, 0}})
        sq(row, col).special = SPECIAL_ICE_BOMB;
    sq(0, 0).iceBombCounter = 1;
    sq(0, 3).iceBombCounter = 1;
    sq(1, 0).iceBombCounter = 3; // in the corner bomb's square, not due yet
    sq(1, 1).fg = FG_LOCK1;
    sq(1, 3).fg = FG_ICE2;

    game->explodeIceBombs();
    runNow();

    for (auto [row, col] : {std::pair{0, 0}, std::pair{0, 3}}) {
        EXPECT_EQ(sq(row, col).special, SPECIAL_NONE) << "an exploded bomb is a plain jewel";
        EXPECT_EQ(sq(row, col).fg, FG_ICE1);
    }
    for (auto [row, col] : {std::pair{0, 2}, std::pair{0, 4}, std::pair{1, 2}, std::pair{1, 4}})
        EXPECT_EQ(sq(row, col).fg, FG_ICE1) << "(" << row << ", " << col << ")";
    EXPECT_EQ(sq(1, 0).special, SPECIAL_ICE_BOMB) << "a bomb caught in the blast stays a bomb";
    EXPECT_EQ(sq(1, 0).fg, FG_ICE1);
    EXPECT_EQ(sq(1, 0).iceBombCounter, 5) << "and its counter starts again";
    EXPECT_EQ(sq(1, 1).fg, FG_LOCK1) << "locks are spared";
    EXPECT_EQ(sq(1, 3).fg, FG_ICE2) << "so is ice already there";
    EXPECT_EQ(sq(0, 1).fg, FG_NONE) << "and glue";
    EXPECT_EQ(sq(0, 5).fg, FG_NONE);
    EXPECT_EQ(sq(2, 0).fg, FG_NONE);
}

// One turn end of glue on a small board; `expected` is the square that turns into glue.
struct GlueCase {
    const char* name;
    std::vector<std::string> paint; // bottom rows, top first
    std::vector<std::pair<Pos, JEWEL_SPECIAL_TYPE>> specials;
    std::vector<std::pair<Pos, CELL_FG_TYPE>> covers;
    Pos expected; // (-1, -1): nothing spreads
};
void PrintTo(const GlueCase& c, std::ostream* os) {
    *os << c.name;
}

class GlueTable : public PaintedGameTest, public ::testing::WithParamInterface<GlueCase> {};

TEST_P(GlueTable, SpreadsToTheFirstPlainNeighbourElseTheFirstSpecial) {
    const GlueCase& c = GetParam();
    build(std::vector<std::string>(6, "00000000"), c.paint);
    for (const auto& [at, special] : c.specials)
        sq(at.row, at.col).special = special;
    for (const auto& [at, cover] : c.covers)
        sq(at.row, at.col).fg = cover;
    const int glueBefore = countOnBoard(JEWEL_GLUE);

    game->spreadGlue();
    runNow();

    if (c.expected.row < 0) {
        EXPECT_EQ(countOnBoard(JEWEL_GLUE), glueBefore);
        EXPECT_EQ(count(events, EventKind::GlueSpread), 0u);
        return;
    }
    EXPECT_EQ(countOnBoard(JEWEL_GLUE), glueBefore + 1) << "exactly one square per turn";
    EXPECT_EQ(sq(c.expected.row, c.expected.col).jewel, JEWEL_GLUE);
    EXPECT_EQ(sq(c.expected.row, c.expected.col).special, SPECIAL_NONE);
    const Event* spread = first(events, EventKind::GlueSpread);
    ASSERT_NE(spread, nullptr);
    EXPECT_EQ(spread->pos, c.expected);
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

} // namespace
} // namespace rulestest
