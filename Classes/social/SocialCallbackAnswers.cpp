// The coordinator's answer operations: what each answer of the social network and of the
// leaderboard changes, which request it triggers next, and which scene hears of it.
#include "common/Progress.h"
#include "engine/io/Log.h"
#include "engine/io/MessageBox.h"
#include "social/SocialCallbackManager.h"

// --- social network --------------------------------------------------------------------------

void SocialCallbackManager::fbSessionAnswered(int status, const std::string& message) {
    switch (status) {
    case 8:
        if (activeScene_) activeScene_->loginedFacebook(true, message);
        break;
    case 5:
    case 7:
    case 9:
        if (activeScene_) activeScene_->loginedFacebook(false, message);
        break;
    case 10:
        // Only the menu logs out; elsewhere the player's data stays as it was.
        if (SocialScene* menu = sceneOfKind(SCENE_MENU)) {
            const FETCH_HIGHSCORES_STATUS records = sidHighscoresStatus_;
            const bool outstanding = recordRequestOutstanding_;
            forgetEverything();
            sidHighscoresStatus_ = records;
            recordRequestOutstanding_ = outstanding; // its answer still comes, and is dropped
            menu->logoutedFacebook(true, message);
        }
        break;
    default:
        break;
    }
}

void SocialCallbackManager::fbUserDetailAnswered(int status, const std::string& message,
                                                 const SocialUser* user) {
    if (status == 11) {
        eng::messageBox(message, "User info - Error");
        fbUserStatus_ = FETCH_USER_NONE;
        return;
    }
    if (!user) return;
    fbUser_ = std::make_unique<SocialUser>(*user);
    fbUserStatus_ = FETCH_USER_DONE;
    loginScoreoid();
    getHighScores();
    if (SocialScene* scene = sceneOfKind(SCENE_MENU)) scene->updateScene();
    if (SocialScene* scene = sceneOfKind(SCENE_MAP)) scene->updateScene();
    if (fbUser_) services_->requestPicture(fbUser_->profileId, true, 58, 58);
}

void SocialCallbackManager::fbUserAvatarStored(const std::string& path) {
    if (fbUser_) fbUser_->photoPath = path;
    if (SocialScene* menu = sceneOfKind(SCENE_MENU)) menu->updateScene();
}

void SocialCallbackManager::fetchFriendPicture() {
    if (!fbHighscores_ || photoIndex_ < 0 || photoIndex_ >= static_cast<int>(fbHighscores_->size())) return;
    services_->requestPicture((*fbHighscores_)[photoIndex_].id, false, 48, 48);
}

void SocialCallbackManager::fbUserPhotoStored(const std::string& path) {
    if (!fbHighscores_ || photoIndex_ < 0 || photoIndex_ >= static_cast<int>(fbHighscores_->size())) return;
    (*fbHighscores_)[photoIndex_].photoPath = path;
    if (SocialScene* map = sceneOfKind(SCENE_MAP)) map->updateScene();
    // The scene may have asked for something that changed the list: look again.
    if (!fbHighscores_) return;
    for (int next = photoIndex_ + 1; next < static_cast<int>(fbHighscores_->size()); ++next) {
        if (!(*fbHighscores_)[next].photoPath.empty()) continue;
        photoIndex_ = next;
        // A stored picture answers inside this call, which carries the chain on from there.
        fetchFriendPicture();
        return;
    }
}

void SocialCallbackManager::fbSendRequestAnswered(int status, const std::string& message) {
    switch (status) {
    case 26:
    case 29:
    case 32:
        eng::messageBox("Your invitation has been sent to friends!!!", message);
        break;
    case 24:
    case 27:
    case 30:
        eng::messageBox("Sent invitation to friends fail. Please try again!", message);
        break;
    default:
        break; // 25, 28, 31: the player closed the dialogue
    }
}

void SocialCallbackManager::fbHighScoresAnswered(int status, const std::string& message,
                                                 const std::vector<FriendEntry>* list) {
    if (status == 22 || status == 0) {
        eng::messageBox(message, "High Score - Error");
        fbHighscoresStatus_ = FETCH_HIGHSCORES_NONE;
        return;
    }
    if (!list || list->empty()) return;
    fbHighscores_ = std::make_unique<std::vector<FriendEntry>>(*list);
    fbHighscoresStatus_ = FETCH_HIGHSCORES_DONE;
    if (fbUser_) {
        if (FriendEntry* own = ownEntry()) {
            if (own->score > numberOfLevels()) {
                // More levels than the game has: the score is not ours to trust; start afresh.
                resetGame();
                setPlayerScore(0);
            } else {
                fbUser_->score = own->score;
            }
        }
        syncLevel();
    }
    fetchFriendPicture();
    if (sidUser_) startFriendRecords();
    if (SocialScene* map = sceneOfKind(SCENE_MAP)) map->updateScene();
}

