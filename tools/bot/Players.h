// The bot's players: each picks the next swap of a game that accepts input. The random player
// takes any legal swap; the greedy one the swap that scores most this turn; the look-ahead one
// weighs what the swap does for the level's goal (stones, treasure), the specials it makes and
// the blockers it clears. Trial turns run on a copy of the game whose refills come from another
// stream: a player sees the swap's own runs, never the jewels that will fall in.
#pragma once

#include <optional>
#include <string_view>

#include "rules/Game.h"

namespace bot {

enum class PlayerKind { Random, Greedy, LookAhead };

inline constexpr PlayerKind kAllPlayers[] = {PlayerKind::Random, PlayerKind::Greedy, PlayerKind::LookAhead};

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

} // namespace bot
