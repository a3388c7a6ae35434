// Keys and passwords: random hex identifiers, SHA-256 digests of API keys (the database never
// holds a key itself), salted PBKDF2 password hashes, constant-time comparison.
#pragma once

#include <string>
#include <string_view>

namespace lumora::server {

// `bytes` random bytes from the system's generator as 2*bytes lower-case hex digits.
std::string randomHex(size_t bytes);
std::string sha256Hex(std::string_view text);
bool sameText(std::string_view a, std::string_view b); // constant time for equal lengths

// "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>".
std::string hashPassword(std::string_view password);
bool passwordMatches(std::string_view password, std::string_view stored);

} // namespace lumora::server
