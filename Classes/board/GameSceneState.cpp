// The level scene's state as the scripted driver dumps it: rule values and every square.
#include "app/GameGlobals.h"
#include "board/GameScene.h"

void GameScene::describeState(eng::Value& out) const {
    out["scene"] = "game";
    out["level"] = selectedLevel + 1;
    out["gameState"] = gameState;
    out["processing"] = processing;
    out["popupShown"] = popupShown;
    out["score"] = score;
    out["displayedScore"] = displayedScore;
    out["movesLeft"] = movesLeft;
    out["timeLeft"] = timeLeft;
    out["limitedByMoves"] = limitedByMoves;
    out["goalKind"] = goalKind;
    out["starsLit"] = starsLit;
    out["stonesBroken"] = stonesBroken;
    out["stonesTotal"] = stonesTotal;
    out["ringsCollected"] = ringsCollected;
    out["ringsRequired"] = ringsRequired;
    out["crownsCollected"] = crownsCollected;
    out["crownsRequired"] = crownsRequired;
    out["cupsCollected"] = cupsCollected;
    out["cupsRequired"] = cupsRequired;
    describeSocialState(out);
    eng::Value rows = eng::Value::array();
    for (int row = 0; row < kBoardRows; ++row) {
        eng::Value line = eng::Value::array();
        for (int col = 0; col < kBoardCols; ++col) {
            const Cell* cell = cells[row][col].get();
            if (cell == nullptr) {
                line.push(eng::Value());
                continue;
            }
            eng::Value square = eng::Value::dictionary();
            square["jewelType"] = static_cast<int>(cell->jewelType);
            square["specialType"] = static_cast<int>(cell->specialType);
            square["bgType"] = static_cast<int>(cell->bgType);
            square["fgType"] = static_cast<int>(cell->fgType);
            square["iceBombCounter"] = cell->iceBombCounter;
            square["bonusTime"] = cell->bonusTime;
            line.push(std::move(square));
        }
        rows.push(std::move(line));
    }
    out["cells"] = std::move(rows);
    describeDisplayState(out);
}
