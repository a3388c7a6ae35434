// Form decoding, UTF-8 checks, time stamps, numbers and HTML escaping.
#include "core/Text.h"

#include <charconv>
#include <cstdlib>
#include <ctime>

namespace lumora::server {
namespace {

// Returns -1 for anything but a hex digit, which decodeComponent uses as its test for a malformed
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Each escape is decoded once: "%2B" gives a plus sign, which is not then turned into a space. The
// output is never longer than the input, so one reservation is enough.
std::string decodeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // "%4a" gives 4 * 16 + 10 = 74, the letter J. A percent sign without two hex digits
            // after it, as in "100%", falls through to the last branch.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// Splits before decoding, so "%26" and "%3D" inside a value do not split it. Repeated names are
// all kept, in order. "a=1&&b" gives ("a", "1") and ("b", ""), and "a=b=c" gives ("a", "b=c").
std::vector<std::pair<std::string, std::string>> parseForm(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> fields;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view piece = body.substr(start, end - start);
        if (!piece.empty()) {
            const size_t equals = piece.find('=');
            if (equals == std::string_view::npos) {
                fields.emplace_back(decodeComponent(piece), "");
            } else {
                fields.emplace_back(decodeComponent(piece.substr(0, equals)),
                                    decodeComponent(piece.substr(equals + 1)));
            }
        }
        // After the last piece this is size + 1, which ends the loop.
        start = end + 1;
    }
    return fields;
}

// Reads one lead byte, then as many continuation bytes as it announces, and checks the code point
// they make. Empty text passes.
bool isCleanUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == 0) return false;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t code = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // `i + extra` is the index of the sequence's last byte; without this check a cut-off
        // sequence would be read past the end.
        if (i + extra >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 gives 3 * 64 + 41 = 233, which is
            // U+00E9.
            code = (code << 6) | (next & 0x3F);
        }
        const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms (C0 80 gives 0, below the 0x80 a two-byte sequence must reach),
        // values beyond Unicode's last code point, and UTF-16 surrogates.
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Counts the bytes that are not continuation bytes, one per character, so the two bytes C3 A9
// count once.
size_t utf8Length(std::string_view text) {
    size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string utcTimestamp() {
    const time_t now = time(nullptr);
    struct tm utc;
    gmtime_r(&now, &utc);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

bool isIsoDate(std::string_view text) {
    // The length is tested first, so every index used below is in range.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The whole text must be used up, so "12x" fails, as do "+5", " 5" and a value beyond 64 bits.
std::optional<int64_t> parseInteger(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// from_chars ignores the locale, so the decimal separator is a point on every machine. Trailing
// text fails, as in parseInteger.
std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// One pass over the source, so the ampersand of an entity just added is not escaped again. Bytes
// above 127 pass unchanged, which keeps UTF-8 intact.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace lumora::server
