// Reading level files: the settings, the occupant codes, holes, the colour order and the
// line-free deal (and its dependence on the file's order), and every kind of bad entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "board/GameScene.h"
#include "board/LevelCheck.h"
#include "common/GameGlobals.h"
#include "common/Progress.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/io/MessageBox.h"
#include "engine/io/Plist.h"
#include "engine/io/Settings.h"
#include "rules/Runs.h"
#include "scenes/SceneFlow.h"
#include "support/GameEnvironment.h"
#include "support/LevelFixture.h"

namespace {

using lumora_test::CellEntry;
using lumora_test::GameEnvironment;
using lumora_test::LevelFixture;
using lumora_test::levelPlist;

using Setting = std::vector<std::pair<std::string, int>>;

const Setting kSixColours = {{"numOfColors", 6}, {"moves", 20}};

// Every square of the board with code 0.
std::vector<CellEntry> fullBoard() {
    // Squares are listed row by row, so the square at a row and column has index row * kBoardCols
    // + col. Tests that cut a range out of this list depend on that order.
    std::vector<CellEntry> cells;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            cells.push_back({row, col, 0, 0, 0});
    return cells;
}

// True when some row or column holds three equal jewels in a row.
bool hasLineOfThree(const LevelFixture& level) {
    // A hole has no cell and matches no type, so it ends a line just as another colour does.
    auto same = [&](int r, int c, JEWEL_TYPE t) {
        return level.cell(r, c) && level.cell(r, c)->square.jewel == t;
    };
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            if (!level.cell(r, c)) continue;
            const JEWEL_TYPE t = level.cell(r, c)->square.jewel;
            // Looking only right and up the rows is enough, because every line is found from its
            // first square. The bound is tested first, so no square past the edge is asked for.
            if (c + 2 < kBoardCols && same(r, c + 1, t) && same(r, c + 2, t)) return true;
            if (r + 2 < kBoardRows && same(r + 1, c, t) && same(r + 2, c, t)) return true;
        }
    return false;
}

bool isDealt(const LevelFixture& level, JEWEL_TYPE type) {
    // The colour list holds all six colours, but a level deals only the first colorCount() of
    // them. The search stops there, and reaching that end means the type is not in play, even when
    // it stands later in the list.
    const auto& list = level.scene().game->colorList();
    return std::find(list.begin(), list.begin() + level.scene().game->colorCount(), type) !=
           list.begin() + level.scene().game->colorCount();
}

std::string readWholeFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, so cutting the text by length cuts the file
    // at the same place.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeWholeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(LevelLoader, ReadsTheSettingsAndTheLimitKind) {
    GameEnvironment env;
    struct Case {
        const char* what;
        Setting setting;
        bool limitedByMoves;
        int moves, time;
    };
    // Only a move count above zero makes a move level. Both numbers are kept as read either way:
    // the first case still shows 90 seconds, and the last still shows -3 moves.
    const Case cases[] = {
        {"moves win over time", {{"moves", 25}, {"time", 90}, {"numOfColors", 5}}, true, 25, 90},
        {"no moves: a time level", {{"moves", 0}, {"time", 90}, {"numOfColors", 5}}, false, 0, 90},
        {"negative moves: a time level", {{"moves", -3}, {"time", 60}, {"numOfColors", 5}}, false, -3, 60},
    };
    for (const Case& c : cases) {
        LevelFixture level(c.setting, {});
        EXPECT_EQ(level.scene().shown.limitedByMoves, c.limitedByMoves) << c.what;
        EXPECT_EQ(level.scene().shown.movesLeft, c.moves) << c.what;
        EXPECT_EQ(level.scene().shown.timeLeft, c.time) << c.what;
    }

    // Each setting gets a different value, so two fields read from each other's key would show up.
    // The entry with code 11 also puts one ice bomb on the board.
    LevelFixture full({{"mode", 2},
                       {"moves", 30},
                       {"numOfColors", 4},
                       {"star1", 100},
                       {"star2", 200},
                       {"star3", 300},
                       {"ring", 1},
                       {"crown", 2},
                       {"cup", 3},
                       {"iceBomb", 4}},
                      {{0, 0, 11}, {0, 1, 0}});
    const GameScene& s = full.scene();
    EXPECT_EQ(s.shown.goalKind, GoalKind::Treasure);
    EXPECT_EQ(s.game->colorCount(), 4);
    EXPECT_EQ(std::vector<int>({s.shown.star1Score, s.shown.star2Score, s.shown.star3Score}),
              std::vector<int>({100, 200, 300}));
    EXPECT_EQ(std::vector<int>({s.shown.ringsRequired, s.shown.crownsRequired, s.shown.cupsRequired}),
              std::vector<int>({1, 2, 3}));
    // The level's total, as the file gives it.
    EXPECT_EQ(s.levelSettings.iceBomb, 4);
    EXPECT_EQ(full.cell(0, 0)->square.special, SPECIAL_ICE_BOMB);
}

