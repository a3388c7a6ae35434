// What the social coordinator may call on the active scene. Every operation has an empty default:
// a scene overrides only those its kind receives.
#pragma once

#include <string>

class SocialScene {
  public:
    virtual ~SocialScene() = default;
    /// The result of a social-network login.
    virtual void loginedFacebook(bool success, const std::string& message) { (void)success, (void)message; }
    /// The result of a logout.
    virtual void logoutedFacebook(bool success, const std::string& message) { (void)success, (void)message; }
    /// Player details, pictures or the friends' score list have arrived.
    virtual void updateScene() {}
    /// Progress merged from the leaderboard has arrived.
    virtual void updateLevelsOnMap() {}
    /// The leaderboard login failed: show the player's own score row.
    virtual void showHighscoresOfMe() {}
    /// Every friend's leaderboard record has arrived.
    virtual void showHighscoresInLevelPopup() {}
    /// The player's scores have been fetched.
    virtual void readyForFBLogout() {}
};
