// What refills place: ice bombs after their interval (a large refill may take a second), the
// first clock after half the time, treasure items only while they are still due and by their
// pacing, and an item that reached the bottom on a covered square or a background stone counted
// once, when it leaves.
#include "PaintedGame.h"

namespace rulestest {
namespace {

// The first squares of the top row, standing in for the squares a refill has just filled.
std::vector<Pos> newCells(int count) {
    std::vector<Pos> cells;
    for (int col = 0; col < count; ++col)
        cells.push_back({kBoardRows - 1, col});
    return cells;
}

class RefillTest : public PaintedGameTest {
  protected:
    int countSpecial(JEWEL_SPECIAL_TYPE special) const {
        return countWhere([special](const rules::Square& s) { return s.special == special; });
    }
};

TEST_F(RefillTest, ALargeRefillMayTakeASecondIceBomb) {
    int seen[3] = {0, 0, 0};
    rules::LevelSettings settings = movesLevel(30);
    settings.iceBomb = 3;
    for (long seed = 1; seed <= 12; ++seed) {
        build(fullShape(), {}, settings, seed);
        game->movesSinceIceBomb_ = game->iceBombInterval_ = 1;
        std::vector<Pos> cells = newCells(8);
        game->placeHazardsInRefill(cells);
        const int placed = countSpecial(SPECIAL_ICE_BOMB);
        ASSERT_TRUE(placed == 1 || placed == 2);
        EXPECT_EQ(game->iceBombsLeft_, 3 - placed);
        ++seen[placed];
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(RefillTest, IceBombsArriveAfterTheirIntervalAndTheIntervalFollowsTheMovesLeft) {
    rules::LevelSettings settings = movesLevel(30);
    settings.iceBomb = 3;
    build(fullShape(), {}, settings);
    game->startHazardPacing();
    ASSERT_EQ(game->iceBombInterval_, 11) << "(30 - 10) / 3 + 5";
    game->clockTimer_ = 1000; // clocks belong to timed levels only

    game->movesSinceIceBomb_ = 10;
    std::vector<Pos> cells = newCells(4);
    game->placeHazardsInRefill(cells);
    EXPECT_EQ(countSpecial(SPECIAL_ICE_BOMB), 0);

    // The refill of the 11th valid move, with 19 moves left.
    game->movesSinceIceBomb_ = 11;
    game->status_.movesLeft = 19;
    game->placeHazardsInRefill(cells);
    ASSERT_EQ(countSpecial(SPECIAL_ICE_BOMB), 1) << "a small refill takes one bomb";
    EXPECT_EQ(cells.size(), 3u) << "the bomb's square leaves the list";
    EXPECT_EQ(game->iceBombsLeft_, 2);
    EXPECT_EQ(game->movesSinceIceBomb_, 0);
    EXPECT_EQ(game->iceBombInterval_, 7) << "(19 - 5) / 2";
    EXPECT_EQ(countWhere([](const rules::Square& s) { return s.bonusTime > 0; }), 0);

    Pos bomb{-1, -1};
    for (int col = 0; col < 4; ++col)
        if (sq(9, col).special == SPECIAL_ICE_BOMB) bomb = {9, col};
    ASSERT_GE(bomb.row, 0);
    EXPECT_EQ(sq(bomb.row, bomb.col).iceBombCounter, 6);

    // The same turn's end counts it to 5; it explodes at the end of the fifth turn after that.
    game->explodeIceBombs();
    EXPECT_EQ(sq(bomb.row, bomb.col).iceBombCounter, 5);
    for (int turn = 1; turn <= 4; ++turn)
        game->explodeIceBombs();
    EXPECT_EQ(sq(bomb.row, bomb.col).iceBombCounter, 1);
    EXPECT_EQ(sq(bomb.row, bomb.col).special, SPECIAL_ICE_BOMB);
    game->explodeIceBombs();
    EXPECT_EQ(sq(bomb.row, bomb.col).special, SPECIAL_NONE);
    EXPECT_EQ(sq(bomb.row, bomb.col).fg, FG_ICE1);
}

TEST_F(RefillTest, TheFirstClockComesAfterHalfTheTimeAndGivesFiveSeconds) {
    rules::LevelSettings settings = movesLevel(0);
    settings.time = 60;
    settings.iceBomb = 2;
    build(fullShape(), {}, settings);
    game->startHazardPacing();
    game->movesSinceIceBomb_ = 100; // ice bombs belong to move-limited levels only
    std::vector<Pos> cells = newCells(8);

    run(29.9);
    game->placeHazardsInRefill(cells);
    EXPECT_EQ(countWhere([](const rules::Square& s) { return s.bonusTime > 0; }), 0);
    run(0.2);
    game->placeHazardsInRefill(cells);
    ASSERT_EQ(countWhere([](const rules::Square& s) { return s.bonusTime > 0; }), 1)
        << "half of the 60 seconds have been played";
    EXPECT_EQ(cells.size(), 8u) << "the clock's jewel stays a new jewel";
    EXPECT_EQ(countSpecial(SPECIAL_ICE_BOMB), 0);
    EXPECT_EQ(game->clockTimer_, 0);
    EXPECT_GE(game->clockInterval_, 8);
    EXPECT_LT(game->clockInterval_, 15);

    Pos clock{-1, -1};
    for (Pos p : cells)
        if (sq(p.row, p.col).bonusTime == 5) clock = p;
    ASSERT_GE(clock.row, 0);
    const int before = game->status().timeLeft;
    events.clear();
    game->hitCell(clock, 0.1f, 50, false);
    run(0.05);
    EXPECT_EQ(game->status().timeLeft, before) << "the time comes when the blow shows";
    run(0.1);
    EXPECT_EQ(game->status().timeLeft, before + 5);
    EXPECT_EQ(sq(clock.row, clock.col).bonusTime, 0);
    const Event* added = first(events, EventKind::TimeAdded);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->value, 5);
}

// Treasure items in a level that wants 2 rings and 1 crown.
struct ItemCase {
    const char* name;
    int ringsCollected, crownsCollected;
    int ringsOnBoard;
    bool pacingRunOut;
    int expectedPlaced;
    JEWEL_TYPE expectedKind; // JEWEL_EMPTY: either kind
};
void PrintTo(const ItemCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemTable : public RefillTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemTable, PlacesOnlyWhatIsStillDue) {
    const ItemCase& c = GetParam();
    rules::LevelSettings settings = movesLevel();
    settings.mode = 2;
    settings.ring = 2;
    settings.crown = 1;
    for (long seed = 1; seed <= 4; ++seed) {
        build(fullShape(), {}, settings, seed);
        rules::Game& g = *game;
        g.status_.ringsCollected = c.ringsCollected;
        g.status_.crownsCollected = c.crownsCollected;
        for (int i = 0; i < c.ringsOnBoard; ++i)
            sq(0, i).jewel = JEWEL_RING;
        g.movesSinceItem_ = c.pacingRunOut ? g.itemIntervalMoves_ : 0;
        const int ringsBefore = countOnBoard(JEWEL_RING);
        const int crownsBefore = countOnBoard(JEWEL_CROWN);

        std::vector<Pos> cells = newCells(8);
        g.placeHazardsInRefill(cells);

        const int rings = countOnBoard(JEWEL_RING) - ringsBefore;
        const int crowns = countOnBoard(JEWEL_CROWN) - crownsBefore;
        EXPECT_EQ(rings + crowns, c.expectedPlaced) << "seed " << seed;
        EXPECT_EQ(cells.size(), static_cast<size_t>(8 - c.expectedPlaced))
            << "an item's square leaves the list";
        if (c.expectedKind == JEWEL_CROWN) {
            EXPECT_EQ(rings, 0) << "seed " << seed;
        }
        if (c.ringsOnBoard == 0 || (c.ringsOnBoard == 1 && c.pacingRunOut)) {
            EXPECT_EQ(g.movesSinceItem_, 0) << "the pacing starts again";
            EXPECT_GE(g.itemIntervalMoves_, 7);
            EXPECT_LE(g.itemIntervalMoves_, 11);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, ItemTable,
    ::testing::Values(ItemCase{"NoneOnBoardComesAtOnce", 0, 0, 0, false, 1, JEWEL_EMPTY},
                      ItemCase{"NoneOnBoardOnlyTheKindStillDue", 2, 0, 0, false, 1, JEWEL_CROWN},
                      ItemCase{"OneOnBoardWaitsForThePacing", 0, 0, 1, false, 0, JEWEL_EMPTY},
                      ItemCase{"OneOnBoardAfterThePacing", 0, 0, 1, true, 1, JEWEL_EMPTY},
                      // One ring collected and the other on the board; the crown already taken.
                      ItemCase{"OneOnBoardAndTheRestAlreadyOut", 1, 1, 1, true, 0, JEWEL_EMPTY},
                      ItemCase{"TwoOnBoardNeverMore", 0, 0, 2, true, 0, JEWEL_EMPTY}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

// An item that reaches the bottom on a covered square or on a background stone stays there
// uncounted; it is counted once, when it leaves.
struct ExitCase {
    const char* name;
    CELL_BG_TYPE bg;
    CELL_FG_TYPE fg;
};
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemExitTable : public RefillTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ItemExitTable, AnItemIsCountedOnceWhenItLeaves) {
    const ExitCase& c = GetParam();
    rules::LevelSettings settings = movesLevel();
    settings.mode = 2;
    settings.ring = 2;
    // Three rows with one move ready (swapping (2,2) and (1,2)), so a settled board is never
    // shuffled; the ring waits at (0, 0).
    build(std::vector<std::string>(3, "0000"), {"GRYR", "BYRY", "rAVR"}, settings);
    sq(0, 0).bg = c.bg;
    sq(0, 0).fg = c.fg;
    for (int wave = 0; wave < 2; ++wave) {
        game->fixJewelBoard();
        run(1);
    }
    EXPECT_EQ(game->status().ringsCollected, 0);
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(sq(0, 0).jewel, JEWEL_RING);

    game->hitCell({0, 0}, 0, 0, false); // a sweep takes the cover or the stone
    EXPECT_EQ(sq(0, 0).jewel, JEWEL_RING);
    game->fixJewelBoard();
    run(2);
    EXPECT_EQ(game->status().ringsCollected, 1);
    EXPECT_EQ(score(), 100);
    EXPECT_NE(sq(0, 0).jewel, JEWEL_RING) << "it has left";
    EXPECT_EQ(count(events, EventKind::Collected), 1u);
}

INSTANTIATE_TEST_SUITE_P(Items, ItemExitTable,
                         ::testing::Values(ExitCase{"OnABackgroundStone", BG_STONE1, FG_NONE},
                                           ExitCase{"UnderIce", BG_NONE, FG_ICE1},
                                           ExitCase{"UnderALock", BG_NONE, FG_LOCK1}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace rulestest
