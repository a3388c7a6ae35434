// The level scene's state as the scripted driver dumps it: rule values, every square and the
// swaps the rules would keep, with the screen points a drag between the two squares starts and ends at.
#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "rules/MoveSearch.h"

void GameScene::describeState(eng::Value& out) const {
    out["scene"] = "game";
    out["level"] = selectedLevel + 1;
    out["gameState"] = static_cast<int>(gameState);
    out["processing"] = processing;
    out["popupShown"] = popupShown;
    out["score"] = score;
    out["displayedScore"] = displayedScore;
    out["movesLeft"] = movesLeft;
    out["timeLeft"] = timeLeft;
    out["limitedByMoves"] = limitedByMoves;
    out["goalKind"] = static_cast<int>(goalKind);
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
    out["moves"] = describeMoves();
    describeDisplayState(out);
}

eng::Value GameScene::describeMoves() const {
    eng::Value moves = eng::Value::array();
    if (gameState != GameState::Playing) return moves; // only a level in play takes a swap
    auto point = [](const Cell* cell) {
        const eng::Vec2 at = cell->convertToWorldSpace({0, 0});
        eng::Value xy = eng::Value::array();
        xy.push(at.x);
        xy.push(at.y);
        return xy;
    };
    auto square = [](rules::Pos p) {
        eng::Value rc = eng::Value::array();
        rc.push(p.row);
        rc.push(p.col);
        return rc;
    };
    for (const rules::Move& move : rules::acceptedSwaps(rulesBoard())) {
        eng::Value entry = eng::Value::dictionary();
        entry["from"] = square(move.from);
        entry["to"] = square(move.to);
        entry["fromPoint"] = point(cellAt(move.from.row, move.from.col));
        entry["toPoint"] = point(cellAt(move.to.row, move.to.col));
        moves.push(std::move(entry));
    }
    return moves;
}
