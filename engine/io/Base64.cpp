// Base64 encoding and decoding.
#include "engine/io/Base64.h"

#include <cstdint>

namespace eng {

// Converts bytes to padded base64 text and back, moving three bytes or four characters at a time
// through a 24-bit chunk. base64Encode reads zeros past the end and writes '=' for the missing
// bytes: the single byte 0x4d gives "TQ==". base64Decode refuses characters outside the alphabet,
// line breaks included, and returns no partial result.
std::string base64Encode(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto at = [&](size_t k) {
        return k < bytes.size() ? uint32_t(static_cast<unsigned char>(bytes[k])) : 0u;
    };
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t chunk = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        text += kAlphabet[(chunk >> 18) & 63];
        text += kAlphabet[(chunk >> 12) & 63];
        text += i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=';
    }
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
    const auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    // Empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        // Padding counts only in the last group; an earlier '=' reaches value() and is refused.
        const bool last = i + 4 == text.size();
        const bool pad3 = last && text[i + 3] == '=';
        const bool pad2 = last && text[i + 2] == '=';
        // Refuses a group such as "TQ=A", where a character follows the padding.
        if (pad2 && !pad3) return std::nullopt;
        uint32_t chunk = 0;
        for (size_t k = 0; k < 4; ++k) {
            const bool padding = (k == 2 && pad2) || (k == 3 && pad3);
            const int v = padding ? 0 : value(text[i + k]);
            if (v < 0) return std::nullopt;
            chunk = (chunk << 6) | uint32_t(v);
        }
        bytes += static_cast<char>((chunk >> 16) & 255);
        // Each '=' stands for one byte that was not there, so "TQ==" yields one byte.
        if (!pad2) bytes += static_cast<char>((chunk >> 8) & 255);
        if (!pad3) bytes += static_cast<char>(chunk & 255);
    }
    return bytes;
}

} // namespace eng
