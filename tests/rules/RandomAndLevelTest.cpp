// The random source against the C library's generator, and a level's data dealt into a board:
// no line of three, the occupant codes, the stones and ice bombs it counts, and every bad entry
// reported with its safe default.
#include <cstdlib>

#include "RulesFixture.h"
#include "rules/Game.h"

namespace {

using namespace rulestest;

// Both generators must agree draw for draw, first seeded from a long and then from three raw
// 16-bit words. The negative seed matters because srand48 keeps only the low 32 bits of its
// argument.
TEST(RandomSourceTest, DealsTheCLibraryStreamForTheSameSeed) {
    for (long seed : {0L, 1L, 11L, 123456789L, -5L}) {
        srand48(seed);
        rules::RandomSource source(seed);
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(source.next(), lrand48()) << "seed " << seed << ", draw " << i;
    }
    unsigned short words[3] = {0x1234, 0xabcd, 0x0042};
    // The C library's seed48 takes a non-const array, so it gets a copy and both generators start
    // from the same words. Its state is global to the process; this call replaces what the last
    // srand48 round left behind.
    unsigned short copy[3] = {words[0], words[1], words[2]};
    seed48(copy);
    rules::RandomSource source;
    source.seed48(words);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(source.next(), lrand48());
}

TEST(RandomSourceTest, TwoSourcesAreIndependentStreams) {
    rules::RandomSource a(7);
    rules::RandomSource b(7);
    const long first = a.next();
    EXPECT_EQ(b.next(), first);
    // This second draw moves only a. Were the state shared, b's next draw would be the third of
    // the stream, not the second.
    a.next();
    rules::RandomSource c(7);
    c.next();
    EXPECT_EQ(b.next(), c.next()); // drawing from a moved neither b nor c
    // An empty range has no valid draw, so the result is pinned to 0.
    EXPECT_EQ(rules::RandomSource(3).below(0), 0);
}

// One entry for each of the 80 squares, named c0 to c79 (row 9, col 7 gives 9 * 8 + 7 = 79), with
// occupant code, background and cover all 0.
rules::LevelData fullLevel(int colours) {
    rules::LevelData level;
    level.settings.moves = 20;
    level.settings.numOfColors = colours;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            level.cells.push_back({"c" + std::to_string(row * 8 + col), row, col, 0, 0, 0});
    return level;
}

TEST(LevelDealTest, DealtBoardsHaveNoLineOfThreeAndOnlyTheLevelsColours) {
    for (int colours : {3, 4, 6}) {
        for (long seed : {1L, 2L, 99L}) {
            std::vector<std::string> problems;
            rules::RandomSource random(seed);
            const rules::DealtLevel dealt = rules::dealLevel(fullLevel(colours), random, problems);
            // The streamed message is evaluated only when the expectation fails, so front() is
            // never called on an empty list.
            EXPECT_TRUE(problems.empty()) << problems.front();
            for (int row = 0; row < kBoardRows; ++row) {
                for (int col = 0; col < kBoardCols; ++col) {
                    const rules::Square* s = dealt.board.at(row, col);
                    ASSERT_NE(s, nullptr);
                    // Only the first `colours` entries of colorList are in play. With 3 colours, a
                    // jewel matching entry 3 or later makes find return `used` and fails.
                    const auto used = dealt.colorList.begin() + colours;
                    EXPECT_NE(std::find(dealt.colorList.begin(), used, s->jewel), used);
                    // Testing every square is enough: a line of three would show a length of 3
                    // from each of its squares.
                    EXPECT_LE(rules::longestLineThrough(dealt.board, s->jewel, row, col), 2);
                }
            }
        }
    }
}

TEST(LevelDealTest, OccupantCodesPlaceTheirPieces) {
    rules::LevelData level;
    level.settings.numOfColors = 6;
    // JEWEL_EMPTY in this table stands for any dealt colour, not an empty square: codes 1 and 11
    // add a special to an ordinary jewel.
    const struct {
        int code;
        JEWEL_TYPE jewel;
        JEWEL_SPECIAL_TYPE special;
    } cases[] = {
        {1, JEWEL_EMPTY, SPECIAL_BOMB},      {4, JEWEL_COLORS, SPECIAL_COLORS},
        {5, JEWEL_STONE_LVL2, SPECIAL_NONE}, {6, JEWEL_STONE_LVL1, SPECIAL_NONE},
        {7, JEWEL_GLUE, SPECIAL_NONE},       {9, JEWEL_CROWN, SPECIAL_NONE},
        {11, JEWEL_EMPTY, SPECIAL_ICE_BOMB},
    };
    // The case index doubles as the column in row 0, so the table can hold at most eight cases.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        level.cells.push_back({"k" + std::to_string(i), 0, i, cases[i].code, 0, 0});
    const rules::Game game(level, rules::RandomSource(5));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const rules::Square& s = *game.board().at(0, i);
        if (cases[i].jewel == JEWEL_EMPTY)
            EXPECT_TRUE(isColorJewel(s.jewel)) << "code " << cases[i].code; // a dealt colour
        else
            EXPECT_EQ(s.jewel, cases[i].jewel) << "code " << cases[i].code;
        EXPECT_EQ(s.special, cases[i].special) << "code " << cases[i].code;
    }
    // Column 6 holds the code 11 case. A dealt bomb starts at 5, whereas one placed by a refill
    // starts at 6 because the end of that same turn already counts it down.
    EXPECT_EQ(game.board().at(0, 6)->iceBombCounter, 5);
}

