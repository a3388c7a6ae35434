// The end of a turn and of a level, and the stones count. The turn end is where the hazards,
// the level-end checks, the no-move shuffle and the praise picture will hook in; for now a
// settled board simply hands control back to the player.
#include "board/GameScene.h"

void GameScene::onTurnSettled() { onProcessingCompleted(); }

bool GameScene::isCountBG(const Cell* cell) const {
    return cell->fgType == FG_NONE && cell->jewelType != JEWEL_GLUE && !isStone(cell->jewelType) &&
           cell->bgType == BG_STONE1;
}

void GameScene::increaseHitStones() {
    if (goalKind != 1) return;
    ++stonesBroken;
    if (goalLabel) goalLabel->setString(std::to_string(stonesBroken) + "/" + std::to_string(stonesTotal));
}

bool GameScene::checkLevelCompleted() { return false; }

void GameScene::levelCompleted() {}

void GameScene::levelFailed() {}