TEST(LevelLoader, ValuesWrittenAsTextReadLikeNumbers) {
    GameEnvironment env;
    // Numbers may come as strings or reals: " 4" reads as 4 despite the leading space, and 1500.0
    // as 1500. Text without a number, such as "lots", reads as 0, which here leaves the time at
    // zero while the 25 moves still set the limit.
    const char* text = R"(<plist version="1.0"><dict>
        <key>setting</key><dict><key>moves</key><string>25</string><key>numOfColors</key><string> 4</string>
            <key>star1</key><real>1500.0</real><key>time</key><string>lots</string></dict>
        <key>a</key><dict><key>col</key><string>3</string><key>row</key><string>7</string>
            <key>jewelType</key><string>6</string><key>fgType</key><string>3</string></dict>
        </dict></plist>)";
    LevelFixture level(text);
    EXPECT_EQ(level.scene().shown.movesLeft, 25);
    EXPECT_TRUE(level.scene().shown.limitedByMoves);
    EXPECT_EQ(level.scene().game->colorCount(), 4);
    EXPECT_EQ(level.scene().shown.star1Score, 1500);
    EXPECT_EQ(level.scene().shown.timeLeft, 0);
    ASSERT_NE(level.cell(7, 3), nullptr);
    // Code 6 and cover 3 were written as text too, so cell entries go through the same lenient
    // reading as the settings.
    EXPECT_EQ(level.cell(7, 3)->square.jewel, JEWEL_STONE_LVL1);
    EXPECT_EQ(level.cell(7, 3)->square.fg, FG_LOCK1);
}

TEST(LevelLoader, EachCodePlacesItsOccupant) {
    GameEnvironment env;
    struct Case {
        int code;
        // The type is an int and not a JEWEL_TYPE so that -1 can stand for a colour that depends
        // on the shuffle.
        int expectedType; // -1: a dealt colour
        JEWEL_SPECIAL_TYPE special;
    };
    const Case cases[] = {
        {0, -1, SPECIAL_NONE},
        {1, -1, SPECIAL_BOMB},
        {2, -1, SPECIAL_THUNDER_HORIZONTAL},
        {3, -1, SPECIAL_THUNDER_VERTICAL},
        {4, JEWEL_COLORS, SPECIAL_COLORS},
        {5, JEWEL_STONE_LVL2, SPECIAL_NONE},
        {6, JEWEL_STONE_LVL1, SPECIAL_NONE},
        {7, JEWEL_GLUE, SPECIAL_NONE},
        {8, JEWEL_RING, SPECIAL_NONE},
        {9, JEWEL_CROWN, SPECIAL_NONE},
        {10, JEWEL_CUP, SPECIAL_NONE},
        {11, -1, SPECIAL_ICE_BOMB},
    };
    std::vector<CellEntry> cells;
    // The integer division comes first, so code 7 goes to row 7 / 4 * 2 = 2, column 7 % 4 * 2 = 6.
    // The factor 2 leaves a hole between neighbours, so no line can form and influence the deal.
    // The remainders run through backgrounds 0 to 2 and covers 0 to 4; code 7 gets background 1
    // and cover 2.
    for (const Case& c : cases)
        cells.push_back({c.code / 4 * 2, c.code % 4 * 2, c.code, c.code % 3, c.code % 5});
    LevelFixture level({{"numOfColors", 3}}, cells);
    for (const Case& c : cases) {
        const Cell* cell = level.cell(c.code / 4 * 2, c.code % 4 * 2);
        ASSERT_NE(cell, nullptr) << "code " << c.code;
        // A dealt colour cannot be named beforehand, so the check is only that it belongs to the
        // colours in play. Bombs and thunders carry such a colour as well; the other codes have a
        // fixed type.
        if (c.expectedType < 0) {
            EXPECT_TRUE(isDealt(level, cell->square.jewel)) << "code " << c.code;
        } else {
            EXPECT_EQ(cell->square.jewel, c.expectedType) << "code " << c.code;
        }
        EXPECT_EQ(cell->square.special, c.special) << "code " << c.code;
        EXPECT_EQ(cell->square.bg, c.code % 3) << "code " << c.code;
        EXPECT_EQ(cell->square.fg, c.code % 5) << "code " << c.code;
        EXPECT_EQ(cell->row, c.code / 4 * 2);
        EXPECT_EQ(cell->col, c.code % 4 * 2);
    }
}

