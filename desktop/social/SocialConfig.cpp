// Resolution of the desktop host's social server settings.
#include "desktop/social/SocialConfig.h"

#include "desktop/UrlOpener.h"
#include "engine/io/DisplayName.h"
#include "engine/io/Log.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

namespace desktop {
namespace {

using Check = bool (*)(const std::string&);

// "off" is let through by name, so LUMORA_SERVER=off or a saved "off" counts as a choice whatever
// isOpenableUrl says of it.
bool acceptableUrl(const std::string& url) {
    return url == kNoServer || isOpenableUrl(url);
}

bool acceptableName(const std::string& name) {
    return eng::isAcceptableDisplayName(name);
}

// The first acceptable value of command line, environment and settings; "" when none is.
std::string choose(const std::string& given, const char* variable, const eng::SettingKey& key, Check check,
                   eng::Settings& settings, const EnvironmentLookup& environment, bool& save) {
    // Reset on each call, because the caller passes one flag to three calls in turn. Only a
    // command-line value sets it; that value is returned without going through check.
    save = false;
    if (!given.empty()) {
        save = true;
        return given;
    }
    const std::string fromEnvironment = environment(variable);
    // An unusable value is logged and the search goes on, so a bad environment variable still lets
    // the saved setting apply.
    if (!fromEnvironment.empty()) {
        if (check(fromEnvironment)) return fromEnvironment;
        eng::log("social: ignoring %s: \"%s\" is not usable", variable, fromEnvironment.c_str());
    }
    const std::string saved = settings.getString(key);
    if (!saved.empty()) {
        if (check(saved)) return saved;
        eng::log("social: ignoring the saved %s: \"%s\" is not usable", key.name, saved.c_str());
    }
    return "";
}

} // namespace

std::string processEnvironment(const char* name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Unset and empty therefore look the same to choose().
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string accountName() {
    std::string name = processEnvironment("USER");
    // The password database is asked only when USER is empty. A USER that fails the name check
    // gives "Player" directly.
    if (name.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name) name = entry->pw_name;
    }
    return eng::isAcceptableDisplayName(name) ? name : "Player";
}

std::string normaliseServerUrl(std::string url) {
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

std::string makeSecret() {
    unsigned char bytes[32];
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for, so the loop continues from the part
    // already filled.
    while (filled < sizeof bytes) {
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        // Gives up with an empty string instead of a secret built on a partly filled buffer.
        if (got <= 0) return "";
        filled += static_cast<size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string secret;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xa7 gives 10 and 7, so "a7". The 32 bytes make the 64
        // characters that the readers of the setting test for.
        secret += kHex[b >> 4];
        secret += kHex[b & 15];
    }
    return secret;
}

SocialConfig resolveSocialConfig(const SocialChoices& commandLine, eng::Settings& settings,
                                 const EnvironmentLookup& environment) {
    SocialConfig config;
    bool changed = false;
    bool save = false;

    config.serverUrl = choose(commandLine.server, "LUMORA_SERVER", social_keys::kServer, acceptableUrl,
                              settings, environment, save);
    // Saved before the default and the trimming below, so the default address is never written to
    // the settings, and a trailing "/" is trimmed again on later runs.
    if (save) settings.setString(social_keys::kServer.name, config.serverUrl);
    // Collected here because the next choose() overwrites save.
    changed |= save;
    if (config.serverUrl.empty()) config.serverUrl = kDefaultSocialServer;
    config.serverUrl = normaliseServerUrl(config.serverUrl);

    config.playerName = choose(commandLine.player, "LUMORA_PLAYER", social_keys::kPlayer, acceptableName,
                               settings, environment, save);
    if (save) settings.setString(social_keys::kPlayer.name, config.playerName);
    changed |= save;
    if (config.playerName.empty()) config.playerName = accountName();

    config.circle = choose(commandLine.circle, "LUMORA_CIRCLE", social_keys::kCircle, acceptableName,
                           settings, environment, save);
    if (save) settings.setString(social_keys::kCircle.name, config.circle);
    changed |= save;

    // Trimming slashes leaves "off" unchanged, so the comparison still holds after it.
    config.offline = config.serverUrl == kNoServer;
    const std::string saved = settings.getString(social_keys::kSecret);
    // A secret of another length is left out here, and playerSecret() replaces it.
    if (saved.size() == 64) config.secret = saved;
    if (changed) settings.flush();
    return config;
}

std::string playerSecret(eng::Settings& settings) {
    const std::string saved = settings.getString(social_keys::kSecret);
    if (saved.size() == 64) return saved;
    const std::string made = makeSecret();
    if (made.empty()) {
        eng::log("social: no random source for the player's secret");
        return "";
    }
    settings.setString(social_keys::kSecret.name, made);
    // Written out at once, so the next run finds the same secret and the player keeps the same
    // identity.
    settings.flush();
    return made;
}

} // namespace desktop
