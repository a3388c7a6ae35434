// The board's squares as the jewel layer's clip rectangles.
#include "game/BoardClip.h"

#include "board/GameScene.h"

namespace {

// Where square (0, 0) starts in the jewel layer, and a square's side.
constexpr float kBoardLeft = 20;
constexpr float kBoardBottom = 105;
constexpr float kSquare = 75;

struct Run {
    int firstRow, lastRow;
    bool operator==(const Run&) const = default;
};

// A column's runs of squares, bottom up.
std::vector<Run> columnRuns(const GameScene& scene, int col) {
    std::vector<Run> runs;
    for (int row = 0; row < kBoardRows; ++row) {
        if (scene.cellAt(row, col) == nullptr) continue;
        if (!runs.empty() && runs.back().lastRow == row - 1)
            runs.back().lastRow = row;
        else
            runs.push_back({row, row});
    }
    return runs;
}

} // namespace

std::vector<eng::Rect> boardClipPieces(const GameScene& scene) {
    std::vector<eng::Rect> pieces;
    int col = 0;
    while (col < kBoardCols) {
        const std::vector<Run> runs = columnRuns(scene, col);
        int width = 1;
        while (col + width < kBoardCols && columnRuns(scene, col + width) == runs)
            ++width;
        for (const Run& run : runs)
            pieces.emplace_back(kBoardLeft + kSquare * static_cast<float>(col),
                                kBoardBottom + kSquare * static_cast<float>(run.firstRow),
                                kSquare * static_cast<float>(width),
                                kSquare * static_cast<float>(run.lastRow - run.firstRow + 1));
        col += width;
    }
    return pieces;
}
