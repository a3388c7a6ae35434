// Reading single level values, and the check that decides whether a level file can be played at
// all. A file that fails the check never opens: a damaged level must not be won by default (an
// empty board with a target of 0) and so change the player's progress.
#pragma once

#include <optional>
#include <string>

#include "engine/io/Value.h"
#include "rules/Level.h"

/// A level value: an integer written as a property-list number or as decimal text (read up to
/// the first character that is not a digit); 0 otherwise. Numbers beyond int are clamped.
int levelInt(const eng::Value& entry, const char* key);

/// Fewest colours a level deals (the rules raise fewer to this).
constexpr int kMinLevelColors = rules::kMinLevelColors;

/// Why the level read from a file (nullopt: missing, truncated or not a property list) cannot
/// be played; empty when it can: a dictionary with a "setting" dictionary holding a positive
/// "star1" target and a move or time limit, and at least one square on a `rows` × `cols` board.
std::string levelFileProblem(const std::optional<eng::Value>& level, int rows, int cols);
