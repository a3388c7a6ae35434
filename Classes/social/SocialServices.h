// What the coordinator asks of the outside world: the social-network facade and the leaderboard
// client, behind one small interface. The answers come back to the coordinator's answer
// operations. The offline twin, used until a host installs the real services, answers every
// query as a device without network and sends nothing.
#pragma once

#include <string>

#include "social/SocialPeople.h"

class SocialServices {
  public:
    virtual ~SocialServices() = default;

    // --- social network ---
    /// Whether `probeUrl` can be reached.
    virtual bool networkReady(const std::string& probeUrl) = 0;
    virtual bool sessionActive() = 0;
    virtual void login() = 0;
    virtual void logout() = 0;
    virtual void requestUserDetails() = 0;
    virtual void requestHighScores() = 0;
    /// A profile picture of `width` × `height`: the player's own (`avatar`) or a friend's.
    virtual void requestPicture(const std::string& id, bool avatar, int width, int height) = 0;
    virtual void postScore(int score) = 0;
    virtual void postOnWall(const std::string& title, const std::string& caption,
                            const std::string& description, const std::string& message,
                            const std::string& pictureUrl, const std::string& linkUrl) = 0;
    /// A request of `type` to friends chosen by the player.
    virtual void sendRequest(int type, const std::string& message) = 0;
    virtual void openPage(const std::string& pageId) = 0;

    // --- leaderboard (each returns false when the client refused and sent nothing) ---
    virtual bool leaderboardLogin(const SocialUser& user) = 0;
    virtual bool getPlayer(const std::string& userName) = 0;
    /// Stores the record's current level and its per-level bests (joined by ","); an empty
    /// value leaves that field as stored.
    virtual bool editPlayer(const std::string& userName, const std::string& currentLevel,
                            const std::string& levelBests) = 0;
};

/// No network, no session, nothing sent.
class OfflineSocialServices : public SocialServices {
  public:
    bool networkReady(const std::string&) override { return false; }
    bool sessionActive() override { return false; }
    void login() override {}
    void logout() override {}
    void requestUserDetails() override {}
    void requestHighScores() override {}
    void requestPicture(const std::string&, bool, int, int) override {}
    void postScore(int) override {}
    void postOnWall(const std::string&, const std::string&, const std::string&, const std::string&,
                    const std::string&, const std::string&) override {}
    void sendRequest(int, const std::string&) override {}
    void openPage(const std::string&) override {}
    bool leaderboardLogin(const SocialUser&) override { return false; }
    bool getPlayer(const std::string&) override { return false; }
    bool editPlayer(const std::string&, const std::string&, const std::string&) override { return false; }
};
