// Test support for the leaderboard client: a delegate that records what it hears, delivery of the
// shared HTTP client's answers, small answer definitions, and clients aimed at a loopback server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Http.h"
#include "engine/io/Plist.h"
#include "social/Scoreoid.h"

namespace scoreoid_test {

struct Heard {
    std::string operation; // "score", "player", "game" or "available"
    std::string api;
    int status = 0;
    std::optional<eng::Value> answer; // absent when the delegate got null
};

class RecordingDelegate : public ScoreoidDelegate {
  public:
    std::vector<Heard> heard;
    /// What the player group's receiver does next (a coordinator sends its next request here).
    std::function<void()> onPlayer;

    void scoreCallback(const eng::Value* answer, const char* api, int& status) override {
        record("score", answer, api, status);
    }
    void playerCallback(const eng::Value* answer, const char* api, int& status) override {
        record("player", answer, api, status);
        if (onPlayer) onPlayer();
    }
    void gameCallback(const eng::Value* answer, const char* api, int& status) override {
        record("game", answer, api, status);
    }
    void scoreoidAvailable(const eng::Value* answer, const char* api, int& status) override {
        record("available", answer, api, status);
    }

  private:
    void record(const char* operation, const eng::Value* answer, const char* api, int status) {
        heard.push_back({operation, api, status, answer ? std::optional<eng::Value>(*answer) : std::nullopt});
    }
};

/// Runs the shared client's completions until nothing is pending (chained requests included).
inline void deliverAll() {
    eng::HttpClient& client = eng::HttpClient::instance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (client.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.deliverCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(client.pendingCount(), 0u);
}

/// Answer definitions for the chosen-text tests: one call of each form and two broken entries.
inline eng::Value smallDefinitions() {
    const char* plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>countPlayers</key>
  <dict><key>oneItem</key><string>1</string>
        <key>item</key><array><string>players</string><string>flag</string><string>ratio</string>
                              <string>nothing</string><string>nested</string><string>list</string></array></dict>
  <key>getPlayer</key>
  <dict><key>oneItem</key><string>0</string>
        <key>Player</key><array><string>username</string><string>last_name</string><string>email</string>
                                <string>current_level</string><string>unlocked_items</string><string>big</string></array>
        <key>Score</key><array><string>score</string><string>username</string></array></dict>
  <key>editPlayer</key>
  <dict><key>oneItem</key><string>1</string><key>item</key><array><string>success</string></array></dict>
  <key>createPlayer</key>
  <dict><key>oneItem</key><string>1</string><key>item</key><array><string>success</string></array></dict>
  <key>getGame</key>
  <dict><key>Game</key><array><string>name</string></array></dict>
</dict></plist>)";
    std::optional<eng::Value> parsed = eng::parsePlist(plist, "small definitions");
    EXPECT_TRUE(parsed.has_value());
    return parsed ? *parsed : eng::Value::dictionary();
}

inline ScoreoidSettings settingsFor(const std::string& baseURL) {
    return {baseURL, "3d0a9c57b1e6f24a8c03d7e91b5f62a0c48e7d13", "b7e40c9f25"};
}

/// A client of the small definitions whose requests would go nowhere (answer tests).
inline eng::Ptr<Scoreoid> offlineClient() {
    return Scoreoid::create(settingsFor("http://127.0.0.1:1"), smallDefinitions());
}

/// The body's fixed start for the default credentials.
inline const std::string kBodyPrefix =
    "api_key=3d0a9c57b1e6f24a8c03d7e91b5f62a0c48e7d13&game_id=b7e40c9f25&response=json";

} // namespace scoreoid_test
