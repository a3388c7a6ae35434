// Which social server the desktop host plays on, and as whom: the server's address, the player's
// display name, the circle of friends and the player's secret. Each of the first three comes from
// the command line, else the environment (LUMORA_SERVER, LUMORA_PLAYER, LUMORA_CIRCLE), else the
// saved settings, else a default; a value given on the command line is saved for later runs.
// The secret is made once, at the first login, from the system's random source, and kept in the
// settings; it is the player's proof of identity on the server and is never logged or shown.
// "--server off" (or LUMORA_SERVER=off) plays without a server.
#pragma once

#include "engine/io/Settings.h"

#include <functional>
#include <string>

namespace desktop {

namespace social_keys {
using Type = eng::SettingKey::Type;
inline constexpr eng::SettingKey kServer{"LUMORA_SOCIAL_SERVER_KEY",   Type::String, false, 0, "",
                                         "desktop host, from --server"};
inline constexpr eng::SettingKey kPlayer{"LUMORA_SOCIAL_PLAYER_KEY",   Type::String, false, 0, "",
                                         "desktop host, from --player"};
inline constexpr eng::SettingKey kCircle{"LUMORA_SOCIAL_CIRCLE_KEY",   Type::String, false, 0, "",
                                         "desktop host, from --circle"};
inline constexpr eng::SettingKey kSecret{"LUMORA_SOCIAL_SECRET_KEY",     Type::String, false, 0, "",
                                         "desktop host, once per player"};
/// "<server>\n<player>\n<circle>\n<user id>" of the last login, empty after a logout.
inline constexpr eng::SettingKey kSession{
    "LUMORA_SOCIAL_SESSION_KEY", Type::String, false, 0, "", "desktop social manager, at login and logout"};
} // namespace social_keys

/// The local server that `scripts/server.sh` starts.
inline constexpr const char* kDefaultSocialServer = "http://127.0.0.1:7480";

struct SocialConfig {
    /// Base URL without a trailing "/".
    std::string serverUrl;
    std::string playerName;
    /// Empty: the server's default circle.
    std::string circle;
    /// 64 lower-case hex digits; empty until the first login makes it (playerSecret).
    std::string secret;
    /// "--server off": no server at all, the game plays offline.
    bool offline = false;
};

/// Values given on the command line (empty: not given).
struct SocialChoices {
    std::string server;
    std::string player;
    std::string circle;
};

using EnvironmentLookup = std::function<std::string(const char* name)>;

/// The environment of this process (empty for unset variables).
std::string processEnvironment(const char* name);

/// The login name of the account running the game ($USER, else the password database), or
/// "Player" when neither says.
std::string accountName();

/// The server address that turns the social server off.
inline constexpr const char* kNoServer = "off";

/// Resolves the configuration, saving command-line values in `settings` (flushed) and reading a
/// saved secret. Bad values from the environment or the settings are logged and skipped.
SocialConfig resolveSocialConfig(const SocialChoices& commandLine, eng::Settings& settings,
                                 const EnvironmentLookup& environment = processEnvironment);

/// The saved secret, or a new one saved (flushed) when there is none; empty when no random source
/// could be read.
std::string playerSecret(eng::Settings& settings);

/// A new secret: 32 bytes from the system's random source as hex (empty if none could be read).
std::string makeSecret();

/// The address without trailing "/" characters.
std::string normaliseServerUrl(std::string url);

} // namespace desktop
