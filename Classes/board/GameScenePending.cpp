// Stand-ins for the combinations and refill hazards of the board until they are
// written: each does nothing, or answers so that play goes on as if the feature were absent.
#include "board/GameScene.h"

bool GameScene::checkSpecialMatches(Cell* first, Cell* second) {
    (void)first;
    (void)second;
    return false;
}

void GameScene::addIceForegroundOnAnimationLayer() {}

void GameScene::removeIceForegroundOnAnimationLayer() {}

void GameScene::placeHazardsInRefill(std::vector<Cell*>& newCells) { (void)newCells; }

void GameScene::onReadyUpdateTime(eng::Node* node) { (void)node; }
