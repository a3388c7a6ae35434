// The leaderboard service's build settings and their environment overrides.
#include "social/ScoreoidSettings.h"

#include "engine/io/Environment.h"

// The build may override these (CMake cache variables of the same names).
#ifndef LUMORA_SCOREOID_URL
#define LUMORA_SCOREOID_URL "http://127.0.0.1:7480"
#endif
#ifndef LUMORA_SCOREOID_API_KEY
#define LUMORA_SCOREOID_API_KEY "3d0a9c57b1e6f24a8c03d7e91b5f62a0c48e7d13"
#endif
#ifndef LUMORA_SCOREOID_GAME_ID
#define LUMORA_SCOREOID_GAME_ID "b7e40c9f25"
#endif

ScoreoidSettings ScoreoidSettings::fromBuild() {
    ScoreoidSettings settings;
    settings.baseURL = eng::settingFromEnvironment("LUMORA_SCOREOID_URL", LUMORA_SCOREOID_URL);
    settings.apiKey = eng::settingFromEnvironment("LUMORA_SCOREOID_API_KEY", LUMORA_SCOREOID_API_KEY);
    settings.gameId = eng::settingFromEnvironment("LUMORA_SCOREOID_GAME_ID", LUMORA_SCOREOID_GAME_ID);
    return settings;
}
