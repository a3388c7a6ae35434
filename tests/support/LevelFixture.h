// Test support: a GameScene whose level data comes from inline level text, without running the
// scene's building steps; plus builders of level text and a painter that sets occupants
// directly (level files can only deal random colours).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/GameScene.h"
#include "engine/core/Ref.h"
#include "engine/io/Plist.h"
#include "engine/io/Value.h"

namespace lumora_test {

/// One cell entry of a level file.
struct CellEntry {
    int row = 0;
    int col = 0;
    int jewelType = 0; // file code 0 to 11
    int bgType = 0;
    int fgType = 0;
};

/// The text of a level file: a "setting" dictionary of integer entries, then one entry per cell
/// named "cell_<n>" in the given order (the order the loader sees them).
inline std::string levelPlist(const std::vector<std::pair<std::string, int>>& setting,
                              const std::vector<CellEntry>& cells) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    xml += "<key>setting</key><dict>";
    for (const auto& [key, value] : setting)
        xml += "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>";
    xml += "</dict>\n";
    int n = 0;
    for (const CellEntry& c : cells) {
        xml += "<key>cell_" + std::to_string(n++) + "</key><dict>";
        xml += "<key>col</key><integer>" + std::to_string(c.col) + "</integer>";
        xml += "<key>row</key><integer>" + std::to_string(c.row) + "</integer>";
        xml += "<key>jewelType</key><integer>" + std::to_string(c.jewelType) + "</integer>";
        xml += "<key>bgType</key><integer>" + std::to_string(c.bgType) + "</integer>";
        xml += "<key>fgType</key><integer>" + std::to_string(c.fgType) + "</integer>";
        xml += "</dict>\n";
    }
    xml += "</dict></plist>\n";
    return xml;
}

/// Cell entries from a picture of the board, top row first (row 9 is the first string of a full
/// board; fewer strings describe the bottom rows only). Each character is a file code: '0'-'9',
/// 'a' (10), 'b' (11); '.' or ' ' is a hole. Columns beyond a string's length are holes.
inline std::vector<CellEntry> cellsFromPicture(const std::vector<std::string>& rowsTopFirst) {
    std::vector<CellEntry> cells;
    const int rows = static_cast<int>(rowsTopFirst.size());
    for (int i = 0; i < rows; ++i) {
        const int row = rows - 1 - i;
        const std::string& line = rowsTopFirst[static_cast<size_t>(i)];
        for (int col = 0; col < static_cast<int>(line.size()) && col < kBoardCols; ++col) {
            const char ch = line[static_cast<size_t>(col)];
            int code = -1;
            if (ch >= '0' && ch <= '9') code = ch - '0';
            if (ch == 'a' || ch == 'b') code = 10 + (ch - 'a');
            if (code >= 0) cells.push_back({row, col, code, 0, 0});
        }
    }
    return cells;
}

/// Seeds lrand48's whole 48-bit state from `seed` (tests only; the game never seeds it).
/// srand48 fixes the low 16 bits, which leaves small moduli such as lrand48() % 2 with only a
/// handful of distinct sequences; spreading the seed over every bit avoids that.
inline void seedRandom(long seed) {
    uint64_t mixed = static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull;
    mixed ^= mixed >> 29;
    unsigned short state[3] = {static_cast<unsigned short>(mixed), static_cast<unsigned short>(mixed >> 16),
                               static_cast<unsigned short>(mixed >> 32)};
    seed48(state);
}

/// A level scene holding only level data: made without its building steps, then filled by
/// parseLevelData from inline text, after seeding the random source with `seed`.
class LevelFixture {
  public:
    explicit LevelFixture(std::string_view plistText, long seed = 1, std::string name = "inline level")
        : name_(std::move(name)), scene_(eng::make<GameScene>()) {
        seedRandom(seed);
        const auto level = eng::parsePlist(plistText, name_);
        scene_->parseLevelData(level ? *level : eng::Value::dictionary(), name_);
    }
    LevelFixture(const std::vector<std::pair<std::string, int>>& setting, const std::vector<CellEntry>& cells,
                 long seed = 1)
        : LevelFixture(levelPlist(setting, cells), seed) {}

    GameScene& scene() const { return *scene_; }
    /// The cell at (row, col), or null for a hole.
    Cell* cell(int row, int col) const { return scene_->cells[row][col].get(); }

    /// Sets occupants directly from a picture, top row first (as cellsFromPicture): 'R' 'G' 'B'
    /// 'Y' 'V' 'A' colours, 'C' JEWEL_COLORS, 'g' glue, 's' stone needing two hits, 'S' stone one
    /// hit from breaking, 'r' 'c' 'u' ring crown cup, 'e' empty; any other character leaves the
    /// cell as it is. Specials and layers are left unchanged. The level's game starts again on
    /// the painted board.
    void paint(const std::vector<std::string>& rowsTopFirst) {
        edit([&rowsTopFirst](rules::Board& board) { paintBoard(board, rowsTopFirst); });
    }

    /// Changes the board as `change` says and starts the level's game again on it.
    template <typename Change> void edit(Change change) {
        rules::DealtLevel dealt;
        dealt.board = scene_->game->board();
        dealt.colorList = scene_->game->colorList();
        dealt.colorCount = scene_->game->colorCount();
        change(dealt.board);
        scene_->playOn(dealt);
    }

    /// Paints occupants onto `board` (the letters of `paint`).
    static void paintBoard(rules::Board& board, const std::vector<std::string>& rowsTopFirst) {
        const int rows = static_cast<int>(rowsTopFirst.size());
        for (int i = 0; i < rows; ++i) {
            const int row = rows - 1 - i;
            const std::string& line = rowsTopFirst[static_cast<size_t>(i)];
            for (int col = 0; col < static_cast<int>(line.size()) && col < kBoardCols; ++col) {
                rules::Square* target = board.at(row, col);
                const int type = jewelForLetter(line[static_cast<size_t>(col)]);
                if (target && type >= 0) target->jewel = static_cast<JEWEL_TYPE>(type);
            }
        }
    }

    /// The occupant a paint letter stands for, or -1.
    static int jewelForLetter(char letter) {
        switch (letter) {
        case 'R':
            return JEWEL_RED;
        case 'G':
            return JEWEL_GREEN;
        case 'B':
            return JEWEL_BLUE;
        case 'Y':
            return JEWEL_YELLOW;
        case 'V':
            return JEWEL_VIOLET;
        case 'A':
            return JEWEL_AQUA;
        case 'C':
            return JEWEL_COLORS;
        case 'g':
            return JEWEL_GLUE;
        case 's':
            return JEWEL_STONE_LVL1;
        case 'S':
            return JEWEL_STONE_LVL2;
        case 'r':
            return JEWEL_RING;
        case 'c':
            return JEWEL_CROWN;
        case 'u':
            return JEWEL_CUP;
        case 'e':
            return JEWEL_EMPTY;
        default:
            return -1;
        }
    }

  private:
    std::string name_;
    eng::Ptr<GameScene> scene_;
};

} // namespace lumora_test