TEST(LevelDealTest, TheDealCountsStonesAndTheIceBombsAlreadyPlaced) {
    rules::LevelData level;
    level.settings.numOfColors = 4;
    level.settings.mode = 1;
    level.settings.iceBomb = 3;
    level.cells = {{"a", 0, 0, 0, 1, 0}, {"b", 0, 1, 11, 0, 0}, {"c", 0, 2, 0, 2, 0}, {"d", 1, 1, 0, 1, 0}};
    const rules::Game game(level, rules::RandomSource(5));
    // Backgrounds 1, 2 and 1 give 3: each square with a stone counts once, whatever its level;
    // adding the levels would give 4.
    EXPECT_EQ(game.status().stonesTotal, 3);
    EXPECT_EQ(game.iceBombsLeft_, 2) << "the placed bomb is one of the level's three";
}

TEST(LevelDealTest, BadEntriesAreReportedAndGetSafeValues) {
    rules::LevelData level;
    level.settings.numOfColors = 9;
    level.settings.mode = 7;
    level.cells = {
        {"far", 10, 0, 0, 0, 0},  {"first", 0, 0, 7, 0, 0}, {"again", 0, 0, 5, 0, 0},
        {"code", 0, 1, 12, 0, 0}, {"bg", 0, 2, 7, 3, 0},    {"fg", 0, 3, 7, 0, -1},
    };
    std::vector<std::string> problems;
    rules::RandomSource random(1);
    const rules::DealtLevel dealt = rules::dealLevel(level, random, problems);
    // The comparison is exact, order included: problems with the settings come first, then those
    // of the entries in the order they are listed.
    const std::vector<std::string> expected = {
        "numOfColors 9 is outside 1 to 6; the level deals all six colours",
        "mode 7 is not 0, 1 or 2; the level asks for every background stone",
        "entry \"far\" lies outside the board (row 10, col 0); skipped",
        "entry \"again\" repeats the square at row 0, col 0; the first one is kept",
        "entry \"code\" has jewelType 12, outside 0 to 11; a plain jewel is dealt",
        "entry \"bg\" has bgType 3, outside 0 to 2; a plain square is used",
        "entry \"fg\" has fgType -1, outside 0 to 4; no cover is used",
    };
    EXPECT_EQ(problems, expected);
    EXPECT_EQ(dealt.colorCount, 6);
    // The level keeps its mode of 7; the fallback to stones comes from goalKindOfMode, not from a
    // corrected setting.
    EXPECT_EQ(goalKindOfMode(level.settings.mode), GoalKind::Stones);
    EXPECT_EQ(dealt.board.at(0, 0)->jewel, JEWEL_GLUE);
    EXPECT_TRUE(isColorJewel(dealt.board.at(0, 1)->jewel));
    EXPECT_EQ(dealt.board.at(0, 2)->bg, BG_NONE);
    EXPECT_EQ(dealt.board.at(0, 3)->fg, FG_NONE);
    // No entry names this square, so it is a hole and at() returns null.
    EXPECT_EQ(dealt.board.at(1, 0), nullptr);
}

TEST(LevelDealTest, OneOrTwoColoursAreRaisedToThree) {
    for (int colours : {1, 2}) {
        rules::LevelData level = fullLevel(colours);
        std::vector<std::string> problems;
        rules::RandomSource random(4);
        EXPECT_EQ(rules::dealLevel(level, random, problems).colorCount, rules::kMinLevelColors);
        // The assertion stops the test before problems[0] could index an empty list.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], "numOfColors " + std::to_string(colours) +
                                   " never lets the board settle; the level deals 3 colours");
    }
}

} // namespace
