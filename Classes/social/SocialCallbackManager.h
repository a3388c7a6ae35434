// The one place where the social network and the leaderboard meet the game. It keeps the
// logged-in player, the friends' score list and the friends' leaderboard records; it merges the
// player's progress between the device, the social network's score and the leaderboard record;
// and it calls back the active scene, only when that scene's kind receives the event.
//
// Sections: shared object and scenes; queries; requests; answers (SocialCallbackAnswers.cpp);
// progress (SocialProgressSync.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "social/FacebookDelegate.h"
#include "social/ScoreoidDelegate.h"
#include "social/SocialPeople.h"
#include "social/SocialScene.h"
#include "social/SocialServices.h"

enum SCENE_TYPE { SCENE_NONE = 0, SCENE_MENU = 1, SCENE_MAP = 2, SCENE_GAME = 3 };
enum FETCH_USER_STATUS { FETCH_USER_NONE = 0, FETCH_USER_FETCHING = 1, FETCH_USER_DONE = 2 };
enum FETCH_HIGHSCORES_STATUS {
    FETCH_HIGHSCORES_NONE = 0,
    FETCH_HIGHSCORES_FETCHING = 1,
    FETCH_HIGHSCORES_DONE = 2
};

class SocialCallbackManager : public FacebookDelegate, public ScoreoidDelegate {
  public:
    /// The process-wide coordinator, created on first use and never destroyed.
    static SocialCallbackManager* sharedObject();

    /// Replaces the outside services (the host installs the real ones; tests a recorder).
    void setServices(std::unique_ptr<SocialServices> services);
    SocialServices& services() { return *services_; }
    /// Drops every player, list and record and every status: the state of a fresh start.
    void forgetEverything();

    // --- scenes ---
    /// Each scene registers itself when it is created (menu 1, map 2, game 3).
    void setActiveScene(SocialScene* scene, SCENE_TYPE type);
    /// Forgets `scene` if it is the active one; its destructor calls this, so an answer that
    /// arrives after the scene is gone reaches nobody.
    void clearActiveScene(SocialScene* scene);
    SocialScene* activeScene() const { return activeScene_; }
    SCENE_TYPE activeSceneType() const { return activeSceneType_; }

    // --- queries ---
    /// Whether the social network can be reached (probe URL from the settings).
    static bool isNetworkReady();
    static bool isFacebookSessionActive();
    /// The player's details when known; else null, and they are asked for unless already asked.
    const SocialUser* getUserDetails();
    /// The friends' score list when known; else null, asked for likewise.
    const std::vector<FriendEntry>* getHighScores();
    const SocialUser* getFBUser() const { return fbUser_.get(); }
    const std::vector<FriendEntry>* getFBHighscores() const { return fbHighscores_.get(); }
    const LeaderboardRecord* getSIDUser() const { return sidUser_.get(); }
    const std::vector<LeaderboardRecord>* getSIDHighscores() const { return sidHighscores_.get(); }
    FETCH_USER_STATUS getFBUserStatus() const { return fbUserStatus_; }
    FETCH_HIGHSCORES_STATUS getFBHighscoresStatus() const { return fbHighscoresStatus_; }
    FETCH_HIGHSCORES_STATUS getSIDHighscoresStatus() const { return sidHighscoresStatus_; }
    int getSIDLoginStatus() const { return sidLoginStatus_; }
    int getPhotoIndex() const { return photoIndex_; }
    int getSIDFriendIndex() const { return sidFriendIndex_; }

    /// Set a field and its status (null drops it).
    void setFBUser(const SocialUser* user, FETCH_USER_STATUS status);
    void setFBHighscores(const std::vector<FriendEntry>* list, FETCH_HIGHSCORES_STATUS status);
    /// Set the leaderboard side directly (tests and hosts that restore a session).
    void setSIDUser(const LeaderboardRecord* user, int loginStatus);
    void setSIDHighscores(const std::vector<LeaderboardRecord>* records, FETCH_HIGHSCORES_STATUS status);

    // --- requests ---
    void loginFacebook();
    void logoutFacebook();
    /// Posts `level` as the player's social-network score.
    void postLevelScore(int level);
    /// Posts "I just scored <points> points on level <n>" on the player's wall.
    void shareFBHighscores(int points);
    void inviteFBFriends();
    void openFBPage();
    /// Logs in to the leaderboard for the player; returns the record when already logged in.
    const LeaderboardRecord* loginScoreoid();

    /// Tells the network and the leaderboard about a completed level (the level-completed
    /// popup calls this after saving the result): the level reached, and a beaten best.
    void levelCompleted(int levelIndex, int score, int earlierUnlocked, bool newBest);

