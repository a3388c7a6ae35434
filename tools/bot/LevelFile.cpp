// Level property lists through pugixml: a dictionary is a run of <key> elements, each followed
// by its value element. Entries that are not cell dictionaries are skipped, as the game does.
#include "LevelFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace bot {
namespace {

// The value element of `key` in a dictionary element, or an empty node.
pugi::xml_node valueOf(pugi::xml_node dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::strcmp(k.text().get(), key) == 0) return k.next_sibling();
    return {};
}

// A whole number after leading blanks and a plus sign, clamped to an int; 0 when there is none.
int wholeNumber(const char* text) {
    const char* first = text;
    const char* last = text + std::strlen(text);
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first < last && *first == '+') ++first;
    long long number = 0;
    if (std::from_chars(first, last, number).ec != std::errc()) return 0;
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

// A number of the file as the game reads it: an integer, a real (toward zero, clamped), a
// string holding an integer; anything else, or nothing, is 0.
int intOf(pugi::xml_node dict, const char* key) {
    const pugi::xml_node value = valueOf(dict, key);
    const std::string_view name = value.name();
    if (name == "integer" || name == "string") return wholeNumber(value.text().get());
    if (name == "real") {
        const double number = std::strtod(value.text().get(), nullptr);
        if (!std::isfinite(number)) return 0;
        return static_cast<int>(std::clamp<double>(std::trunc(number), INT_MIN, INT_MAX));
    }
    return 0;
}

} // namespace

std::optional<rules::LevelData> parseLevel(const std::string& text, std::string& error) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) {
        error = "not an XML property list";
        return std::nullopt;
    }
    const pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) {
        error = "the property list holds no dictionary";
        return std::nullopt;
    }
    rules::LevelData level;
    bool hasSetting = false;
    for (pugi::xml_node key = root.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        if (std::string_view(value.name()) != "dict") continue;
        if (std::strcmp(key.text().get(), "setting") == 0) {
            hasSetting = true;
            level.settings = rules::readLevelSettings([&](const char* name) { return intOf(value, name); });
            continue;
        }
        level.cells.push_back(
            rules::readLevelCell(key.text().get(), [&](const char* name) { return intOf(value, name); }));
    }
    const rules::LevelSettings& s = level.settings;
    const bool anySquare = std::any_of(level.cells.begin(), level.cells.end(), [](const rules::LevelCell& c) {
        return c.row >= 0 && c.row < kBoardRows && c.col >= 0 && c.col < kBoardCols;
    });
    if (!hasSetting)
        error = "no \"setting\" dictionary";
    else if (s.star1 <= 0)
        error = "no positive \"star1\" target";
    else if (s.moves <= 0 && s.time <= 0)
        error = "neither a move nor a time limit";
    else if (!anySquare)
        error = "no square on the board";
    else
        return level;
    return std::nullopt;
}

std::optional<rules::LevelData> readLevelFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseLevel(text.str(), error);
}

} // namespace bot
