// Rules tests' fixture for boards painted square by square: a game in play on a board of a
// given shape, two colours alternating (no run anywhere), occupants painted over them from
// letters, and the rule steps called one at a time with their events collected.
#pragma once

#include <optional>

#include "RulesFixture.h"

namespace rulestest {

class PaintedGameTest : public ::testing::Test {
  protected:
    /// The full 8 x 10 board.
    static std::vector<std::string> fullShape() { return std::vector<std::string>(kBoardRows, "00000000"); }

    /// A game in play on `shape` (rows of '0' squares, '.' or ' ' holes, top row first; fewer
    /// rows describe the bottom ones), green and blue alternating, `letters` painted over it
    /// (as `paint`). Play has begun without the check for a move, which would shuffle a board
    /// painted without one.
    void build(const std::vector<std::string>& shape, const std::vector<std::string>& letters = {},
               const rules::LevelSettings& settings = movesLevel(), long seed = 1) {
        rules::DealtLevel dealt;
        forEachLetter(shape, [&](int row, int col, char letter) {
            if (letter != '0') return;
            rules::Square& s = dealt.board.slot(row, col);
            s.exists = true;
            s.jewel = (kBoardRows - 1 - row + col) % 2 == 0 ? JEWEL_GREEN : JEWEL_BLUE;
        });
        dealt.colorList = {JEWEL_RED, JEWEL_GREEN, JEWEL_BLUE, JEWEL_YELLOW, JEWEL_VIOLET, JEWEL_AQUA};
        dealt.colorCount = settings.numOfColors >= 1 && settings.numOfColors <= 6 ? settings.numOfColors : 6;
        game.emplace(settings, dealt, rules::RandomSource(seed));
        game->status_.state = GameState::Playing;
        if (!letters.empty()) paint(letters);
    }

    /// Paints occupants from letters, top row first of the rows given (the bottom ones): R G B Y V
    /// A colours, C a colours jewel's occupant, g glue, s and S stones, r c u items, e empty; any
    /// other letter ('-') keeps the square. Specials and layers stay.
    void paint(const std::vector<std::string>& rowsTopFirst) {
        forEachLetter(rowsTopFirst, [&](int row, int col, char letter) {
            const char* at = std::strchr(kLetters, letter);
            rules::Square* s = game->board_.at(row, col);
            if (s && at && letter != '\0') s->jewel = static_cast<JEWEL_TYPE>(at - kLetters);
        });
    }

    rules::Square& sq(int row, int col) { return *game->board_.at(row, col); }
    std::string rowLetters(int row) const { return rulestest::rowLetters(game->board(), row); }
    int score() const { return game->status().score; }
    /// Squares on the board for which `test` holds.
    template <typename Test> int countWhere(Test test) const {
        int n = 0;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (const rules::Square* s = game->board().at(row, col); s && test(*s)) ++n;
        return n;
    }
    int countOnBoard(JEWEL_TYPE type) const {
        return countWhere([type](const rules::Square& s) { return s.jewel == type; });
    }
    /// Runs the steps due now (those a rule step called directly left at no delay) and keeps
    /// what every call so far returned.
    void runNow() { keep(game->advance(0)); }
    /// Lets `seconds` of the game's clock pass.
    void run(double seconds) { keep(game->advance(seconds)); }
    void keep(const std::vector<Event>& more) { events.insert(events.end(), more.begin(), more.end()); }

    std::optional<rules::Game> game;
    std::vector<Event> events;
};

} // namespace rulestest
