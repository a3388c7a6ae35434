// Game calls: getGame, getGameField, getGameTop, getGameLowest, getGameAverage, getGameTotal,
// getNotification. The four statistics read a player field over the game's players; values that
// are not numbers are left out.
#include "leaderboard/Calls.h"

#include <algorithm>
#include <limits>

#include "core/Text.h"
#include "leaderboard/Answers.h"
#include "leaderboard/Fields.h"

namespace lumora::server {
namespace {

// The game's row with its counts, columns in gameFields() order.
Rows gameRow(Call& call) {
    std::string columns;
    for (const auto& field : gameFields()) {
        if (!columns.empty()) columns += ", ";
        // The counts are not stored; a subquery per count works them out for this game each time
        // the row is read, so they cannot drift from the tables.
        if (field == "players_count") {
            columns += "(SELECT COUNT(*) FROM players p WHERE p.game = g.id)";
        } else if (field == "scores_count") {
            columns += "(SELECT COUNT(*) FROM scores s WHERE s.game = g.id)";
        } else {
            columns += "g." + column(field);
        }
    }
    return call.database.query("SELECT " + columns + " FROM games g WHERE g.id = $1", {call.game.rowId});
}

// These two fields are answered as JSON numbers, while the other game fields are answered as
// strings.
bool isCountField(const std::string& field) {
    return field == "players_count" || field == "scores_count";
}

std::string getGame(Call& call) {
    const Rows rows = gameRow(call);
    JsonWriter json;
    json.beginArray();
    json.beginObject();
    json.key("Game");
    json.beginObject();
    const auto& fields = gameFields();
    // The index c serves both the field list and the result columns, which works because gameRow()
    // selects in the same order.
    for (size_t c = 0; c < fields.size(); ++c) {
        json.key(fields[c]);
        if (isCountField(fields[c])) {
            // Query results arrive as text, so the count is parsed back; text that does not parse
            // is answered as 0.
            json.integer(parseInteger(rows.text(0, c)).value_or(0));
        } else {
            json.string(rows.text(0, c));
        }
    }
    json.endObject();
    json.endObject();
    json.endArray();
    return json.take();
}

std::string getGameField(Call& call) {
    const std::string& field = call.input.get("field");
    if (field.empty()) throw ApiError("A field name is required");
    // Only the first 64 characters of the unknown name are echoed, which bounds the size of the
    // error message.
    if (!isGameField(field)) throw ApiError("Unknown game field: " + field.substr(0, 64));
    const Rows rows = gameRow(call);
    const auto& fields = gameFields();
    // The isGameField() check above means the search finds the name, so c is a real column: "name"
    // gives 1 and "players_count" gives 12.
    const size_t c = std::find(fields.begin(), fields.end(), field) - fields.begin();
    if (isCountField(field)) return countAnswer(field, parseInteger(rows.text(0, c)).value_or(0));
    return jsonMember(field, rows.text(0, c));
}

enum class Statistic { Top, Lowest, Average, Total };

// Reads the chosen field of the matching players and gathers all four statistics in one pass, then
// answers the one asked for. With the values 3, abc and 5, the text is skipped, so top is 5,
// lowest 3, total 8 and average 8 / 2 = 4.
std::string playerStatistic(Call& call, Statistic statistic) {
    const std::string& field = call.input.get("field");
    if (field.empty()) throw ApiError("A field name is required");
    if (!isPlayerField(field)) throw ApiError("Unknown player field: " + field.substr(0, 64));
    // A filter whose parameter is NULL is switched off by its IS NULL test; the CAST gives the
    // database a type for a parameter that has no column beside it. The field name becomes part of
    // the statement text, so it must have passed isPlayerField() first.
    const Rows rows = call.database.query(
        "SELECT " + column(field) +
            " FROM players p WHERE p.game = $1 AND (CAST($2 AS TEXT) IS NULL OR p.created >= $2) AND "
            "(CAST($3 AS TEXT) IS NULL OR p.created <= $3) AND (CAST($4 AS TEXT) IS NULL OR p.platform = $4)",
        {call.game.rowId, dateFrom(call.input, "start_date"), dateTo(call.input, "end_date"),
         optionalText(call.input, "platform")});
    // Starting from the infinities lets the first number found replace both bounds, even when the
    // numbers are all negative.
    double top = -std::numeric_limits<double>::infinity();
    double lowest = std::numeric_limits<double>::infinity();
    double total = 0;
    size_t count = 0;
    for (size_t r = 0; r < rows.values.size(); ++r) {
        const auto value = parseNumber(rows.text(r, 0));
        // A skipped value is left out of the divisor too, so it does not pull the average down.
        if (!value) continue;
        top = std::max(top, *value);
        lowest = std::min(lowest, *value);
        total += *value;
        ++count;
    }
    // With no numbers at all the answer is 0 for every statistic; this also keeps the infinities
    // out of the answer and avoids dividing by zero.
    if (count == 0) return numberAnswer("number", 0);
    switch (statistic) {
    case Statistic::Top:
        return numberAnswer("number", top);
    case Statistic::Lowest:
        return numberAnswer("number", lowest);
    case Statistic::Average:
        return numberAnswer("number", total / static_cast<double>(count));
    // Total leaves the switch and is answered by the last return, so the function ends in a return
    // on every path.
    case Statistic::Total:
        break;
    }
    return numberAnswer("number", total);
}

std::string getGameTop(Call& call) {
    return playerStatistic(call, Statistic::Top);
}
std::string getGameLowest(Call& call) {
    return playerStatistic(call, Statistic::Lowest);
}
std::string getGameAverage(Call& call) {
    return playerStatistic(call, Statistic::Average);
}
std::string getGameTotal(Call& call) {
    return playerStatistic(call, Statistic::Total);
}

std::string getNotification(Call& call) {
    // Ten characters keep the date and drop the time of day, so a notification whose end_date is
    // today's date still matches.
    const std::string today = utcTimestamp().substr(0, 10);
    // Dates are compared as text, and an empty start or end leaves that side open. Notifications
    // from addNotification() set neither date, so they match on any day.
    const Rows rows = call.database.query(
        "SELECT title, content, start_date, end_date, debug FROM notifications WHERE game = $1 AND "
        "(start_date = '' OR start_date <= $2) AND (end_date = '' OR end_date >= $2) ORDER BY id",
        {call.game.rowId, today});
    if (rows.empty()) throw ApiError("No notifications found");
    JsonWriter json;
    json.beginArray();
    for (size_t r = 0; r < rows.values.size(); ++r) {
        json.beginObject();
        json.key("GameNotification");
        json.beginObject();
        // Keys are taken from the result's column names, so the SELECT list above decides which
        // members an answer has and in what order.
        for (size_t c = 0; c < rows.columns.size(); ++c) {
            json.key(rows.columns[c]);
            json.string(rows.text(r, c));
        }
        json.endObject();
        json.endObject();
    }
    json.endArray();
    return json.take();
}

// Shared by the four statistic calls, since playerStatistic() reads the same inputs for each of
// them.
const std::vector<std::string> kStatisticFields = {"field", "start_date", "end_date", "platform"};

} // namespace

// Each entry ties a call's name to its input fields and its handler. getGame and getNotification
// read nothing from the input, so their field lists are empty.
std::vector<CallSpec> gameCalls() {
    return {
        {"getGame", {}, false, getGame},
        {"getGameField", {"field"}, false, getGameField},
        {"getGameTop", kStatisticFields, false, getGameTop},
        {"getGameLowest", kStatisticFields, false, getGameLowest},
        {"getGameAverage", kStatisticFields, false, getGameAverage},
        {"getGameTotal", kStatisticFields, false, getGameTotal},
        {"getNotification", {}, false, getNotification},
    };
}

} // namespace lumora::server
