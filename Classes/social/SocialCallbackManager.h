// The one place where social services meet the game. This build has no social-network provider:
// the coordinator answers as for a player who is offline and not logged in, and keeps the active
// scene so that the scenes' call-backs are wired the same way a connected build wires them.
#pragma once

#include <string>

#include "social/SocialScene.h"

enum SCENE_TYPE { SCENE_NONE = 0, SCENE_MENU = 1, SCENE_MAP = 2, SCENE_GAME = 3 };
enum FETCH_USER_STATUS { FETCH_USER_NONE = 0, FETCH_USER_FETCHING = 1, FETCH_USER_DONE = 2 };
enum FETCH_HIGHSCORES_STATUS {
    FETCH_HIGHSCORES_NONE = 0,
    FETCH_HIGHSCORES_FETCHING = 1,
    FETCH_HIGHSCORES_DONE = 2
};

/// The logged-in player's details as the scenes show them.
struct SocialUser {
    std::string fullName;
    std::string photoPath;
};

class SocialCallbackManager {
  public:
    /// The process-wide coordinator, created on first use and never destroyed.
    static SocialCallbackManager* sharedObject();

    /// Each scene registers itself when it is created (menu 1, map 2, game 3). Nothing clears it
    /// but a newer scene, so a scene also clears itself when destroyed.
    void setActiveScene(SocialScene* scene, SCENE_TYPE type);
    /// Forgets `scene` if it is the active one (its destructor calls this).
    void clearActiveScene(SocialScene* scene);
    SocialScene* activeScene() const { return activeScene_; }
    SCENE_TYPE activeSceneType() const { return activeSceneType_; }

    /// Whether the social network can be reached.
    static bool isNetworkReady();
    /// Whether a social-network login is active.
    static bool isFacebookSessionActive();
    /// The player's details when known, else null (and a request is made when a provider exists).
    const SocialUser* getUserDetails();
    /// State of the friends' leaderboard records (2: fetched).
    FETCH_HIGHSCORES_STATUS getSIDHighscoresStatus() const { return sidHighscoresStatus_; }

    /// Starts a login; the active scene hears the result through `loginedFacebook`.
    void loginFacebook();
    void logoutFacebook();
    void inviteFBFriends();
    void openFBPage();
    /// Posts the player's level / a new best; nothing leaves the device without a provider.
    void postLevelScore(int level);
    void shareFBHighscores(int points);
    void updateHighscoresAtLevel(int level, int score);

    /// Tells the player that the network cannot be reached (a message box).
    static void showNoNetworkMessage();

    /// The message a login fails with while no provider exists.
    static constexpr const char* kNotAvailableMessage = "Social network is not available on this device.";

  private:
    SocialCallbackManager() = default;

    SocialScene* activeScene_ = nullptr;
    SCENE_TYPE activeSceneType_ = SCENE_NONE;
    FETCH_HIGHSCORES_STATUS sidHighscoresStatus_ = FETCH_HIGHSCORES_NONE;
};
