// Base64 (RFC 4648, with padding) for bytes that travel inside JSON texts: pictures sent to the
// social server and kept in its database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

std::string base64Encode(std::string_view bytes);
/// The bytes, or nullopt for text that is not padded base64.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace eng
