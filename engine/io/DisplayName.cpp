// Checks of display names typed by players.
#include "engine/io/DisplayName.h"

#include <cstdint>

namespace eng {

bool isAcceptableDisplayName(std::string_view name) {
    size_t characters = 0;
    for (size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The lead byte's top bits give the sequence length; a stray continuation byte such as
        // 0x80 matches no pattern and gets 0, which is refused below.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        if (length == 0 || i + length > name.size()) return false;
        // For 0xC3 0xA9 the mask is 0x7F >> 2 = 0x1F, which leaves 3; the next byte then makes (3
        // << 6) | 0x29 = 0xE9.
        uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by length: 0xC0 0x80 decodes to 0, below the 0x80 that two bytes
        // must reach, so it is refused as overlong.
        if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
        i += length;
        ++characters;
    }
    return characters >= 1 && characters <= kMaxDisplayNameCharacters;
}

} // namespace eng
