// Turn-flow tests' fixture: the board fixture plus a board with no move at all (three colours in
// diagonal stripes) to paint single moves onto.
#pragma once

#include "board/BoardFixture.h"

namespace turntest {

/// Ten rows of red, green and blue in diagonal stripes: no run and no move anywhere.
inline std::vector<std::string> noMoveBoard() {
    static const char* const kRows[] = {"RGBRGBRG", "BRGBRGBR", "GBRGBRGB"};
    std::vector<std::string> rows;
    for (int i = 0; i < kBoardRows; ++i)
        rows.push_back(kRows[i % 3]);
    return rows;
}

/// The striped board with one blue moved into (0, 1): its single move takes the blue at (2, 0)
/// into (2, 1), making a column of three blues at (0..2, 1).
inline std::vector<std::string> oneMoveBoard() {
    std::vector<std::string> rows = noMoveBoard();
    rows[kBoardRows - 1][1] = 'B';
    return rows;
}

class TurnTest : public boardtest::BoardTest {
  protected:
    /// A full board of dealt codes painted as `paint` (default: no move), with the given setting.
    void buildFull(const std::vector<std::pair<std::string, int>>& setting,
                   const std::vector<std::string>& paint = noMoveBoard()) {
        build(boardtest::fullBoard(), paint, setting);
    }

    /// The level as it stands before its board has slid in (the introduction), so that the
    /// end of the slide-in, `gameBoardAnimateCompleted`, begins play as in the game.
    void beforeSlideIn() {
        core().status_.state = GameState::Starting;
        game().shown = core().status();
    }
};

} // namespace turntest
