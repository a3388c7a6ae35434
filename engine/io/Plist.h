// XML property lists: read into eng::Value (dictionaries keep their file order) and written back.
// Supported elements: dict, array, integer, real, string, true, false, date (kept as its text)
// and data (base64, decoded into the string's bytes). Anything else refuses the whole document.
#pragma once

#include "engine/io/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// Parses a property list document; nullopt and one log line naming `nameForLog` when it is
/// malformed or holds an element this reader does not know.
std::optional<Value> parsePlist(std::string_view xml, const std::string& nameForLog);

/// Reads and parses a property list found through FileUtils (search paths); nullopt + log line
/// when the file is missing or malformed.
std::optional<Value> readPlistFile(const std::string& name);

/// The XML property list text of a value. Null values (which plists cannot hold) are left out
/// with a log line; reals are written with enough digits to read back equal.
std::string writePlist(const Value& value);

struct PlistPoint {
    double x = 0;
    double y = 0;
};

struct PlistRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

/// Parses "{x,y}" (spaces allowed around numbers), as texture packers write points and sizes.
std::optional<PlistPoint> parsePointString(std::string_view text);

/// Parses "{{x,y},{w,h}}", as texture packers write rectangles.
std::optional<PlistRect> parseRectString(std::string_view text);

} // namespace eng
