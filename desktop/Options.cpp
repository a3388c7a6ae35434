// Command-line parsing of the desktop host.
#include "desktop/Options.h"

#include "desktop/UrlOpener.h"
#include "engine/io/DisplayName.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace desktop {
namespace {

// Accepts only text that is a decimal integer to its end: "12abc" fails, although strtol alone
// would return 12. `out` is written only on success.
bool parseLong(const std::string& text, long& out) {
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not reset it, so an older error would make a good
    // number fail.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = value;
    return true;
}

bool parsePositiveDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan" and turns an overflow into infinity; the finite check
    // rejects them all.
    if (*end != '\0' || !std::isfinite(value) || value <= 0) return false;
    out = value;
    return true;
}

} // namespace

// "640x1136" splits at the first x into "640" and "1136". A missing side leaves an empty text and
// a third part leaves "1136x2"; parseLong refuses both.
bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long w = 0, h = 0;
    if (!parseLong(text.substr(0, x), w) || !parseLong(text.substr(x + 1), h)) return false;
    // The range is checked while the values are still long, so the casts below cannot lose
    // anything. Both outputs stay untouched on failure.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Goes through the arguments from left to right, so a repeated option overrides its earlier value.
// The first error ends the parse, and the options read up to then remain in the result; callers
// have to look at the error before using them.
OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    Options& o = result.options;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value and moves the loop past it. The value is taken as
        // it stands, even if it looks like an option: "--script --headless" sets the path to
        // "--headless".
        auto needValue = [&](std::string& value) {
            if (i + 1 >= args.size()) {
                result.error = "option " + arg + " needs a value";
                return false;
            }
            // `arg` refers to the element itself, not to the index, so it still names the option
            // in later error messages after i has advanced.
            value = args[++i];
            return true;
        };
        std::string value;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--step") {
            if (!needValue(value)) return result;
            // A step below a millisecond only multiplies the frames (and a drag's touches).
            if (!parsePositiveDouble(value, o.step) || o.step < kMinStep || o.step > 1.0) {
                result.error = "--step needs seconds between 0.001 and 1, not \"" + value + "\"";
                return result;
            }
        } else if (arg == "--script") {
            if (!needValue(o.scriptPath)) return result;
        } else if (arg == "--seed") {
            if (!needValue(value)) return result;
            long seed = 0;
            // Negative seeds are accepted; only text that is no integer or does not fit a long is
            // refused.
            if (!parseLong(value, seed)) {
                result.error = "--seed needs an integer, not \"" + value + "\"";
                return result;
            }
            o.seed = seed;
        } else if (arg == "--size") {
            if (!needValue(value)) return result;
            // Width and height are set together or not at all, so no caller sees just one of them
            // after this option.
            int w = 0, h = 0;
            if (!parseSize(value, w, h)) {
                result.error = "--size needs WIDTHxHEIGHT in pixels, not \"" + value + "\"";
                return result;
            }
            o.width = w;
            o.height = h;
        } else if (arg == "--resources") {
            if (!needValue(o.resourcesDir)) return result;
        } else if (arg == "--level") {
            if (!needValue(value)) return result;
            long level = 0;
            // The upper limit also keeps the cast to int below within range.
            if (!parseLong(value, level) || level < 1 || level > 100000) {
                result.error = "--level needs a level number from 1, not \"" + value + "\"";
                return result;
            }
            o.level = static_cast<int>(level);
        } else if (arg == "--server") {
            if (!needValue(o.server)) return result;
            // "off" is stored like an address, and whoever reads the option has to tell the two
            // apart.
            if (!isOpenableUrl(o.server) && o.server != "off") {
                result.error =
                    "--server needs an http:// or https:// address or off, not \"" + o.server + "\"";
                return result;
            }
        } else if (arg == "--player" || arg == "--circle") {
            // Both names follow the same rule, so one branch handles them: `target` picks the
            // field and `arg` puts the right option in the message.
            std::string& target = arg == "--player" ? o.player : o.circle;
            if (!needValue(target)) return result;
            if (!eng::isAcceptableDisplayName(target)) {
                result.error = arg + " needs 1 to 64 printable characters, not \"" + target + "\"";
                return result;
            }
        } else {
            result.error = "unknown option \"" + arg + "\"";
            return result;
        }
    }
    return result;
}

// The defaults and ranges here are plain text, not built from the constants in Options, so a
// change to a default such as the 1/60 step must be made here as well.
std::string usageText() {
    return "usage: lumora [options]\n"
           "  --headless          no window and no sound; virtual clock, as fast as possible\n"
           "  --step S            seconds per headless frame (default 1/60)\n"
           "  --script FILE       play the commands of FILE (tap, drag, key, wait, shot, state, quit)\n"
           "  --seed N            seed the game's random source for a reproducible run\n"
           "  --size WxH          simulated screen in pixels (headless default 640x1136)\n"
           "  --resources DIR     look for resources in DIR before the bundled ones\n"
           "  --level N           open level N straight after loading (developer option)\n"
           "  --server URL        the Lumora server to play with friends on (default http://127.0.0.1:7480; "
           "off: none)\n"
           "  --player NAME       your name on that server (default: your account's name)\n"
           "  --circle NAME       the circle of friends to join on that server (default: the server's own)\n"
           "  --help              this text\n";
}

} // namespace desktop
