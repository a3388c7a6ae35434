// The level scene shows the rules core: turn after turn of a level played through the scene's
// input, every cell shows its square as the core left it (occupant, special, cover, background,
// counters, and the picture they call for, back in its cell), the shown values are the core's and
// the C library's stream is where the core's is. The boards mix every occupant, cover and
// background stone, so every kind of event is played somewhere.
#include <gtest/gtest.h>

#include "board/JewelSprite.h"
#include "board/SceneRandom.h"
#include "engine/core/Texture.h"
#include "hazards/HazardFixture.h"
#include "rules/Game.h"
#include "rules/MoveSearch.h"

namespace {

// The picture a sprite shows: its atlas frame's name, else its image's (placeholders keep the
// name asked for).
std::string pictureOf(const eng::Sprite& sprite) {
    const eng::SpriteFrame* frame = sprite.spriteFrame();
    if (!frame) return {};
    if (!frame->name().empty()) return frame->name();
    return frame->texture() ? frame->texture()->name() : std::string();
}

// The cells whose view differs from the core's square, one line each.
std::string differences(GameScene& g) {
    auto text = [](const rules::Square& s) {
        return std::to_string(s.jewel) + "/" + std::to_string(s.special) + "/" + std::to_string(s.bg) + "/" +
               std::to_string(s.fg) + "/" + std::to_string(s.iceBombCounter) + "/" +
               std::to_string(s.bonusTime);
    };
    std::string out;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const Cell* cell = g.cellAt(row, col);
            const rules::Square* core = g.game->board().at(row, col);
            if (cell == nullptr || core == nullptr) continue;
            const std::string where = std::to_string(row) + "," + std::to_string(col);
            if (!(cell->square == *core))
                out += where + " core=" + text(*core) + " view=" + text(cell->square) + "\n";
            const std::string frame = Cell::jewelFrameName(core->jewel, core->special);
            if (frame.empty()) {
                if (core->jewel == JEWEL_EMPTY && cell->jewelSprite)
                    out += where + " shows a jewel on an empty square\n";
                continue;
            }
            if (!cell->jewelSprite) {
                out += where + " shows no " + frame + "\n";
                continue;
            }
            if (pictureOf(*cell->jewelSprite) != frame)
                out += where + " shows " + pictureOf(*cell->jewelSprite) + ", not " + frame + "\n";
            if (cell->jewelSprite->parent() != cell || !(cell->jewelSprite->position() == eng::Vec2(0, 0)))
                out += where + " picture is not at rest in its cell: at " +
                       std::to_string(cell->jewelSprite->position().x) + "," +
                       std::to_string(cell->jewelSprite->position().y) +
                       (cell->jewelSprite->parent() == cell ? "" : " elsewhere") + "\n";
        }
    }
    return out;
}

struct Case {
    const char* name;
    long seed;
    std::vector<std::pair<std::string, int>> setting;
};

class ViewShowsTheCoreTest : public hazardtest::HazardTest, public ::testing::WithParamInterface<Case> {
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

TEST_P(ViewShowsTheCoreTest, EveryTurnEndsWithTheCoresBoardOnScreen) {
    const Case& c = GetParam();
    lumora_test::seedRandom(c.seed);
    buildFromEntries(mixedEntries(c.seed), {}, c.setting);
    GameScene& g = game();
    ASSERT_EQ(differences(g), "");

    int turns = 0;
    for (; turns < 20 && g.shown.state == GameState::Playing; ++turns) {
        const int turn = turns;
        const std::optional<rules::Move> move = rules::greedyMove(core().board());
        if (!move) break;
        playTurn(cell(move->from.row, move->from.col), cell(move->to.row, move->to.col));
        // The view has shown all the core decided (a level's end runs its course), and the last
        // pictures have come to rest.
        for (int i = 0; i < 600 && g.viewClock < core().now(); ++i)
            advance(0.5);
        advance(2);
        SCOPED_TRACE("turn " + std::to_string(turn));
        ASSERT_EQ(differences(g), "");
        EXPECT_EQ(g.shownBoard, core().board());
        EXPECT_EQ(g.shown.score, core().status().score);
        EXPECT_EQ(g.shown.movesLeft, core().status().movesLeft);
        EXPECT_EQ(g.shown.stonesBroken, core().status().stonesBroken);
        EXPECT_EQ(g.shown.state, core().status().state);
        EXPECT_EQ(core().random().state(), scene_random::borrowRulesStream().state());
        EXPECT_TRUE(g.detachedJewelLayer->children().empty());
    }
    EXPECT_GT(turns, 3);
}

const std::vector<std::pair<std::string, int>> kStones = {
    {"moves", 12}, {"numOfColors", 5}, {"mode", 1}, {"star1", 100000}};
const std::vector<std::pair<std::string, int>> kTreasure = {
    {"moves", 15}, {"numOfColors", 5}, {"mode", 2}, {"ring", 2}, {"crown", 1}, {"star1", 500}};
const std::vector<std::pair<std::string, int>> kIceBombs = {
    {"moves", 20}, {"numOfColors", 4}, {"iceBomb", 5}, {"star1", 1000}};

INSTANTIATE_TEST_SUITE_P(Levels, ViewShowsTheCoreTest,
                         ::testing::Values(Case{"stones", 1, kStones}, Case{"stones", 2, kStones},
                                           Case{"stones", 3, kStones}, Case{"stones", 5, kStones},
                                           Case{"treasure", 8, kTreasure}, Case{"treasure", 13, kTreasure},
                                           Case{"ice_bombs", 21, kIceBombs},
                                           Case{"ice_bombs", 34, kIceBombs}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.param.seed);
                         });

} // namespace
