// Player calls: getPlayer, createPlayer, editPlayer, deletePlayer, getPlayerField,
// updatePlayerField, getPlayerScores, countPlayers, getPlayers.
#include "leaderboard/Calls.h"

#include <algorithm>

#include "core/Crypto.h"
#include "core/Text.h"
#include "leaderboard/Answers.h"
#include "leaderboard/Fields.h"

namespace lumora::server {
namespace {

using namespace api_errors;

// Rows of players with the answer columns, then password_hash.
std::string selectPlayers(const std::string& where) {
    // The hash comes after the answer columns so that their positions stay as playerColumns() sets
    // them, and getPlayer() can find it as the last column.
    return "SELECT " + playerColumns("p") + ", p.password_hash FROM players p WHERE " + where;
}

// Takes row indexes rather than rows, so getPlayers() can sort and page without moving any data.
// The rows appear in the answer in the sequence that order gives.
std::string playersAnswer(const Rows& rows, const std::vector<size_t>& order) {
    JsonWriter json;
    json.beginArray();
    for (size_t row : order) {
        json.beginObject();
        json.key("Player");
        writePlayer(json, rows, row, 0);
        json.endObject();
    }
    json.endArray();
    return json.take();
}

// Values for the player columns, in playerFields() order: the sent value or NULL (unchanged).
Params fieldValues(const CallInput& input, Param& passwordHash) {
    // Every entry starts as NULL, and the SQL of each caller decides what that means:
    // createPlayer() stores empty text, editPlayer() keeps the old value.
    Params values(playerFields().size());
    for (const auto& [name, value] : input.playerWrites()) {
        if (name == "password") {
            // An empty password is kept as empty text instead of being hashed. When no password
            // was sent, passwordHash keeps whatever the caller put in it.
            passwordHash = value.empty() ? std::string() : hashPassword(value);
            continue;
        }
        const auto& fields = playerFields();
        // The position found is used as an index unchecked, so playerWrites() must yield no names
        // besides password and those in playerFields().
        values[std::find(fields.begin(), fields.end(), name) - fields.begin()] = value;
    }
    return values;
}

std::string getPlayer(Call& call) {
    static const std::string sql = selectPlayers("p.game = $1 AND p.username = $2");
    const Rows rows = call.database.query(sql, {call.game.rowId, call.input.username()});
    if (rows.empty()) throw ApiError(kNoPlayer);
    const auto& fields = playerFields();
    const auto columnOf = [&](const std::string& field) {
        // The added one skips username in column 0: email has index 3 in the list and is read from
        // column 4.
        return static_cast<size_t>(std::find(fields.begin(), fields.end(), field) - fields.begin()) + 1;
    };
    // Optional further keys of the lookup: each one sent must match the record.
    if (!call.input.get("email").empty() && call.input.get("email") != rows.text(0, columnOf("email"))) {
        // A mismatch is answered like a missing player, so the two cases look the same to the
        // client.
        throw ApiError(kNoPlayer);
    }
    // The input called id is compared with the unique_id field, not with the row's database id.
    if (!call.input.get("id").empty() && call.input.get("id") != rows.text(0, columnOf("unique_id"))) {
        throw ApiError(kNoPlayer);
    }
    if (!call.input.get("password").empty() &&
        !passwordMatches(call.input.get("password"), rows.text(0, rows.columns.size() - 1))) {
        throw ApiError("The password is wrong");
    }
    return playersAnswer(rows, {0});
}

std::string createPlayer(Call& call) {
    // The statement is built once, on the first call. Parameters 1 to 4 are the fixed ones, with
    // $4 used for both created and updated, so the 33 fields take $5 to $37 in playerFields()
    // order. The parameter list below has to be put together in that same order.
    static const std::string sql = [] {
        std::string names = "game, username, password_hash, created, updated";
        std::string values = "$1, $2, $3, $4, $4";
        int n = 5;
        for (const auto& field : playerFields()) {
            names += ", " + column(field);
            // A field that was not sent arrives as NULL; COALESCE turns it into empty text,
            // because the columns are NOT NULL.
            values += ", COALESCE($" + std::to_string(n++) + ", '')";
        }
        return "INSERT INTO players (" + names + ") VALUES (" + values + ")";
    }();
    // Starts as empty text rather than NULL, so a player created without a password has an empty
    // password_hash.
    Param passwordHash = std::string();
    Params values = fieldValues(call.input, passwordHash);
    Params params = {call.game.rowId, call.input.username(), passwordHash.value_or(""), utcTimestamp()};
    params.insert(params.end(), values.begin(), values.end());
    try {
        // There is no lookup beforehand: the table's UNIQUE (game, username) rule decides, so two
        // requests creating the same name at once cannot both succeed.
        call.database.query(sql, params);
    } catch (const ConstraintError&) {
        throw ApiError("A player with this username already exists");
    }
    return successAnswer("The player has been created");
}

std::string editPlayer(Call& call) {
    static const std::string sql = [] {
        std::string sets = "password_hash = COALESCE($3, password_hash), updated = $4";
        int n = 5;
        for (const auto& field : playerFields()) {
            // An unsent field is NULL and falls back to the column's own value. Sent empty text is
            // not NULL, so it clears the field: with gold stored as 50, leaving gold out keeps 50,
            // and sending it empty stores empty text.
            sets += ", " + column(field) + " = COALESCE($" + std::to_string(n++) + ", " + column(field) + ")";
        }
        return "UPDATE players SET " + sets + " WHERE game = $1 AND username = $2";
    }();
    // Left NULL, unlike in createPlayer(), so that an edit without a password keeps the stored
    // hash.
    Param passwordHash;
    Params values = fieldValues(call.input, passwordHash);
    Params params = {call.game.rowId, call.input.username(), passwordHash, utcTimestamp()};
    params.insert(params.end(), values.begin(), values.end());
    // No changed row means that the game has no player of this name; the UPDATE does not create
    // one.
    if (call.database.query(sql, params).changed == 0) throw ApiError(kNoPlayer);
    return successAnswer("The player has been updated");
}

std::string deletePlayer(Call& call) {
    // The player's scores go too, through ON DELETE CASCADE on scores.player.
    const Rows deleted = call.database.query("DELETE FROM players WHERE game = $1 AND username = $2",
                                             {call.game.rowId, call.input.username()});
    if (deleted.changed == 0) throw ApiError(kNoPlayer);
    return successAnswer("The player has been deleted");
}

// A readable player field: one of the protocol's fields, or username, created, updated.
const std::string& readableField(const CallInput& input) {
    const std::string& field = input.get("field");
    if (field.empty()) throw ApiError("A field name is required");
    // The names password and password_hash pass none of these tests, so the stored hash cannot be
    // read through getPlayerField().
    if (!isPlayerField(field) && field != "username" && field != "created" && field != "updated") {
        throw ApiError("Unknown player field: " + field.substr(0, 64));
    }
    return field;
}

std::string getPlayerField(Call& call) {
    // The result is dropped; the call comes first so that an error about the username is raised
    // before one about the field.
    call.input.username();
    const std::string& field = readableField(call.input);
    const Rows rows =
        call.database.query("SELECT " + column(field) + " FROM players WHERE game = $1 AND username = $2",
                            {call.game.rowId, call.input.username()});
    if (rows.empty()) throw ApiError(kNoPlayer);
    return jsonMember(field, rows.text(0, 0));
}

std::string updatePlayerField(Call& call) {
    call.input.username();
    const std::string& field = call.input.get("field");
    if (field.empty()) throw ApiError("A field name is required");
    // The column to write, as SQL text. It is either the fixed password_hash or a quoted name that
    // passed isPlayerField(), so username, created and updated cannot be set through this call.
    std::string target;
    std::string value = call.input.get("value");
    if (field == "password") {
        target = "password_hash";
        // Empty text is stored unhashed, the same rule as in fieldValues().
        if (!value.empty()) value = hashPassword(value);
    } else if (isPlayerField(field)) {
        target = column(field);
    } else {
        throw ApiError("Unknown player field: " + field.substr(0, 64));
    }
    const Rows updated = call.database.query("UPDATE players SET " + target +
                                                 " = $3, updated = $4 WHERE game = $1 AND username = $2",
                                             {call.game.rowId, call.input.username(), value, utcTimestamp()});
    if (updated.changed == 0) throw ApiError(kNoPlayer);
    return successAnswer("The player field has been updated");
}

std::string getPlayerScores(Call& call) {
    // The game is checked on the joined player row. Newest scores come first, with the higher id
    // first among equal times so the order is fixed, and at most 1000 are returned. A date or
    // difficulty that is NULL switches its condition off.
    static const std::string sql = "SELECT " + scoreColumns("s") +
                                   " FROM scores s JOIN players p ON p.id = s.player "
                                   "WHERE p.game = $1 AND p.username = $2 AND (CAST($3 AS TEXT) IS NULL OR "
                                   "s.created >= $3) AND (CAST($4 AS TEXT) IS NULL OR s.created <= $4) "
                                   "AND (CAST($5 AS INTEGER) IS NULL OR s.difficulty = CAST($5 AS INTEGER)) "
                                   "ORDER BY s.created DESC, s.id DESC LIMIT 1000";
    const std::string& username = call.input.username();
    const Params params = {call.game.rowId, username, dateFrom(call.input, "start_date"),
                           dateTo(call.input, "end_date"), optionalInteger(call.input, "difficulty")};
    const Rows rows = call.database.query(sql, params);
    if (rows.empty()) {
        // An empty result has two possible causes, and this second query, run only then, tells
        // them apart: no such player, or a player with no matching scores.
        const Rows player = call.database.query("SELECT id FROM players WHERE game = $1 AND username = $2",
                                                {call.game.rowId, username});
        throw ApiError(player.empty() ? kNoPlayer : "No scores found");
    }
    JsonWriter json;
    json.beginArray();
    for (size_t r = 0; r < rows.values.size(); ++r) {
        json.beginObject();
        json.key("Score");
        writeScore(json, rows, r, 0);
        json.endObject();
    }
    json.endArray();
    return json.take();
}

// Shared by countPlayers() and getPlayers(), so both apply the same conditions. It expects the
// players table under the alias p and the parameters in the order playerFilter() returns them.
const char* kPlayerFilter = "p.game = $1 AND (CAST($2 AS TEXT) IS NULL OR p.created >= $2) AND (CAST($3 AS "
                            "TEXT) IS NULL OR p.created <= $3) "
                            "AND (CAST($4 AS TEXT) IS NULL OR p.platform = $4)";

Params playerFilter(const Call& call) {
    return {call.game.rowId, dateFrom(call.input, "start_date"), dateTo(call.input, "end_date"),
            optionalText(call.input, "platform")};
}

std::string countPlayers(Call& call) {
    static const std::string sql = std::string("SELECT COUNT(*) FROM players p WHERE ") + kPlayerFilter;
    const Rows rows = call.database.query(sql, playerFilter(call));
    return countAnswer("players", parseInteger(rows.text(0, 0)).value_or(0));
}

std::string getPlayers(Call& call) {
    std::string orderBy = call.input.get("order_by");
    // The name date is accepted as another word for created, which is also the default.
    if (orderBy.empty() || orderBy == "date") orderBy = "created";
    if (!isPlayerField(orderBy) && orderBy != "created" && orderBy != "username" && orderBy != "updated") {
        throw ApiError("Unknown order_by field: " + orderBy.substr(0, 64));
    }
    const std::string& order = call.input.get("order");
    if (!order.empty() && order != "asc" && order != "desc") throw ApiError("The order must be asc or desc");
    // Only asc sorts upwards; with no order sent the result is descending.
    const bool ascending = order == "asc";
    const auto [limit, offset] = limitAndOffset(call.input);
    static const std::string sql = selectPlayers(kPlayerFilter);
    const Rows rows = call.database.query(sql, playerFilter(call));
    if (rows.empty()) throw ApiError("No players found");
    // Ordered here rather than in SQL: values are text, and numbers must sort as numbers.
    size_t key = 0;
    // Finds the sort column by its name in the result. The check above lets through only names
    // that selectPlayers() selects, so key does not stay at 0 by accident.
    for (size_t c = 0; c < rows.columns.size(); ++c) {
        if (rows.columns[c] == orderBy) key = c;
    }
    // Row numbers are sorted instead of the rows, starting as 0, 1, 2 and so on.
    std::vector<size_t> order_(rows.values.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
        const std::string& x = rows.text(a, key);
        const std::string& y = rows.text(b, key);
        const auto nx = parseNumber(x), ny = parseNumber(y);
        // As numbers 9 comes before 10; as text "10" would come before "9".
        const bool less = nx && ny ? *nx < *ny : x < y;
        const bool greater = nx && ny ? *nx > *ny : x > y;
        // Descending uses its own greater-than test, since negating less would call equal values
        // ordered, which the sort does not allow. Rows with equal values keep the order the query
        // gave them.
        return ascending ? less : greater;
    });
    // The offset is capped at the number of rows, so the subtraction on the next line cannot wrap
    // below zero. With 25 rows, offset 20 and limit 10, first is 20 and count is min(10, 5) = 5;
    // with offset 40, first is 25 and count is 0.
    const size_t first = std::min<size_t>(std::stoull(offset), order_.size());
    const size_t count = std::min<size_t>(std::stoull(limit), order_.size() - first);
    // A page beyond the last row is answered with the same error as an empty result.
    if (count == 0) throw ApiError("No players found");
    return playersAnswer(rows, std::vector<size_t>(order_.begin() + first, order_.begin() + first + count));
}

} // namespace

// The flag is true for createPlayer and editPlayer, the two calls that take their values through
// fieldValues(). Their lists name only username, because the player fields come from
// playerWrites() instead.
std::vector<CallSpec> playerCalls() {
    return {
        {"getPlayer", {"username", "id", "password", "email"}, false, getPlayer},
        {"createPlayer", {"username"}, true, createPlayer},
        {"editPlayer", {"username"}, true, editPlayer},
        {"deletePlayer", {"username"}, false, deletePlayer},
        {"getPlayerField", {"username", "field"}, false, getPlayerField},
        {"updatePlayerField", {"username", "field", "value"}, false, updatePlayerField},
        {"getPlayerScores", {"username", "start_date", "end_date", "difficulty"}, false, getPlayerScores},
        {"countPlayers", {"start_date", "end_date", "platform"}, false, countPlayers},
        {"getPlayers",
         {"order_by", "order", "limit", "start_date", "end_date", "platform"},
         false,
         getPlayers},
    };
}

} // namespace lumora::server
