// The settings-key table and the builders of per-level and per-request keys.
#include "common/SettingsKeys.h"

#include <array>
#include <cstdio>

namespace settings_keys {

namespace {
// Gathers the settings keys declared in the header into one constant table and builds the full key
// strings for entries that are only prefixes. The array deduces its length from this list, so a
// key declared in the header but not added here is absent from what all() returns.
constexpr std::array kTable{kSound,
                            kMusic,
                            kHelpCounter,
                            kUnlockedLevel,
                            kLevelHighscorePrefix,
                            kLevelStarPrefix,
                            kAlreadyRated,
                            kCurrentUserId,
                            kIncomingRequestIds,
                            kIncomingRequestDataPrefix,
                            kDataDictionaryPrefix,
                            kRequestConsumedPrefix};
} // namespace

std::span<const eng::SettingKey> all() {
    return kTable;
}

// Index 4 with kLevelStarPrefix gives "LUMORA_LEVEL_STAR_PREFIX_4".
std::string levelKey(const eng::SettingKey& prefix, int levelIndex) {
    char text[128];
    std::snprintf(text, sizeof text, "%s_%d", prefix.name, levelIndex);
    return text;
}

std::string requestKey(const eng::SettingKey& prefix, const std::string& requestId) {
    return std::string(prefix.name) + requestId;
}

} // namespace settings_keys
