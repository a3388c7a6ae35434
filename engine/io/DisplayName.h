// Display names typed by players (a name on the social server, a circle's name): valid UTF-8,
// printable, of a bounded length. Shared by the desktop host, which checks its options, and the
// server, which refuses anything else at its door.
#pragma once

#include <string_view>

namespace eng {

/// Longest display name accepted, in characters (code points).
inline constexpr size_t kMaxDisplayNameCharacters = 64;

/// True for 1 to kMaxDisplayNameCharacters characters of valid UTF-8 (shortest forms, no
/// surrogates) without control characters.
bool isAcceptableDisplayName(std::string_view name);

} // namespace eng
