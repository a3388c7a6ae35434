// The script parser (what it accepts and how it reports a bad line) and the player's timing of
// touches, waits and one-shot commands over frames.
#include "desktop/Script.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using desktop::parseScript;
using desktop::ScriptCommand;
using Kind = ScriptCommand::Kind;

TEST(ScriptParser, ReadsEveryCommandSkippingCommentsAndBlankLines) {
    const auto result = parseScript("# set-up\r\n\n  tap 320 500.5  # the play button\n"
                                    "drag 10 20 30 40\ndrag 1 2 3 4 0.5\nkey back\nwait 1.25\n"
                                    "shot out/my shot.png\nstate s.json\n\v\n\f \t\n\fquit\v\n",
                                    "s.txt");
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.commands.size(), 8u);
    const auto& c = result.commands;
    EXPECT_EQ(c[0].kind, Kind::Tap);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_FLOAT_EQ(c[0].y1, 500.5f);
    EXPECT_EQ(c[1].kind, Kind::Drag);
    EXPECT_DOUBLE_EQ(c[1].seconds, 0.2);
    EXPECT_FLOAT_EQ(c[1].y2, 40);
    EXPECT_DOUBLE_EQ(c[2].seconds, 0.5);
    EXPECT_EQ(c[3].kind, Kind::KeyBack);
    EXPECT_DOUBLE_EQ(c[4].seconds, 1.25);
    EXPECT_EQ(c[5].path, "out/my shot.png");
    EXPECT_EQ(c[6].kind, Kind::State);
    EXPECT_EQ(c[7].kind, Kind::Quit);
}

TEST(ScriptParser, ReportsTheFirstBadLineByNumber) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"tap 1", "tap needs X Y"},
        {"tap 1 2 3", "tap needs X Y"},
        {"tap 1 two", "tap needs X Y"},
        {"tap nan 1", "tap needs X Y"},
        {"tap 1e999 1", "tap needs X Y"},
        {"drag 0 0 1", "drag needs X1 Y1 X2 Y2 [SECONDS]"},
        {"drag 0 0 1 1 -1", "drag seconds must be between 0 and 3600"},
        {"key home", "key needs \"back\""},
        {"key", "key needs \"back\""},
        {"wait", "wait needs SECONDS"},
        {"wait -1", "wait seconds must be between 0 and 86400"},
        {"shot out.jpg", "shot needs a PATH ending in .png"},
        {"shot", "shot needs a PATH ending in .png"},
        {"state", "state needs a PATH"},
        {"quit now", "quit takes no arguments"},
        {"TAP 1 2", "unknown command \"TAP\""},
        {"tap\v1\f2\v3", "tap needs X Y"},
    };
    for (const Case& c : cases) {
        const auto result = parseScript(std::string("# header\nwait 0\n\n") + c.line + "\nquit\n", "run.txt");
        EXPECT_EQ(result.error, std::string("run.txt line 4: ") + c.message) << c.line;
        EXPECT_EQ(result.errorLine, 4) << c.line;
        EXPECT_TRUE(result.commands.empty()) << "nothing may run from a script with a bad line";
    }
}

// Records what the player did, frame by frame.
class Recorder : public desktop::ScriptTarget {
  public:
    int frame = 0;
    bool shotOk = true;
    std::ostringstream log;
    void touch(TouchPhase phase, float x, float y) override {
        const char* name = phase == TouchPhase::Began ? "down" : phase == TouchPhase::Moved ? "move" : "up";
        log << frame << ":" << name << "(" << x << "," << y << ") ";
    }
    void backKey() override { log << frame << ":back "; }
    bool screenshot(const std::string& path) override {
        log << frame << ":shot(" << path << ") ";
        return shotOk;
    }
    bool writeState(const std::string& path) override {
        log << frame << ":state(" << path << ") ";
        return true;
    }
};

// Plays a script at a fixed step; returns the number of frames ticked.
int play(desktop::ScriptPlayer& player, Recorder& recorder, double step) {
    double clock = 0;
    while (player.beforeFrame(clock, step)) {
        ++recorder.frame;
        clock += step;
        if (recorder.frame > 10000) break;
    }
    return recorder.frame;
}

TEST(ScriptPlayer, SpreadsTouchesOverFramesAndWaitsOnTheClock) {
    const auto parsed = parseScript("tap 1 2\nwait 0.3\ndrag 0 0 10 0 0.2\nkey back\nshot a.png\n"
                                    "state s.json\nquit\ntap 5 5\n",
                                    "s");
    ASSERT_EQ(parsed.error, "");
    Recorder recorder;
    desktop::ScriptPlayer player(parsed.commands, recorder);
    const int frames = play(player, recorder, 0.1);
    // The tap's down and up are one frame apart; the wait started at 0.2 s ends at 0.5 s (frame
    // 5, whatever the rounding of the summed steps); the drag's 0.2 s are two moves at 0.1 s.
    EXPECT_EQ(recorder.log.str(), "0:down(1,2) 1:up(1,2) 5:down(0,0) 6:move(5,0) 7:move(10,0) 8:up(10,0) "
                                  "9:back 10:shot(a.png) 10:state(s.json) ");
    EXPECT_EQ(frames, 10);
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(player.failures(), 0);
}

TEST(ScriptPlayer, EndsAtTheLastLineAndCountsFailedOutputs) {
    const auto parsed = parseScript("drag 0 0 4 4 0\nshot x.png\nwait 0\n", "s");
    Recorder recorder;
    recorder.shotOk = false;
    desktop::ScriptPlayer player(parsed.commands, recorder);
    play(player, recorder, 1.0 / 60);
    // A zero-length drag still moves once before it lifts.
    EXPECT_EQ(recorder.log.str(), "0:down(0,0) 1:move(4,4) 2:up(4,4) 3:shot(x.png) ");
    EXPECT_EQ(player.failures(), 1);
    EXPECT_TRUE(player.finished());

    Recorder idle;
    desktop::ScriptPlayer empty({}, idle);
    EXPECT_FALSE(empty.beforeFrame(0, 0.1));
}

TEST(ScriptPlayer, ALongDragAtATinyStepIsBoundedAndPlayedOneTouchAFrame) {
    const auto parsed = parseScript("drag 0 0 100 0 3600\n", "s");
    ASSERT_EQ(parsed.error, "");
    desktop::CountingScriptTarget target; // counts touches without keeping them
    desktop::ScriptPlayer player(parsed.commands, target);
    // 3600 s at 1e-12 s a frame would be 3.6e15 moves: beyond an int, and petabytes if queued.
    for (int frame = 0; frame < 1000; ++frame)
        ASSERT_TRUE(player.beforeFrame(frame * 1e-12, 1e-12));
    EXPECT_EQ(target.touches, 1000);
    EXPECT_FALSE(player.finished());
}

} // namespace
