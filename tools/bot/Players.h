// The bot's players: each picks the next swap of a game that accepts input. The random player
// takes any legal swap; the greedy one the swap that scores most this turn; the look-ahead one
// weighs what the swap does for the level's goal (stones, treasure), the specials it makes and
// the blockers it clears. Trial turns run on a copy of the game whose refills come from another
// stream: a player sees the swap's own runs, never the jewels that will fall in. The look-ahead
// player plays out only the few swaps whose own runs look best on the board as it stands; the
// full one plays out every swap (slower, kept to measure what the shortlist costs).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "rules/Game.h"

namespace bot {

enum class PlayerKind { Random, Greedy, LookAhead, LookAheadFull };

/// The players a balance run compares (the full look-ahead is asked for by name only).
inline constexpr PlayerKind kAllPlayers[] = {PlayerKind::Random, PlayerKind::Greedy, PlayerKind::LookAhead};
/// How many swaps the look-ahead player plays out in full.
inline constexpr int kLookAheadShortlist = 4;

const char* playerName(PlayerKind kind);
std::optional<PlayerKind> playerByName(std::string_view name);

/// The next swap for `game` (which must accept input), or none when no swap is legal. `own` is
/// the player's own random stream (its choices and its trial refills), never the game's.
std::optional<rules::Move> chooseMove(const rules::Game& game, PlayerKind kind, rules::RandomSource& own);

/// What one trial turn did, as the look-ahead player weighs it.
struct TurnOutcome {
    int points = 0;
    int stoneLayers = 0; ///< background stone layers broken
    int itemsCollected = 0;
    int itemRowsDown = 0; ///< rows the treasure items still on the board came down
    int specialsMade = 0;
    int blockersCleared = 0; ///< ice, lock, glue, stone and ice-bomb layers gone
    bool won = false;
};

/// Plays `move` on a copy of `game` whose refills draw from `blindSeed`.
TurnOutcome tryMove(const rules::Game& game, rules::Move move, long blindSeed);
/// The look-ahead player's value of an outcome for a level with `goal`.
double lookAheadValue(const TurnOutcome& outcome, GoalKind goal);
/// What `move` promises without playing it: the squares its own runs clear, and those the
/// jewels above then fall into line with (one wave, nothing new coming in), with what lies on and
/// beside them and the specials made or set off (a combination of two specials counts as
/// several). `points` is a rough count; never `won`.
TurnOutcome estimateMove(const rules::Board& board, rules::Move move);
/// The swaps of `moves` the look-ahead player plays out: the `count` best by their estimate,
/// ties in the order given, returned in the order given.
std::vector<rules::Move> shortlist(const rules::Board& board, const std::vector<rules::Move>& moves,
                                   GoalKind goal, int count);

} // namespace bot
