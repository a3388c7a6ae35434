// Where the leaderboard service is and the game's credentials with it: build settings, each
// overridable at run time by an environment variable of the same name. The API key is a secret:
// nothing here or in the client writes it to the log.
#pragma once

#include <string>

struct ScoreoidSettings {
    /// Scheme, host and port, without the "/api/" path ("http://127.0.0.1:7480").
    std::string baseURL;
    std::string apiKey;
    std::string gameId;

    /// The build's values, each replaced by LUMORA_SCOREOID_URL, LUMORA_SCOREOID_API_KEY or
    /// LUMORA_SCOREOID_GAME_ID when that variable is set and not empty.
    static ScoreoidSettings fromBuild();
};
