// Rules tests' fixture: boards painted from letters, games on them with a seeded stream, and
// small readers of the events a call returned. No engine, no scene, no clock but the game's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rules/Game.h"

namespace rulestest {

using rules::Event;
using rules::EventKind;
using rules::Pos;

/// One letter per occupant, indexed by JEWEL_TYPE: colours RGBYVA, g glue, C colours jewel,
/// S and s the two stone levels, r c u ring crown cup, e empty; '.' is a hole.
inline constexpr const char* kLetters = "RGBYVAgCSsrcue";

/// Calls `fn(row, col, letter)` for every letter of rows given top row first (the last row given
/// is row 0), within the board's columns.
template <class Fn> void forEachLetter(const std::vector<std::string>& rowsTopFirst, Fn&& fn) {
    const int rows = static_cast<int>(rowsTopFirst.size());
    for (int i = 0; i < rows; ++i) {
        const std::string& line = rowsTopFirst[static_cast<size_t>(i)];
        for (int col = 0; col < kBoardCols && col < static_cast<int>(line.size()); ++col)
            fn(rows - 1 - i, col, line[static_cast<size_t>(col)]);
    }
}

/// A board from rows of letters, the top row first (row 9 when ten rows are given).
inline rules::Board paint(const std::vector<std::string>& rowsTopFirst) {
    rules::Board board;
    forEachLetter(rowsTopFirst, [&](int row, int col, char letter) {
        const char* at = std::strchr(kLetters, letter);
        if (letter == '.' || at == nullptr) return;
        rules::Square& s = board.slot(row, col);
        s.exists = true;
        s.jewel = static_cast<JEWEL_TYPE>(at - kLetters);
        if (s.jewel == JEWEL_COLORS) s.special = SPECIAL_COLORS;
    });
    return board;
}

/// Ten rows of red, green and blue in diagonal stripes: no run and no move anywhere.
inline std::vector<std::string> noMoveRows() {
    static const char* const kRows[] = {"RGBRGBRG", "BRGBRGBR", "GBRGBRGB"};
    std::vector<std::string> rows;
    for (int i = 0; i < kBoardRows; ++i)
        rows.push_back(kRows[i % 3]);
    return rows;
}

/// The striped board with some squares repainted: (row, col) and a letter.
struct Paint {
    int row;
    int col;
    char letter;
};
inline rules::Board stripes(std::initializer_list<Paint> edits = {}) {
    rules::Board board = paint(noMoveRows());
    for (const Paint& e : edits) {
        rules::Square& s = board.slot(e.row, e.col);
        s.jewel = static_cast<JEWEL_TYPE>(std::strchr(kLetters, e.letter) - kLetters);
        s.special = s.jewel == JEWEL_COLORS ? SPECIAL_COLORS : SPECIAL_NONE;
    }
    return board;
}

/// The events before the first fall or refill: the blows of the swap's own wave.
inline std::vector<Event> firstWave(const std::vector<Event>& events) {
    std::vector<Event> out;
    for (const Event& e : events) {
        if (e.kind == EventKind::Fall || e.kind == EventKind::Spawn) break;
        out.push_back(e);
    }
    return out;
}

/// The points of the Hit events among `events`.
inline int hitPoints(const std::vector<Event>& events) {
    int total = 0;
    for (const Event& e : events)
        if (e.kind == EventKind::Hit) total += e.value;
    return total;
}

/// The distinct squares the Hit events among `events` struck.
inline size_t squaresHit(const std::vector<Event>& events) {
    std::vector<Pos> seen;
    for (const Event& e : events)
        if (e.kind == EventKind::Hit && std::find(seen.begin(), seen.end(), e.pos) == seen.end())
            seen.push_back(e.pos);
    return seen.size();
}

/// The occupants of a row as letters, left to right.
inline std::string rowLetters(const rules::Board& board, int row) {
    std::string out;
    for (int col = 0; col < kBoardCols; ++col) {
        const rules::Square* s = board.at(row, col);
        out += s ? kLetters[s->jewel] : '.';
    }
    return out;
}

inline rules::LevelSettings movesLevel(int moves = 20, int colours = 6) {
    rules::LevelSettings s;
    s.moves = moves;
    s.numOfColors = colours;
    return s;
}

/// A game on `board` in play, the six colours in their natural order, the stream seeded.
inline rules::Game gameOn(const rules::Board& board, const rules::LevelSettings& settings = movesLevel(),
                          long seed = 1) {
    rules::DealtLevel dealt;
    dealt.board = board;
    dealt.colorList = {JEWEL_RED, JEWEL_GREEN, JEWEL_BLUE, JEWEL_YELLOW, JEWEL_VIOLET, JEWEL_AQUA};
    dealt.colorCount = settings.numOfColors >= 1 && settings.numOfColors <= 6 ? settings.numOfColors : 6;
    rules::Game game(settings, dealt, rules::RandomSource(seed));
    game.beginPlay();
    return game;
}

inline size_t count(const std::vector<Event>& events, EventKind kind) {
    return static_cast<size_t>(
        std::count_if(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; }));
}

/// The first event of `kind`, or null.
inline const Event* first(const std::vector<Event>& events, EventKind kind) {
    auto it = std::find_if(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; });
    return it == events.end() ? nullptr : &*it;
}

} // namespace rulestest
