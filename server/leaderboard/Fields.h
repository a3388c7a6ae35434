// The player and game records of the leaderboard protocol: every field a client may read or write,
// in the order answers list them. Column names in SQL come only from these tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora::server {

constexpr size_t kMaxUsernameChars = 64;
constexpr size_t kMaxValueChars = 2000;

// Writable player fields (besides username and password), stored as text.
const std::vector<std::string>& playerFields();
bool isPlayerField(std::string_view name);

// Game record fields answered by getGame and getGameField.
const std::vector<std::string>& gameFields();
bool isGameField(std::string_view name);

// `name` quoted as an SQL identifier; only for names from the tables above.
std::string column(std::string_view name);

// "p.\"username\", p.\"unique_id\", ..., p.\"created\", p.\"updated\"": the player columns of answers.
std::string playerColumns(std::string_view alias);

} // namespace lumora::server