// --- leaderboard -----------------------------------------------------------------------------

void SocialCallbackManager::startFriendRecords() {
    // A chain already waiting for an answer goes on by itself; starting another would mix the
    // order of records and entries.
    if (recordRequestOutstanding_ || !fbHighscores_ || fbHighscores_->empty()) return;
    sidFriendIndex_ = 0;
    sidHighscores_.reset();
    sidHighscoresStatus_ = FETCH_HIGHSCORES_FETCHING;
    fetchFriendRecord();
}

void SocialCallbackManager::fetchFriendRecord() {
    if (!fbHighscores_ || sidFriendIndex_ < 0 || sidFriendIndex_ >= static_cast<int>(fbHighscores_->size()))
        return;
    // A refusal (the client is busy with an edit) leaves the chain waiting for the client.
    recordRequestOutstanding_ = services_->getPlayer((*fbHighscores_)[sidFriendIndex_].id);
    recordChainRefused_ = !recordRequestOutstanding_;
}

void SocialCallbackManager::leaderboardLoginAnswered(int status, bool answered, const std::string& message,
                                                     const LeaderboardRecord& record) {
    if (status != 0 || !answered) {
        sidUser_ = std::make_unique<LeaderboardRecord>(record);
        sidLoginStatus_ = 2;
        syncHighscoreInLevel();
        if (fbHighscores_) startFriendRecords();
        if (SocialScene* map = sceneOfKind(SCENE_MAP)) map->updateLevelsOnMap();
        return;
    }
    eng::log("Error : %s", message.c_str());
    sidLoginStatus_ = 0;
    if (SocialScene* map = sceneOfKind(SCENE_MAP)) map->showHighscoresOfMe();
}

void SocialCallbackManager::leaderboardPlayerAnswered(const std::string& api, int status, bool answered,
                                                      const std::string& message,
                                                      const LeaderboardRecord& record) {
    if (status == 0 && answered) eng::log("Error : %s", message.c_str());
    if (api != "getPlayer") {
        // The client is free again: a chain it refused meanwhile goes on now, or the friends'
        // rows would wait for a trigger that may never come.
        if (recordChainRefused_) startFriendRecords();
        return;
    }
    recordRequestOutstanding_ = false;
    // A logout, or a new list, while the answer was on its way ends the chain.
    if (!fbHighscores_ || sidFriendIndex_ < 0 || sidFriendIndex_ >= static_cast<int>(fbHighscores_->size()) ||
        sidHighscoresStatus_ != FETCH_HIGHSCORES_FETCHING)
        return;
    if (!sidHighscores_) sidHighscores_ = std::make_unique<std::vector<LeaderboardRecord>>();
    if (status == 0 && answered) {
        // The friend has no record: show them from their social-network entry.
        const FriendEntry& friendEntry = (*fbHighscores_)[sidFriendIndex_];
        LeaderboardRecord standIn;
        standIn.userName = friendEntry.id;
        standIn.lastName = friendEntry.name;
        standIn.photoPath = friendEntry.photoPath;
        sidHighscores_->push_back(std::move(standIn));
    } else {
        sidHighscores_->push_back(record);
    }
    if (sidFriendIndex_ < static_cast<int>(fbHighscores_->size()) - 1) {
        ++sidFriendIndex_;
        fetchFriendRecord();
        return;
    }
    sidHighscoresStatus_ = FETCH_HIGHSCORES_DONE;
    if (SocialScene* menu = sceneOfKind(SCENE_MENU)) menu->readyForFBLogout();
    if (SocialScene* map = sceneOfKind(SCENE_MAP)) map->showHighscoresInLevelPopup();
    if (SocialScene* game = sceneOfKind(SCENE_GAME)) game->showHighscoresInLevelPopup();
}

void SocialCallbackManager::leaderboardOtherAnswered(int status, bool answered, const std::string& message) {
    if (status == 0 && answered) eng::log("Error : %s", message.c_str());
}
