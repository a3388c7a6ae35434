// The server's settings: the command line, with the built-in game's credentials taken from the
// build settings unless the environment overrides them (never from the command line, where other
// users of the machine could read them).
#pragma once

#include <string>
#include <vector>

#include "http/HttpServer.h"

namespace lumora::server {

struct ServerSettings {
    std::string command = "serve";      // serve | add-game | help
    std::vector<std::string> arguments; // the command's own (add-game NAME, ...)
    HttpOptions http;
    std::string sqlitePath;  // --database
    std::string postgres;    // --postgres (libpq connection string); wins over --database
    std::string portFile;    // --port-file
    bool builtinGame = true; // --no-builtin-game turns it off
    std::string builtinGameId;
    std::string builtinApiKey;
};

// Parses argv; on a bad command line returns false with `error` set.
bool parseSettings(int argc, char** argv, ServerSettings& settings, std::string& error);

// The text of --help.
std::string usageText();

// $XDG_DATA_HOME/lumora-server/lumora.sqlite (~/.local/share when XDG_DATA_HOME is unset).
std::string defaultDatabasePath();

} // namespace lumora::server
