// Bundled levels of every kind played from their target popup to their end popup by a player who
// always takes a move the board offers: the rules, the hazards, the turn flow and the popups
// together, with the real level files and pictures, under the sanitizers.
#include <gtest/gtest.h>

#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Touch.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "rules/MoveSearch.h"
#include "scenes/SceneFlow.h"
#include "support/GameEnvironment.h"

namespace {

constexpr double kFrame = 1.0 / 20; // the clock is exact, so long frames change no outcome
constexpr double kLongestLevel = 900;

class PlayThroughTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        for (const char* atlas : kSpriteSheets)
            eng::SpriteFrameCache::instance().loadAtlas(atlas);
        eng::Settings::instance().setInt("LUMORA_HELP_COUNTER", 10); // no tutorial
        showHelp = false;
        srand48(GetParam());
    }

    GameScene* game() {
        eng::Scene* scene = eng::Director::instance().runningScene();
        return scene && !scene->children().empty() ? dynamic_cast<GameScene*>(scene->children().front().get())
                                                   : nullptr;
    }

    /// Ticks until `done` holds or the level has run too long; false on the latter.
    template <typename Done> bool runUntil(Done done) {
        auto& director = eng::Director::instance();
        while (!done()) {
            if (director.clock() > kLongestLevel) return false;
            director.tick(kFrame);
        }
        return true;
    }

    void tapCell(GameScene& g, Cell* cell) {
        const eng::Vec2 at = cell->convertToWorldSpace({0, 0});
        auto touch = eng::make<eng::Touch>(1, at, at);
        g.onTouchesBegan({touch.get()});
        g.onTouchesEnded({touch.get()});
    }

    /// The first move the board offers, scanning from the bottom row.
    std::optional<std::pair<Cell*, Cell*>> anyMove(GameScene& g) {
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (auto move = rules::findMoveAround(g.game->board(), row, col))
                    return std::make_pair(g.cellAt(move->from.row, move->from.col),
                                          g.cellAt(move->to.row, move->to.col));
        return std::nullopt;
    }

    lumora_test::GameEnvironment environment;
    eng::LogCapture quiet;
};

TEST_P(PlayThroughTest, LevelEndsInItsCompletedOrFailedPopup) {
    selectedLevel = GetParam() - 1;
    ASSERT_TRUE(changeScene(makeGameScene()));
    eng::Director::instance().tick(0);
    GameScene* g = game();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(runUntil([&] { return g->popupName == "target" && g->popupShown; }));
    eng::Director::instance().tick(1.0); // the popup has settled and takes a tap
    g->dismissTargetPopup();
    ASSERT_TRUE(runUntil([&] { return g->shown.state == GameState::Playing && !g->shown.processing; }));

    int moves = 0;
    while (g->shown.state == GameState::Playing) {
        const int movesLeftBefore = g->shown.movesLeft;
        std::optional<std::pair<Cell*, Cell*>> move = anyMove(*g);
        if (move) {
            tapCell(*g, move->first);
            tapCell(*g, move->second);
            ++moves;
        }
        eng::Director::instance().tick(kFrame);
        ASSERT_TRUE(runUntil([&] { return !g->shown.processing || g->shown.state != GameState::Playing; }))
            << "the board never settled";
        if (move && g->shown.limitedByMoves && g->shown.state == GameState::Playing) {
            ASSERT_LT(g->shown.movesLeft, movesLeftBefore)
                << "the offered swap (" << move->first->row << ", " << move->first->col << ") -> ("
                << move->second->row << ", " << move->second->col << ") went back: no move";
        }
    }
    ASSERT_TRUE(runUntil([&] { return g->popupName == "completed" || g->popupName == "failed"; }))
        << "level " << GetParam() << " stuck in state " << static_cast<int>(g->shown.state) << " after "
        << moves << " moves";
    EXPECT_GT(moves, 0);
    EXPECT_FALSE(quiet.contains("no frame or image named")) << "a picture is missing";
    // The level's set-up loaded every picture play draws: none was decoded in a frame of play.
    for (const std::string& line : quiet.lines())
        EXPECT_EQ(line.find("decoded inside a frame"), std::string::npos) << line;
}

// A score level, stones, shaped board, treasures, a time limit, ice, locks, stone blockers, glue,
// ice bombs, and mixed boards later on the map.
INSTANTIATE_TEST_SUITE_P(BundledLevels, PlayThroughTest,
                         ::testing::Values(1, 4, 7, 8, 10, 12, 16, 20, 23, 26, 60, 125));

} // namespace
