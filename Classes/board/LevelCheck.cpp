// Level values and the playability check of a level file.
#include "board/LevelCheck.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

// Reads loosely typed level values as ints and uses them to find the first reason a level cannot
// be played. levelInt folds an absent key, a wrong type and unreadable text into 0, so
// levelFileProblem's tests treat all three like a written 0. Those tests run in order, later ones
// relying on earlier ones, and the first failure's text is returned.
int levelInt(const eng::Value& entry, const char* key) {
    const eng::Value* value = entry.find(key);
    if (!value) return 0;
    if (value->isNumber()) {
        const int64_t number = value->asInt();
        return static_cast<int>(std::clamp<int64_t>(number, INT_MIN, INT_MAX));
    }
    if (!value->isString()) return 0;
    const std::string& text = value->asString();
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    // std::from_chars takes a minus but no plus or leading blanks, so both are skipped first: "
    // +12a" gives 12.
    if (first < last && *first == '+') ++first;
    int result = 0;
    // Text beyond int also lands here and gives 0, unlike a number, which is clamped.
    if (std::from_chars(first, last, result).ec != std::errc()) return 0;
    return result;
}

std::string levelFileProblem(const std::optional<eng::Value>& level, int rows, int cols) {
    if (!level) return "it is missing, truncated or not a property list";
    if (!level->isDictionary()) return "it is not a dictionary";
    const eng::Value* setting = level->find("setting");
    if (!setting || !setting->isDictionary()) return "it has no \"setting\" dictionary";
    if (levelInt(*setting, "star1") <= 0) return "its target score \"star1\" is missing or not positive";
    if (levelInt(*setting, "moves") <= 0 && levelInt(*setting, "time") <= 0)
        return "it has neither a move nor a time limit";
    const bool anySquare =
        std::any_of(level->asDictionary().begin(), level->asDictionary().end(), [&](const auto& entry) {
            // Without this skip, a "setting" lacking "row" and "col" would read as square 0,0.
            if (entry.first == "setting" || !entry.second.isDictionary()) return false;
            const int row = levelInt(entry.second, "row");
            const int col = levelInt(entry.second, "col");
            return row >= 0 && row < rows && col >= 0 && col < cols;
        });
    if (!anySquare) return "it has no square on the board";
    return {};
}