    // --- progress (SocialProgressSync.cpp) ---
    /// Device's unlocked level against the social network's score; the higher wins.
    void syncLevel();
    /// Device's per-level bests against the leaderboard record's; the higher wins on both sides.
    void syncHighscoreInLevel();
    /// Stores a new best of `level` in the leaderboard record and sends it when logged in.
    void updateHighscoresAtLevel(int level, int score);
    /// Clears all progress here and on both services.
    void resetGame();

    // --- answers (SocialCallbackAnswers.cpp); statuses as the social host sends them ---
    void fbSessionAnswered(int status, const std::string& message);
    /// `user` is null unless the details arrived.
    void fbUserDetailAnswered(int status, const std::string& message, const SocialUser* user);
    void fbUserPhotoStored(const std::string& path);
    void fbUserAvatarStored(const std::string& path);
    void fbSendRequestAnswered(int status, const std::string& message);
    /// `list` is null when the answer held none.
    void fbHighScoresAnswered(int status, const std::string& message, const std::vector<FriendEntry>* list);
    /// Leaderboard login answers: status 1 success, 0 error answer, -1 no answer at all;
    /// `record` is the record the answer held (empty when none).
    void leaderboardLoginAnswered(int status, bool answered, const std::string& message,
                                  const LeaderboardRecord& record);
    /// A player-group answer for call `api`.
    void leaderboardPlayerAnswered(const std::string& api, int status, bool answered,
                                   const std::string& message, const LeaderboardRecord& record);
    /// Score- and game-group answers: only logged.
    void leaderboardOtherAnswered(int status, bool answered, const std::string& message);

    // --- the two services' delegate operations (SocialDelegates.cpp): copies in, answers above ---
    void fbSessionCallback(int status, const char* message) override;
    void fbUserDetailCallback(int status, const char* message, ChorusFBUser* user) override;
    void fbUserPhotoCallback(const char* path) override;
    void fbUserAvatarCallback(const char* path) override;
    void fbSendRequestCallback(int status, const char* message, const std::vector<std::string>& ids) override;
    void fbMessageCallback(int status, const char* message) override;
    void fbHighScoresCallback(int status, const char* message, const ChorusFBFriendList& friends) override;
    ~SocialCallbackManager() override = default;
    void scoreCallback(const eng::Value* answer, const char* api, int& status) override;
    void playerCallback(const eng::Value* answer, const char* api, int& status) override;
    void gameCallback(const eng::Value* answer, const char* api, int& status) override;
    void scoreoidAvailable(const eng::Value* answer, const char* api, int& status) override;

    // --- settings ---
    static std::string probeURL();
    static std::string iconURL();
    static std::string storePageURL();
    static std::string pageID();

    /// Tells the player that the network cannot be reached (a message box).
    static void showNoNetworkMessage();

    /// The message a login fails with while no social-network provider exists.
    static constexpr const char* kNotAvailableMessage = "Social network is not available on this device.";

  private:
    SocialCallbackManager();
    /// The active scene when its kind is `type`, else null.
    SocialScene* sceneOfKind(SCENE_TYPE type) const;
    /// Starts the friends' record chain from the first friend, unless one is waiting for an answer.
    void startFriendRecords();
    /// Asks the leaderboard for the record of friend `sidFriendIndex`.
    void fetchFriendRecord();
    /// Asks for the picture of friend `photoIndex`.
    void fetchFriendPicture();
    /// The player's own entry in the friends' score list, or null.
    FriendEntry* ownEntry();
    /// Sets the player's social score here and in the own entry.
    void setPlayerScore(int score);

    std::unique_ptr<SocialServices> services_;
    SocialScene* activeScene_ = nullptr;
    SCENE_TYPE activeSceneType_ = SCENE_NONE;
    std::unique_ptr<SocialUser> fbUser_;
    FETCH_USER_STATUS fbUserStatus_ = FETCH_USER_NONE;
    std::unique_ptr<std::vector<FriendEntry>> fbHighscores_;
    FETCH_HIGHSCORES_STATUS fbHighscoresStatus_ = FETCH_HIGHSCORES_NONE;
    int photoIndex_ = 0;
    std::unique_ptr<LeaderboardRecord> sidUser_;
    int sidLoginStatus_ = 0;
    int sidFriendIndex_ = 0;
    std::unique_ptr<std::vector<LeaderboardRecord>> sidHighscores_;
    FETCH_HIGHSCORES_STATUS sidHighscoresStatus_ = FETCH_HIGHSCORES_NONE;
    bool recordRequestOutstanding_ = false; // a friend's record was asked for and not yet answered
    bool recordChainRefused_ = false;       // the client refused the chain's last request
};
