// Reading a level file into the rules' level data (its settings and cell entries, in file order);
// the core deals it into the level's game (the random colour order, every jewel drawn without a
// line of three) and the scene builds a cell for every square. Bad entries are logged with the
// file's name.
#include "board/GameScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/LevelCheck.h"
#include "board/SceneRandom.h"
#include "common/GameGlobals.h"
#include "engine/io/Log.h"
#include "engine/io/Plist.h"
#include "rules/Level.h"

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
    for (auto& row : cells)
        for (auto& cell : row)
            cell = nullptr;

    if (!level.isDictionary())
        eng::log("%s: the level is not a dictionary; it has no cells", nameForLog.c_str());

    rules::LevelData data;
    if (const eng::Value* setting = level.find("setting")) {
        if (setting->isDictionary()) {
            data.settings =
                rules::readLevelSettings([&](const char* key) { return levelInt(*setting, key); });
        } else {
            eng::log("%s: \"setting\" is not a dictionary; the level keeps no settings", nameForLog.c_str());
        }
    }
    for (const auto& [key, entry] : level.asDictionary()) {
        if (key == "setting") continue;
        if (!entry.isDictionary()) {
            eng::log("%s: entry \"%s\" is not a cell dictionary; skipped", nameForLog.c_str(), key.c_str());
            continue;
        }
        data.cells.push_back(
            rules::readLevelCell(key, [&cell = entry](const char* name) { return levelInt(cell, name); }));
    }

    // The game deals the level from the rules' stream and keeps drawing from its own copy; the
    // C library's stream follows it (handBackStream), so the next level deals where this one left.
    std::vector<std::string> problems;
    levelSettings = data.settings;
    game = std::make_unique<rules::Game>(data, scene_random::borrowRulesStream(), &problems);
    handBackStream();
    game->recordSnapshots(true);
    for (const std::string& problem : problems)
        eng::log("%s: %s", nameForLog.c_str(), problem.c_str());
    shown = game->status();
    shownBoard = game->board();

    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const rules::Square* square = shownBoard.at(row, col);
            if (square == nullptr) continue;
            eng::Ptr<Cell> cell = Cell::create();
            if (!cell) continue;
            cell->init(row, col, *square);
            cells[row][col] = cell;
        }
    }
}

void GameScene::playOn(const rules::DealtLevel& dealt) {
    game = std::make_unique<rules::Game>(levelSettings, dealt, scene_random::borrowRulesStream());
    game->recordSnapshots(true);
    shown = game->status();
    shownBoard = game->board();
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Cell* cell = cellAt(row, col); cell && shownBoard.at(row, col))
                cell->show(*shownBoard.at(row, col));
}

void GameScene::handBackStream() {
    if (game) scene_random::returnRulesStream(game->random());
}
