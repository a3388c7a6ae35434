// The lumora executable: the game in a window, or headless for scripts and tests.
#include "desktop/HostLoop.h"
#include "desktop/Options.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    const desktop::OptionsResult parsed = desktop::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "lumora: %s\n%s", parsed.error.c_str(), desktop::usageText().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::printf("%s", desktop::usageText().c_str());
        return 0;
    }
    return desktop::runLumora(parsed.options);
}
