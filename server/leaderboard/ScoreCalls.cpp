// Score calls: createScore, getScores, getBestScores, countScores, countBestScores, getAverageScore.
// A new score raises the player's best_score field when it beats it; a score for an unknown
// player creates the player.
#include "leaderboard/Calls.h"

#include "core/Text.h"
#include "leaderboard/Answers.h"
#include "leaderboard/Fields.h"

namespace lumora::server {
namespace {

// Filters shared by the score calls: $1 game, $2..$5 start, end, platform, difficulty.
std::string scoreFilter(const std::string& alias) {
    // The alias is a parameter so that getBestScores can apply the same conditions to a second
    // copy of the scores table in its subquery. Both uses refer to the same $1 to $5, so one set
    // of values serves the whole statement.
    const std::string s = alias + ".";
    // A filter that was not sent is bound as NULL, which makes its IS NULL side true and lets
    // every row through. The casts give PostgreSQL a type for a parameter that is otherwise only
    // tested for NULL. Both date bounds are inclusive.
    return s + "game = $1 AND (CAST($2 AS TEXT) IS NULL OR " + s +
           "created >= $2) AND (CAST($3 AS TEXT) IS NULL OR " + s +
           "created <= $3) AND (CAST($4 AS TEXT) IS NULL OR " + s +
           "platform = $4) AND (CAST($5 AS INTEGER) IS NULL OR " + s + "difficulty = CAST($5 AS INTEGER))";
}

// The order must match $1 to $5 in scoreFilter. A sixth shared filter would take $6 and so move
// the limit and offset that scoreList appends.
Params scoreFilterParams(const Call& call) {
    return {call.game.rowId, dateFrom(call.input, "start_date"), dateTo(call.input, "end_date"),
            optionalText(call.input, "platform"), optionalInteger(call.input, "difficulty")};
}

std::string createScore(Call& call) {
    const std::string& username = call.input.username();
    // Parsed ahead of the transaction, so a bad score is refused before a player or a score is
    // written.
    const auto score = parseInteger(call.input.get("score"));
    if (!score) throw ApiError("The score must be a whole number");
    const Param difficulty = optionalInteger(call.input, "difficulty");
    const std::string now = utcTimestamp();
    call.database.transaction([&](Connection& db) {
        // An existing player is left untouched, and the SELECT that follows finds the row whether
        // it was just made or was there before. The conflict clause needs a unique key over game
        // and username.
        db.query("INSERT INTO players (game, username, created, updated) VALUES ($1, $2, $3, $3) "
                 "ON CONFLICT (game, username) DO NOTHING",
                 {call.game.rowId, username, now});
        const Rows player = db.query("SELECT id, best_score FROM players WHERE game = $1 AND username = $2",
                                     {call.game.rowId, username});
        // A score sent without a difficulty is stored with 0, so a later filter on difficulty 0
        // finds it too.
        db.query("INSERT INTO scores (game, player, score, platform, unique_id, difficulty, data, created) "
                 "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                 {call.game.rowId, player.text(0, 0), std::to_string(*score), call.input.get("platform"),
                  call.input.get("unique_id"), difficulty.value_or("0"), call.input.get("data"), now});
        // A best_score that does not read as a number counts as none, so a first score becomes the
        // best even when it is negative. With a best of 500, another 500 changes nothing, while
        // 501 replaces it and moves the player's updated time.
        const auto best = parseInteger(player.text(0, 1));
        if (!best || *score > *best) {
            db.query("UPDATE players SET best_score = $1, updated = $2 WHERE id = $3",
                     {std::to_string(*score), now, player.text(0, 0)});
        }
    });
    return successAnswer("The score has been saved");
}

// The order of a score list: order_by "score" (the default) or "date", order "desc" (default) or "asc".
std::string scoreOrder(const CallInput& input) {
    // These words decide SQL text and cannot be bound as parameters, so anything but the exact
    // lower-case words is refused and only fixed strings reach the statement.
    const std::string& by = input.get("order_by");
    const std::string& order = input.get("order");
    if (!by.empty() && by != "score" && by != "date") throw ApiError("The order_by must be score or date");
    if (!order.empty() && order != "asc" && order != "desc") throw ApiError("The order must be asc or desc");
    const std::string direction = order == "asc" ? " ASC" : " DESC";
    // The id settles ties, in ascending order for both directions. Without it, rows with equal
    // scores could change places between two requests and be repeated or lost across pages.
    return (by == "date" ? "s.created" + direction : "s.score" + direction) + ", s.id ASC";
}

// extraCondition goes into the SQL as it is, so it must be fixed text that starts with AND; it may
// use the aliases s and p and the parameters $1 to $5.
std::string scoreList(Call& call, const std::string& extraCondition) {
    const auto [limit, offset] = limitAndOffset(call.input);
    const std::string sql = "SELECT " + playerColumns("p") + ", " + scoreColumns("s") +
                            " FROM scores s JOIN players p ON p.id = s.player WHERE " + scoreFilter("s") +
                            extraCondition + " ORDER BY " + scoreOrder(call.input) +
                            " LIMIT CAST($6 AS INTEGER) OFFSET CAST($7 AS INTEGER)";
    Params params = scoreFilterParams(call);
    params.push_back(limit);
    params.push_back(offset);
    const Rows rows = call.database.query(sql, params);
    // An offset past the last row ends here as well, not only a filter that matches nothing.
    if (rows.empty()) throw ApiError("No scores found");
    JsonWriter json;
    json.beginArray();
    for (size_t r = 0; r < rows.values.size(); ++r) {
        json.beginObject();
        json.key("Player");
        // writePlayer returns the index of the first column after its own, where writeScore goes
        // on. The SELECT must therefore list the player columns before the score columns.
        const size_t next = writePlayer(json, rows, r, 0);
        json.key("Score");
        writeScore(json, rows, r, next);
        json.endObject();
    }
    json.endArray();
    return json.take();
}

std::string getScores(Call& call) {
    return scoreList(call, "");
}

// The filters are repeated inside the subquery because the stored best_score ignores them. A
// player with 90 on one platform and 70 on another is listed with 70 when the second platform is
// asked for; without the inner filter that player would vanish from the list.
std::string getBestScores(Call& call) {
    // Each player's best score among those the filters keep (the earliest of equal ones).
    static const std::string best =
        " AND s.id = (SELECT s2.id FROM scores s2 WHERE s2.player = s.player AND " + scoreFilter("s2") +
        " ORDER BY s2.score DESC, s2.id ASC LIMIT 1)";
    return scoreList(call, best);
}

// An aggregate without GROUP BY gives one row even when no score matches, so row 0 can be read
// without a check. The expression becomes SQL text and must stay a constant from the callers.
std::string scoreAggregate(Call& call, const std::string& expression) {
    const Rows rows = call.database.query("SELECT " + expression + " FROM scores s WHERE " + scoreFilter("s"),
                                          scoreFilterParams(call));
    return rows.text(0, 0);
}

std::string countScores(Call& call) {
    return countAnswer("scores", parseInteger(scoreAggregate(call, "COUNT(*)")).value_or(0));
}

// Counts the players who have at least one score left after the filters, which is the number of
// rows getBestScores finds before its limit.
std::string countBestScores(Call& call) {
    return countAnswer("best_scores",
                       parseInteger(scoreAggregate(call, "COUNT(DISTINCT s.player)")).value_or(0));
}

// The average over no rows is NULL, which does not parse and is answered as 0 instead of an error.
std::string getAverageScore(Call& call) {
    return numberAnswer("average_score", parseNumber(scoreAggregate(call, "AVG(s.score)")).value_or(0));
}

const std::vector<std::string> kFilters = {"start_date", "end_date", "platform", "difficulty"};
const std::vector<std::string> kListFilters = {"order_by", "order",    "limit",     "start_date",
                                               "end_date", "platform", "difficulty"};

} // namespace

// Copies the two filter lists, which are built during start-up, so it must not be called from
// another file's static initialiser.
std::vector<CallSpec> scoreCalls() {
    return {
        {"createScore",
         {"username", "score", "platform", "unique_id", "difficulty", "data"},
         false,
         createScore},
        {"getScores", kListFilters, false, getScores},
        {"getBestScores", kListFilters, false, getBestScores},
        {"countScores", kFilters, false, countScores},
        {"countBestScores", kFilters, false, countBestScores},
        {"getAverageScore", kFilters, false, getAverageScore},
    };
}

} // namespace lumora::server
