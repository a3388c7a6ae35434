// The people the coordinator keeps, as plain copies of what the social network and the
// leaderboard answered: the logged-in player, one entry of the friends' score list, and one
// leaderboard record. Scenes read them through the coordinator.
#pragma once

#include <optional>
#include <string>
#include <vector>

/// The logged-in player.
struct SocialUser {
    std::string profileId;
    std::string userName;
    std::string fullName;
    std::string email;
    std::string photoPath; // the stored own picture, once downloaded
    int score = 0;         // the social network's score: the player's unlocked level
};

/// One entry of the friends' score list (the player's own entry included).
struct FriendEntry {
    std::string id;
    std::string name;
    std::string photoPath; // the stored picture, once downloaded
    int score = 0;         // the friend's unlocked level
    bool installed = false;
};

/// One leaderboard record: entry i of `levelBests` is the best score of level i.
struct LeaderboardRecord {
    std::string userName;
    std::string lastName;
    std::string email;
    std::string photoPath; // only for records made from a friend's entry
    int currentLevel = 0;
    std::optional<std::vector<std::string>> levelBests;
};
