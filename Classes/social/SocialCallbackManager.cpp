// The coordinator's shared object, scene registry, queries, requests and settings.
#include "social/SocialCallbackManager.h"

#include "common/GameGlobals.h"
#include "common/NativeUtils.h"
#include "engine/io/Environment.h"
#include "engine/io/Log.h"
#include "engine/io/MessageBox.h"
#include "social/Chorus.h"
#include "social/ChorusSettings.h"
#include "social/Scoreoid.h"
#include "social/SocialLiveServices.h"

#ifndef LUMORA_SOCIAL_ICON_URL
#define LUMORA_SOCIAL_ICON_URL "http://www.velmark.com/lumora/icon.png"
#endif

SocialCallbackManager::SocialCallbackManager() : services_(std::make_unique<SocialLiveServices>()) {}

// The initialiser runs once, on the first call, and registers the new object with both clients
// before anyone gets the pointer. Nothing reached from inside it may call sharedObject again,
// because the static is still being initialised. The object is never deleted, so the delegate
// pointers stay valid until the program ends.
SocialCallbackManager* SocialCallbackManager::sharedObject() {
    static SocialCallbackManager* manager = [] {
        auto* created = new SocialCallbackManager();
        Chorus::sharedObject()->setFacebookDelegate(created);
        Scoreoid::GetInstance()->setDelegate(created);
        return created;
    }();
    return manager;
}

void SocialCallbackManager::setServices(std::unique_ptr<SocialServices> services) {
    // Null brings the live services back, so services_ always holds an object and the requests
    // below use it without a check.
    services_ = services ? std::move(services) : std::make_unique<SocialLiveServices>();
}

// Scene registration and services are kept. The outstanding flag is cleared as well, so a caller
// with a record request still on its way must save and restore it, as the logout answer does.
void SocialCallbackManager::forgetEverything() {
    fbUser_.reset();
    fbUserStatus_ = FETCH_USER_NONE;
    fbHighscores_.reset();
    fbHighscoresStatus_ = FETCH_HIGHSCORES_NONE;
    photoIndex_ = 0;
    sidUser_.reset();
    sidLoginStatus_ = 0;
    sidFriendIndex_ = 0;
    sidHighscores_.reset();
    sidHighscoresStatus_ = FETCH_HIGHSCORES_NONE;
    recordRequestOutstanding_ = false;
    recordChainRefused_ = false;
}

// --- scenes ----------------------------------------------------------------------------------

void SocialCallbackManager::setActiveScene(SocialScene* scene, SCENE_TYPE type) {
    activeScene_ = scene;
    // A null scene forces SCENE_NONE, so the type never names a scene that is not there.
    activeSceneType_ = scene ? type : SCENE_NONE;
}

void SocialCallbackManager::clearActiveScene(SocialScene* scene) {
    // A scene that leaves after its successor has registered must not wipe out the successor's
    // registration.
    if (activeScene_ != scene) return;
    activeScene_ = nullptr;
    activeSceneType_ = SCENE_NONE;
}

SocialScene* SocialCallbackManager::sceneOfKind(SCENE_TYPE type) const {
    return activeSceneType_ == type ? activeScene_ : nullptr;
}

// --- queries ---------------------------------------------------------------------------------

bool SocialCallbackManager::isNetworkReady() {
    return sharedObject()->services().networkReady(probeURL());
}

bool SocialCallbackManager::isFacebookSessionActive() {
    return sharedObject()->services().sessionActive();
}

// Returns the cached user, or null after making sure one request is running; the result then comes
// through fbUserDetailAnswered. An error answer resets the status, so the next call asks again.
const SocialUser* SocialCallbackManager::getUserDetails() {
    if (fbUser_) return fbUser_.get();
    if (fbUserStatus_ != FETCH_USER_FETCHING) {
        // Set before the request: if the answer came inside the call, a later assignment would
        // overwrite its DONE status.
        fbUserStatus_ = FETCH_USER_FETCHING;
        services_->requestUserDetails();
    }
    return nullptr;
}

const std::vector<FriendEntry>* SocialCallbackManager::getHighScores() {
    if (fbHighscores_) return fbHighscores_.get();
    if (fbHighscoresStatus_ != FETCH_HIGHSCORES_FETCHING) {
        fbHighscoresStatus_ = FETCH_HIGHSCORES_FETCHING;
        services_->requestHighScores();
    }
    return nullptr;
}

void SocialCallbackManager::setFBUser(const SocialUser* user, FETCH_USER_STATUS status) {
    // The copy is made before the old user is released, so passing in the pointer from
    // getUserDetails works. Pointers handed out earlier are invalid afterwards.
    fbUser_ = user ? std::make_unique<SocialUser>(*user) : nullptr;
    fbUserStatus_ = status;
}