TEST(LevelLoader, UnlistedSquaresAreHoles) {
    GameEnvironment env;
    std::vector<CellEntry> cells = fullBoard();
    // With eight columns, index 20 is row 2, column 4, and the last one erased, 39, is row 4,
    // column 7. The range is half open, so 20 squares go missing and row 5 stays whole.
    cells.erase(cells.begin() + 20, cells.begin() + 40); // rows 2 to 4, part of 5
    LevelFixture level(kSixColours, cells);
    int holes = 0;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            holes += level.cell(r, c) == nullptr;
    EXPECT_EQ(holes, 20);
    // Row 2, column 4 is the first square erased; row 5, column 4 has index 44 and lies beyond the
    // range.
    EXPECT_EQ(level.cell(2, 4), nullptr);
    EXPECT_NE(level.cell(5, 4), nullptr);
}

TEST(LevelLoader, ColourOrderIsRandomAndOnlyTheFirstColoursAreDealt) {
    GameEnvironment env;
    // The set keeps each distinct order once, so more than one member at the end proves that the
    // seed changes the shuffle.
    std::set<std::array<JEWEL_TYPE, 6>> orders;
    for (long seed = 1; seed <= 8; ++seed) {
        LevelFixture level({{"numOfColors", 3}}, fullBoard(), seed);
        // A copy is sorted, because the order itself is what goes into the set below. Sorting
        // removes the shuffle and shows that each of the six colours is there exactly once.
        std::array<JEWEL_TYPE, 6> sorted = level.scene().game->colorList();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::array<JEWEL_TYPE, 6>{JEWEL_RED, JEWEL_GREEN, JEWEL_BLUE, JEWEL_YELLOW,
                                                     JEWEL_VIOLET, JEWEL_AQUA}));
        orders.insert(level.scene().game->colorList());
        // Three colours over a full board: a square holding one of the other three would mean that
        // the deal reads past colorCount().
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                EXPECT_TRUE(isDealt(level, level.cell(r, c)->square.jewel));
        EXPECT_FALSE(hasLineOfThree(level)) << "seed " << seed;
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST(LevelLoader, DealsInFileOrderAgainstTheCellsAlreadyRead) {
    GameEnvironment env;
    // Two colours, so equal neighbours are common. Read left to right, the third square is the
    // one that must give way; read with the third square first, the same draws land one square
    // further on, and the square read last gives way instead.
    bool sawEqualPair = false;
    for (long seed = 1; seed <= 64; ++seed) {
        // The count of 2 is raised to kMinLevelColors here as well. Three squares are still few
        // enough for the first two to match in some of the 64 seeds.
        LevelFixture inOrder({{"numOfColors", 2}}, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, seed);
        // The same seed gives the same draws, so what matters is when a square is read, not where
        // it lies. The first draw lands on column 2, the second on column 0 and the third on
        // column 1. That last square then has the other two on either side, so the same colour is
        // refused as in the left-to-right reading.
        LevelFixture thirdFirst({{"numOfColors", 2}}, {{0, 2, 0}, {0, 0, 0}, {0, 1, 0}}, seed);
        const JEWEL_TYPE a = inOrder.cell(0, 0)->square.jewel;
        const JEWEL_TYPE b = inOrder.cell(0, 1)->square.jewel;
        const JEWEL_TYPE c = inOrder.cell(0, 2)->square.jewel;
        // Only when the first two match is the third forced to differ. With unequal neighbours any
        // colour may follow, so nothing is asserted about it.
        if (a == b) {
            sawEqualPair = true;
            EXPECT_NE(c, a) << "seed " << seed;
        }
        EXPECT_EQ(thirdFirst.cell(0, 2)->square.jewel, a) << "seed " << seed;
        EXPECT_EQ(thirdFirst.cell(0, 0)->square.jewel, b) << "seed " << seed;
        EXPECT_EQ(thirdFirst.cell(0, 1)->square.jewel, c) << "seed " << seed;
    }
    // Without one equal pair the check inside the loop would never have run, and the test would
    // pass without proving its point.
    EXPECT_TRUE(sawEqualPair);
}

