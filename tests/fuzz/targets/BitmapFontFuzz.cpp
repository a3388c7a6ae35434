// Fuzz target: AngelCode BMFont text files, parsed and laid out (the input's own text too).
#include "FuzzSupport.h"
#include "engine/ui/BitmapFont.h"

#include <cmath>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<eng::BitmapFontData> font = eng::BitmapFontData::parse(text, "fuzz.fnt");
    if (!font) return 0;
    for (const std::string_view sample : {std::string_view("AV A\nWy 0123"), text.substr(0, 256)}) {
        const eng::BitmapLayout layout = font->layout(sample);
        fuzz::require(std::isfinite(layout.width) && std::isfinite(layout.height),
                      "a layout has a finite size");
    }
    return 0;
}
