// Fuzz target: XML property lists. Whatever reads must write out and read back to the same text
// (the settings store depends on that), and nothing may crash or leak on the way.
#include "FuzzSupport.h"
#include "engine/io/Plist.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<eng::Value> value = eng::parsePlist(text, "fuzz");
    if (!value) return 0;
    const std::string written = eng::writePlist(*value);
    const std::optional<eng::Value> back = eng::parsePlist(written, "fuzz, written");
    fuzz::require(back.has_value(), "a written plist reads back");
    fuzz::require(eng::writePlist(*back) == written, "a written plist reads back the same");
    eng::parsePointString(text);
    eng::parseRectString(text);
    return 0;
}