TEST(LevelLoader, LineTestCountsBothSidesAndStopsAtHolesAndOtherTypes) {
    GameEnvironment env;
    // The last string is row 0 and the first is row 2, here and in the painting below. Row 0
    // therefore reads RR.R.RBR, with holes at columns 2 and 4.
    LevelFixture level(kSixColours, lumora_test::cellsFromPicture({
                                        "0.000...",
                                        "0.0.....",
                                        "00.0.000",
                                    }));
    // Painting replaces the dealt jewels, so the expected lines do not depend on a seed.
    level.paint({
        "R.RRG...",
        "R.R.....",
        "RR.R.RBR",
    });
    GameScene& s = level.scene();
    struct Case {
        const char* what;
        JEWEL_TYPE type;
        int row, col;
        bool valid;
    };
    // The type is tried on the square without being placed. The square may be a hole, as at row 0,
    // column 2, or hold something else, as the B at row 0, column 6; its own content does not
    // count. Red at row 2, column 1 has one red to the left and two to the right: 1 + 1 + 2 = 4,
    // so it is refused. Red at row 1, column 2 has one red above and a hole below, which makes 2
    // and is allowed.
    const Case cases[] = {
        {"would end a row of three", JEWEL_RED, 0, 2, false},
        {"would sit in the middle of a row", JEWEL_RED, 0, 6, false},
        {"would join runs on both sides", JEWEL_RED, 2, 1, false},
        {"holes on both sides end the count", JEWEL_RED, 0, 3, true},
        {"another colour ends the count", JEWEL_RED, 2, 5, true},
        {"would end a column of three", JEWEL_RED, 2, 0, false},
        {"would sit in the middle of a column", JEWEL_RED, 1, 0, false},
        {"a column of two is allowed", JEWEL_RED, 1, 2, true},
        {"a different colour is always allowed here", JEWEL_GREEN, 1, 0, true},
    };
    // The length includes the tried square itself, so 2 is the longest line that may be dealt and
    // 3 would already be a match.
    for (const Case& c : cases)
        EXPECT_EQ(rules::longestLineThrough(s.game->board(), c.type, c.row, c.col) <= 2, c.valid) << c.what;
}

TEST(LevelLoader, ASquareWithNoAllowedColourStillGetsOneAtOnce) {
    GameEnvironment env;
    eng::LogCapture log;
    // One colour asked for: raised to three, a full board deals with no line and no fallback.
    LevelFixture level({{"numOfColors", 1}}, fullBoard());
    EXPECT_FALSE(hasLineOfThree(level));
    EXPECT_FALSE(log.contains("no colour fits"));

    // Three colours: a square between pairs on every side may fit none of them; then the colour
    // of the shortest line is dealt, the earliest in the colour order on a tie.
    int crowdedSeen = 0;
    for (long seed = 1; seed <= 3000; ++seed) {
        // The eight squares form a cross around row 2, column 2, with two on each arm. The middle
        // is listed last, so every neighbour is already dealt when its colour is chosen.
        LevelFixture crowded({{"numOfColors", 3}},
                             {{0, 2, 0},
                              {1, 2, 0},
                              {3, 2, 0},
                              {4, 2, 0},
                              {2, 0, 0},
                              {2, 1, 0},
                              {2, 3, 0},
                              {2, 4, 0},
                              {2, 2, 0}},
                             seed);
        // The longest line a colour at (2, 2) would complete, without the square's own jewel.
        auto line = [&](JEWEL_TYPE t) {
            auto same = [&](int r, int c) {
                return crowded.cell(r, c) && crowded.cell(r, c)->square.jewel == t;
            };
            // Both counts start at 1 for the square itself. Two matching jewels at columns 0 and 1
            // give 3 across, and another matching pair at columns 3 and 4 gives 5. Each walk stops
            // at the first hole, other colour or edge.
            int across = 1, down = 1;
            for (int c = 1; c >= 0 && same(2, c); --c)
                ++across;
            for (int c = 3; c < kBoardCols && same(2, c); ++c)
                ++across;
            for (int r = 1; r >= 0 && same(r, 2); --r)
                ++down;
            for (int r = 3; r < kBoardRows && same(r, 2); ++r)
                ++down;
            return std::max(across, down);
        };
        const auto& order = crowded.scene().game->colorList();
        // The expected colour is worked out here independently of the loader. If the first colour
        // would make 5 across while the second and third would each make 3, the second is
        // expected.
        JEWEL_TYPE best = order[0];
        bool surrounded = true;
        for (int i = 0; i < 3; ++i) {
            // The square counts as surrounded only when all three colours in play would complete a
            // line of three or more.
            surrounded = surrounded && line(order[i]) >= 3;
            // The strict comparison leaves a tie with the colour that comes earlier in the order.
            if (line(order[i]) < line(best)) best = order[i];
        }
        // Where some colour still fits, the choice among the fitting ones belongs to the draw, so
        // there is nothing fixed to compare.
        if (!surrounded) continue;
        ++crowdedSeen;
        EXPECT_EQ(crowded.cell(2, 2)->square.jewel, best) << "seed " << seed;
        EXPECT_TRUE(log.contains("no colour fits at row 2, col 2"));
    }
    // The crowded case depends on the seed; this makes sure that the 3000 boards contained at
    // least one.
    EXPECT_GT(crowdedSeen, 0);
}

