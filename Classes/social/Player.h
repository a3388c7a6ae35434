// A player's record in the leaderboard service, as the client reads it from a lookup's answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

class Player : public eng::Ref {
  public:
    /// A new, empty record.
    static eng::Ptr<Player> create();
    /// Nothing can fail: the record starts empty.
    bool init() { return true; }

    std::string username;
    std::string last_name;
    std::string email;
    int current_level = 0;
    /// Only for records made from a friend: where the friend's picture is stored.
    std::string photoPath;
    /// The best score of level i, in decimal, at index i; absent when the record has none.
    std::optional<std::vector<std::string>> unlocked_items;
};

inline eng::Ptr<Player> Player::create() {
    eng::Ptr<Player> player = eng::make<Player>();
    return player->init() ? player : nullptr;
}
