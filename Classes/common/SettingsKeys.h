// Every key the game keeps in the settings store, with its type, default and writers, in one
// table that the readers, the writers and their tests share. Per-level keys are prefixes.
#pragma once

#include <span>
#include <string>

#include "engine/io/Settings.h"

namespace settings_keys {

using Type = eng::SettingKey::Type;

inline constexpr eng::SettingKey kSound{"LUMORA_SOUND_SETTING_KEY",        Type::Bool, true, 0, "",
                                        "menu settings popup, pause popup"};
inline constexpr eng::SettingKey kMusic{"LUMORA_MUSIC_SETTING_KEY",        Type::Bool, true, 0, "",
                                        "menu settings popup, pause popup"};
inline constexpr eng::SettingKey kHelpCounter{"LUMORA_HELP_COUNTER",         Type::Int, false, 0, "",
                                              "splash scene, at every start"};
inline constexpr eng::SettingKey kUnlockedLevel{
    "LUMORA_UNLOCKED_LEVEL_KEY", Type::Int, false, 0, "", "level-completed popup, social coordinator"};
/// Prefix of "%s_%d" keys: best score of a level (zero-based index).
inline constexpr eng::SettingKey kLevelHighscorePrefix{
    "LUMORA_LEVEL_HIGHSCORE_PREFIX", Type::Int, false, 0, "", "level-completed popup, social coordinator"};
/// Prefix of "%s_%d" keys: stars earned on a level, 0 to 3.
inline constexpr eng::SettingKey kLevelStarPrefix{
    "LUMORA_LEVEL_STAR_PREFIX", Type::Int, false, 0, "", "level-completed popup, social coordinator"};
inline constexpr eng::SettingKey kAlreadyRated{"LUMORA_ALREADY_RATED",     Type::Bool, false, 0, "",
                                               "rate prompt's Rate button"};
inline constexpr eng::SettingKey kCurrentUserId{"FB_CURRENT_USER_ID",         Type::String, false, 0, "",
                                                "social login-state callback"};
inline constexpr eng::SettingKey kIncomingRequestIds{"FB_INCOMING_REQUEST_IDS", Type::String, false, 0, "",
                                                     "incoming-request store"};
/// Prefixes followed directly by a request id (no separator).
inline constexpr eng::SettingKey kIncomingRequestDataPrefix{
    "FB_INCOMING_REQUEST_DATA_", Type::String, false, 0, "", "incoming-request record"};
inline constexpr eng::SettingKey kDataDictionaryPrefix{"DATA_DICTIONARY_",       Type::String, false, 0, "",
                                                       "incoming-request record"};
inline constexpr eng::SettingKey kRequestConsumedPrefix{"REQUEST_CONSUMED_STATUS_", Type::Bool, false, 0, "",
                                                        "incoming-request record"};

/// The whole table, in the order above.
std::span<const eng::SettingKey> all();

/// "%s_%d" of a per-level prefix and a zero-based level index.
std::string levelKey(const eng::SettingKey& prefix, int levelIndex);
/// A request-id key: the prefix followed by the id.
std::string requestKey(const eng::SettingKey& prefix, const std::string& requestId);

} // namespace settings_keys
