// The level scene's board and level values as the rules core takes them.
#include "board/GameScene.h"

rules::Board GameScene::rulesBoard() const {
    rules::Board board;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const Cell* cell = cells[row][col].get();
            if (cell == nullptr) continue;
            rules::Square& square = board.slot(row, col);
            square.exists = true;
            square.jewel = cell->jewelType;
            square.special = cell->specialType;
            square.bg = cell->bgType;
            square.fg = cell->fgType;
            square.iceBombCounter = cell->iceBombCounter;
            square.bonusTime = cell->bonusTime;
        }
    }
    return board;
}

rules::LevelSettings GameScene::rulesSettings() const {
    rules::LevelSettings s;
    s.mode = static_cast<int>(goalKind);
    s.moves = limitedByMoves ? movesLeft : 0;
    s.time = timeLeft;
    s.numOfColors = colorCount;
    s.star1 = star1Score;
    s.star2 = star2Score;
    s.star3 = star3Score;
    s.ring = ringsRequired;
    s.crown = crownsRequired;
    s.cup = cupsRequired;
    // The rules subtract the ice bombs on the board from the level's count, as the scene did.
    s.iceBomb = iceBombsLeft;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (const Cell* cell = cells[row][col].get(); cell && cell->specialType == SPECIAL_ICE_BOMB)
                ++s.iceBomb;
    return s;
}
