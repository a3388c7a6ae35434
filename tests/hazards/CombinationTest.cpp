// Combinations of two swapped specials: which pair fires which effect (and in which argument
// order), the footprints of the line and blast combinations near edges and holes, the timing of
// thunders recruited by a colours jewel, and what the colour sweeps leave alone.
#include <algorithm>
#include <cmath>

#include "HazardFixture.h"

namespace hazardtest {
namespace {

using boardtest::checker;
using boardtest::fullBoard;

enum class Fired {
    None,
    DoubleThunder,
    ThunderBomb,
    DoubleBomb,
    DoubleColors,
    ThunderColors,
    BombColors,
    JewelColors
};

struct PairCase {
    const char* name;
    JEWEL_SPECIAL_TYPE first;
    JEWEL_SPECIAL_TYPE second;
    Fired expected;
};
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class PairTable : public HazardTest, public ::testing::WithParamInterface<PairCase> {
  protected:
    // What the board and the sounds say fired; a colour combination that swept the wrong
    // colour (its arguments the wrong way round) reads as None.
    Fired observe(bool fired, JEWEL_TYPE partnerColour) {
        if (!fired) return Fired::None;
        advance(1.0);
        if (countEffect("special_jewel_appear.mp3") > 0) {
            if (countEffect("bomb.mp3") > 0) return Fired::BombColors;
            return countEffect("thunder1.mp3") > 0 ? Fired::ThunderColors : Fired::None;
        }
        if (countEffect("bomb2.mp3") > 0) return Fired::DoubleBomb;
        if (countOnBoard(JEWEL_EMPTY) == kBoardRows * kBoardCols) return Fired::DoubleColors;
        if (countEffect("colors.mp3") > 0)
            return countOnBoard(partnerColour) == 0 ? Fired::JewelColors : Fired::None;
        if (countEffect("thunder2.mp3") > 0)
            return sq(cell(3, 0)).jewel == JEWEL_EMPTY ? Fired::ThunderBomb : Fired::DoubleThunder;
        return Fired::None;
    }
};

TEST_P(PairTable, PicksTheCombinationOfThePair) {
    const PairCase& c = GetParam();
    build(fullBoard(), checker());
    Cell* first = cell(4, 3);
    Cell* second = cell(4, 4);
    sq(first).special = c.first;
    sq(second).special = c.second;
    // A colours jewel has no colour of its own, as when a horizontal five makes one.
    for (Cell* swapped : {first, second})
        if (sq(swapped).special == SPECIAL_COLORS) sq(swapped).jewel = JEWEL_COLORS;
    Cell* partner = sq(first).special == SPECIAL_COLORS ? second : first;
    const JEWEL_TYPE partnerColour = sq(partner).jewel;

    const bool fired = fireCombination(first, second);
    EXPECT_EQ(observe(fired, partnerColour), c.expected);
    if (c.expected == Fired::None) {
        EXPECT_FALSE(fired);
        EXPECT_EQ(countOnBoard(JEWEL_EMPTY), 0) << "nothing is cleared: ordinary matching decides";
        EXPECT_EQ(game().shown.score, 0);
    }
}

constexpr auto kSixth = static_cast<JEWEL_SPECIAL_TYPE>(6);

INSTANTIATE_TEST_SUITE_P(
    Combinations, PairTable,
    ::testing::Values(
        PairCase{"PlainThenColours", SPECIAL_NONE, SPECIAL_COLORS, Fired::JewelColors},
        PairCase{"IceBombThenColours", SPECIAL_ICE_BOMB, SPECIAL_COLORS, Fired::JewelColors},
        PairCase{"BombThenBomb", SPECIAL_BOMB, SPECIAL_BOMB, Fired::DoubleBomb},
        PairCase{"BombThenHorizontal", SPECIAL_BOMB, SPECIAL_THUNDER_HORIZONTAL, Fired::ThunderBomb},
        PairCase{"BombThenVertical", SPECIAL_BOMB, SPECIAL_THUNDER_VERTICAL, Fired::ThunderBomb},
        PairCase{"BombThenColours", SPECIAL_BOMB, SPECIAL_COLORS, Fired::BombColors},
        PairCase{"ColoursThenPlain", SPECIAL_COLORS, SPECIAL_NONE, Fired::JewelColors},
        PairCase{"ColoursThenIceBomb", SPECIAL_COLORS, SPECIAL_ICE_BOMB, Fired::JewelColors},
        PairCase{"ColoursThenBomb", SPECIAL_COLORS, SPECIAL_BOMB, Fired::BombColors},
        PairCase{"ColoursThenVertical", SPECIAL_COLORS, SPECIAL_THUNDER_VERTICAL, Fired::ThunderColors},
        PairCase{"ColoursThenColours", SPECIAL_COLORS, SPECIAL_COLORS, Fired::DoubleColors},
        PairCase{"HorizontalThenBomb", SPECIAL_THUNDER_HORIZONTAL, SPECIAL_BOMB, Fired::ThunderBomb},
        PairCase{"HorizontalThenVertical", SPECIAL_THUNDER_HORIZONTAL, SPECIAL_THUNDER_VERTICAL,
                 Fired::DoubleThunder},
        PairCase{"VerticalThenVertical", SPECIAL_THUNDER_VERTICAL, SPECIAL_THUNDER_VERTICAL,
                 Fired::DoubleThunder},
        PairCase{"HorizontalThenColours", SPECIAL_THUNDER_HORIZONTAL, SPECIAL_COLORS, Fired::ThunderColors},
        PairCase{"PlainThenPlain", SPECIAL_NONE, SPECIAL_NONE, Fired::None},
        PairCase{"BombThenPlain", SPECIAL_BOMB, SPECIAL_NONE, Fired::None},
        PairCase{"HorizontalThenIceBomb", SPECIAL_THUNDER_HORIZONTAL, SPECIAL_ICE_BOMB, Fired::None},
        PairCase{"IceBombThenIceBomb", SPECIAL_ICE_BOMB, SPECIAL_ICE_BOMB, Fired::None},
        PairCase{"UnknownSpecialThenColours", kSixth, SPECIAL_COLORS, Fired::None},
        PairCase{"BombThenUnknownSpecial", SPECIAL_BOMB, kSixth, Fired::None}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST_F(HazardTest, APairThatDoesNotCombineGoesOnToOrdinaryMatching) {
    build(fullBoard(), checker());
    paint({"YYY"});
    Cell* bomb = cell(0, 3);
    sq(bomb).special = SPECIAL_BOMB;
    EXPECT_TRUE(checkMatches(bomb, cell(0, 2)));
    EXPECT_EQ(countEffect("match_3.mp3"), 1u);
    EXPECT_EQ(rowLetters(0).substr(0, 4), "eeeG") << "the run through the plain jewel is cleared";
    EXPECT_EQ(sq(bomb).special, SPECIAL_BOMB) << "the bomb keeps its power";
    EXPECT_EQ(game().shown.score, 30);
}

TEST_F(HazardTest, AColoursJewelNeverMatchesATreasureItem) {
    build(fullBoard(), checker());
    paint({"Cr"});
    sq(cell(0, 0)).special = SPECIAL_COLORS;
    EXPECT_FALSE(checkMatches(cell(0, 0), cell(0, 1)));
    EXPECT_FALSE(checkMatches(cell(0, 1), cell(0, 0)));
    EXPECT_EQ(countOnBoard(JEWEL_EMPTY), 0);
    EXPECT_EQ(game().shown.score, 0);
}

// Where a line or blast combination reaches: '#' a square it cleared, '-' one it left, ' ' a hole.
struct Footprint {
    const char* name;
    std::vector<std::string> board; // level codes, top row first
    int aRow, aCol;
    JEWEL_SPECIAL_TYPE aSpecial;
    int bRow, bCol;
    JEWEL_SPECIAL_TYPE bSpecial;
    std::vector<std::string> cleared; // top row first
    float maxHitDelay;
    int score;
    size_t bolts[4]; // sprites leaving left, right, up, down
};
void PrintTo(const Footprint& f, std::ostream* os) {
    *os << f.name;
}

class FootprintTable : public HazardTest, public ::testing::WithParamInterface<Footprint> {
  protected:
    std::vector<std::string> clearedPicture(int rows) {
        std::vector<std::string> picture;
        for (int row = rows - 1; row >= 0; --row) {
            std::string line;
            for (int col = 0; col < kBoardCols; ++col) {
                Cell* c = cell(row, col);
                line += c == nullptr ? ' ' : sq(c).jewel == JEWEL_EMPTY ? '#' : '-';
            }
            picture.push_back(line);
        }
        return picture;
    }
};

TEST_P(FootprintTable, ReachesTheSquaresOfItsShape) {
    const Footprint& f = GetParam();
    build(f.board);
    Cell* a = cell(f.aRow, f.aCol);
    Cell* b = cell(f.bRow, f.bCol);
    sq(a).special = f.aSpecial;
    sq(b).special = f.bSpecial;
    refreshPictures();
    ASSERT_TRUE(checkMatches(a, b));

    EXPECT_EQ(clearedPicture(static_cast<int>(f.board.size())), f.cleared);
    EXPECT_NEAR(core().maxHitDelay_, f.maxHitDelay, 1e-5);
    EXPECT_EQ(game().shown.score, f.score);
    const char* frames[4] = {"anim_jewel_thunder_action_h_1.png", "anim_jewel_thunder_action_h_2.png",
                             "anim_jewel_thunder_action_v_1.png", "anim_jewel_thunder_action_v_2.png"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(effects(frames[i]).size(), f.bolts[i]) << frames[i];
}

const std::vector<std::string> kShortRows(5, "..0000..");

INSTANTIATE_TEST_SUITE_P(Combinations, FootprintTable,
                         ::testing::Values(
                             // The row holds squares in columns 2 to 5 only: the cross stops at its ends.
                             Footprint{"DoubleThunderOnAShortRow",
                                       kShortRows,
                                       2,
                                       3,
                                       SPECIAL_THUNDER_HORIZONTAL,
                                       2,
                                       4,
                                       SPECIAL_THUNDER_VERTICAL,
                                       {"  --#-  ", "  --#-  ", "  ####  ", "  --#-  ", "  --#-  "},
                                       0.16f,
                                       400,
                                       {1, 1, 1, 1}},
                             // No row below row 0: one row swept, both columns.
                             Footprint{"ThunderBombSideBySideInRowZero",
                                       fullBoard(),
                                       0,
                                       3,
                                       SPECIAL_BOMB,
                                       0,
                                       4,
                                       SPECIAL_THUNDER_HORIZONTAL,
                                       {"---##---", "---##---", "---##---", "---##---", "---##---",
                                        "---##---", "---##---", "---##---", "---##---", "########"},
                                       0.72f,
                                       1300,
                                       {1, 1, 2, 0}},
                             // No column left of column 0: one column swept, both rows.
                             Footprint{"ThunderBombStackedInColumnZero",
                                       fullBoard(),
                                       4,
                                       0,
                                       SPECIAL_THUNDER_VERTICAL,
                                       5,
                                       0,
                                       SPECIAL_BOMB,
                                       {"#-------", "#-------", "#-------", "#-------", "########",
                                        "########", "#-------", "#-------", "#-------", "#-------"},
                                       0.56f,
                                       1200,
                                       {0, 2, 1, 1}},
                             // Columns 8 and 9 would lie beyond the board.
                             Footprint{"DoubleBombAtTheRightEdge",
                                       fullBoard(),
                                       4,
                                       6,
                                       SPECIAL_BOMB,
                                       4,
                                       7,
                                       SPECIAL_BOMB,
                                       {"--------", "--------", "--------", "----####", "----####",
                                        "----####", "----####", "----####", "--------", "--------"},
                                       0.0f,
                                       1000,
                                       {0, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<Footprint>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HazardTest, DoubleThunderLeftBoltTravelsToTheRowsFirstSquare) {
    build(kShortRows);
    sq(cell(2, 3)).special = SPECIAL_THUNDER_HORIZONTAL;
    sq(cell(2, 4)).special = SPECIAL_THUNDER_VERTICAL;
    checkMatches(cell(2, 3), cell(2, 4));
    auto bolts = effects("anim_jewel_thunder_action_h_1.png");
    ASSERT_EQ(bolts.size(), 1u);
    eng::Ptr<eng::Sprite> bolt(bolts[0]);
    const float startX = bolt->position().x;
    advance(0.15);
    EXPECT_NEAR(bolt->position().x, startX - 1.5f * kSquareSize, 0.5f) << "0.1 s per square";
    advance(0.1);
    EXPECT_EQ(bolt->parent(), nullptr) << "two squares, from column 4 to column 2";
}

TEST_F(HazardTest, ThunderAndColoursFireTheThundersOfItsColourInTurn) {
    build(fullBoard(), checker());
    paint({"--R-----", "--------", "-------R", "--------", "-----R--", "--------", "---R----", "--------",
           "CR------"});
    Cell* colours = cell(0, 0);
    Cell* thunder = cell(0, 1);
    sq(colours).special = SPECIAL_COLORS;
    sq(thunder).special = SPECIAL_THUNDER_HORIZONTAL;
    sq(cell(8, 2)).special = SPECIAL_BOMB; // never on any of the thunders' lines
    ASSERT_TRUE(checkMatches(colours, thunder));

    EXPECT_EQ(sq(cell(8, 2)).special, SPECIAL_BOMB) << "a bomb of the colour is left out";
    EXPECT_EQ(sq(cell(8, 2)).jewel, JEWEL_RED);
    // Each converted jewel fired a whole line of one direction or the other.
    for (auto [row, col] : {std::pair{2, 3}, std::pair{4, 5}, std::pair{6, 7}}) {
        bool rowCleared = rowLetters(row) == "eeeeeeee";
        bool colCleared = true;
        for (int r = 0; r < kBoardRows; ++r)
            colCleared = colCleared && sq(cell(r, col)).jewel == JEWEL_EMPTY;
        EXPECT_TRUE(rowCleared || colCleared) << "(" << row << ", " << col << ")";
    }
    for (auto [at, fired] :
         {std::pair{0.01, 1u}, std::pair{0.19, 1u}, std::pair{0.21, 2u}, std::pair{0.39, 2u},
          std::pair{0.41, 3u}, std::pair{0.59, 3u}, std::pair{0.61, 4u}}) {
        advance(at - eng::Director::instance().clock(), 0.005);
        EXPECT_EQ(countEffect("thunder1.mp3"), fired) << "at " << at << " s";
    }
}

TEST_F(HazardTest, DoubleColoursClearsTheBoardButNotBareItems) {
    build(fullBoard(), checker());
    paint({"--------", "--------", "--------", "--------", "-----c--", "--------", "---r----", "--------",
           "--------", "CC------"});
    sq(cell(0, 0)).special = SPECIAL_COLORS;
    sq(cell(0, 1)).special = SPECIAL_COLORS;
    sq(cell(5, 5)).bg = BG_STONE1;
    ASSERT_TRUE(checkMatches(cell(0, 0), cell(0, 1)));
    EXPECT_EQ(sq(cell(3, 3)).jewel, JEWEL_RING) << "an item on a bare square is passed over";
    EXPECT_EQ(sq(cell(5, 5)).jewel, JEWEL_CROWN) << "an item on a stone stays";
    EXPECT_EQ(sq(cell(5, 5)).bg, BG_NONE) << "and its stone takes the blow";
    EXPECT_EQ(countOnBoard(JEWEL_EMPTY), kBoardRows * kBoardCols - 2);
    EXPECT_EQ(countEffect("colors.mp3"), 1u);
}

TEST_F(HazardTest, ColoursWithAnIceBombStrikesTheIceBombsColour) {
    build(fullBoard(), checker());
    paint({"----R---", "--------", "--------", "--------", "R--RC---", "--------", "--------", "--------",
           "--------", "-------R"});
    Cell* iceBomb = cell(5, 3);
    Cell* colours = cell(5, 4);
    sq(iceBomb).special = SPECIAL_ICE_BOMB;
    sq(colours).special = SPECIAL_COLORS;
    sq(colours).jewel = JEWEL_COLORS;
    ASSERT_TRUE(checkMatches(iceBomb, colours));

    EXPECT_EQ(countOnBoard(JEWEL_RED), 0);
    EXPECT_EQ(countOnBoard(JEWEL_EMPTY), 5) << "the pair and the three red jewels only";
    EXPECT_EQ(game().shown.score, 5 * 50);
    EXPECT_NEAR(core().maxHitDelay_, 0.4f, 1e-5) << "added to the chain's delay";
    // One beam per struck jewel, turned from the colours jewel towards it.
    std::vector<float> turns;
    for (eng::Sprite* beam : effects("anim_jewel_thunder_action_h_2.png"))
        turns.push_back(beam->rotation());
    std::sort(turns.begin(), turns.end());
    const float downRight = 360.0f - static_cast<float>(std::atan(-375.0 / 225.0) * 180.0 / 3.14159265358979);
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_NEAR(turns[0], 180.0f, 0.01f) << "straight left";
    EXPECT_NEAR(turns[1], 270.0f, 0.01f) << "straight up";
    EXPECT_NEAR(turns[2], downRight, 0.01f);
}

} // namespace
} // namespace hazardtest
