// The coordinator's outside services as the game runs them: the social-network facade `Chorus`
// and the leaderboard client `Scoreoid`. Their answers reach the coordinator as delegate calls.
#pragma once

#include "engine/core/Ref.h"
#include "social/ChorusFBUser.h"
#include "social/SocialServices.h"

class SocialLiveServices : public SocialServices {
  public:
    bool networkReady(const std::string& probeUrl) override;
    bool sessionActive() override;
    void login() override;
    void logout() override;
    void requestUserDetails() override;
    void requestHighScores() override;
    void requestPicture(const std::string& id, bool avatar, int width, int height) override;
    void postScore(int score) override;
    void postOnWall(const std::string& title, const std::string& caption, const std::string& description,
                    const std::string& message, const std::string& pictureUrl,
                    const std::string& linkUrl) override;
    void sendRequest(int type, const std::string& message) override;
    void openPage(const std::string& pageId) override;
    bool leaderboardLogin(const SocialUser& user) override;
    bool getPlayer(const std::string& userName) override;
    bool editPlayer(const std::string& userName, const std::string& currentLevel,
                    const std::string& levelBests) override;

  private:
    // The leaderboard client keeps a pointer to the player it logs in: it must outlive the login.
    eng::Ptr<ChorusFBUser> loginUser_;
};
