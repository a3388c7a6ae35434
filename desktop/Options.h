// Command-line options of the desktop host: window or headless, scripted driver, developer jumps,
// the social server to play with friends on.
// Parsing only; nothing here opens a window or reads a file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// The shortest headless frame accepted, in seconds.
constexpr double kMinStep = 0.001;

struct Options {
    bool headless = false;
    /// Virtual seconds per headless frame.
    double step = 1.0 / 60.0;
    std::string scriptPath;
    std::optional<long> seed;
    /// Simulated screen in pixels; headless default 640 × 1136, windowed default the window's.
    std::optional<int> width;
    std::optional<int> height;
    std::string resourcesDir;
    /// 1-based level to open straight after loading (developer option).
    std::optional<int> level;
    /// The social server's base URL, the player's display name and circle; empty when not given
    /// (then the environment, the saved settings and the defaults decide).
    std::string server;
    std::string player;
    std::string circle;
    bool help = false;
    /// Not on the command line: called after every headless tick with the wall seconds the tick
    /// took (benchmarks play a level in-process through it).
    std::function<void(double seconds)> tickTimer;
};

struct OptionsResult {
    Options options;
    /// Empty when the command line was understood.
    std::string error;
};

/// Parses argv (argv[0] is skipped); the error names the offending argument.
OptionsResult parseOptions(const std::vector<std::string>& args);

/// The usage text printed by --help and after a command-line error.
std::string usageText();

/// Parses "WxH" with both sides positive and at most 16384.
bool parseSize(const std::string& text, int& width, int& height);

} // namespace desktop
