// Placeholder bodies of the in-level display while its parts are written.
#include "board/GameScene.h"

void GameScene::showLevelInfo() {}
void GameScene::updateScore(float) {}
void GameScene::updateScoreText() {}
void GameScene::updateMoveText() {}
void GameScene::updateTimeText() {}
std::string GameScene::formatTime(int) { return ""; }
void GameScene::updateStarProgress() {}
void GameScene::onClearSprite(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}
void GameScene::describeDisplayState(eng::Value&) const {}
void GameScene::showGoalInfo() {}
void GameScene::showItemExitArrows() {}
void GameScene::startHazardPacing() {}
void GameScene::lightStar(int) {}
void GameScene::showTargetPopup() {}
void GameScene::onTargetPopupActionCompleted() {}
void GameScene::dismissTargetPopup() {}
void GameScene::showTutorialPopup() {}
void GameScene::onTutorNextSelected() {}
void GameScene::onTutorBackSelected() {}
void GameScene::onTutorSkipSelected() {}
void GameScene::onTutorOKSelected() {}
void GameScene::slideBoardIn() {}
void GameScene::showTutorialPage() {}
void GameScene::closeTutorial() {}
void GameScene::onPauseSelected(eng::MenuItem*) {}
void GameScene::showPausedPopup() {}
void GameScene::onResumeSelected(eng::MenuItem*) {}
void GameScene::resume() {}
void GameScene::onReplaySelected(eng::MenuItem*) {}
void GameScene::onMenuSelected(eng::MenuItem*) {}
void GameScene::onMusicOnSelected(eng::MenuItem*) {}
void GameScene::onMusicOffSelected(eng::MenuItem*) {}
void GameScene::onSoundOnSelected(eng::MenuItem*) {}
void GameScene::onSoundOffSelected(eng::MenuItem*) {}
void GameScene::turnOffMusic() {}
void GameScene::turnOnMusic() {}
void GameScene::turnOffSound() {}
void GameScene::turnOnSound() {}
void GameScene::showLevelCompletedPopup() {}
void GameScene::showLevelFailedPopup() {}
void GameScene::showRatePopup() {}
void GameScene::rateIt() {}
void GameScene::notNow() {}
void GameScene::onStarActionCompleted(eng::Node*) {}
void GameScene::onNewHighScoresActionCompleted() {}
void GameScene::showInterstitialAds() {}
void GameScene::onDelayInterstitialAdsCompleted() {}
