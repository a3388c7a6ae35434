// Fuzz target: driver scripts parsed and played for a bounded number of frames against a target
// that only counts, at the default step and at the finest step the host accepts.
#include "FuzzSupport.h"
#include "desktop/Options.h"
#include "desktop/Script.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const desktop::ScriptParseResult parsed =
        desktop::parseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    fuzz::require(parsed.error.empty() || parsed.commands.empty(), "a bad script runs nothing");
    for (const double step : {1.0 / 60.0, desktop::kMinStep}) {
        desktop::CountingScriptTarget target;
        desktop::ScriptPlayer player(parsed.commands, target);
        double clock = 0;
        for (int frame = 0; frame < 2000 && player.beforeFrame(clock, step); ++frame)
            clock += step;
        fuzz::require(target.touches <= 2000, "at most one touch a frame");
    }
    return 0;
}
