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

namespace {

// A set of squares, a bit a row in a word a column: the columns holding one are the only ones a
// clear can change, and they are known as a bit a column.
class SquareFlags {
  public:
    void set(int r, int c) {
        columns_[static_cast<size_t>(c)] |= static_cast<uint16_t>(1u << r);
        flaggedColumns_ |= 1u << c;
    }
    bool operator()(int r, int c) const { return (columns_[static_cast<size_t>(c)] >> r) & 1u; }
    bool inColumn(int c) const { return columns_[static_cast<size_t>(c)] != 0; }
    /// The rows flagged in column c, one bit each.
    unsigned column(int c) const { return columns_[static_cast<size_t>(c)]; }
    /// The columns holding a flagged square, one bit each.
    unsigned flaggedColumns() const { return flaggedColumns_; }
    bool any() const { return flaggedColumns_ != 0; }

  private:
    std::array<uint16_t, kBoardCols> columns_{};
    unsigned flaggedColumns_ = 0;
};

// Calls visit(c) for each column c set in `columns`, from column 0 up.
template <typename Visit> void forEachColumn(unsigned columns, Visit visit) {
    for (; columns != 0; columns &= columns - 1)
        visit(std::countr_zero(columns));
}

// Whether the board holds a treasure item (a swap and a fall move items, they never add one).
bool holdsItems(const rules::Board& board) {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            if (const rules::Square& s = board.slot(r, c); s.exists && isTreasureItem(s.jewel)) return true;
    return false;
}

// The board a shortlist's estimates are played out on: a copy of the board (each estimate puts
// back what it changed before it returns, so one copy serves every move), and what no estimate
// changes, a bit a row in a word a column: the squares, the locked ones and the blockers (a
// swap moves neither, a run clears neither) and the empty ones before any run.
struct EstimateBoard {
    explicit EstimateBoard(const rules::Board& start)
        : original(start), board(start), withItems(holdsItems(start)) {
        for (int c = 0; c < kBoardCols; ++c) {
            for (int r = 0; r < kBoardRows; ++r) {
                const rules::Square& s = start.slot(r, c);
                squares[static_cast<size_t>(c)] |= static_cast<unsigned>(s.exists) << r;
                locked[static_cast<size_t>(c)] |= static_cast<unsigned>(s.exists & s.locked()) << r;
                blockers[static_cast<size_t>(c)] |= static_cast<unsigned>(s.exists & isBlocker(s.jewel)) << r;
                empty[static_cast<size_t>(c)] |= static_cast<unsigned>(s.exists & s.empty()) << r;
            }
        }
    }
    const rules::Board& original;
    rules::Board board;
    const bool withItems;
    std::array<unsigned, kBoardCols> squares{};
    std::array<unsigned, kBoardCols> locked{};
    std::array<unsigned, kBoardCols> blockers{};
    std::array<unsigned, kBoardCols> empty{};
};

// What clearing the flagged squares of the estimate's board promises: the layers on them, the
// blockers beside them, the specials set off and the treasure items brought down (an item comes
// down one row for each cleared square below it, and leaves the board when that brings it to the
// bottom of its column). Only the columns holding a flagged square are looked at. Returns the
// squares cleared.
int weighCleared(const EstimateBoard& on, const SquareFlags& cleared, TurnOutcome& out) {
    const rules::Board& board = on.board;
    std::array<unsigned, kBoardCols> beside{}; // the squares beside a cleared one, a column each
    int count = 0;
    forEachColumn(cleared.flaggedColumns(), [&](int c) {
        const unsigned rows = cleared.column(c);
        beside[static_cast<size_t>(c)] |= (rows << 1) | (rows >> 1);
        if (c > 0) beside[static_cast<size_t>(c) - 1] |= rows;
        if (c + 1 < kBoardCols) beside[static_cast<size_t>(c) + 1] |= rows;
        if (on.withItems) {
            const int bottom =
                std::countr_zero(on.squares[static_cast<size_t>(c)]); // it has a flagged square
            for (int r = bottom + 1; r < kBoardRows; ++r) {
                const rules::Square& s = board.slot(r, c);
                if (!s.exists || !isTreasureItem(s.jewel)) continue;
                const int clearedBelow = std::popcount(rows & ((1u << r) - 1));
                out.itemRowsDown += clearedBelow;
                if (clearedBelow > 0 && clearedBelow >= r - bottom) ++out.itemsCollected;
            }
        }
        for (unsigned bits = rows; bits != 0; bits &= bits - 1) {
            const int r = std::countr_zero(bits);
            const rules::Square& s = board.slot(r, c);
            ++count;
            out.stoneLayers += s.bg == BG_STONE2 ? 2 : s.bg == BG_STONE1 ? 1 : 0;
            out.blockersCleared += (s.fg != FG_NONE ? 1 : 0) + (s.special == SPECIAL_ICE_BOMB ? 1 : 0);
            // A special caught in a run goes off; what it sweeps is not known without playing it.
            out.specialsMade += isFiringSpecial(s.special) ? 1 : 0;
        }
    });
    // Each blocker beside a cleared square takes one blow (blockers neither fall nor clear in a run).
    for (int c = 0; c < kBoardCols; ++c)
        if (const unsigned hit = beside[static_cast<size_t>(c)] & on.blockers[static_cast<size_t>(c)];
            hit != 0)
            out.blockersCleared += std::popcount(hit);
    return count;
}

// Empties the cleared squares and lets what stands above them fall straight down (a lock, a
// blocker or a hole stops the fall; nothing slides and nothing new comes in). Flags the
// squares whose occupant moved.
SquareFlags fallInto(EstimateBoard& on, const SquareFlags& cleared) {
    rules::Board& board = on.board;
    SquareFlags moved{};
    forEachColumn(cleared.flaggedColumns(), [&](int c) {
        const unsigned clearedRows = cleared.column(c);
        for (unsigned bits = clearedRows; bits != 0; bits &= bits - 1) {
            rules::Square& s = board.slot(std::countr_zero(bits), c);
            s.jewel = JEWEL_EMPTY;
            s.special = SPECIAL_NONE;
        }
        const auto col = static_cast<size_t>(c);
        const unsigned empty = on.empty[col] | clearedRows;
        const unsigned fromLowestEmpty = on.squares[col] & ~((1u << std::countr_zero(empty)) - 1);
        if (((on.locked[col] | on.blockers[col]) & fromLowestEmpty) == 0) {
            // Nothing there is locked and every piece may fall: each, from the bottom up, lands on
            // the lowest empty square below it that no hole separates it from (the walk below
            // moves them so, square by square).
            unsigned free = empty;
            for (unsigned pieces = fromLowestEmpty & ~empty; pieces != 0; pieces &= pieces - 1) {
                const int r = std::countr_zero(pieces);
                const unsigned below = (1u << r) - 1;
                const unsigned holesBelow = ~on.squares[col] & below;
                const unsigned landings = free & below & ~((1u << std::bit_width(holesBelow)) - 1);
                if (landings == 0) continue;
                const int to = std::countr_zero(landings);
                rules::exchangeOccupants(board.slot(to, c), board.slot(r, c));
                free = (free & ~(1u << to)) | (1u << r);
                moved.set(to, c);
            }
            return;
        }
        for (int r = 0; r < kBoardRows; ++r) {
            rules::Square* gap = board.at(r, c);
            if (!gap || !gap->empty() || gap->locked()) continue;
            int above = r + 1;
            while (above < kBoardRows && board.at(above, c) && board.at(above, c)->empty())
                ++above;
            rules::Square* source = board.at(above, c);
            if (!source || !source->canShift()) continue;
            rules::exchangeOccupants(*gap, *source);
            moved.set(r, c);
        }
    });
    return moved;
}

// The estimate of `move`, played out on the estimate's board and put back.
TurnOutcome estimateOnBoard(EstimateBoard& on, rules::Move move) {
    const rules::Board& board = on.original;
    rules::Board& swapped = on.board;
    TurnOutcome out;
    const rules::Square* first = board.at(move.from);
    const rules::Square* second = board.at(move.to);
    if (!first || !second) return out;
    // Two specials (or a colours jewel and a jewel) go off together and sweep far more than any
    // run: such a swap always makes the shortlist.
    if (rules::combinationOf(*first, *second) != rules::Combination::None) {
        out.specialsMade = 4;
        return out;
    }
    rules::exchangeOccupants(*swapped.at(move.from), *swapped.at(move.to));
    SquareFlags cleared{};
    auto clear = [&](const rules::Run& run) {
        if (run.size() < 3) return;
        for (const rules::Pos& p : run)
            cleared.set(p.row, p.col);
    };
    for (const rules::Pos p : {move.from, move.to}) {
        if (!swapped.at(p)->canMatch()) continue;
        const rules::Run row = rules::runOnRow(swapped, p);
        const rules::Run col = rules::runOnCol(swapped, p);
        clear(row);
        clear(col);
        const size_t longest = std::max(row.size(), col.size());
        if (longest >= 5)
            out.specialsMade += 2;
        else if (longest == 4 || (row.size() >= 3 && col.size() >= 3))
            out.specialsMade += 1;
    }
    int clearedCount = weighCleared(on, cleared, out);
    // One wave of the cascade: the jewels above fall into the gaps, and those that then stand in
    // a line of three clear too (the jewels that fall in from outside are never seen).
    const SquareFlags moved = fallInto(on, cleared);
    SquareFlags nextWave{};
    forEachColumn(moved.flaggedColumns(), [&](int c) {
        for (unsigned bits = moved.column(c); bits != 0; bits &= bits - 1) {
            const int r = std::countr_zero(bits);
            // startsRun: the square took a falling occupant, so it is one.
            if (!swapped.slot(r, c).canMatch() || !rules::inLineOfThree(swapped, {r, c})) continue;
            for (const rules::Run& run : {rules::runOnRow(swapped, {r, c}), rules::runOnCol(swapped, {r, c})})
                if (run.size() >= 3)
                    for (const rules::Pos& p : run)
                        nextWave.set(p.row, p.col);
        }
    });
    if (nextWave.any()) clearedCount += weighCleared(on, nextWave, out);
    out.points = clearedCount * 10 + out.specialsMade * 20;
    // Put back what changed: the swapped squares, and every row from the lowest square cleared or
    // filled by the fall up (a piece only falls into a lower square). Nothing but occupants
    // moved, so whole squares may be copied back, a row at a time.
    for (const rules::Pos p : {move.from, move.to})
        swapped.slot(p.row, p.col) = board.slot(p.row, p.col);
    int lowest = kBoardRows;
    forEachColumn(cleared.flaggedColumns(), [&](int c) {
        lowest = std::min(lowest, std::countr_zero(cleared.column(c) | moved.column(c)));
    });
    for (int r = lowest; r < kBoardRows; ++r)
        std::copy_n(&board.slot(r, 0), kBoardCols, &swapped.slot(r, 0));
    return out;
}

} // namespace

TurnOutcome estimateMove(const rules::Board& board, rules::Move move) {
    EstimateBoard on(board);
    return estimateOnBoard(on, move);
}

std::vector<rules::Move> shortlist(const rules::Board& board, const std::vector<rules::Move>& moves,
                                   GoalKind goal, int count) {
    if (static_cast<int>(moves.size()) <= count) return moves;
    std::vector<double> estimates;
    estimates.reserve(moves.size());
    EstimateBoard on(board);
    for (const rules::Move& move : moves)
        estimates.push_back(lookAheadValue(estimateOnBoard(on, move), goal));
    std::vector<size_t> order(moves.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return estimates[a] > estimates[b]; });
    order.resize(static_cast<size_t>(count));
    std::sort(order.begin(), order.end());
    std::vector<rules::Move> kept;
    kept.reserve(order.size());
    for (size_t i : order)
        kept.push_back(moves[i]);
    return kept;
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
