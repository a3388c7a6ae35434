// The scores part of the level-completed popup for a player who is not logged in: the own row and
// its Connect button.
#include "app/GameGlobals.h"
#include "app/Progress.h"
#include "board/GameScene.h"
#include "menu/ButtonPress.h"
#include "menu/OwnScoreRow.h"
#include "social/SocialCallbackManager.h"

void GameScene::showHighscoresOfMe() {
    if (!popupLayer || popupName != "completed") return;
    const float y = visibleCenterY();
    auto row =
        makeOwnScoreRow(levelHighscore(selectedLevel), eng::Vec2(150, y - 310), eng::Vec2(420, y - 310),
                        [this](eng::MenuItem* pressed) { onFBConnectPressed(pressed); });
    if (!row) return;
    popupLayer->removeChildByTag(kScoreRowTag, true);
    popupLayer->addChild(row, 4, kScoreRowTag);
}

void GameScene::onFBConnectPressed(eng::MenuItem* button) {
    playEffect("click.mp3");
    if (button) runPressAnimation(button, 1.3f, 1.0f);
    if (!SocialCallbackManager::isNetworkReady()) {
        SocialCallbackManager::showNoNetworkMessage();
    } else if (!SocialCallbackManager::isFacebookSessionActive()) {
        SocialCallbackManager::sharedObject()->loginFacebook();
    }
}
