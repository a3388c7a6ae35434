// Outside social services for tests: every request is written down, queries and leaderboard
// calls answer as the test sets them; and small builders of the coordinator's records.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "social/SocialServices.h"

/// Records every request; queries and leaderboard calls answer with the fields below.
class RecordingSocialServices : public SocialServices {
  public:
    bool network = true;
    bool session = true;
    bool acceptPlayerRequests = true;
    std::vector<std::string> calls; // one line per request, e.g. "getPlayer 7"
    /// Called inside requestPicture, as a stored picture answers at once.
    std::function<void(const std::string& id, bool avatar)> onPicture;

    bool networkReady(const std::string&) override { return network; }
    bool sessionActive() override { return session; }
    /// Called inside login, as a host that answers at once.
    std::function<void()> onLogin;

    void login() override {
        calls.push_back("login");
        if (onLogin) onLogin();
    }
    void logout() override { calls.push_back("logout"); }
    void requestUserDetails() override { calls.push_back("userDetails"); }
    void requestHighScores() override { calls.push_back("highScores"); }
    void requestPicture(const std::string& id, bool avatar, int width, int height) override {
        calls.push_back(std::string(avatar ? "avatar " : "picture ") + id + " " + std::to_string(width) +
                        "x" + std::to_string(height));
        if (onPicture) onPicture(id, avatar);
    }
    void postScore(int score) override { calls.push_back("postScore " + std::to_string(score)); }
    void postOnWall(const std::string& title, const std::string& caption, const std::string& description,
                    const std::string& message, const std::string& pictureUrl,
                    const std::string& linkUrl) override {
        calls.push_back("wall " + title + "|" + caption + "|" + description + "|" + message + "|" +
                        pictureUrl + "|" + linkUrl);
    }
    void sendRequest(int type, const std::string& message) override {
        calls.push_back("request " + std::to_string(type) + " " + message);
    }
    void openPage(const std::string& pageId) override { calls.push_back("page " + pageId); }
    bool leaderboardLogin(const SocialUser& user) override {
        calls.push_back("leaderboardLogin " + user.profileId);
        return true;
    }
    bool getPlayer(const std::string& userName) override {
        calls.push_back("getPlayer " + userName);
        return acceptPlayerRequests;
    }
    bool editPlayer(const std::string& userName, const std::string& currentLevel,
                    const std::string& levelBests) override {
        calls.push_back("editPlayer " + userName + " current_level=" + currentLevel +
                        "&unlocked_items=" + levelBests);
        return acceptPlayerRequests;
    }
    /// The calls starting with `prefix`.
    std::vector<std::string> callsOf(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

// Small records for the tests.
inline SocialUser player(const std::string& id = "me", int score = 0) {
    SocialUser u;
    u.profileId = id;
    u.fullName = "Mira Velm";
    u.score = score;
    return u;
}
inline FriendEntry entry(const std::string& id, const std::string& name, int score) {
    FriendEntry f;
    f.id = id;
    f.name = name;
    f.score = score;
    return f;
}
inline LeaderboardRecord record(const std::string& userName, std::vector<std::string> bests) {
    LeaderboardRecord r;
    r.userName = userName;
    r.lastName = userName;
    r.levelBests = std::move(bests);
    return r;
}