void SocialCallbackManager::setFBHighscores(const std::vector<FriendEntry>* list,
                                            FETCH_HIGHSCORES_STATUS status) {
    fbHighscores_ = list ? std::make_unique<std::vector<FriendEntry>>(*list) : nullptr;
    fbHighscoresStatus_ = status;
}

// The login status is 0 for none, 1 while a login is under way and 2 once a record is held.
void SocialCallbackManager::setSIDUser(const LeaderboardRecord* user, int loginStatus) {
    sidUser_ = user ? std::make_unique<LeaderboardRecord>(*user) : nullptr;
    sidLoginStatus_ = loginStatus;
}

void SocialCallbackManager::setSIDHighscores(const std::vector<LeaderboardRecord>* records,
                                             FETCH_HIGHSCORES_STATUS status) {
    sidHighscores_ = records ? std::make_unique<std::vector<LeaderboardRecord>>(*records) : nullptr;
    sidHighscoresStatus_ = status;
}

// The result points into fbHighscores_, so it must not be kept across anything that replaces or
// resets the list.
FriendEntry* SocialCallbackManager::ownEntry() {
    if (!fbUser_ || !fbHighscores_) return nullptr;
    for (FriendEntry& entry : *fbHighscores_)
        if (entry.id == fbUser_->profileId) return &entry;
    return nullptr;
}

// The score is held twice, in the user and in the user's own row of the friends' list; both change
// together here, and either may be missing. Nothing is sent: postLevelScore does that.
void SocialCallbackManager::setPlayerScore(int score) {
    if (fbUser_) fbUser_->score = score;
    if (FriendEntry* own = ownEntry()) own->score = score;
}

// --- requests --------------------------------------------------------------------------------

void SocialCallbackManager::loginFacebook() {
    services_->login();
}

void SocialCallbackManager::logoutFacebook() {
    services_->logout();
}

void SocialCallbackManager::postLevelScore(int level) {
    services_->postScore(level);
}

void SocialCallbackManager::shareFBHighscores(int points) {
    // selectedLevel counts from zero, so index 4 is announced as level 5.
    const std::string message =
        "I just scored " + std::to_string(points) + " points on level " + std::to_string(selectedLevel + 1);
    services_->postOnWall("Lumora", "Velmark", "", message, iconURL(), storePageURL());
}

void SocialCallbackManager::inviteFBFriends() {
    services_->sendRequest(2, "Let play with me!!!");
}

void SocialCallbackManager::openFBPage() {
    services_->openPage(pageID());
}

// Returns the record only if one is already held. Otherwise it returns null, even when it has just
// started a login, and leaderboardLoginAnswered stores the record later. A failed login puts the
// status back to 0, which lets the next call try again.
const LeaderboardRecord* SocialCallbackManager::loginScoreoid() {
    if (sidUser_) {
        eng::log("SCOREOID Login - Siduser is not NULL");
        return sidUser_.get();
    }
    if (!fbUser_) {
        eng::log("SCOREOID Login - FBUser is NULL");
        return nullptr;
    }
    if (sidLoginStatus_ == 1) {
        eng::log("SCOREOID Login - Fetching");
        return nullptr;
    }
    sidLoginStatus_ = 1;
    services_->leaderboardLogin(*fbUser_);
    return nullptr;
}

void SocialCallbackManager::levelCompleted(int levelIndex, int score, int earlierUnlocked, bool newBest) {
    if (!isNetworkReady() || !isFacebookSessionActive() || !fbUser_) return;
    // The score posted is a number of levels, not points. With earlierUnlocked at 3, finishing
    // index 3 posts 4, while replaying index 2 posts nothing, so a replay cannot lower the stored
    // value.
    if (levelIndex >= earlierUnlocked) {
        postLevelScore(levelIndex + 1);
        setPlayerScore(levelIndex + 1);
    }
    // Independent of the unlock test, since replaying an old level can still bring a new best
    // score.
    if (newBest) updateHighscoresAtLevel(levelIndex, score);
}

// --- settings --------------------------------------------------------------------------------

std::string SocialCallbackManager::probeURL() {
    return chorus_settings::networkProbeURL();
}
std::string SocialCallbackManager::iconURL() {
    // The environment variable takes precedence; the macro is the value used when it is unset or
    // empty.
    return eng::settingFromEnvironment("LUMORA_SOCIAL_ICON_URL", LUMORA_SOCIAL_ICON_URL);
}
std::string SocialCallbackManager::storePageURL() {
    return NativeUtils::rateURL();
}
std::string SocialCallbackManager::pageID() {
    return chorus_settings::facebookPageID();
}

void SocialCallbackManager::showNoNetworkMessage() {
    eng::messageBox("Cannot connect internet. Please try again later.", "Connection Error!");
}
