// One turn of the board rules on a full board: a swap that fires a thunder whose line sets off
// a bomb, then every wave of falls, refills and new runs until the board is still, with the
// animations stepped on the virtual clock in 1/60 s frames and nothing drawn.
#include <cstdlib>
#include <string>

#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/io/Plist.h"

#include <benchmark/benchmark.h>

namespace {

std::string fullLevelText() {
    std::string xml =
        "<plist version=\"1.0\"><dict><key>setting</key><dict><key>moves</key><integer>30</integer>"
        "<key>numOfColors</key><integer>5</integer></dict>";
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            xml += "<key>c" + std::to_string(row * 8 + col) + "</key><dict><key>row</key><integer>" +
                   std::to_string(row) + "</integer><key>col</key><integer>" + std::to_string(col) +
                   "</integer><key>jewelType</key><integer>0</integer></dict>";
    return xml + "</dict></plist>";
}

// A board without runs, two colours alternating, with a red pair in row 0 waiting for a third red,
// a horizontal thunder among them and a bomb further along the row.
eng::Ptr<GameScene> buildBoard(const eng::Value& level) {
    eng::Ptr<GameScene> g = eng::make<GameScene>();
    g->parseLevelData(level, "bench level");
    g->eng::Layer::init();
    g->boardLayer = eng::Layer::create();
    g->addChild(g->boardLayer, 1);
    g->setupBoard();
    g->showJewelsBoard();
    g->boardLayer->setPosition(0, 0);
    rules::DealtLevel dealt;
    dealt.board = g->game->board();
    dealt.colorList = g->game->colorList();
    dealt.colorCount = g->game->colorCount();
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            rules::Square& square = *dealt.board.at(row, col);
            square.jewel = (row + col) % 2 == 0 ? JEWEL_GREEN : JEWEL_BLUE;
            square.special = SPECIAL_NONE;
        }
    }
    dealt.board.at(0, 0)->jewel = JEWEL_RED;
    dealt.board.at(0, 1)->jewel = JEWEL_RED;
    dealt.board.at(0, 1)->special = SPECIAL_THUNDER_HORIZONTAL;
    dealt.board.at(1, 2)->jewel = JEWEL_RED;
    dealt.board.at(0, 5)->special = SPECIAL_BOMB;
    g->playOn(dealt);
    g->game->beginPlay();
    g->shown = g->game->status();
    g->shownBoard = g->game->board();
    g->scheduleUpdate();
    return g;
}

void BM_ResolveOneTurnWithADoubleChain(benchmark::State& state) {
    eng::LogCapture quiet;
    eng::Audio::instance().setBackend(std::make_unique<eng::NullAudio>());
    const eng::Value level = *eng::parsePlist(fullLevelText(), "bench level");
    eng::Director& director = eng::Director::instance();
    long frames = 0;
    int lastScore = 0;
    for (auto _ : state) {
        state.PauseTiming();
        director.reset();
        srand48(11);
        eng::Ptr<GameScene> g = buildBoard(level);
        eng::Ptr<eng::Scene> root = eng::Scene::create();
        root->addChild(g);
        director.runScene(root);
        state.ResumeTiming();

        // The red at (1,2) moves down to (0,2), completing the red three with the thunder.
        Cell* first = g->cells[1][2].get();
        Cell* second = g->cells[0][2].get();
        g->playMove(first, second);
        int turnFrames = 0;
        while (g->shown.processing && turnFrames < 60 * 120) {
            director.tick(1.0 / 60);
            ++turnFrames;
        }
        frames += turnFrames;
        lastScore = g->shown.score;
    }
    director.reset();
    state.counters["score"] = lastScore;
    state.counters["frames_per_turn"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_ResolveOneTurnWithADoubleChain)->Unit(benchmark::kMicrosecond);
