// Reading a level file: the level's settings, its random colour order and the grid of cells,
// with every random jewel dealt so that the board starts without a line of three.
// Out-of-range entries are logged with the file's name and skipped or clamped, never trusted.
#include "board/GameScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/GameGlobals.h"
#include "board/LevelCheck.h"
#include "engine/io/Log.h"
#include "engine/io/Plist.h"

namespace {

// Draws a random colour this many times at most before giving up on finding an allowed one.
constexpr int kMaxColorDraws = 1000;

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
constexpr int kOccupantCodeCount = static_cast<int>(std::size(kOccupantCodes));

} // namespace

std::string GameScene::levelFileName(int levelIndex) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%d.plist", levelIndex + 1);
    return name;
}

std::optional<eng::Value> GameScene::readPlayableLevel(int levelIndex) {
    const std::string name = levelFileName(levelIndex);
    std::optional<eng::Value> level = eng::readPlistFile(name);
    const std::string problem = levelFileProblem(level, kBoardRows, kBoardCols);
    if (problem.empty()) return level;
    eng::log("%s cannot be played: %s; the level does not open", name.c_str(), problem.c_str());
    return std::nullopt;
}

bool GameScene::parseLevelData() {
    const std::optional<eng::Value> level = readPlayableLevel(selectedLevel);
    if (!level) return false;
    parseLevelData(*level, levelFileName(selectedLevel));
    return true;
}

void GameScene::parseLevelData(const eng::Value& level, const std::string& nameForLog) {
    std::vector<JEWEL_TYPE> remaining = {JEWEL_RED,    JEWEL_GREEN,  JEWEL_BLUE,
                                         JEWEL_YELLOW, JEWEL_VIOLET, JEWEL_AQUA};
    for (auto& slot : colorList) {
        const size_t index = static_cast<size_t>(lrand48()) % remaining.size();
        slot = remaining[index];
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
    }

    for (auto& row : cells)
        for (auto& cell : row)
            cell = nullptr;

    if (!level.isDictionary())
        eng::log("%s: the level is not a dictionary; it has no cells", nameForLog.c_str());

    if (const eng::Value* setting = level.find("setting")) {
        if (setting->isDictionary()) {
            readLevelSetting(*setting);
        } else {
            eng::log("%s: \"setting\" is not a dictionary; the level keeps no settings", nameForLog.c_str());
        }
    }
    if (colorCount < 1 || colorCount > static_cast<int>(colorList.size())) {
        eng::log("%s: numOfColors %d is outside 1 to 6; the level deals all six colours", nameForLog.c_str(),
                 colorCount);
        colorCount = static_cast<int>(colorList.size());
    } else if (colorCount < kMinLevelColors) {
        eng::log("%s: numOfColors %d never lets the board settle; the level deals %d colours",
                 nameForLog.c_str(), colorCount, kMinLevelColors);
        colorCount = kMinLevelColors;
    }

    for (const auto& [key, entry] : level.asDictionary()) {
        if (key == "setting") continue;
        placeLevelCell(key, entry, nameForLog);
    }
}

void GameScene::readLevelSetting(const eng::Value& setting) {
    goalKind = levelInt(setting, "mode");
    movesLeft = levelInt(setting, "moves");
    timeLeft = levelInt(setting, "time");
    colorCount = levelInt(setting, "numOfColors");
    star1Score = levelInt(setting, "star1");
    star2Score = levelInt(setting, "star2");
    star3Score = levelInt(setting, "star3");
    ringsRequired = levelInt(setting, "ring");
    crownsRequired = levelInt(setting, "crown");
    cupsRequired = levelInt(setting, "cup");
    iceBombsLeft = levelInt(setting, "iceBomb");
    limitedByMoves = movesLeft > 0;
}

void GameScene::placeLevelCell(const std::string& key, const eng::Value& entry,
                               const std::string& nameForLog) {
    const char* file = nameForLog.c_str();
    if (!entry.isDictionary()) {
        eng::log("%s: entry \"%s\" is not a cell dictionary; skipped", file, key.c_str());
        return;
    }
    const int row = levelInt(entry, "row");
    const int col = levelInt(entry, "col");
    if (row < 0 || row >= kBoardRows || col < 0 || col >= kBoardCols) {
        eng::log("%s: entry \"%s\" lies outside the board (row %d, col %d); skipped", file, key.c_str(), row,
                 col);
        return;
    }
    if (cells[row][col]) {
        eng::log("%s: entry \"%s\" repeats the square at row %d, col %d; the first one is kept", file,
                 key.c_str(), row, col);
        return;
    }
    int code = levelInt(entry, "jewelType");
    if (code < 0 || code >= kOccupantCodeCount) {
        eng::log("%s: entry \"%s\" has jewelType %d, outside 0 to 11; a plain jewel is dealt", file,
                 key.c_str(), code);
        code = 0;
    }
    int bg = levelInt(entry, "bgType");
    if (bg < BG_NONE || bg > BG_STONE2) {
        eng::log("%s: entry \"%s\" has bgType %d, outside 0 to 2; a plain square is used", file, key.c_str(),
                 bg);
        bg = BG_NONE;
    }
    int fg = levelInt(entry, "fgType");
    if (fg < FG_NONE || fg > FG_LOCK2) {
        eng::log("%s: entry \"%s\" has fgType %d, outside 0 to 4; no cover is used", file, key.c_str(), fg);
        fg = FG_NONE;
    }

    const Occupant& occupant = kOccupantCodes[code];
    JEWEL_TYPE type = occupant.fixedType;
    if (occupant.dealt) {
        const JEWEL_TYPE dealt = dealColor(row, col, nameForLog);
        if (occupant.fixedType == JEWEL_EMPTY) type = dealt;
    }

    eng::Ptr<Cell> cell = Cell::create();
    if (!cell) return;
    cell->init(row, col, type, occupant.special, static_cast<CELL_BG_TYPE>(bg),
               static_cast<CELL_FG_TYPE>(fg));
    cells[row][col] = cell;
}

JEWEL_TYPE GameScene::dealColor(int row, int col, const std::string& nameForLog) const {
    bool anyAllowed = false;
    for (int i = 0; i < colorCount && !anyAllowed; ++i)
        anyAllowed = isValidJewelType(colorList[i], row, col);

    if (anyAllowed) {
        for (int draw = 0; draw < kMaxColorDraws; ++draw) {
            const JEWEL_TYPE color = colorList[static_cast<size_t>(lrand48() % colorCount)];
            if (isValidJewelType(color, row, col)) return color;
        }
    }
    // Every dealt colour would complete a line (or the draws kept missing): take the colour
    // with the shortest line, the earliest in the colour order on a tie.
    eng::log("%s: no colour fits at row %d, col %d without a line of three; the shortest line is dealt",
             nameForLog.c_str(), row, col);
    JEWEL_TYPE best = colorList[0];
    int bestLength = longestLineThrough(best, row, col);
    for (int i = 1; i < colorCount; ++i) {
        const int length = longestLineThrough(colorList[i], row, col);
        if (length < bestLength) {
            best = colorList[i];
            bestLength = length;
        }
    }
    return best;
}

int GameScene::longestLineThrough(JEWEL_TYPE type, int row, int col) const {
    auto same = [&](int r, int c) { return cells[r][c] && cells[r][c]->jewelType == type; };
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
    return across > down ? across : down;
}

bool GameScene::isValidJewelType(JEWEL_TYPE type, int row, int col) const {
    return longestLineThrough(type, row, col) <= 2;
}
