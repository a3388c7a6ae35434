// The offline social coordinator: keeps the active scene and answers every request as a device
// without a social-network provider would.
#include "social/SocialCallbackManager.h"

#include "engine/io/Log.h"
#include "engine/io/MessageBox.h"

SocialCallbackManager* SocialCallbackManager::sharedObject() {
    static SocialCallbackManager* manager = new SocialCallbackManager();
    return manager;
}

void SocialCallbackManager::setActiveScene(SocialScene* scene, SCENE_TYPE type) {
    activeScene_ = scene;
    activeSceneType_ = type;
}

void SocialCallbackManager::clearActiveScene(SocialScene* scene) {
    if (activeScene_ != scene) return;
    activeScene_ = nullptr;
    activeSceneType_ = SCENE_NONE;
}

bool SocialCallbackManager::isNetworkReady() {
    return false;
}

void SocialCallbackManager::showNoNetworkMessage() {
    eng::messageBox("Cannot connect internet. Please try again later.", "Connection Error!");
}

bool SocialCallbackManager::isFacebookSessionActive() {
    return false;
}

const SocialUser* SocialCallbackManager::getUserDetails() {
    return nullptr;
}

void SocialCallbackManager::loginFacebook() {
    eng::log("SOCIAL - login requested: %s", kNotAvailableMessage);
    if (activeScene_) activeScene_->loginedFacebook(false, kNotAvailableMessage);
}

void SocialCallbackManager::logoutFacebook() {}

void SocialCallbackManager::inviteFBFriends() {
    eng::log("SOCIAL - invite: %s", kNotAvailableMessage);
}

void SocialCallbackManager::openFBPage() {
    eng::log("SOCIAL - open page: %s", kNotAvailableMessage);
}

void SocialCallbackManager::postLevelScore(int level) {
    (void)level;
}

void SocialCallbackManager::shareFBHighscores(int points) {
    (void)points;
}

void SocialCallbackManager::updateHighscoresAtLevel(int level, int score) {
    (void)level, (void)score;
}
