// The scores part of the level-completed popup: the player's own row with its Connect button
// for a player who is not logged in, the friends' ranked rows once their records are known, and
// the login started from the row.
#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "social/SocialCallbackManager.h"

namespace {
bool completedPopupOpen(const GameScene& g) {
    return g.popupLayer && g.popupName == "completed";
}
} // namespace

void GameScene::showHighscoresOfMe() {
    if (!completedPopupOpen(*this)) return;
    popupScores.showOwnRow(popupLayer.get(), [this](eng::MenuItem* pressed) { onFBConnectPressed(pressed); });
}

void GameScene::showHighscoresInLevelPopup() {
    if (!completedPopupOpen(*this)) return;
    popupScores.showFriends(popupLayer.get());
}

void GameScene::onFBConnectPressed(eng::MenuItem* button) {
    popupScores.connectPressed(button, [this] { onFBConnectAnimateCompleted(); });
}

void GameScene::onFBConnectAnimateCompleted() {
    popupScores.connect(completedPopupOpen(*this) ? popupLayer.get() : nullptr);
}

void GameScene::loginedFacebook(bool success, const std::string& message) {
    popupScores.logined(success, message, completedPopupOpen(*this) ? popupLayer.get() : nullptr);
}

void GameScene::describeSocialState(eng::Value& out) const {
    const SocialUser* user = SocialCallbackManager::sharedObject()->getFBUser();
    out["loggedIn"] = SocialCallbackManager::isFacebookSessionActive();
    out["playerName"] = user ? user->fullName : std::string();
    popupScores.describe(out);
}
