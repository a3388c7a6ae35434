// The field tables.
#include "leaderboard/Fields.h"

#include <algorithm>

namespace lumora::server {

// Keeps the lists of field names that statements and answers are built from, and turns names into
// column text. Calls check a client's field name against a list first, because column() wraps a
// name in quotes exactly as it is given. List order matters as much as content: playerColumns()
// selects in playerFields() order, and other code finds a value by its index in the list. Each
// list is built on first use and never changed, so the returned references stay valid.
const std::vector<std::string>& playerFields() {
    static const std::vector<std::string> fields = {"unique_id",
                                                    "first_name",
                                                    "last_name",
                                                    "email",
                                                    "platform",
                                                    "bonus",
                                                    "achievements",
                                                    "best_score",
                                                    "gold",
                                                    "money",
                                                    "kills",
                                                    "lives",
                                                    "time_played",
                                                    "unlocked_levels",
                                                    "unlocked_items",
                                                    "inventory",
                                                    "last_level",
                                                    "current_level",
                                                    "current_time",
                                                    "current_bonus",
                                                    "current_kills",
                                                    "current_achievements",
                                                    "current_gold",
                                                    "current_unlocked_levels",
                                                    "current_unlocked_items",
                                                    "current_lifes",
                                                    "xp",
                                                    "energy",
                                                    "boost",
                                                    "latitude",
                                                    "longitude",
                                                    "game_state",
                                                    "rank"};
    return fields;
}

// Exact, case-sensitive match. The names username, password, created and updated are not in the
// list, so a call that accepts one of them has to test for it separately.
bool isPlayerField(std::string_view name) {
    const auto& fields = playerFields();
    return std::find(fields.begin(), fields.end(), name) != fields.end();
}

// Two of these names, players_count and scores_count, have no column in the games table; code that
// loops over the list to build SQL has to treat them apart.
const std::vector<std::string>& gameFields() {
    static const std::vector<std::string> fields = {
        "user_id", "name",    "short_description", "description",  "game_type",
        "version", "levels",  "platform",          "play_url",     "website_url",
        "created", "updated", "players_count",     "scores_count", "locked",
        "status"};
    return fields;
}

bool isGameField(std::string_view name) {
    const auto& fields = gameFields();
    return std::find(fields.begin(), fields.end(), name) != fields.end();
}

std::string column(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// Positions in the result are fixed: username is column 0, the 33 player fields are columns 1 to
// 33, created is 34 and updated is 35. A field's column is therefore its index in playerFields()
// plus one.
std::string playerColumns(std::string_view alias) {
    // An empty alias leaves out the dot as well, giving plain column names.
    const std::string prefix = alias.empty() ? "" : std::string(alias) + ".";
    std::string out = prefix + column("username");
    for (const auto& field : playerFields())
        out += ", " + prefix + column(field);
    out += ", " + prefix + column("created") + ", " + prefix + column("updated");
    return out;
}

} // namespace lumora::server
