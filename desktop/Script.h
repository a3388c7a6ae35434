// The scripted driver: a text file of commands (tap, drag, key, wait, shot, state, quit) parsed
// up front and then played one frame at a time against a target. The player reads no clock: the
// host loop passes the virtual clock in before every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct ScriptCommand {
    enum class Kind { Tap, Drag, KeyBack, Wait, Shot, State, Quit };
    Kind kind = Kind::Quit;
    int line = 0;
    /// Design units, origin bottom left (tap uses the first point).
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    /// Wait length, or the length of a drag's movement.
    double seconds = 0;
    /// Output file of shot and state.
    std::string path;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    /// Empty when every line was understood; else names the first bad line.
    std::string error;
    int errorLine = 0;
};

/// Parses a whole script; `name` is used in the error text ("NAME line N: ...").
ScriptParseResult parseScript(std::string_view text, const std::string& name);

/// What the player acts on: the running game (or a recorder in tests).
class ScriptTarget {
  public:
    enum class TouchPhase { Began, Moved, Ended };
    virtual ~ScriptTarget() = default;
    /// Injects one touch at a design-space point.
    virtual void touch(TouchPhase phase, float x, float y) = 0;
    /// Delivers the back key.
    virtual void backKey() = 0;
    /// Renders the current frame into a PNG file; false on failure.
    virtual bool screenshot(const std::string& path) = 0;
    /// Writes the running scene's state as JSON; false on failure.
    virtual bool writeState(const std::string& path) = 0;
};

/// The null twin of a target: acts on nothing, counts the touches, every output succeeds.
class CountingScriptTarget : public ScriptTarget {
  public:
    long touches = 0;
    void touch(TouchPhase, float, float) override { ++touches; }
    void backKey() override {}
    bool screenshot(const std::string&) override { return true; }
    bool writeState(const std::string&) override { return true; }
};

class ScriptPlayer {
  public:
    /// Most moves of one drag: an hour of drag at the finest step the host accepts.
    static constexpr double kMaxDragMoves = 3600.0 * 1000.0;

    ScriptPlayer(std::vector<ScriptCommand> commands, ScriptTarget& target);

    /// Runs every command due before the next frame. `clock` is the virtual time now and
    /// `frameSeconds` the nominal frame length (it spreads drags over frames). Returns false
    /// once the script has ended (quit or last line): the host should stop then.
    bool beforeFrame(double clock, double frameSeconds);

    /// True after quit or the last command.
    bool finished() const { return finished_; }
    /// Number of shot or state commands that could not write their file.
    int failures() const { return failures_; }

  private:
    // A tap or a drag being played: down at the start, `moves` moves (none for a tap), up at
    // the end. Touches are made one per frame as they are due, never queued up front.
    struct Gesture {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int64_t moves = 0;
        int64_t next = 2; // index of the next touch; moves + 2 when done
    };
    void playGestureTouch();

    std::vector<ScriptCommand> commands_;
    ScriptTarget& target_;
    size_t next_ = 0;
    Gesture gesture_;
    bool waiting_ = false;
    double waitUntil_ = 0;
    bool finished_ = false;
    int failures_ = 0;
};

} // namespace desktop
