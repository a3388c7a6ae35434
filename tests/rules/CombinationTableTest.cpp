// Combinations of two swapped specials on painted boards: which pair fires which combination (in
// either order, and which pairs fire none), the footprints, scores and chain delays of the line
// and blast combinations near edges and holes, and what the colour sweeps strike and leave.
#include <algorithm>

#include "PaintedGame.h"

namespace rulestest {
namespace {

using rules::Combination;

// One row of the pair table: the specials put on (4, 3) and (4, 4), in that order, and the
// combination they should fire, None meaning that the pair does not combine.
struct PairCase {
    const char* name;
    JEWEL_SPECIAL_TYPE first;
    JEWEL_SPECIAL_TYPE second;
    Combination expected;
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct. It
// makes a failing case print its name instead of the struct's raw bytes.
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class PairTable : public PaintedGameTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairTable, PicksTheCombinationOfThePair) {
    const PairCase& c = GetParam();
    build(fullShape());
    const Pos a{4, 3};
    const Pos b{4, 4};
    sq(a.row, a.col).special = c.first;
    sq(b.row, b.col).special = c.second;
    // A colours jewel has no colour of its own, as when a horizontal five makes one.
    for (Pos p : {a, b})
        if (sq(p.row, p.col).special == SPECIAL_COLORS) sq(p.row, p.col).jewel = JEWEL_COLORS;
    // The partner is the jewel whose colour a sweep should take: the second square when the first
    // holds the colours jewel, else the first. For PlainThenColours that is (4, 3), for
    // ColoursThenPlain (4, 4). Its colour is read before firing, because firing empties the
    // square.
    const Pos partner = sq(a.row, a.col).special == SPECIAL_COLORS ? b : a;
    const JEWEL_TYPE partnerColour = sq(partner.row, partner.col).jewel;

    // Called directly instead of through checkMatches, so that false means the pair itself does
    // not combine, with no ordinary run able to hide the answer.
    const bool fired = game->fireCombination(a, b);
    runNow();
    const Event* combo = first(events, EventKind::Combination);
    if (c.expected == Combination::None) {
        EXPECT_FALSE(fired);
        EXPECT_EQ(combo, nullptr);
        EXPECT_EQ(countOnBoard(JEWEL_EMPTY), 0) << "nothing is cleared: ordinary matching decides";
        EXPECT_EQ(score(), 0);
        return;
    }
    ASSERT_TRUE(fired);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->value, static_cast<int>(c.expected));
    // The event keeps the two squares in the order they were passed, even when the colours jewel
    // is the second one.
    EXPECT_EQ(combo->pos, a);
    EXPECT_EQ(combo->other, b);
    // A colour sweep that took its arguments the wrong way round sweeps the wrong colour.
    if (c.expected == Combination::ColorsJewel) {
        EXPECT_EQ(countOnBoard(partnerColour), 0);
    }
    // Two colours jewels leave no partner colour to look for, so the whole board of 80 squares
    // must be empty, the pair included.
    if (c.expected == Combination::DoubleColors) {
        EXPECT_EQ(countOnBoard(JEWEL_EMPTY), kBoardRows * kBoardCols);
    }
}

// A special value that no named constant in this table stands for. It has to give None even beside
// a colours jewel, which combines with every other kind listed here, plain jewels included.
constexpr auto kSixth = static_cast<JEWEL_SPECIAL_TYPE>(6);

// Several pairs appear in both orders because the swap may come from either side. An ice bomb
// fires with a colours jewel but not with a horizontal thunder or another ice bomb. The last
// argument turns each name into the test's suffix, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Combinations, PairTable,
    ::testing::Values(
        PairCase{"PlainThenColours", SPECIAL_NONE, SPECIAL_COLORS, Combination::ColorsJewel},
        PairCase{"IceBombThenColours", SPECIAL_ICE_BOMB, SPECIAL_COLORS, Combination::ColorsJewel},
        PairCase{"BombThenBomb", SPECIAL_BOMB, SPECIAL_BOMB, Combination::DoubleBomb},
        PairCase{"BombThenHorizontal", SPECIAL_BOMB, SPECIAL_THUNDER_HORIZONTAL, Combination::ThunderBomb},
        PairCase{"BombThenVertical", SPECIAL_BOMB, SPECIAL_THUNDER_VERTICAL, Combination::ThunderBomb},
        PairCase{"BombThenColours", SPECIAL_BOMB, SPECIAL_COLORS, Combination::ColorsBomb},
        PairCase{"ColoursThenPlain", SPECIAL_COLORS, SPECIAL_NONE, Combination::ColorsJewel},
        PairCase{"ColoursThenIceBomb", SPECIAL_COLORS, SPECIAL_ICE_BOMB, Combination::ColorsJewel},
        PairCase{"ColoursThenBomb", SPECIAL_COLORS, SPECIAL_BOMB, Combination::ColorsBomb},
        PairCase{"ColoursThenVertical", SPECIAL_COLORS, SPECIAL_THUNDER_VERTICAL, Combination::ColorsThunder},
        PairCase{"ColoursThenColours", SPECIAL_COLORS, SPECIAL_COLORS, Combination::DoubleColors},
        PairCase{"HorizontalThenBomb", SPECIAL_THUNDER_HORIZONTAL, SPECIAL_BOMB, Combination::ThunderBomb},
        PairCase{"HorizontalThenVertical", SPECIAL_THUNDER_HORIZONTAL, SPECIAL_THUNDER_VERTICAL,
                 Combination::DoubleThunder},
        PairCase{"VerticalThenVertical", SPECIAL_THUNDER_VERTICAL, SPECIAL_THUNDER_VERTICAL,
                 Combination::DoubleThunder},
        PairCase{"HorizontalThenColours", SPECIAL_THUNDER_HORIZONTAL, SPECIAL_COLORS,
                 Combination::ColorsThunder},
        PairCase{"PlainThenPlain", SPECIAL_NONE, SPECIAL_NONE, Combination::None},
        PairCase{"BombThenPlain", SPECIAL_BOMB, SPECIAL_NONE, Combination::None},
        PairCase{"HorizontalThenIceBomb", SPECIAL_THUNDER_HORIZONTAL, SPECIAL_ICE_BOMB, Combination::None},
        PairCase{"IceBombThenIceBomb", SPECIAL_ICE_BOMB, SPECIAL_ICE_BOMB, Combination::None},
        PairCase{"UnknownSpecialThenColours", kSixth, SPECIAL_COLORS, Combination::None},
        PairCase{"BombThenUnknownSpecial", SPECIAL_BOMB, kSixth, Combination::None}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// The board is painted as it stands after the swap, with the run already in columns 0 to 2 and the
// bomb at (0, 3). A bomb beside a plain jewel fires no combination, so checkMatches goes on to the
// run and still returns true. The score of 30 is ten for each of its three jewels.
TEST_F(PaintedGameTest, APairThatDoesNotCombineGoesOnToOrdinaryMatching) {
    build(fullShape());
    paint({"YYY"});
    sq(0, 3).special = SPECIAL_BOMB;
    EXPECT_TRUE(game->checkMatches({0, 3}, {0, 2}));
    runNow();
    EXPECT_EQ(count(events, EventKind::Combination), 0u);
    EXPECT_EQ(count(events, EventKind::RunCleared), 1u);
    EXPECT_EQ(rowLetters(0).substr(0, 4), "eeeG") << "the run through the plain jewel is cleared";
    EXPECT_EQ(sq(0, 3).special, SPECIAL_BOMB) << "the bomb keeps its power";
    EXPECT_EQ(score(), 30);
}

// Where a line or blast combination reaches: '#' a square it cleared, '-' one it left, ' ' a hole.
struct Footprint {
    const char* name;
    std::vector<std::string> shape; // top row first
    Pos a;
    JEWEL_SPECIAL_TYPE aSpecial;
    Pos b;
    JEWEL_SPECIAL_TYPE bSpecial;
    std::vector<std::string> cleared; // top row first
    // The longest delay, in seconds, given to any square: the lines spread by 0.08 s a square,
    // while a double bomb strikes all its squares at once.
    float maxHitDelay;
    // Each cleared square counts 50 once, even where two lines cross it.
    int score;
};
void PrintTo(const Footprint& f, std::ostream* os) {
    *os << f.name;
}

class FootprintTable : public PaintedGameTest, public ::testing::WithParamInterface<Footprint> {
  protected:
    // Walks from the highest row down so that the picture reads like the shape, top row first. It
    // takes each empty square for a cleared one, which holds only because the board starts full
    // and nothing has refilled it when the picture is taken.
    std::vector<std::string> clearedPicture(int rows) const {
        std::vector<std::string> picture;
        for (int row = rows - 1; row >= 0; --row) {
            std::string line;
            for (int col = 0; col < kBoardCols; ++col) {
                const rules::Square* s = game->board().at(row, col);
                // The null test has to come first, since a hole has no square to look at.
                line += s == nullptr ? ' ' : s->jewel == JEWEL_EMPTY ? '#' : '-';
            }
            picture.push_back(line);
        }
        return picture;
    }
};

TEST_P(FootprintTable, ReachesTheSquaresOfItsShape) {
    const Footprint& f = GetParam();
    build(f.shape);
    sq(f.a.row, f.a.col).special = f.aSpecial;
    sq(f.b.row, f.b.col).special = f.bSpecial;
    // Goes through checkMatches, the way a swap does, so this also checks that a combining pair is
    // taken up there before ordinary matching.
    ASSERT_TRUE(game->checkMatches(f.a, f.b));
    runNow();

    EXPECT_EQ(clearedPicture(static_cast<int>(f.shape.size())), f.cleared);
    EXPECT_NEAR(game->maxHitDelay_, f.maxHitDelay, 1e-5);
    EXPECT_EQ(score(), f.score);
}

const std::vector<std::string> kShortRows(5, "..0000..");

// Worked numbers: the double thunder crosses on the second square, (2, 4), clearing 4 in the row
// and 5 in the column less the shared one, 8 x 50 = 400; its ends lie 2 squares off, 0.16 s. In
// row 0 two columns of 10 and 6 more squares make 26, 1300 points, the top 9 rows away, 0.72 s. In
// column 0, 10 and twice 7 make 24, 1200 points, 0.56 s. The double bomb reaches two squares
// around each bomb: rows 2 to 6, columns 4 to 7, 20 squares.
INSTANTIATE_TEST_SUITE_P(Combinations, FootprintTable,
                         ::testing::Values(
                             // The row holds squares in columns 2 to 5 only: the cross stops at its ends.
                             Footprint{"DoubleThunderOnAShortRow",
                                       kShortRows,
                                       {2, 3},
                                       SPECIAL_THUNDER_HORIZONTAL,
                                       {2, 4},
                                       SPECIAL_THUNDER_VERTICAL,
                                       {"  --#-  ", "  --#-  ", "  ####  ", "  --#-  ", "  --#-  "},
                                       0.16f,
                                       400},
                             // No row below row 0: one row swept, both columns.
                             Footprint{"ThunderBombSideBySideInRowZero",
                                       std::vector<std::string>(kBoardRows, "00000000"),
                                       {0, 3},
                                       SPECIAL_BOMB,
                                       {0, 4},
                                       SPECIAL_THUNDER_HORIZONTAL,
                                       {"---##---", "---##---", "---##---", "---##---", "---##---",
                                        "---##---", "---##---", "---##---", "---##---", "########"},
                                       0.72f,
                                       1300},
                             // No column left of column 0: one column swept, both rows.
                             Footprint{"ThunderBombStackedInColumnZero",
                                       std::vector<std::string>(kBoardRows, "00000000"),
                                       {4, 0},
                                       SPECIAL_THUNDER_VERTICAL,
                                       {5, 0},
                                       SPECIAL_BOMB,
                                       {"#-------", "#-------", "#-------", "#-------", "########",
                                        "########", "#-------", "#-------", "#-------", "#-------"},
                                       0.56f,
                                       1200},
                             // Columns 8 and 9 would lie beyond the board.
                             Footprint{"DoubleBombAtTheRightEdge",
                                       std::vector<std::string>(kBoardRows, "00000000"),
                                       {4, 6},
                                       SPECIAL_BOMB,
                                       {4, 7},
                                       SPECIAL_BOMB,
                                       {"--------", "--------", "--------", "----####", "----####",
                                        "----####", "----####", "----####", "--------", "--------"},
                                       0.0f,
                                       1000}),
                         [](const ::testing::TestParamInfo<Footprint>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PaintedGameTest, ThunderAndColoursFiresTheThundersOfItsColourInTurn) {
    build(fullShape());
    // The last string is row 0, so nine strings leave row 9 as built. The thunder at (0, 1) and
    // the red jewels at (2, 3), (4, 5) and (6, 7) share no row or column, so none can strike
    // another, whichever direction it gets.
    paint({"--R-----", "--------", "-------R", "--------", "-----R--", "--------", "---R----", "--------",
           "CR------"});
    sq(0, 0).special = SPECIAL_COLORS;
    sq(0, 1).special = SPECIAL_THUNDER_HORIZONTAL;
    sq(8, 2).special = SPECIAL_BOMB; // never on any of the thunders' lines
    ASSERT_TRUE(game->checkMatches({0, 0}, {0, 1}));
    runNow();

    EXPECT_EQ(sq(8, 2).special, SPECIAL_BOMB) << "a bomb of the colour is left out";
    EXPECT_EQ(sq(8, 2).jewel, JEWEL_RED);
    // Each converted jewel fired a whole line of one direction or the other.
    for (auto [row, col] : {std::pair{2, 3}, std::pair{4, 5}, std::pair{6, 7}}) {
        // The direction of a converted jewel is not fixed by the test, so either a full row or a
        // full column will do.
        bool rowCleared = rowLetters(row) == "eeeeeeee";
        bool colCleared = true;
        for (int r = 0; r < kBoardRows; ++r)
            colCleared = colCleared && sq(r, col).jewel == JEWEL_EMPTY;
        EXPECT_TRUE(rowCleared || colCleared) << "(" << row << ", " << col << ")";
    }
    // The swapped thunder first, then one converted jewel every 0.2 s.
    std::vector<float> fired;
    for (const Event& e : events)
        if (e.kind == EventKind::SpecialFired) fired.push_back(e.delay);
    // Sorted because the order of events in the list is not what is tested, only their times: 0,
    // 0.2, 0.4 and 0.6 s. The count is asserted first, as a fifth firing would mean that the bomb
    // went off too.
    std::sort(fired.begin(), fired.end());
    ASSERT_EQ(fired.size(), 4u);
    for (size_t i = 0; i < fired.size(); ++i)
        EXPECT_NEAR(fired[i], 0.2f * static_cast<float>(i), 1e-4) << i;
}

TEST_F(PaintedGameTest, DoubleColoursClearsTheBoardButNotBareItems) {
    build(fullShape());
    paint({"--------", "--------", "--------", "--------", "-----c--", "--------", "---r----", "--------",
           "--------", "CC------"});
    sq(0, 0).special = SPECIAL_COLORS;
    sq(0, 1).special = SPECIAL_COLORS;
    // The only difference between the two items: the crown at (5, 5) gets a stone beneath it, the
    // ring at (3, 3) stands on a bare square.
    sq(5, 5).bg = BG_STONE1;
    ASSERT_TRUE(game->checkMatches({0, 0}, {0, 1}));
    runNow();
    EXPECT_EQ(sq(3, 3).jewel, JEWEL_RING) << "an item on a bare square is passed over";
    EXPECT_EQ(sq(5, 5).jewel, JEWEL_CROWN) << "an item on a stone stays";
    EXPECT_EQ(sq(5, 5).bg, BG_NONE) << "and its stone takes the blow";
    // 80 squares less the two items leaves 78, the two colours jewels among the cleared.
    EXPECT_EQ(countOnBoard(JEWEL_EMPTY), kBoardRows * kBoardCols - 2);
}

TEST_F(PaintedGameTest, ColoursWithAnIceBombStrikesTheIceBombsColour) {
    build(fullShape());
    paint({"----R---", "--------", "--------", "--------", "R--RC---", "--------", "--------", "--------",
           "--------", "-------R"});
    // The ice bomb is itself red and comes first in the swap, so its colour is the one swept. Its
    // own power adds nothing: five squares are emptied, 250 points.
    sq(5, 3).special = SPECIAL_ICE_BOMB;
    sq(5, 4).special = SPECIAL_COLORS;
    ASSERT_TRUE(game->checkMatches({5, 3}, {5, 4}));
    runNow();

    EXPECT_EQ(countOnBoard(JEWEL_RED), 0);
    EXPECT_EQ(countOnBoard(JEWEL_EMPTY), 5) << "the pair and the three red jewels only";
    EXPECT_EQ(score(), 5 * 50);
    EXPECT_NEAR(game->maxHitDelay_, 0.4f, 1e-5) << "added to the chain's delay";
    // The beams go to the struck jewels of the colour, the ice bomb's own square not among them.
    const Event* combo = first(events, EventKind::Combination);
    ASSERT_NE(combo, nullptr);
    // Copied into pairs, which compare and sort by row and then column, so the check does not
    // depend on the order in which the beams are listed.
    std::vector<std::pair<int, int>> targets;
    for (const rules::PathPoint& p : combo->path)
        targets.emplace_back(p.row, p.col);
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::pair<int, int>>{{0, 7}, {5, 0}, {9, 4}}));
}

} // namespace
} // namespace rulestest
