// The ways out of a level scene that the popups offer: the next level, a replay, the map.
#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "scenes/SceneFlow.h"

namespace {

// The pause popup's buttons play their own click before they get here.
void clickUnlessPaused(const GameScene& g) {
    if (g.shown.state != GameState::Paused) playEffect("click.mp3");
}

} // namespace

void GameScene::nextGame() {
    if (ratePopupShown) return;
    clickUnlessPaused(*this);
    goToNextLevel();
}

void GameScene::replay() {
    if (ratePopupShown) return;
    clickUnlessPaused(*this);
    if (popupLayer) popupLayer->removeFromParentAndCleanup(true);
    popupLayer.reset();
    popupName.clear();
    goToGameScene();
}

void GameScene::onBackSelected() {
    if (ratePopupShown) return;
    clickUnlessPaused(*this);
    goToMapScene();
}
