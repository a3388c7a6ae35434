// Board tests' fixture: a level scene built from an inline level, with its board layers, placed in
// a running engine scene so that actions and delays run on the virtual clock; sounds recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/GameScene.h"
#include "board/JewelSprite.h"
#include "common/GameGlobals.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "support/LevelFixture.h"

namespace boardtest {

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::instance().reset();
        auto audio = std::make_unique<eng::NullAudio>();
        sounds = audio.get();
        eng::Audio::instance().setBackend(std::move(audio));
        soundOn = true;
        musicOn = false;
        registerEffectFrames();
    }

    // Stand-in frames for the effect animations, so they last as long as in the game without
    // loading the sprite sheets.
    static void registerEffectFrames() {
        struct Run {
            const char* prefix;
            int last;
        };
        static const Run runs[] = {
            {"anim_jewel_ice_1_broken_", 13},  {"anim_jewel_ice_2_broken_", 5},
            {"anim_jewel_stone_2_broken_", 6}, {"anim_jewel_stone_1_broken_", 13},
            {"anim_jewel_glue_broken_", 14},   {"anim_special_jewels_broken_", 5},
            {"anim_jewel_colors_", 6},         {"anim_jewel_bomb_action_", 17},
        };
        auto& frames = eng::SpriteFrameCache::instance();
        auto add = [&frames](const std::string& name) {
            frames.addFrame(name, eng::SpriteFrame::createPlaceholder(name));
        };
        for (const Run& run : runs)
            for (int i = 1; i <= run.last; ++i)
                add(run.prefix + std::to_string(i) + ".png");
        for (const char* colour : {"red", "green", "blue", "yellow", "violet", "aqua"})
            for (int i = 1; i <= 9; ++i)
                add(std::string("anim_jewel_") + colour + "_broken_" + std::to_string(i) + ".png");
    }

    void TearDown() override {
        root.reset();
        level.reset();
        eng::Director::instance().reset();
    }

    /// Builds the board from a picture of file codes (top row first, '.' a hole), then paints
    /// the occupants from `paint` (LevelFixture letters). Play has begun and the board is in place.
    void build(const std::vector<std::string>& codes, const std::vector<std::string>& paint = {},
               const std::vector<std::pair<std::string, int>>& setting = defaultSetting()) {
        buildFromEntries(lumora_test::cellsFromPicture(codes), paint, setting);
    }

    /// The same from explicit cell entries (to give squares backgrounds and covers).
    void buildFromEntries(const std::vector<lumora_test::CellEntry>& entries,
                          const std::vector<std::string>& paint,
                          const std::vector<std::pair<std::string, int>>& setting = defaultSetting()) {
        level = std::make_unique<lumora_test::LevelFixture>(setting, entries);
        GameScene& g = game();
        g.eng::Layer::init();
        g.boardLayer = eng::Layer::create();
        g.addChild(g.boardLayer, 1);
        g.setupBoard();
        g.showJewelsBoard();
        g.boardLayer->setPosition(0, 0);
        root = eng::Scene::create();
        root->addChild(&g);
        eng::Director::instance().runScene(root);
        g.scheduleUpdate();
        if (!paint.empty()) level->paint(paint);
        refreshPictures();
        startPlay();
    }

    /// Play has begun (the board has slid in), without the check for a move that would shuffle
    /// a board painted without one.
    void startPlay() {
        core().status_.state = GameState::Playing;
        game().shown = core().status();
        game().shownBoard = core().board();
    }
    /// Paints occupants (LevelFixture letters) and starts the game again on the painted board.
    void paint(const std::vector<std::string>& rowsTopFirst) {
        level->paint(rowsTopFirst);
        refreshPictures();
        startPlay();
    }
    /// Changes one square in the core and starts the game again on the changed board.
    template <typename Change> void setSquare(int row, int col, Change change) {
        edit([&](rules::Board& board) { change(*board.at(row, col)); });
    }
    rules::Game& core() { return *game().game; }
    /// Changes the board in the core (an edit of its squares) and starts its game again on it,
    /// in play; every cell shows its square.
    template <typename Change> void edit(Change change) {
        level->edit(change);
        refreshPictures();
        startPlay();
    }
    /// The core's square at (row, col).
    const rules::Square& square(int row, int col) { return *core().board().at(row, col); }

    /// Rebuilds every cell's picture; cells whose picture code gives none still get a sprite so
    /// touches, swaps and paths can be followed.
    void refreshPictures() {
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                Cell* c = cell(row, col);
                if (c == nullptr) continue;
                if (game().game) c->show(square(row, col));
                if (c->square.jewel != JEWEL_EMPTY && !c->jewelSprite) {
                    c->jewelSprite = JewelSprite::create("test_jewel.png");
                    c->jewelSprite->setContentSize({70, 70});
                    c->addChild(c->jewelSprite, 1);
                }
            }
        }
    }

    static std::vector<std::pair<std::string, int>> defaultSetting() {
        return {{"moves", 20}, {"numOfColors", 6}};
    }

    GameScene& game() { return level->scene(); }
    Cell* cell(int row, int col) { return level->cell(row, col); }

    /// Advances the virtual clock by `seconds` in 1/60 s frames.
    void advance(double seconds, double dt = 1.0 / 60) {
        eng::Director& director = eng::Director::instance();
        const double until = director.clock() + seconds;
        while (director.clock() < until - 1e-9)
            director.tick(dt);
    }

    /// Occupants of a row in the core, left to right, as LevelFixture letters ('.' a hole, '?' unknown).
    std::string rowLetters(int row) {
        static const std::string letters = "RGBYVAgCSsrcue";
        std::string out;
        for (int col = 0; col < kBoardCols; ++col) {
            const rules::Square* s = core().board().at(row, col);
            if (s == nullptr) {
                out += '.';
                continue;
            }
            out += s->jewel >= 0 && s->jewel < static_cast<int>(letters.size()) ? letters[s->jewel] : '?';
        }
        return out;
    }

    size_t countEffect(const std::string& file) const {
        size_t n = 0;
        for (const std::string& played : sounds->effectsPlayed())
            n += played == file;
        return n;
    }

    // The pictures are not loaded: missing frames log a line each, kept out of the test output.
    eng::LogCapture quiet;
    std::unique_ptr<lumora_test::LevelFixture> level;
    eng::Ptr<eng::Scene> root;
    eng::NullAudio* sounds = nullptr;
};

/// Ten rows of two alternating colours: a board without a single run, to paint shapes onto.
inline std::vector<std::string> checker() {
    std::vector<std::string> rows;
    for (int i = 0; i < kBoardRows; ++i)
        rows.push_back(i % 2 == 0 ? "GBGBGBGB" : "BGBGBGBG");
    return rows;
}

/// A full 8 x 10 board of dealt colours.
inline std::vector<std::string> fullBoard() {
    return std::vector<std::string>(kBoardRows, "00000000");
}

} // namespace boardtest
