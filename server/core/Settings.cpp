// Command-line parsing of lumora-server.
#include "core/Settings.h"

#include <cstdlib>

#include "core/Text.h"

namespace lumora::server {
namespace {

// An empty variable counts as unset, so `XDG_DATA_HOME=` gives the fallback. The result points
// into the environment or at `fallback`; callers copy it into a std::string instead of keeping the
// pointer.
const char* envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// Both bounds are inclusive and checked on the 64-bit value before the cast, so nothing is cut
// off: "70000" against a high of 65535 is refused, and "80x" already fails in parseInteger. `out`
// keeps its old value on failure.
bool parseCount(const std::string& text, long low, long high, long& out) {
    const auto value = parseInteger(text);
    if (!value || *value < low || *value > high) return false;
    out = static_cast<long>(*value);
    return true;
}

} // namespace

// With neither XDG_DATA_HOME nor HOME set, the path starts at "./.local/share", relative to the
// working directory. Only the name is built; no directory is created here.
std::string defaultDatabasePath() {
    std::string base = envOr("XDG_DATA_HOME", "");
    if (base.empty()) base = std::string(envOr("HOME", ".")) + "/.local/share";
    return base + "/lumora-server/lumora.sqlite";
}

// Kept by hand beside parseSettings: an option added, renamed or given another meaning there has
// to be changed here too.
std::string usageText() {
    return "usage: lumora-server [options]            serve the leaderboard\n"
           "       lumora-server add-game NAME [db]   register a game, print its api key and game id\n"
           "       lumora-server add-notification GAME_ID TITLE CONTENT [db]\n"
           "                                          a notice getNotification answers to the game\n"
           "options:\n"
           "  --address ADDR      listen address (default 127.0.0.1)\n"
           "  --port N            port (default 7480; 0 picks a free one)\n"
           "  --port-file PATH    write the bound port to PATH once listening\n"
           "  --database PATH     SQLite file (default $XDG_DATA_HOME/lumora-server/lumora.sqlite)\n"
           "  --postgres CONNINFO PostgreSQL connection string or URI instead of SQLite\n"
           "  --threads N         worker threads (default one per CPU, 4 to 64)\n"
           "  --rate-limit N      requests per second per client address (default 50; 0 = off)\n"
           "  --rate-burst N      requests a client may send at once (default 100)\n"
           "  --max-body BYTES    largest request body (default 65536)\n"
           "  --no-builtin-game   do not accept the game's built-in api key and game id\n"
           "  --trust-forwarded-for  rate-limit by the X-Forwarded-For address a load balancer adds\n"
           "  --quiet             log warnings only, not every request\n"
           "environment: LUMORA_SERVER_BUILTIN_GAME_ID, LUMORA_SERVER_BUILTIN_API_KEY override the\n"
           "built-in game's credentials.\n";
}

// Fills `settings` as it goes, so after a false return it may hold part of the command line.
// Checks that need the whole line, such as argument counts, wait until the loop is done.
bool parseSettings(int argc, char** argv, ServerSettings& settings, std::string& error) {
    settings.builtinGameId = envOr("LUMORA_SERVER_BUILTIN_GAME_ID", LUMORA_SERVER_BUILTIN_GAME_ID);
    settings.builtinApiKey = envOr("LUMORA_SERVER_BUILTIN_API_KEY", LUMORA_SERVER_BUILTIN_API_KEY);
    std::vector<std::string> args(argv + 1, argv + argc);
    size_t i = 0;
    // A command is recognised only as the first word. In `--quiet serve` the word "serve" becomes
    // a plain argument, which the last check refuses.
    if (i < args.size() && (args[i] == "serve" || args[i] == "add-game" || args[i] == "add-notification")) {
        settings.command = args[i++];
    }
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the word after the option and moves `i` onto it, so the loop's own increment then
        // steps past it. `arg` still names the option, because the vector does not change. The
        // word is not examined here: in `--port -1` the value is "-1", and the range check refuses
        // it.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        long number = 0;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so an unknown option after --help still fails.
            settings.command = "help";
        } else if (arg == "--address") {
            if (!value(settings.http.address)) return false;
        } else if (arg == "--port") {
            // The text is parsed only if there was a value. Either failure gives the message
            // below, which replaces the one `value` has set.
            if (!value(text) || !parseCount(text, 0, 65535, number)) {
                error = "--port needs a number from 0 to 65535";
                return false;
            }
            settings.http.port = static_cast<uint16_t>(number);
        } else if (arg == "--port-file") {
            if (!value(settings.portFile)) return false;
        } else if (arg == "--database") {
            if (!value(settings.sqlitePath)) return false;
        } else if (arg == "--postgres") {
            if (!value(settings.postgres)) return false;
        } else if (arg == "--threads") {
            if (!value(text) || !parseCount(text, 1, 256, number)) {
                error = "--threads needs a number from 1 to 256";
                return false;
            }
            settings.http.threads = static_cast<unsigned>(number);
        } else if (arg == "--rate-limit" || arg == "--rate-burst") {
            if (!value(text) || !parseCount(text, 0, 1000000, number)) {
                error = arg + " needs a number from 0 to 1000000";
                return false;
            }
            (arg == "--rate-limit" ? settings.http.ratePerSecond : settings.http.rateBurst) = number;
        } else if (arg == "--max-body") {
            // 64 * 1024 * 1024 is the 67108864 named in the message; change both together.
            if (!value(text) || !parseCount(text, 1024, 64 * 1024 * 1024, number)) {
                error = "--max-body needs a number of bytes from 1024 to 67108864";
                return false;
            }
            settings.http.maxBodyBytes = static_cast<size_t>(number);
        } else if (arg == "--no-builtin-game") {
            settings.builtinGame = false;
        } else if (arg == "--trust-forwarded-for") {
            settings.http.trustForwardedFor = true;
        } else if (arg == "--quiet") {
            settings.http.logRequests = false;
        } else if (!arg.empty() && arg[0] == '-') {
            // Negative numbers can therefore appear only as option values, never as arguments of a
            // command.
            error = "unknown option " + arg;
            return false;
        } else {
            settings.arguments.push_back(arg);
        }
    }
    // The counts are exact, and "help" passes all three checks whatever arguments came with it.
    if (settings.command == "add-game" && settings.arguments.size() != 1) {
        error = "add-game needs one NAME";
        return false;
    }
    if (settings.command == "add-notification" && settings.arguments.size() != 3) {
        error = "add-notification needs GAME_ID TITLE CONTENT";
        return false;
    }
    if (settings.command == "serve" && !settings.arguments.empty()) {
        error = "unexpected argument " + settings.arguments.front();
        return false;
    }
    // Done last, so the environment is consulted only when no --database was given. It is filled
    // in with --postgres as well.
    if (settings.sqlitePath.empty()) settings.sqlitePath = defaultDatabasePath();
    return true;
}

} // namespace lumora::server
