// JSON shapes of the protocol's answers: players as {"Player": {...}}, scores as {"Score": {...}},
// both read from rows whose columns follow playerColumns() and scoreColumns().
#pragma once

#include <string>

#include "core/Json.h"
#include "storage/Database.h"

namespace lumora::server {

// Writes the player object (username, every field, created, updated) from `first` on; returns the
// column after the player's.
size_t writePlayer(JsonWriter& json, const Rows& rows, size_t row, size_t first);

// "s.score, s.created, s.difficulty, s.platform, s.data"
std::string scoreColumns(const std::string& alias);
size_t writeScore(JsonWriter& json, const Rows& rows, size_t row, size_t first);

// {"<name>": <integer>}
std::string countAnswer(const std::string& name, int64_t count);
// {"<name>": <number>} (an integer when the value is whole)
std::string numberAnswer(const std::string& name, double value);

} // namespace lumora::server
