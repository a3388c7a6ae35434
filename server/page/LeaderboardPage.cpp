// GET /: the game's players and the top ten of every level, as one server-rendered HTML page
// (no script), and GET /health. Every text that came from a player is escaped. The built-in game is shown
// unless ?game=<game id> names another; the game id is not a secret (the api key is).
#include <algorithm>
#include <map>

#include "core/Module.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "storage/Database.h"

namespace lumora::server {
namespace {

// Limits the rows of the players table only. Players beyond it are still counted in the heading
// and can still appear in the level lists.
constexpr size_t kPlayersShown = 100;
constexpr size_t kTopPerLevel = 10;
// Bounds how much of a stored list readPlayer takes in, and with it the number of passes
// renderPage makes over all players.
constexpr int kMaxLevels = 500;

// levelsWon and total are derived from bests while readPlayer fills it, so a change to one needs
// the others changed too. Lists may differ in length between players.
struct PagePlayer {
    std::string name;
    int levelsWon = 0;
    int64_t total = 0;
    std::vector<int64_t> bests; // index i: level i + 1
};

// Returns the text as stored; escaping is left to renderPage, at the point where the name enters
// the HTML.
std::string displayName(const std::string& username, const std::string& first, const std::string& last) {
    if (!first.empty() && !last.empty()) return first + " " + last;
    if (!last.empty()) return last;
    if (!first.empty()) return first;
    return username;
}

// Reads columns 0 to 3 in the order the route's SELECT names them. The last holds the best scores
// as a comma-separated list, one place per level: "300,,-5,120" gives bests of 300, 0, 0 and 120,
// two levels won and a total of 420.
PagePlayer readPlayer(const Rows& rows, size_t r) {
    PagePlayer player;
    player.name = displayName(rows.text(r, 0), rows.text(r, 1), rows.text(r, 2));
    const std::string& items = rows.text(r, 3);
    size_t start = 0;
    // The comparison includes the end of the text so that an empty last piece still counts as a
    // level. An empty list therefore gives a single 0. After the last piece start lies beyond the
    // size, which ends the loop.
    while (start <= items.size() && player.bests.size() < static_cast<size_t>(kMaxLevels)) {
        size_t end = items.find(',', start);
        if (end == std::string::npos) end = items.size();
        // A piece that is empty, negative or not a number becomes 0 but keeps its place, as
        // dropping it would shift every later level down by one.
        const int64_t best = std::max<int64_t>(0, parseInteger(items.substr(start, end - start)).value_or(0));
        player.bests.push_back(best);
        if (best > 0) {
            ++player.levelsWon;
            player.total += best;
        }
        start = end + 1;
    }
    return player;
}

// Placed inside the page because the route's Content-Security-Policy allows inline styles and
// nothing loaded from elsewhere. The fonts named here must therefore be installed on the reader's
// machine.
const char* kStyle = R"(
body { font-family: "Open Sans", "DejaVu Sans", sans-serif; margin: 0; background: #1d1440; color: #f4f0ff; }
header { padding: 24px 32px; background: linear-gradient(90deg, #5b2a86, #2d6bb5); }
h1 { margin: 0; font-size: 28px; } header p { margin: 4px 0 0; opacity: .85; }
main { padding: 16px 32px 40px; }
h2 { font-size: 20px; margin: 24px 0 12px; color: #ffd86b; }
table { border-collapse: collapse; min-width: 420px; background: #2a1f57; border-radius: 8px; overflow: hidden; }
th, td { padding: 6px 14px; text-align: left; } th { background: #3a2c73; font-weight: 600; }
tr:nth-child(even) td { background: #30246a; } td.n { text-align: right; font-variant-numeric: tabular-nums; }
.levels { display: grid; grid-template-columns: repeat(auto-fill, minmax(210px, 1fr)); gap: 12px; }
.level { background: #2a1f57; border-radius: 8px; padding: 10px 14px; }
.level h3 { margin: 0 0 6px; font-size: 16px; color: #9fd8ff; }
.level ol { margin: 0; padding-left: 22px; } .level li { padding: 1px 0; }
.level li span { float: right; font-variant-numeric: tabular-nums; color: #ffd86b; }
.empty { opacity: .7; }
)";

// Sorts the caller's vector in place, and both the table and the level lists rely on that order.
std::string renderPage(const std::string& gameName, std::vector<PagePlayer>& players) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>" +
                       escapeHtml(gameName) + " leaderboard</title><style>" + kStyle +
                       "</style></head><body>\n<header><h1>" + escapeHtml(gameName) + " leaderboard</h1><p>" +
                       std::to_string(players.size()) + (players.size() == 1 ? " player" : " players") +
                       "</p></header>\n<main>\n";
    // Levels won count before the total: three levels with 200 points rank above two levels with
    // 900. Players equal in both keep the order of the query, which is by id.
    std::stable_sort(players.begin(), players.end(), [](const PagePlayer& a, const PagePlayer& b) {
        return a.levelsWon != b.levelsWon ? a.levelsWon > b.levelsWon : a.total > b.total;
    });
    html += "<h2>Players</h2>\n";
    if (players.empty()) {
        html += "<p class=\"empty\">No one has played yet.</p>\n";
    } else {
        html += "<table><tr><th>#</th><th>Player</th><th>Levels won</th><th>Total of best scores</th></tr>\n";
        // The number shown is the place in the sorted list, so players who are equal still get
        // different numbers.
        for (size_t i = 0; i < players.size() && i < kPlayersShown; ++i) {
            html += "<tr><td class=\"n\">" + std::to_string(i + 1) + "</td><td>" +
                    escapeHtml(players[i].name) + "</td><td class=\"n\">" +
                    std::to_string(players[i].levelsWon) + "</td><td class=\"n\">" +
                    std::to_string(players[i].total) + "</td></tr>\n";
        }
        html += "</table>\n";
        if (players.size() > kPlayersShown) {
            html +=
                "<p class=\"empty\">and " + std::to_string(players.size() - kPlayersShown) + " more</p>\n";
        }
    }
    size_t levels = 0;
    for (const auto& player : players)
        levels = std::max(levels, player.bests.size());
    html += "<h2>Top ten of each level</h2>\n<div class=\"levels\">\n";
    bool anyLevel = false;
    for (size_t level = 0; level < levels; ++level) {
        // The pointers refer into players, which must not be sorted or resized while they are in
        // use.
        std::vector<std::pair<int64_t, const PagePlayer*>> top;
        for (const auto& player : players) {
            // The length check covers players whose list ends before this level, and a 0 means
            // that the level has not been won.
            if (level < player.bests.size() && player.bests[level] > 0)
                top.emplace_back(player.bests[level], &player);
        }
        // A level nobody has won gets no section, but those after it keep their numbers. This is
        // also why anyLevel is tracked: the lists can have entries and still hold nothing but
        // zeros.
        if (top.empty()) continue;
        anyLevel = true;
        // Equal scores on a level keep the order of the players table, so the player ranked higher
        // overall comes first.
        std::stable_sort(top.begin(), top.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        html += "<section class=\"level\"><h3>Level " + std::to_string(level + 1) + "</h3><ol>";
        for (size_t i = 0; i < top.size() && i < kTopPerLevel; ++i) {
            html += "<li>" + escapeHtml(top[i].second->name) + " <span>" + std::to_string(top[i].first) +
                    "</span></li>";
        }
        html += "</ol></section>\n";
    }
    if (!anyLevel) html += "<p class=\"empty\">No level has a score yet.</p>\n";
    html += "</div>\n</main></body></html>\n";
    return html;
}

// Declared ahead because addPageRoutes calls it before its definition below.
void addHealthRoute(RouteRegistry& routes, Database& database);

// The handlers hold a reference to the database, which must outlive the routes, while the default
// game's id is copied into the handler.
void addPageRoutes(RouteRegistry& routes, ServerContext& context) {
    Database& database = context.database;
    addHealthRoute(routes, database);
    const std::string defaultGame = context.settings.builtinGameId;
    routes.add("GET", "/", ErrorStyle::PlainText, [&database, defaultGame](const Request& request) {
        // An argument that is present wins even when its value is empty; the built-in game is used
        // only when the argument is missing.
        auto wanted = request.queryArgs.find("game");
        const std::string gameId = wanted != request.queryArgs.end() ? wanted->second : defaultGame;
        // Turns the public id from the address into the internal row id that the players table
        // refers to.
        const Rows game = database.query("SELECT id, name FROM games WHERE public_id = $1", {gameId});
        if (game.empty()) return errorResponse(ErrorStyle::PlainText, 404, "No such game");
        // With more than 50000 players the ones with the lowest ids are read, and the count in the
        // page's heading stops there as well.
        const Rows rows = database.query("SELECT username, first_name, last_name, unlocked_items FROM "
                                         "players WHERE game = $1 ORDER BY id LIMIT 50000",
                                         {game.text(0, 0)});
        std::vector<PagePlayer> players;
        players.reserve(rows.values.size());
        for (size_t r = 0; r < rows.values.size(); ++r)
            players.push_back(readPlayer(rows, r));
        Response response;
        response.contentType = "text/html; charset=utf-8";
        response.body = renderPage(game.text(0, 1), players);
        // The policy blocks scripts, images and every other outside resource, so adding any to the
        // page means changing it here. With no-cache a browser may keep the page but has to ask
        // again before showing it.
        response.headers = {{"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"},
                            {"Cache-Control", "no-cache"}};
        return response;
    });
}

// GET /health: "ok" when the database answers; what a load balancer polls.
void addHealthRoute(RouteRegistry& routes, Database& database) {
    // The result is not looked at: reaching the answer means that the query came back without
    // throwing.
    routes.add("GET", "/health", ErrorStyle::PlainText, [&database](const Request&) {
        database.query("SELECT 1");
        Response response;
        response.contentType = "text/plain; charset=utf-8";
        response.body = "ok\n";
        return response;
    });
}

// Constructed at start-up, before main goes through the modules. The null entry stands for
// migrations, which main skips, as this module only reads tables that others create.
const ModuleRegistration registration{ServerModule{"page", nullptr, addPageRoutes}};

} // namespace
} // namespace lumora::server
