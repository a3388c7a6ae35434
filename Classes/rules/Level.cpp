// Dealing a level's cells into a board.
#include "Level.h"

#include <cstdio>
#include <iterator>

namespace rules {
namespace {

// Draws a random colour this many times at most before giving up on finding an allowed one.
constexpr int kMaxColorDraws = 1000;

// A dealt entry whose fixedType is JEWEL_EMPTY keeps the drawn colour; any other fixedType
// overrides it. Entries that are not dealt use no random number.
struct Occupant {
    bool dealt;           // a colour is drawn for it
    JEWEL_TYPE fixedType; // the occupant when not dealt, or what replaces the dealt colour
    JEWEL_SPECIAL_TYPE special;
};

// What each "jewelType" code of a level file places on its square.
constexpr Occupant kOccupantCodes[] = {
    {true, JEWEL_EMPTY, SPECIAL_NONE},
    {true, JEWEL_EMPTY, SPECIAL_BOMB},
    {true, JEWEL_EMPTY, SPECIAL_THUNDER_HORIZONTAL},
    {true, JEWEL_EMPTY, SPECIAL_THUNDER_VERTICAL},
    {true, JEWEL_COLORS, SPECIAL_COLORS},
    {false, JEWEL_STONE_LVL2, SPECIAL_NONE},
    {false, JEWEL_STONE_LVL1, SPECIAL_NONE},
    {false, JEWEL_GLUE, SPECIAL_NONE},
    {false, JEWEL_RING, SPECIAL_NONE},
    {false, JEWEL_CROWN, SPECIAL_NONE},
    {false, JEWEL_CUP, SPECIAL_NONE},
    {true, JEWEL_EMPTY, SPECIAL_ICE_BOMB},
};
// Bounds the code check in placeCell. The message there spells out 0 to 11, so a new row in the
// table needs that text changed too.
constexpr int kOccupantCodeCount = static_cast<int>(std::size(kOccupantCodes));

// The arguments go straight to snprintf, so they must match the format and be plain values such as
// int or const char*. A line longer than 255 characters, say from a long key, is cut off there.
template <typename... Args>
void report(std::vector<std::string>& problems, const char* format, Args... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    problems.emplace_back(line);
}

// Needs colorCount of at least 1. Only squares already placed count towards a line, so the result
// depends on the entries dealt before this one.
JEWEL_TYPE dealColor(const DealtLevel& dealt, RandomSource& random, int row, int col,
                     std::vector<std::string>& problems) {
    bool anyAllowed = false;
    // Looking for a fitting colour first means that a square where none fits uses up no random
    // draws.
    for (int i = 0; i < dealt.colorCount && !anyAllowed; ++i)
        anyAllowed = longestLineThrough(dealt.board, dealt.colorList[i], row, col) <= 2;
    if (anyAllowed) {
        for (int draw = 0; draw < kMaxColorDraws; ++draw) {
            const JEWEL_TYPE color = dealt.colorList[static_cast<size_t>(random.below(dealt.colorCount))];
            if (longestLineThrough(dealt.board, color, row, col) <= 2) return color;
        }
    }
    // Every dealt colour would complete a line (or the draws kept missing): take the colour
    // with the shortest line, the earliest in the colour order on a tie.
    report(problems, "no colour fits at row %d, col %d without a line of three; the shortest line is dealt",
           row, col);
    // The strict comparison below keeps the earlier colour on a tie: lengths 4, 3, 3 pick the
    // second colour.
    JEWEL_TYPE best = dealt.colorList[0];
    int bestLength = longestLineThrough(dealt.board, best, row, col);
    for (int i = 1; i < dealt.colorCount; ++i) {
        const int length = longestLineThrough(dealt.board, dealt.colorList[i], row, col);
        if (length < bestLength) {
            best = dealt.colorList[i];
            bestLength = length;
        }
    }
    return best;
}

void placeCell(DealtLevel& dealt, const LevelCell& entry, RandomSource& random,
               std::vector<std::string>& problems) {
    const char* key = entry.key.c_str();
    const int row = entry.row;
    const int col = entry.col;
    if (row < 0 || row >= kBoardRows || col < 0 || col >= kBoardCols) {
        report(problems, "entry \"%s\" lies outside the board (row %d, col %d); skipped", key, row, col);
        return;
    }
    // Comes after the bounds check and before any draw, so a repeated entry leaves both the board
    // and the random sequence as they were.
    if (dealt.board.at(row, col)) {
        report(problems, "entry \"%s\" repeats the square at row %d, col %d; the first one is kept", key, row,
               col);
        return;
    }
    // Replaced by 0 when out of range, because it indexes kOccupantCodes below.
    int code = entry.jewelType;
    if (code < 0 || code >= kOccupantCodeCount) {
        report(problems, "entry \"%s\" has jewelType %d, outside 0 to 11; a plain jewel is dealt", key, code);
        code = 0;
    }
    int bg = entry.bgType;
    if (bg < BG_NONE || bg > BG_STONE2) {
        report(problems, "entry \"%s\" has bgType %d, outside 0 to 2; a plain square is used", key, bg);
        bg = BG_NONE;
    }
    int fg = entry.fgType;
    if (fg < FG_NONE || fg > FG_LOCK2) {
        report(problems, "entry \"%s\" has fgType %d, outside 0 to 4; no cover is used", key, fg);
        fg = FG_NONE;
    }

    const Occupant& occupant = kOccupantCodes[code];
    JEWEL_TYPE type = occupant.fixedType;
    // Code 4 draws a colour and then drops it for JEWEL_COLORS. The draw still advances the random
    // sequence, so removing it would change the colours of later squares.
    if (occupant.dealt) {
        const JEWEL_TYPE color = dealColor(dealt, random, row, col, problems);
        if (occupant.fixedType == JEWEL_EMPTY) type = color;
    }
    Square& square = dealt.board.slot(row, col);
    // Starts from a default square, so the fields not set below hold their defaults.
    square = Square{};
    square.exists = true;
    square.jewel = type;
    square.special = occupant.special;
    square.bg = static_cast<CELL_BG_TYPE>(bg);
    square.fg = static_cast<CELL_FG_TYPE>(fg);
}

} // namespace

// The square at (row, col) is never read and counts as 1, so a colour can be tried before it is
// placed. With the type at columns 1, 2 and 4, trying column 3 gives 4. A hole or another type
// ends the line.
int longestLineThrough(const Board& board, JEWEL_TYPE type, int row, int col) {
    auto same = [&](int r, int c) {
        const Square* s = board.at(r, c);
        return s && s->jewel == type;
    };
    int across = 1;
    for (int c = col - 1; c >= 0 && same(row, c); --c)
        ++across;
    for (int c = col + 1; c < kBoardCols && same(row, c); ++c)
        ++across;
    int down = 1;
    for (int r = row + 1; r < kBoardRows && same(r, col); ++r)
        ++down;
    for (int r = row - 1; r >= 0 && same(r, col); --r)
        ++down;
    // The two directions are not added up: a pair across and a pair down give 2, which dealColor
    // accepts.
    return across > down ? across : down;
}

DealtLevel dealLevel(const LevelData& level, RandomSource& random, std::vector<std::string>& problems) {
    DealtLevel dealt;
    std::vector<JEWEL_TYPE> remaining = {JEWEL_RED,    JEWEL_GREEN,  JEWEL_BLUE,
                                         JEWEL_YELLOW, JEWEL_VIOLET, JEWEL_AQUA};
    // Draws without replacement, from six colours down to one, so no colour repeats. All six draws
    // happen whatever numOfColors says.
    for (auto& slot : dealt.colorList) {
        const size_t index = static_cast<size_t>(random.next()) % remaining.size();
        slot = remaining[index];
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Settled before any cell is placed, since dealColor draws below this count. For example, 0
    // and 7 become 6, while 1 and 2 become 3.
    dealt.colorCount = level.settings.numOfColors;
    if (dealt.colorCount < 1 || dealt.colorCount > static_cast<int>(dealt.colorList.size())) {
        report(problems, "numOfColors %d is outside 1 to 6; the level deals all six colours",
               dealt.colorCount);
        dealt.colorCount = static_cast<int>(dealt.colorList.size());
    } else if (dealt.colorCount < kMinLevelColors) {
        report(problems, "numOfColors %d never lets the board settle; the level deals %d colours",
               dealt.colorCount, kMinLevelColors);
        dealt.colorCount = kMinLevelColors;
    }
    // The mode is only reported here; the dealt level does not carry it.
    if (level.settings.mode < 0 || level.settings.mode > 2)
        report(problems, "mode %d is not 0, 1 or 2; the level asks for every background stone",
               level.settings.mode);
    // File order matters: it decides which of two entries for one square wins and which neighbours
    // each colour is checked against.
    for (const LevelCell& entry : level.cells)
        placeCell(dealt, entry, random, problems);
    return dealt;
}

} // namespace rules