TEST(LevelLoader, BadEntriesAreLoggedAndNeverTrusted) {
    GameEnvironment env;
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    // Each text holds a single entry named "bad", and the fields it leaves out fall back to 0. A
    // bad code, background or cover therefore concerns the square at row 0, column 0.
    auto oneCell = [](const char* cell) {
        return std::string("<plist><dict><key>setting</key><dict><key>numOfColors</key><integer>3</integer>"
                           "</dict><key>bad</key>") +
               cell + "</dict></plist>";
    };
    const Case cases[] = {
        {"code too high", oneCell("<dict><key>jewelType</key><integer>12</integer></dict>"), "jewelType 12"},
        {"negative code", oneCell("<dict><key>jewelType</key><integer>-1</integer></dict>"), "jewelType -1"},
        {"column outside", oneCell("<dict><key>col</key><integer>8</integer></dict>"), "outside the board"},
        {"row outside", oneCell("<dict><key>row</key><integer>-1</integer></dict>"), "outside the board"},
        {"background outside", oneCell("<dict><key>bgType</key><integer>3</integer></dict>"), "bgType 3"},
        {"cover outside", oneCell("<dict><key>fgType</key><integer>9</integer></dict>"), "fgType 9"},
        {"not a dictionary", oneCell("<string>x</string>"), "not a cell"},
    };
    for (const Case& c : cases) {
        eng::LogCapture log;
        // The file name is handed over so that the log can be checked for it: a message has to
        // lead back to both the file and the entry.
        LevelFixture level(c.text, 1, "level_7.plist");
        EXPECT_TRUE(log.contains("level_7.plist")) << c.what;
        EXPECT_TRUE(log.contains("\"bad\"")) << c.what << ": the entry is named";
        EXPECT_TRUE(log.contains(c.logged)) << c.what;
        const Cell* cell = level.cell(0, 0);
        // Whether a rejected entry leaves a hole or a repaired square is left open. If there is a
        // cell, its layers must be within range and its jewel must be a colour in play.
        if (cell) {
            EXPECT_LE(cell->square.bg, BG_STONE2) << c.what;
            EXPECT_LE(cell->square.fg, FG_LOCK2) << c.what;
            EXPECT_TRUE(isDealt(level, cell->square.jewel)) << c.what;
        }
    }
}

TEST(LevelLoader, RepeatedSquaresKeepTheFirstEntry) {
    GameEnvironment env;
    eng::LogCapture log;
    // Code 7 is the glue and code 8 a ring, so the surviving jewel tells which entry won. The
    // second is dropped and reported, and does not replace the first.
    LevelFixture level({{"numOfColors", 3}}, {{4, 4, 7}, {4, 4, 8}});
    EXPECT_EQ(level.cell(4, 4)->square.jewel, JEWEL_GLUE);
    EXPECT_TRUE(log.contains("repeats the square at row 4, col 4"));
}

