// Script parsing and frame-by-frame playing.
#include "desktop/Script.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace desktop {
namespace {

// Trimming and word splitting must agree on what a blank is, or a line of blanks that trims to
// something would split into no words at all.
constexpr std::string_view kBlanks = " \t\r\v\f";

// Returns a view into the caller's text, valid only while that text lives; a text of blanks alone
// gives an empty view.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    size_t start = text.find_first_not_of(kBlanks);
    while (start != std::string_view::npos) {
        // For the last word no blank follows and find_first_of returns npos; min turns that into
        // the text's end. The next search then finds nothing, which ends the loop.
        const size_t end = std::min(text.find_first_of(kBlanks, start), text.size());
        words.emplace_back(text.substr(start, end - start));
        start = text.find_first_not_of(kBlanks, end);
    }
    return words;
}

bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The first test catches text with no number at all, including empty text; the second catches
    // trailing characters as in "10px".
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    // The strict comparison refuses a bare ".png", which would be a file without a name.
    return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Parses one non-empty, non-comment line; returns an error text or empty.
std::string parseLine(std::string_view line, ScriptCommand& command) {
    const std::vector<std::string> words = splitWords(line);
    // words[0] exists because parseScript passes only trimmed, non-empty lines.
    const std::string& verb = words[0];
    const size_t args = words.size() - 1;
    // Does not check how many words there are: each caller has to compare `args` first, or words[i
    // + 1] would run past the end.
    auto numbers = [&](size_t count, double* out) -> bool {
        for (size_t i = 0; i < count; ++i) {
            if (!parseNumber(words[i + 1], out[i])) return false;
        }
        return true;
    };
    // shot and state take the rest of the line as a path, so names with spaces work.
    auto restOfLine = [&]() { return std::string(trim(trim(line).substr(verb.size()))); };

    if (verb == "tap") {
        double v[2];
        if (args != 2 || !numbers(2, v)) return "tap needs X Y";
        command.kind = ScriptCommand::Kind::Tap;
        command.x1 = static_cast<float>(v[0]);
        command.y1 = static_cast<float>(v[1]);
    } else if (verb == "drag") {
        // The last entry is the default duration. With four arguments `numbers` fills only the
        // coordinates and 0.2 stays; a fifth argument replaces it.
        double v[5] = {0, 0, 0, 0, 0.2};
        if ((args != 4 && args != 5) || !numbers(args, v)) return "drag needs X1 Y1 X2 Y2 [SECONDS]";
        if (v[4] < 0 || v[4] > 3600) return "drag seconds must be between 0 and 3600";
        command.kind = ScriptCommand::Kind::Drag;
        command.x1 = static_cast<float>(v[0]);
        command.y1 = static_cast<float>(v[1]);
        command.x2 = static_cast<float>(v[2]);
        command.y2 = static_cast<float>(v[3]);
        command.seconds = v[4];
    } else if (verb == "key") {
        if (args != 1 || words[1] != "back") return "key needs \"back\"";
        command.kind = ScriptCommand::Kind::KeyBack;
    } else if (verb == "wait") {
        double v[1];
        if (args != 1 || !numbers(1, v)) return "wait needs SECONDS";
        if (v[0] < 0 || v[0] > 86400) return "wait seconds must be between 0 and 86400";
        command.kind = ScriptCommand::Kind::Wait;
        command.seconds = v[0];
    } else if (verb == "shot") {
        // Taken from the line and not from the words, so "shot my file.png" keeps its blank.
        command.path = restOfLine();
        if (!endsWith(command.path, ".png")) return "shot needs a PATH ending in .png";
        command.kind = ScriptCommand::Kind::Shot;
    } else if (verb == "state") {
        command.path = restOfLine();
        if (command.path.empty()) return "state needs a PATH";
        command.kind = ScriptCommand::Kind::State;
    } else if (verb == "quit") {
        if (args != 0) return "quit takes no arguments";
        command.kind = ScriptCommand::Kind::Quit;
    } else {
        return "unknown command \"" + verb + "\"";
    }
    return {};
}

} // namespace

// All or nothing: the first bad line discards the commands read so far, so a script with an error
// never plays in part.
ScriptParseResult parseScript(std::string_view text, const std::string& name) {
    ScriptParseResult result;
    int lineNumber = 0;
    size_t start = 0;
    // The <= lets a text that is empty or ends in a newline go through one last, empty line, which
    // the break below then ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // A # starts a comment anywhere in the line, so a shot or state path cannot contain one.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        ScriptCommand command;
        // Lines are counted from 1 with blank and comment lines included, so that messages match
        // the script as seen in an editor.
        command.line = lineNumber;
        const std::string error = parseLine(line, command);
        if (!error.empty()) {
            result.commands.clear();
            result.error = name + " line " + std::to_string(lineNumber) + ": " + error;
            result.errorLine = lineNumber;
            return result;
        }
        result.commands.push_back(std::move(command));
        if (end == text.size()) break;
    }
    return result;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, ScriptTarget& target)
    : commands_(std::move(commands)), target_(target) {}

