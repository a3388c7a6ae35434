// Fuzz target: a level file read into the board's cells, as the level scene reads it, after
// the playability check that decides whether the level may open.
#include "FuzzSupport.h"
#include "board/GameScene.h"
#include "board/LevelCheck.h"
#include "engine/io/Plist.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    srand48(1); // the same input deals the same board
    const std::optional<eng::Value> level =
        eng::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz level");
    if (!levelFileProblem(level, kBoardRows, kBoardCols).empty()) return 0;
    eng::Ptr<GameScene> scene = eng::make<GameScene>();
    scene->parseLevelData(*level, "fuzz level");
    fuzz::require(scene->game->colorCount() >= kMinLevelColors && scene->game->colorCount() <= 6,
                  "the colour count is bounded");
    int squares = 0;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (const Cell* cell = scene->cells[row][col].get()) {
                ++squares;
                fuzz::require(cell->row == row && cell->col == col, "a cell knows its square");
            }
    fuzz::require(squares > 0, "a playable level has squares");
    return 0;
}
