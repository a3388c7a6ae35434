// The rules core against the level scene: the same board, the same stream and the same swaps,
// turn after turn, must leave the same squares, score, limit, stones count and stream. The
// boards mix every occupant, cover and background stone, so each rule is crossed somewhere.
#include <gtest/gtest.h>

#include "board/SceneRandom.h"
#include "hazards/HazardFixture.h"
#include "rules/Game.h"

namespace {

// The squares where two boards differ, one line each: "row,col core=... scene=...".
std::string differences(const rules::Board& core, const rules::Board& scene) {
    auto text = [](const rules::Square& s) {
        return std::to_string(s.jewel) + "/" + std::to_string(s.special) + "/" + std::to_string(s.bg) + "/" +
               std::to_string(s.fg) + "/" + std::to_string(s.iceBombCounter) + "/" +
               std::to_string(s.bonusTime);
    };
    std::string out;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (!(core.slot(row, col) == scene.slot(row, col)))
                out += std::to_string(row) + "," + std::to_string(col) +
                       " core=" + text(core.slot(row, col)) + " scene=" + text(scene.slot(row, col)) + "\n";
    return out;
}

struct Case {
    const char* name;
    long seed;
    std::vector<std::pair<std::string, int>> setting;
};

class CoreAgreementTest : public hazardtest::HazardTest, public ::testing::WithParamInterface<Case> {
  protected:
    // A full board of dealt colours with, drawn from the test's own stream, file codes for
    // specials, stones and glue, and covers and background stones here and there.
    std::vector<lumora_test::CellEntry> mixedEntries(long seed) {
        rules::RandomSource pick(seed * 7919);
        std::vector<lumora_test::CellEntry> entries;
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                lumora_test::CellEntry e{row, col, 0, 0, 0};
                if ((row == 4 || row == 7) && col == 3) continue; // two holes
                const int roll = pick.below(100);
                if (roll < 4)
                    e.jewelType = 1 + pick.below(4); // bomb, thunders, colours jewel
                else if (roll < 7)
                    e.jewelType = 5 + pick.below(3); // stones and glue
                if (pick.below(100) < 12) e.bgType = 1 + pick.below(2);
                if (pick.below(100) < 10) e.fgType = 1 + pick.below(4);
                entries.push_back(e);
            }
        }
        return entries;
    }
};

TEST_P(CoreAgreementTest, TurnsEndAlikeInTheSceneAndInTheCore) {
    const Case& c = GetParam();
    buildFromEntries(mixedEntries(c.seed), {}, c.setting);
    lumora_test::seedRandom(c.seed);
    GameScene& g = game();

    rules::DealtLevel dealt;
    dealt.board = g.rulesBoard();
    dealt.colorList = g.colorList;
    dealt.colorCount = g.colorCount;
    // Both start the hazards' pacing from the same stream: the core as it is made, the scene here.
    rules::Game core(g.rulesSettings(), dealt, scene_random::borrowRulesStream());
    g.startHazardPacing();
    core.beginPlay();
    ASSERT_EQ(core.board(), g.rulesBoard());

    int turns = 0;
    for (; turns < 20 && g.gameState == GameState::Playing; ++turns) {
        const int turn = turns;
        const std::optional<rules::Move> move = rules::greedyMove(core.board());
        if (!move) break;
        playTurn(cell(move->from.row, move->from.col), cell(move->to.row, move->to.col));
        core.play(*move);
        core.settle();
        advance(15); // the scene's level end, if any, runs its course as the core's did
        SCOPED_TRACE("turn " + std::to_string(turn));
        ASSERT_EQ(differences(core.board(), g.rulesBoard()), "");
        EXPECT_EQ(core.status().score, g.score);
        EXPECT_EQ(core.status().movesLeft, g.movesLeft);
        EXPECT_EQ(core.status().stonesBroken, g.stonesBroken);
        EXPECT_EQ(core.status().state, g.gameState);
        EXPECT_EQ(core.random().state(), scene_random::borrowRulesStream().state());
        EXPECT_EQ(core.status().ringsCollected + core.status().crownsCollected,
                  g.ringsCollected + g.crownsCollected);
    }
    EXPECT_GT(turns, 3);
}

const std::vector<std::pair<std::string, int>> kStones = {
    {"moves", 12}, {"numOfColors", 5}, {"mode", 1}, {"star1", 100000}};
const std::vector<std::pair<std::string, int>> kTreasure = {
    {"moves", 15}, {"numOfColors", 5}, {"mode", 2}, {"ring", 2}, {"crown", 1}, {"star1", 500}};
const std::vector<std::pair<std::string, int>> kIceBombs = {
    {"moves", 20}, {"numOfColors", 4}, {"iceBomb", 5}, {"star1", 1000}};

INSTANTIATE_TEST_SUITE_P(Levels, CoreAgreementTest,
                         ::testing::Values(Case{"stones", 1, kStones}, Case{"stones", 2, kStones},
                                           Case{"stones", 3, kStones}, Case{"stones", 5, kStones},
                                           Case{"treasure", 8, kTreasure}, Case{"treasure", 13, kTreasure},
                                           Case{"ice_bombs", 21, kIceBombs},
                                           Case{"ice_bombs", 34, kIceBombs}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.param.seed);
                         });

} // namespace
