// Placeholder bodies of the in-level display while its parts are written.
#include "board/GameScene.h"

// Empty bodies for GameScene's pause, sound, level-end, rating and advertisement handlers, so that
// code referring to them links while the calls have no effect. C++ allows one definition of each
// member per program, so an entry has to leave this list when its working body is linked in.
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
