// Reading a level's star thresholds; see LevelThresholds.h.
#include "social/LevelThresholds.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/io/Plist.h"

// Looks up three numbers in a level's property list, leaving 0 for whatever cannot be found, so
// the caller gets no separate sign of failure. Index 0 reads "level_1.plist".
progress_merge::Thresholds readLevelThresholds(int levelIndex) {
    progress_merge::Thresholds t;
    char name[32];
    std::snprintf(name, sizeof name, "level_%d.plist", levelIndex + 1);
    std::optional<eng::Value> file = eng::readPlistFile(name);
    if (!file) return t;
    const eng::Value* setting = file->find("setting");
    if (!setting) return t;
    auto read = [&](const char* key) {
        const eng::Value* v = setting->find(key);
        if (!v) return 0;
        const long value = v->isString() ? std::strtol(v->asString().c_str(), nullptr, 10) : v->asInt(0);
        // Where long is wider than int, text such as "3000000000" becomes INT_MAX here instead of
        // wrapping to a negative threshold.
        return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    };
    t.star1 = read("star1");
    t.star2 = read("star2");
    t.star3 = read("star3");
    return t;
}