TEST(LevelLoader, ColourCountsOutsideOneToSixDealAllSix) {
    GameEnvironment env;
    // The third value makes the whole setting a string. It ends the same way as a count of 0 or 9:
    // all six colours, with a log line about numOfColors.
    for (const char* setting :
         {"<dict><key>numOfColors</key><integer>0</integer></dict>",
          "<dict><key>numOfColors</key><integer>9</integer></dict>", "<string>x</string>"}) {
        eng::LogCapture log;
        LevelFixture level("<plist><dict><key>setting</key>" + std::string(setting) +
                           "<key>c</key><dict/></dict></plist>");
        EXPECT_EQ(level.scene().game->colorCount(), 6) << setting;
        EXPECT_TRUE(log.contains("numOfColors")) << setting;
        // The empty entry has no row, column or code, and so becomes a dealt colour at row 0,
        // column 0. The level is still filled despite its bad setting.
        ASSERT_NE(level.cell(0, 0), nullptr);
        EXPECT_TRUE(isColorJewel(level.cell(0, 0)->square.jewel));
    }
}

TEST(LevelLoader, MissingOrUnreadableFilesAreRefused) {
    GameEnvironment env;
    // selectedLevel counts from 0 and file names from 1, so 9998 asks for level_9999.plist, which
    // does not exist.
    selectedLevel = 9998;
    EXPECT_EQ(GameScene::levelFileName(selectedLevel), "level_9999.plist");
    eng::Ptr<GameScene> scene = eng::make<GameScene>();
    eng::LogCapture log;
    // The scene is made directly and not through the fixture, because the return value of the
    // parse is under test. After a refusal the limit and the cells must still be in their empty
    // state, since nothing was read.
    EXPECT_FALSE(scene->parseLevelData());
    EXPECT_TRUE(log.contains("level_9999.plist cannot be played"));
    EXPECT_FALSE(scene->shown.limitedByMoves);
    EXPECT_EQ(scene->shown.movesLeft, 0);
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            EXPECT_EQ(scene->cells[r][c], nullptr);

    // This text parses well but has an array at the top instead of a dictionary, and it too must
    // leave the board empty.
    LevelFixture notADictionary("<plist><array><integer>1</integer></array></plist>");
    EXPECT_EQ(notADictionary.cell(0, 0), nullptr);
}

TEST(LevelLoader, OnlyALevelWithATargetALimitAndSquaresCanBePlayed) {
    // A real level cut in half gives a file that starts correctly and breaks off in the middle,
    // which a made-up text might not do.
    const std::string shipped = readWholeFile(std::string(LUMORA_SOURCE_DIR) + "/resources/level_1.plist");
    const std::string good = levelPlist({{"star1", 500}, {"moves", 20}}, {{0, 0, 0, 0, 0}});
    struct Case {
        const char* what;
        std::string text;
        const char* problem; // part of the reason, empty when playable
    };
    // Each broken level lacks one thing and is otherwise good, so the reason must name that thing.
    // The time level uses row 9, column 7, the last square of the board, to show that the far
    // corner still counts. In the last case both entries lie outside, so a level with entries can
    // still have no square.
    const Case cases[] = {
        {"a well-formed level", good, ""},
        {"a time level", levelPlist({{"star1", 500}, {"time", 60}}, {{9, 7, 0, 0, 0}}), ""},
        {"truncated", shipped.substr(0, shipped.size() / 2), "missing, truncated"},
        {"garbage", "\x89PNG\r\n\x1a\n\x00\x00 not a level at all", "missing, truncated"},
        {"empty file", "", "missing, truncated"},
        {"an array", "<plist><array/></plist>", "not a dictionary"},
        {"no setting", "<plist><dict><key>c</key><dict/></dict></plist>", "no \"setting\""},
        {"no target", levelPlist({{"moves", 20}}, {{0, 0, 0, 0, 0}}), "star1"},
        {"a target of 0", levelPlist({{"star1", 0}, {"moves", 20}}, {{0, 0, 0, 0, 0}}), "star1"},
        {"no limit", levelPlist({{"star1", 500}, {"moves", 0}, {"time", -5}}, {{0, 0, 0, 0, 0}}), "limit"},
        {"no squares", levelPlist({{"star1", 500}, {"moves", 20}}, {}), "no square"},
        {"squares off the board",
         levelPlist({{"star1", 500}, {"moves", 20}}, {{50, 0, 0, 0, 0}, {0, -1, 0, 0, 0}}), "no square"},
    };
    eng::LogCapture quiet;
    for (const Case& c : cases) {
        const std::string problem = levelFileProblem(eng::parsePlist(c.text, c.what), kBoardRows, kBoardCols);
        // A playable level must give an entirely empty reason. For the others a fragment is
        // enough, so the wording around it may change.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << c.what;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        }
    }
}