// Called once before each frame. True means the frame should run and the script goes on; false
// means the script has ended. Commands that take no time are carried out one after another in the
// same call, while a touch, the back key or an unfinished wait ends the call so that a frame can
// pass.
bool ScriptPlayer::beforeFrame(double clock, double frameSeconds) {
    // Clocks summed from float steps drift a little; a wait should not cost a whole extra frame.
    constexpr double kClockSlack = 1e-6;
    while (!finished_) {
        if (waiting_) {
            // With waitUntil_ 1.0 and a clock of 0.9999995, the slack brings the sum to 1.0000005
            // and the wait ends now, not a frame later.
            if (clock + kClockSlack < waitUntil_) return true;
            waiting_ = false;
        }
        // A gesture has moves + 2 touches: one begin, the moves and one end. One is played per
        // call, so the game sees each in its own frame, and the next command is not fetched before
        // the end has been sent.
        if (gesture_.next < gesture_.moves + 2) {
            playGestureTouch();
            return true;
        }
        // Reached only when no wait or gesture is pending, so the last command is played out
        // before the script counts as finished.
        if (next_ >= commands_.size()) {
            finished_ = true;
            break;
        }
        const ScriptCommand& command = commands_[next_++];
        using Kind = ScriptCommand::Kind;
        switch (command.kind) {
        case Kind::Tap:
            // A tap is a gesture without moves: the loop comes round and sends its begin in this
            // same call, and the end follows in the next one.
            gesture_ = {command.x1, command.y1, command.x1, command.y1, 0, 0};
            break;
        case Kind::Drag: {
            // Guards the division below against a zero or negative frame time.
            const double step = frameSeconds > 0 ? frameSeconds : 1.0 / 60.0;
            // Counted in floating point and bounded before the conversion: a tiny step must
            // neither overflow the count nor keep a drag going for longer than its own length
            // at the finest step the host accepts.
            const double wanted = std::ceil(command.seconds / step - kClockSlack);
            // A drag of 0.2 s at 1/60 s per frame wants 12 moves; the slack keeps a rounding error
            // just above 12 from making it 13. The lower bound gives a drag of 0 seconds one move,
            // straight to its end point.
            const auto moves = static_cast<int64_t>(std::clamp(wanted, 1.0, kMaxDragMoves));
            gesture_ = {command.x1, command.y1, command.x2, command.y2, moves, 0};
            break;
        }
        case Kind::KeyBack:
            target_.backKey();
            // Returns so that the game runs a frame with the key before the next command follows.
            return true;
        case Kind::Wait:
            waiting_ = true;
            // Counted from the clock of the coming frame. A wait of 0 is over at once and lets the
            // next command run in the same call.
            waitUntil_ = clock + command.seconds;
            break;
        case Kind::Shot:
            // Taken before the coming frame runs, so it shows the result of the frames so far. A
            // failure is logged and counted, but the script carries on.
            if (!target_.screenshot(command.path)) {
                ++failures_;
                eng::log("script line %d: could not write the screenshot %s", command.line,
                         command.path.c_str());
            }
            break;
        case Kind::State:
            if (!target_.writeState(command.path)) {
                ++failures_;
                eng::log("script line %d: could not write the state %s", command.line, command.path.c_str());
            }
            break;
        case Kind::Quit:
            // Ends the loop at once, so commands after a quit are not played; later calls return
            // false as well.
            finished_ = true;
            break;
        }
    }
    return false;
}

// Sends the touch numbered gesture_.next and advances it. With 4 moves from x 0 to 100, index 0
// begins at 0, indexes 1 to 4 move to 25, 50, 75 and 100, and index 5 ends at 100.
void ScriptPlayer::playGestureTouch() {
    using Phase = ScriptTarget::TouchPhase;
    const int64_t index = gesture_.next++;
    if (index == 0) {
        target_.touch(Phase::Began, gesture_.x1, gesture_.y1);
    } else if (index <= gesture_.moves) {
        // This branch needs index >= 1 and index <= moves, so moves is never 0 in the division,
        // and t reaches exactly 1 on the last move.
        const float t = static_cast<float>(static_cast<double>(index) / static_cast<double>(gesture_.moves));
        target_.touch(Phase::Moved, gesture_.x1 + (gesture_.x2 - gesture_.x1) * t,
                      gesture_.y1 + (gesture_.y2 - gesture_.y1) * t);
    } else {
        target_.touch(Phase::Ended, gesture_.x2, gesture_.y2);
    }
}

} // namespace desktop
