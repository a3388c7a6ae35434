// The level scene's state as the scripted driver dumps it: the rules' values and every square as
// the view shows them now, and the swaps the rules would keep, with the screen points a drag
// between the two squares starts and ends at.
#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "rules/MoveSearch.h"

// Reads `shown` and shownBoard rather than the scene's own score, moves and cells, so the dump
// matches what is on screen while events are still playing.
void GameScene::describeState(eng::Value& out) const {
    out["scene"] = "game";
    // selectedLevel counts from 0; the first level is written as 1.
    out["level"] = selectedLevel + 1;
    // Enums go out as plain numbers here and in the squares below, so reordering their enumerators
    // changes the dump for its reader.
    out["gameState"] = static_cast<int>(shown.state);
    out["processing"] = shown.processing;
    out["popupShown"] = popupShown;
    out["score"] = shown.score;
    out["displayedScore"] = displayedScore;
    out["movesLeft"] = shown.movesLeft;
    out["timeLeft"] = shown.timeLeft;
    out["limitedByMoves"] = shown.limitedByMoves;
    out["goalKind"] = static_cast<int>(shown.goalKind);
    out["starsLit"] = starsLit;
    out["stonesBroken"] = shown.stonesBroken;
    out["stonesTotal"] = shown.stonesTotal;
    out["ringsCollected"] = shown.ringsCollected;
    out["ringsRequired"] = shown.ringsRequired;
    out["crownsCollected"] = shown.crownsCollected;
    out["crownsRequired"] = shown.crownsRequired;
    out["cupsCollected"] = shown.cupsCollected;
    out["cupsRequired"] = shown.cupsRequired;
    describeSocialState(out);
    eng::Value rows = eng::Value::array();
    for (int row = 0; row < kBoardRows; ++row) {
        eng::Value line = eng::Value::array();
        for (int col = 0; col < kBoardCols; ++col) {
            const rules::Square* cell = shownBoard.at(row, col);
            if (cell == nullptr) {
                // A gap in the board is written as an empty value, so that cells[row][col] keeps
                // its position.
                line.push(eng::Value());
                continue;
            }
            eng::Value square = eng::Value::dictionary();
            square["jewelType"] = static_cast<int>(cell->jewel);
            square["specialType"] = static_cast<int>(cell->special);
            square["bgType"] = static_cast<int>(cell->bg);
            square["fgType"] = static_cast<int>(cell->fg);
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

// Each entry holds `from` and `to` as grid squares, and `fromPoint` and `toPoint` as world
// positions.
eng::Value GameScene::describeMoves() const {
    eng::Value moves = eng::Value::array();
    if (shown.state != GameState::Playing) return moves; // only a level in play takes a swap
    // The cell is used without a null check, so both ends of a move must be squares for which
    // cellAt has a cell.
    auto point = [](const Cell* cell) {
        const eng::Vec2 at = cell->convertToWorldSpace({0, 0});
        eng::Value xy = eng::Value::array();
        xy.push(at.x);
        xy.push(at.y);
        return xy;
    };
    // Row comes first here, while points put x, the horizontal part, first: row 2, column 5
    // becomes [2, 5].
    auto square = [](rules::Pos p) {
        eng::Value rc = eng::Value::array();
        rc.push(p.row);
        rc.push(p.col);
        return rc;
    };
    // The search runs on the same shownBoard that fills `cells`, so the moves and squares of one
    // dump agree.
    for (const rules::Move& move : rules::acceptedSwaps(shownBoard)) {
        eng::Value entry = eng::Value::dictionary();
        entry["from"] = square(move.from);
        entry["to"] = square(move.to);
        entry["fromPoint"] = point(cellAt(move.from.row, move.from.col));
        entry["toPoint"] = point(cellAt(move.to.row, move.to.col));
        moves.push(std::move(entry));
    }
    return moves;
}