TEST(LevelLoader, ADamagedLevelDoesNotOpenTellsThePlayerAndChangesNoProgress) {
    GameEnvironment env;
    eng::LogCapture quiet;
    eng::MessageBoxRecorder boxes;
    const std::string shipped = readWholeFile(std::string(LUMORA_SOURCE_DIR) + "/resources/level_2.plist");
    // Cutting the last 40 characters removes the closing tags, so the copy no longer parses. The
    // scratch folder is then added to the search path, so that this copy is found instead of the
    // shipped file.
    writeWholeFile(env.scratch().file("level_2.plist"), shipped.substr(0, shipped.size() - 40));
    eng::FileUtils::instance().addSearchPath(env.scratch().path(), true);
    const std::string store = eng::Settings::instance().file();
    // Without a settings file at the start, any progress found at the end must have been written
    // by this test.
    ASSERT_FALSE(std::filesystem::exists(store));

    // Index 1 means level_2.plist, the damaged one. The refusal has to come before any scene is
    // started, and it shows the first of the two message boxes.
    selectedLevel = 1;
    EXPECT_FALSE(goToGameScene());
    EXPECT_EQ(eng::Director::instance().runningScene(), nullptr) << "nothing opened";
    ASSERT_EQ(boxes.messages().size(), 1u);

    // Next on level 1's end popup, with level 2 damaged: the map takes over, level 1 stays chosen.
    selectedLevel = 0;
    ASSERT_TRUE(goToGameScene());
    // The scene change takes effect on the next tick, so a tick must pass before the running scene
    // is asked for.
    eng::Director::instance().tick(0);
    ASSERT_EQ(runningSceneName(), "GameScene");
    goToNextLevel();
    eng::Director::instance().tick(0);
    EXPECT_EQ(runningSceneName(), "MapScene");
    // Going on first selects level 2; when that cannot open, the choice has to return to the level
    // just played.
    EXPECT_EQ(selectedLevel, 0);
    EXPECT_EQ(boxes.messages().size(), 2u);
    // The default of -1 comes back only when the key has no stored value, so neither unlocking nor
    // a high score was written for level 2.
    EXPECT_EQ(eng::Settings::instance().getInt("LUMORA_UNLOCKED_LEVEL_KEY", -1), -1);
    EXPECT_EQ(eng::Settings::instance().getInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_2", -1), -1);
}

TEST(LevelLoader, ColourCountsThatCannotSettleAreRaisedToThree) {
    GameEnvironment env;
    for (const int colours : {1, 2}) {
        eng::LogCapture log;
        // One and two are raised to the minimum, unlike 0 or 9, which lead to all six. The log
        // names the count as the file gave it, not the raised one.
        LevelFixture level({{"numOfColors", colours}, {"moves", 20}}, {{0, 0, 0, 0, 0}});
        EXPECT_EQ(level.scene().game->colorCount(), kMinLevelColors) << colours;
        EXPECT_TRUE(log.contains("numOfColors " + std::to_string(colours))) << colours;
    }
}

TEST(LevelLoader, EveryShippedLevelLoadsWithoutComplaint) {
    GameEnvironment env;
    const int levels = numberOfLevels();
    ASSERT_GT(levels, 0);
    for (int level = 0; level < levels; ++level) {
        eng::LogCapture log;
        selectedLevel = level;
        eng::Ptr<GameScene> scene = eng::make<GameScene>();
        scene->parseLevelData();
        const std::string file = GameScene::levelFileName(level);
        // Other parts may log during the load; a line counts as a complaint only when it names
        // this level's file.
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find(file), std::string::npos) << line;
        int cells = 0;
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                cells += scene->cells[r][c] != nullptr;
        EXPECT_GT(cells, 0) << file;
        // Moves win when both are given, so a level without them needs a time above zero or it
        // could not end.
        EXPECT_TRUE(scene->shown.limitedByMoves || scene->shown.timeLeft > 0) << file << " has no limit";
    }
}
