// What a turn did, as a list of events for a view to play: each names its square(s), carries a
// value whose meaning depends on its kind, and the delay at which the game's timing puts it,
// counted from the start of the call that returned it.
#pragma once

#include <cstdint>
#include <vector>

#include "Board.h"

namespace rules {

/// A point of a falling piece's path; (-1, -1) is the spot above the column where a new jewel starts.
struct PathPoint {
    int row = 0;
    int col = 0;
    bool operator==(const PathPoint&) const = default;
};

enum class EventKind {
    SwapStarted,  ///< pos and other exchange their jewels (0.25 s)
    SwapRejected, ///< no run and no combination: they exchange back
    MoveCounted,  ///< value: moves left
    Hit,          ///< pos took a blow; value: points; square: what the square is now
    SpecialMade,  ///< a run left a special at pos; value: the special
    SpecialFired, ///< the special at pos went off; value: the special
    Combination,  ///< two swapped specials at pos and other fired together; value: rules::Combination
    PieceChanged, ///< pos's occupant changed without a blow (refill placements, recruits, bonus); square: now
    Fall,         ///< a piece moves along path to pos, taking `seconds`
    Spawn,        ///< a new jewel enters above pos's column and falls along path to pos, taking `seconds`
    Collected,    ///< a treasure item left from pos; value: the item
    StoneBroken,  ///< a background stone's last layer broke; value: stones broken
    TimeAdded,    ///< a clock at pos gave its seconds back; value: seconds
    IceBombCounted, ///< pos's ice bomb counted down; value: its counter
    Frozen,         ///< pos was iced by an exploding ice bomb
    GlueSpread,     ///< glue took pos
    ShuffleStarted, ///< no move left: the pieces shrink away; value: shuffles in a row
    Shuffled,       ///< the pieces were exchanged at random
    Hint,           ///< the idle hint shows pos and other
    PhaseChanged,   ///< value: the new GameState
    TimeTick,       ///< value: seconds left
    BonusPaid,      ///< a move (or five seconds) became 500 points; value: moves or seconds left
    Praise,         ///< value: the turn's points (500 or more)
    Settled,        ///< the board is still; the player may move again
    LevelEnded,     ///< value: 1 for the completed popup, 0 for the failed one
    RunCleared,     ///< a plain run of three (or two crossing it) was cleared at pos
};

struct Event {
    EventKind kind = EventKind::Settled;
    float delay = 0;
    Pos pos;
    Pos other;
    int value = 0;
    float seconds = 0;
    /// Spawn: the design-space height above its square's row where the new jewel starts.
    float startHeight = 0;
    Square square;
    /// The order in which the rules decided it (one game's events count up): a view showing
    /// events by delay keeps a square's latest decided state, not its latest shown one.
    uint64_t sequence = 0;
    /// Hit: the square as the blow found it (which layer broke is the difference to `square`).
    Square before;
    /// Fall and Spawn: the path; Combination of a colours jewel and a plain one: the squares
    /// its beams strike.
    std::vector<PathPoint> path;
};

} // namespace rules
