// Build settings that the environment may override: the one rule every endpoint, identifier and
// credential of an outside service follows (a variable that is set and not empty wins).
#pragma once

#include <cstdlib>
#include <string>

namespace eng {

/// The value of the environment variable `name` when it is set and not empty, else `buildValue`.
inline std::string settingFromEnvironment(const char* name, const char* buildValue) {
    const char* value = std::getenv(name);
    return value && *value ? value : buildValue;
}

} // namespace eng
