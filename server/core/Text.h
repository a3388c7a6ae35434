// Text helpers of the request path: form decoding, UTF-8 checks, time stamps, HTML escaping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumora::server {

// application/x-www-form-urlencoded: pieces between '&', each split at its first '=', "+" and
// "%XX" decoded (a malformed escape is kept as written). Empty pieces are skipped.
std::vector<std::pair<std::string, std::string>> parseForm(std::string_view body);

// Well-formed UTF-8 without NUL characters (what both databases store as text).
bool isCleanUtf8(std::string_view text);
// Characters (code points) of well-formed UTF-8.
size_t utf8Length(std::string_view text);

// "YYYY-MM-DD HH:MM:SS", UTC: how created and updated times are stored and answered.
std::string utcTimestamp();
// "YYYY-MM-DD" with a real month and day.
bool isIsoDate(std::string_view text);

// A decimal integer that fits in 64 bits, optional leading '-'.
std::optional<int64_t> parseInteger(std::string_view text);
// A decimal number ("12", "-3.5").
std::optional<double> parseNumber(std::string_view text);

// &, <, >, " and ' as entities.
std::string escapeHtml(std::string_view text);

} // namespace lumora::server
