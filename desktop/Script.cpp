// Script parsing and frame-by-frame playing.
#include "desktop/Script.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace desktop {
namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Parses one non-empty, non-comment line; returns an error text or empty.
std::string parseLine(std::string_view line, ScriptCommand& command) {
    const std::vector<std::string> words = splitWords(line);
    const std::string& verb = words[0];
    const size_t args = words.size() - 1;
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

ScriptParseResult parseScript(std::string_view text, const std::string& name) {
    ScriptParseResult result;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        ScriptCommand command;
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

bool ScriptPlayer::beforeFrame(double clock, double frameSeconds) {
    // Clocks summed from float steps drift a little; a wait should not cost a whole extra frame.
    constexpr double kClockSlack = 1e-6;
    while (!finished_) {
        if (waiting_) {
            if (clock + kClockSlack < waitUntil_) return true;
            waiting_ = false;
        }
        if (pendingNext_ < pending_.size()) {
            const PendingTouch& touch = pending_[pendingNext_++];
            target_.touch(touch.phase, touch.x, touch.y);
            return true;
        }
        pending_.clear();
        pendingNext_ = 0;
        if (next_ >= commands_.size()) {
            finished_ = true;
            break;
        }
        const ScriptCommand& command = commands_[next_++];
        using Kind = ScriptCommand::Kind;
        using Phase = ScriptTarget::TouchPhase;
        switch (command.kind) {
        case Kind::Tap:
            pending_ = {{Phase::Began, command.x1, command.y1}, {Phase::Ended, command.x1, command.y1}};
            break;
        case Kind::Drag: {
            pending_.push_back({Phase::Began, command.x1, command.y1});
            const double step = frameSeconds > 0 ? frameSeconds : 1.0 / 60.0;
            const int moves = std::max(1, static_cast<int>(std::ceil(command.seconds / step - kClockSlack)));
            for (int i = 1; i <= moves; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(moves);
                pending_.push_back({Phase::Moved, command.x1 + (command.x2 - command.x1) * t,
                                    command.y1 + (command.y2 - command.y1) * t});
            }
            pending_.push_back({Phase::Ended, command.x2, command.y2});
            break;
        }
        case Kind::KeyBack:
            target_.backKey();
            return true;
        case Kind::Wait:
            waiting_ = true;
            waitUntil_ = clock + command.seconds;
            break;
        case Kind::Shot:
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
            finished_ = true;
            break;
        }
    }
    return false;
}

} // namespace desktop
