// The players' choices and the trial turn they are weighed on.
#include "Players.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>

#include "rules/Runs.h"

namespace bot {
namespace {

// What the look-ahead player compares before and after a trial turn, in one sweep of the board:
// background stone layers left (a two-layer stone counts twice); layers in the way of play (ice
// and locks, two-layer covers twice, glue, stones, ice bombs); the treasure items' heights above
// the bottom of their columns; and the items collected so far.
struct BoardMeasures {
    int stoneLayers = 0;
    int itemHeights = 0;
    int blockerLayers = 0;
    int itemsCollected = 0;
};

int itemsCollected(const rules::GameStatus& st) {
    return st.ringsCollected + st.crownsCollected + st.cupsCollected;
}

} // namespace

const char* playerName(PlayerKind kind) {
    switch (kind) {
    case PlayerKind::Random:
        return "random";
    case PlayerKind::Greedy:
        return "greedy";
    case PlayerKind::LookAhead:
        return "lookahead";
    case PlayerKind::LookAheadFull:
        return "lookahead-full";
    }
    return "?";
}

std::optional<PlayerKind> playerByName(std::string_view name) {
    for (PlayerKind kind : kAllPlayers)
        if (name == playerName(kind)) return kind;
    if (name == playerName(PlayerKind::LookAheadFull)) return PlayerKind::LookAheadFull;
    return std::nullopt;
}

namespace {

// The layers of a two-layer stone or cover count twice; a cover of no known kind counts once.
constexpr std::array<int, 3> kStoneLayers = {0, 1, 2};       // by background
constexpr std::array<int, 5> kCoverLayers = {0, 1, 2, 1, 2}; // by cover
constexpr int kUnknownCoverLayers = 1;
// Glue and a one-layer stone are one layer in the way, a two-layer stone two.
constexpr std::array<int, JEWEL_EMPTY + 1> kOccupantLayers = [] {
    std::array<int, JEWEL_EMPTY + 1> layers{};
    layers[JEWEL_GLUE] = 1;
    layers[JEWEL_STONE_LVL1] = 1;
    layers[JEWEL_STONE_LVL2] = 2;
    return layers;
}();

template <size_t N> int layersIn(const std::array<int, N>& table, int value, int unknown) {
    return static_cast<unsigned>(value) < N ? table[static_cast<size_t>(value)] : unknown;
}

BoardMeasures measure(const rules::Game& game) {
    const rules::Board& board = game.board();
    BoardMeasures m;
    m.itemsCollected = itemsCollected(game.status());
    for (int col = 0; col < kBoardCols; ++col) {
        int bottom = -1; // the column's lowest square, once met
        for (int row = 0; row < kBoardRows; ++row) {
            const rules::Square& s = board.slot(row, col);
            if (!s.exists) continue;
            if (bottom < 0) bottom = row;
            m.stoneLayers += layersIn(kStoneLayers, s.bg, 0);
            m.blockerLayers += layersIn(kCoverLayers, s.fg, kUnknownCoverLayers) +
                               layersIn(kOccupantLayers, s.jewel, 0) +
                               (s.special == SPECIAL_ICE_BOMB ? 1 : 0);
            if (isTreasureItem(s.jewel)) m.itemHeights += row - bottom;
        }
    }
    return m;
}

// The trial turn against the measures of `game` taken once for all its candidates.
TurnOutcome tryMeasured(const rules::Game& game, const BoardMeasures& before, rules::Move move,
                        long blindSeed) {
    // A game that accepts input has no pending step, so the copy shares nothing with the original.
    // One trial game per thread, assigned over: its buffers are reused from move to move.
    thread_local std::unique_ptr<rules::Game> reused;
    if (reused)
        *reused = game;
    else
        reused = std::make_unique<rules::Game>(game);
    rules::Game& trial = *reused;
    trial.random_ = rules::RandomSource(blindSeed);
    // The only events read here; the trial records no others.
    trial.keepOnlyEvents({rules::EventKind::SpecialMade, rules::EventKind::PhaseChanged});
    const std::vector<rules::Event> events = trial.play(move);
    TurnOutcome out;
    const BoardMeasures after = measure(trial);
    out.points = trial.status().score - game.status().score;
    out.stoneLayers = before.stoneLayers - after.stoneLayers;
    out.itemsCollected = after.itemsCollected - before.itemsCollected;
    out.itemRowsDown = before.itemHeights - after.itemHeights;
    out.blockersCleared = before.blockerLayers - after.blockerLayers;
    for (const rules::Event& e : events) {
        if (e.kind == rules::EventKind::SpecialMade) out.specialsMade += e.value == SPECIAL_COLORS ? 2 : 1;
        if (e.kind == rules::EventKind::PhaseChanged && e.value == static_cast<int>(GameState::Won))
            out.won = true;
    }
    return out;
}

} // namespace

TurnOutcome tryMove(const rules::Game& game, rules::Move move, long blindSeed) {
    return tryMeasured(game, measure(game), move, blindSeed);
}

double lookAheadValue(const TurnOutcome& o, GoalKind goal) {
    if (o.won) return 1e9 + o.points;
    double value = o.specialsMade * 60.0 + o.blockersCleared * 25.0;
    switch (goal) {
    case GoalKind::Score:
        value += o.points * 0.5;
        break;
    case GoalKind::Stones:
        value += o.stoneLayers * 120.0 + o.points * 0.05;
        break;
    case GoalKind::Treasure:
        value += o.itemsCollected * 1000.0 + o.itemRowsDown * 40.0 + o.points * 0.05;
        break;
    }
    return value;
}

std::optional<rules::Move> chooseMove(const rules::Game& game, PlayerKind kind, rules::RandomSource& own) {
    std::vector<rules::Move> moves = game.legalMoves();
    if (moves.empty() || !game.acceptsInput()) return std::nullopt;
    if (kind == PlayerKind::Random)
        return moves[static_cast<size_t>(own.below(static_cast<int>(moves.size())))];
    const GoalKind goal = game.status().goalKind;
    if (kind == PlayerKind::LookAhead) moves = shortlist(game.board(), moves, goal, kLookAheadShortlist);
    // Every candidate is tried on the same unseen refills; ties go to the first in scan order.
    const long blindSeed = own.next();
    const BoardMeasures before = measure(game);
    std::optional<rules::Move> best;
    double bestValue = 0;
    for (const rules::Move& move : moves) {
        const TurnOutcome outcome = tryMeasured(game, before, move, blindSeed);
        const double value = kind == PlayerKind::Greedy ? outcome.points : lookAheadValue(outcome, goal);
        if (!best || value > bestValue) {
            best = move;
            bestValue = value;
        }
    }
    return best;
}

} // namespace bot
