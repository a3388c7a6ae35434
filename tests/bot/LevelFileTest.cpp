// Level files read without the engine: the settings and cells the game reads, in file order,
// and the files the game refuses, refused with their reason.
#include <gtest/gtest.h>

#include "BotFixture.h"
#include "LevelFile.h"

namespace {

using bottest::levelText;

// Checks how level files become rules data: parseLevel takes property list text, readLevelFile
// takes a path, and both give either a level or an error text with the reason. The first test
// reads back settings and cells, the second goes through the refusals one at a time, and the last
// loads the bundled levels from the resources folder.
TEST(LevelFile, ReadsSettingsAndCellsInFileOrder) {
    // The keys run "b" then "a", so a reader that sorted them would fail. The string entry is not
    // a dictionary and must be skipped, leaving two cells. Cell "a" gives its position in other
    // types: the string " +4" reads as 4, and the real 5.9 is cut to 5, not rounded to 6.
    const std::string cells =
        "<key>b</key><dict><key>row</key><integer>2</integer><key>col</key><integer>3</integer>"
        "<key>jewelType</key><integer>9</integer><key>bgType</key><integer>1</integer>"
        "<key>fgType</key><integer>2</integer></dict>"
        "<key>note</key><string>not a cell</string>"
        "<key>a</key><dict><key>row</key><string> +4</string><key>col</key><real>5.9</real></dict>";
    std::string error;
    const auto level = bot::parseLevel(
        levelText("<key>mode</key><integer>1</integer><key>moves</key><integer>25</integer>"
                  "<key>numOfColors</key><integer>5</integer><key>star1</key><integer>100</integer>"
                  "<key>star2</key><integer>200</integer><key>star3</key><integer>300</integer>"
                  "<key>ring</key><integer>1</integer><key>iceBomb</key><integer>2</integer>",
                  cells),
        error);
    ASSERT_TRUE(level) << error;
    const rules::LevelSettings& s = level->settings;
    // The time, crown and cup are not in the text and must read as 0.
    EXPECT_EQ((std::vector<int>{s.mode, s.moves, s.time, s.numOfColors, s.star1, s.star2, s.star3, s.ring,
                                s.crown, s.cup, s.iceBomb}),
              (std::vector<int>{1, 25, 0, 5, 100, 200, 300, 1, 0, 0, 2}));
    ASSERT_EQ(level->cells.size(), 2u);
    EXPECT_EQ(level->cells[0].key, "b");
    EXPECT_EQ((std::vector<int>{level->cells[0].row, level->cells[0].col, level->cells[0].jewelType,
                                level->cells[0].bgType, level->cells[0].fgType}),
              (std::vector<int>{2, 3, 9, 1, 2}));
    EXPECT_EQ(level->cells[1].key, "a");
    EXPECT_EQ(level->cells[1].row, 4);
    EXPECT_EQ(level->cells[1].col, 5);
}

TEST(LevelFile, RefusesWhatTheGameWouldNotOpen) {
    const std::string limits = "<key>star1</key><integer>100</integer><key>moves</key><integer>10</integer>";
    // The board has rows 0 to 9, so row 10 is the first one outside it. The cell itself is well
    // formed, which leaves its position as the only reason to refuse the level.
    const std::string offBoard = "<key>x</key><dict><key>row</key><integer>10</integer><key>col</key>"
                                 "<integer>0</integer></dict>";
    // Each text lacks one thing, so the message can be tied to a single cause. The "no target" and
    // "no limit" cases pass no cells, and levelText then fills the whole board, so they cannot
    // fail for want of squares.
    const struct {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"not XML", "<plist><dict>", "not an XML property list"},
        {"no dictionary", "<plist><array/></plist>", "the property list holds no dictionary"},
        {"no setting", "<plist><dict></dict></plist>", "no \"setting\" dictionary"},
        {"no target", levelText("<key>moves</key><integer>10</integer>"), "no positive \"star1\" target"},
        {"no limit", levelText("<key>star1</key><integer>100</integer>"), "neither a move nor a time limit"},
        {"no square", levelText(limits, offBoard), "no square on the board"},
    };
    // A fresh error string for each case keeps the reason from an earlier one from passing as this
    // one's.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(bot::parseLevel(c.text, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    std::string error;
    // A file that cannot be opened has its own reason, separate from those for bad contents.
    EXPECT_FALSE(bot::readLevelFile("/nonexistent/level_1.plist", error));
    EXPECT_EQ(error, "cannot be read");
}

TEST(LevelFile, ReadsEveryBundledLevel) {
    // Failures do not stop the loop, so one run names all the levels that cannot be read.
    for (int n = 1; n <= 125; ++n) {
        std::string error;
        const auto level =
            bot::readLevelFile(bottest::resourcesDir() + "level_" + std::to_string(n) + ".plist", error);
        EXPECT_TRUE(level) << "level " << n << ": " << error;
    }
}

} // namespace
