// Where the friends' pictures stand on the map and which friends' rows a level's score list shows:
// the stacking, fanning and ranking rules as plain functions over plain values, shared by the map,
// the level-completed popup and their tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace friends_layout {

/// The level list a social score stands at on a map of `levels` buttons: the score itself below
/// `levels`, the last level for a score equal to it, none beyond (or below 0).
std::optional<int> levelForScore(int score, int levels);

/// One entry of the friends' score list as the stacks need it.
struct StackEntry {
    std::string id;
    int score = 0;
};

/// The pictures standing at each level: `lists[level]` holds entry indices in stacking order,
/// the player's own entry first. `playerLevel` is the level of the player's entry when placed.
struct Stacks {
    std::vector<std::vector<int>> lists;
    std::optional<int> playerLevel;
};
Stacks buildStacks(const std::vector<StackEntry>& entries, const std::string& playerId, int levels);

/// Position of the n-th picture of a stack (n = 0 on top) inside its menu, folded.
eng::Vec2 foldedPosition(int n);
/// Position of the n-th picture fanned out; only the second to fourth pictures fan.
std::optional<eng::Vec2> fannedPosition(int n);
/// Where a tap moves the n-th picture from `current`: fanned when folded, folded when fanned;
/// none for pictures that do not fan.
std::optional<eng::Vec2> toggledPosition(int n, eng::Vec2 current);

/// One leaderboard record as the ranking needs it: its score at the selected level, if any.
struct RankEntry {
    std::optional<int> score;
    bool own = false;
};
/// One row of a level's score list.
struct RankRow {
    int record = 0; // index into the ranked entries
    int rank = 0;   // 0 = best
    bool own = false;
    float x = 0; // x of the row in the list
};
/// The stable ranking, highest first, and the rows shown: the top four, plus the player's own
/// row wherever it ranks, five rows at most.
std::vector<RankRow> rankRows(const std::vector<RankEntry>& entries);

/// A name as a row shows it: control characters and surrounding spaces dropped, whole when shorter
/// than 10 characters, else its first 8 characters and "..."; an empty name shows "?".
std::string rowName(const std::string& name);
/// A score as a row shows it: the stored digits, or the number the text reads as.
std::string rowScore(const std::string& stored);

/// The text cut to its first `keep` characters and "..." when it has `limit` characters or more
/// (characters are UTF-8 sequences, never cut inside).
std::string shortenByCharacters(const std::string& text, size_t limit, size_t keep);

} // namespace friends_layout
