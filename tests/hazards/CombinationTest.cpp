// What the level scene shows of the combinations two swapped specials fire, swapped through its
// input: each combination's sound and bolts (their number and directions near edges and holes),
// how fast a bolt travels, the thunders a colours jewel recruits sounding in turn, and the beams
// of a colours jewel turned towards the jewels it strikes.
#include <algorithm>
#include <cmath>

#include "HazardFixture.h"

namespace hazardtest {
namespace {

using boardtest::checker;
using boardtest::fullBoard;

const char* const kBoltFrames[4] = {"anim_jewel_thunder_action_h_1.png", "anim_jewel_thunder_action_h_2.png",
                                    "anim_jewel_thunder_action_v_1.png", "anim_jewel_thunder_action_v_2.png"};

class ComboView : public HazardTest {
  protected:
    /// Swaps two cells as the player would and runs the frames until the swap's test has
    /// shown (the first sound of the combination has played), in steps of `dt`.
    void swapUntilShown(Cell* a, Cell* b, double dt = 1.0 / 60) {
        const size_t before = sounds->effectsPlayed().size();
        game().playMove(a, b);
        for (int i = 0; i < 2000 && sounds->effectsPlayed().size() == before; ++i)
            advance(dt, dt);
        ASSERT_GT(sounds->effectsPlayed().size(), before) << "the swap fired nothing";
        firstSound = sounds->effectsPlayed()[before];
    }
    std::string firstSound;
};

// One combination seen on the screen: its first sound, then the bolts leaving left, right, up
// and down from the swapped pair (a thunder swapped with a colours jewel fires its own line at once).
struct Shown {
    const char* name;
    std::vector<std::string> board; // level codes, top row first
    int aRow, aCol;
    JEWEL_SPECIAL_TYPE aSpecial;
    int bRow, bCol;
    JEWEL_SPECIAL_TYPE bSpecial;
    const char* sound;
    size_t bolts[4];
};
void PrintTo(const Shown& s, std::ostream* os) {
    *os << s.name;
}

class ShownTable : public ComboView, public ::testing::WithParamInterface<Shown> {};

TEST_P(ShownTable, PlaysTheCombinationsSoundAndBolts) {
    const Shown& s = GetParam();
    build(s.board);
    edit([&](rules::Board& board) {
        for (auto [row, col, special] :
             {std::tuple{s.aRow, s.aCol, s.aSpecial}, std::tuple{s.bRow, s.bCol, s.bSpecial}}) {
            board.at(row, col)->special = special;
            if (special == SPECIAL_COLORS) board.at(row, col)->jewel = JEWEL_COLORS;
        }
    });
    swapUntilShown(cell(s.aRow, s.aCol), cell(s.bRow, s.bCol));
    EXPECT_EQ(firstSound, s.sound);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(effects(kBoltFrames[i]).size(), s.bolts[i]) << kBoltFrames[i];
}

const std::vector<std::string> kShortRows(5, "..0000..");

INSTANTIATE_TEST_SUITE_P(
    Combinations, ShownTable,
    ::testing::Values(
        // The row holds squares in columns 2 to 5 only: every bolt still leaves.
        Shown{"DoubleThunderOnAShortRow",
              kShortRows,
              2,
              3,
              SPECIAL_THUNDER_HORIZONTAL,
              2,
              4,
              SPECIAL_THUNDER_VERTICAL,
              "thunder2.mp3",
              {1, 1, 1, 1}},
        // No row below row 0: no second pair of side bolts and no bolt down.
        Shown{"ThunderBombSideBySideInRowZero",
              fullBoard(),
              0,
              3,
              SPECIAL_BOMB,
              0,
              4,
              SPECIAL_THUNDER_HORIZONTAL,
              "thunder2.mp3",
              {1, 1, 2, 0}},
        // No column left of column 0: no second pair of bolts up and down, none to the left.
        Shown{"ThunderBombStackedInColumnZero",
              fullBoard(),
              4,
              0,
              SPECIAL_THUNDER_VERTICAL,
              5,
              0,
              SPECIAL_BOMB,
              "thunder2.mp3",
              {0, 2, 1, 1}},
        Shown{"DoubleBomb", fullBoard(), 4, 6, SPECIAL_BOMB, 4, 7, SPECIAL_BOMB, "bomb2.mp3", {0, 0, 0, 0}},
        Shown{"DoubleColours",
              fullBoard(),
              4,
              3,
              SPECIAL_COLORS,
              4,
              4,
              SPECIAL_COLORS,
              "colors.mp3",
              {0, 0, 0, 0}},
        Shown{"ColoursAndBomb",
              fullBoard(),
              4,
              3,
              SPECIAL_COLORS,
              4,
              4,
              SPECIAL_BOMB,
              "special_jewel_appear.mp3",
              {0, 0, 0, 0}},
        Shown{"ColoursAndThunder",
              fullBoard(),
              4,
              3,
              SPECIAL_THUNDER_VERTICAL,
              4,
              4,
              SPECIAL_COLORS,
              "special_jewel_appear.mp3",
              {0, 0, 1, 1}}),
    [](const ::testing::TestParamInfo<Shown>& info) { return std::string(info.param.name); });

TEST_F(ComboView, DoubleThunderLeftBoltTravelsToTheRowsFirstSquare) {
    build(kShortRows);
    setSquare(2, 3, [](rules::Square& s) { s.special = SPECIAL_THUNDER_HORIZONTAL; });
    setSquare(2, 4, [](rules::Square& s) { s.special = SPECIAL_THUNDER_VERTICAL; });
    swapUntilShown(cell(2, 3), cell(2, 4));
    auto bolts = effects(kBoltFrames[0]);
    ASSERT_EQ(bolts.size(), 1u);
    eng::Ptr<eng::Sprite> bolt(bolts[0]);
    // The bolt leaves the middle of the cross, (2, 4), and travels 0.1 s a square; one frame
    // of travel may have passed when it is first seen.
    const float oneFrame = kSquareSize / 6.0f;
    EXPECT_NEAR(bolt->position().x, cell(2, 4)->position().x, oneFrame);
    advance(0.1);
    EXPECT_NEAR(bolt->position().x, cell(2, 3)->position().x, oneFrame) << "0.1 s per square";
    advance(0.08);
    EXPECT_NE(bolt->parent(), nullptr) << "two squares, from column 4 to column 2";
    advance(0.04);
    EXPECT_EQ(bolt->parent(), nullptr);
}

TEST_F(ComboView, ThunderAndColoursSoundTheThundersOfItsColourInTurn) {
    build(fullBoard(), checker());
    paint({"--R-----", "--------", "-------R", "--------", "-----R--", "--------", "---R----", "--------",
           "CR------"});
    setSquare(0, 0, [](rules::Square& s) { s.special = SPECIAL_COLORS; });
    setSquare(0, 1, [](rules::Square& s) { s.special = SPECIAL_THUNDER_HORIZONTAL; });
    swapUntilShown(cell(0, 0), cell(0, 1), 0.005);
    EXPECT_EQ(firstSound, "special_jewel_appear.mp3");
    const double shown = eng::Director::instance().clock();
    for (auto [at, fired] :
         {std::pair{0.01, 1u}, std::pair{0.19, 1u}, std::pair{0.21, 2u}, std::pair{0.39, 2u},
          std::pair{0.41, 3u}, std::pair{0.59, 3u}, std::pair{0.61, 4u}}) {
        advance(shown + at - eng::Director::instance().clock(), 0.005);
        EXPECT_EQ(countEffect("thunder1.mp3"), fired) << "at " << at << " s";
    }
}

TEST_F(ComboView, ColoursWithAnIceBombTurnsABeamTowardsEachStruckJewel) {
    build(fullBoard(), checker());
    paint({"----R---", "--------", "--------", "--------", "R--CR---", "--------", "--------", "--------",
           "--------", "-------R"});
    // The swap brings the colours jewel to (5, 4) and the red ice bomb to (5, 3).
    setSquare(5, 3, [](rules::Square& s) { s.special = SPECIAL_COLORS; });
    setSquare(5, 4, [](rules::Square& s) { s.special = SPECIAL_ICE_BOMB; });
    swapUntilShown(cell(5, 3), cell(5, 4));
    EXPECT_EQ(firstSound, "colors.mp3");

    // One beam per struck jewel, turned from the colours jewel towards it.
    std::vector<float> turns;
    for (eng::Sprite* beam : effects(kBoltFrames[1]))
        turns.push_back(beam->rotation());
    std::sort(turns.begin(), turns.end());
    const float downRight = 360.0f - static_cast<float>(std::atan(-375.0 / 225.0) * 180.0 / 3.14159265358979);
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_NEAR(turns[0], 180.0f, 0.01f) << "straight left";
    EXPECT_NEAR(turns[1], 270.0f, 0.01f) << "straight up";
    EXPECT_NEAR(turns[2], downRight, 0.01f);
}

TEST_F(ComboView, APairThatDoesNotCombineSoundsAsAnOrdinaryRun) {
    build(fullBoard(), checker());
    paint({"YY-Y"});
    // The bomb's place takes the yellow that completes the run; the bomb goes beside it.
    setSquare(0, 2, [](rules::Square& s) { s.special = SPECIAL_BOMB; });
    swapUntilShown(cell(0, 2), cell(0, 3));
    EXPECT_EQ(countEffect("match_3.mp3"), 1u);
    for (const char* combo : {"thunder2.mp3", "bomb2.mp3", "colors.mp3", "special_jewel_appear.mp3"})
        EXPECT_EQ(countEffect(combo), 0u) << combo;
}

} // namespace
} // namespace hazardtest
