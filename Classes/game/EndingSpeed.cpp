// A tap during the final try or the bonus speeds the rest of the level's ending up: the same
// specials fire in the same order, only the game's time runs faster until the end popup.
#include "board/GameScene.h"
#include "engine/core/Director.h"

namespace {
// How much faster the rest of the ending runs.
constexpr float kEndingSpeedUp = 4.0f;
} // namespace

bool GameScene::speedUpEnding() {
    if (shown.state != GameState::FinalTry && shown.state != GameState::Bonus) return false;
    eng::Director::instance().setTimeScale(kEndingSpeedUp);
    return true;
}

void GameScene::endSpeedUp() {
    eng::Director::instance().setTimeScale(1.0f);
}
