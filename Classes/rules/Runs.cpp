// Runs through a square and the combination table.
#include "Runs.h"

#include <utility>

namespace rules {
namespace {

// A neighbour continues a run when it holds the origin's type, is not under ice (a lock does
// not stop a run) and is not a colours jewel, which never matches by colour.
bool joinsRun(const Square* s, JEWEL_TYPE type) {
    return s != nullptr && s->jewel == type && !s->iced() && s->special != SPECIAL_COLORS;
}

// What a swapped square brings to the table; an ice bomb has no power when swapped, and a
// special of no known kind combines with nothing.
enum class Kind { Plain, Bomb, Thunder, Colors, Other };

Kind kindOf(const Square& s) {
    if (s.special == SPECIAL_NONE || s.special == SPECIAL_ICE_BOMB) return Kind::Plain;
    if (s.special == SPECIAL_BOMB) return Kind::Bomb;
    if (isThunder(s.special)) return Kind::Thunder;
    if (s.special == SPECIAL_COLORS) return Kind::Colors;
    return Kind::Other;
}

} // namespace

void exchangeOccupants(Square& a, Square& b) {
    std::swap(a.jewel, b.jewel);
    std::swap(a.special, b.special);
    std::swap(a.iceBombCounter, b.iceBombCounter);
    std::swap(a.bonusTime, b.bonusTime);
}

std::vector<Pos> runOnRow(const Board& board, Pos p) {
    const JEWEL_TYPE type = board.at(p)->jewel;
    std::vector<Pos> run{p};
    for (int col = p.col - 1; col >= 0 && joinsRun(board.at(p.row, col), type); --col)
        run.push_back({p.row, col});
    for (int col = p.col + 1; col < kBoardCols && joinsRun(board.at(p.row, col), type); ++col)
        run.push_back({p.row, col});
    return run;
}

std::vector<Pos> runOnCol(const Board& board, Pos p) {
    const JEWEL_TYPE type = board.at(p)->jewel;
    std::vector<Pos> run{p};
    for (int row = p.row - 1; row >= 0 && joinsRun(board.at(row, p.col), type); --row)
        run.push_back({row, p.col});
    for (int row = p.row + 1; row < kBoardRows && joinsRun(board.at(row, p.col), type); ++row)
        run.push_back({row, p.col});
    return run;
}

bool startsRun(const Board& board, Pos p) {
    const Square* s = board.at(p);
    if (!s || !s->canMatch()) return false;
    return runOnRow(board, p).size() > 2 || runOnCol(board, p).size() > 2;
}

Combination combinationOf(const Square& first, const Square& second) {
    const Kind a = kindOf(first);
    const Kind b = kindOf(second);
    if (a == Kind::Colors && b == Kind::Colors) return Combination::DoubleColors;
    if (a == Kind::Colors || b == Kind::Colors) {
        switch (a == Kind::Colors ? b : a) {
        case Kind::Plain:
            return Combination::ColorsJewel;
        case Kind::Bomb:
            return Combination::ColorsBomb;
        case Kind::Thunder:
            return Combination::ColorsThunder;
        default:
            return Combination::None;
        }
    }
    if (a == Kind::Bomb && b == Kind::Bomb) return Combination::DoubleBomb;
    if ((a == Kind::Bomb && b == Kind::Thunder) || (a == Kind::Thunder && b == Kind::Bomb))
        return Combination::ThunderBomb;
    if (a == Kind::Thunder && b == Kind::Thunder) return Combination::DoubleThunder;
    return Combination::None;
}

} // namespace rules
