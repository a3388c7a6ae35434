// OpenSSL's libcrypto for randomness, digests and PBKDF2.
#include "core/Crypto.h"

#include <cstdlib>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <stdexcept>
#include <vector>

namespace lumora::server {
namespace {

// Binary results leave this code as lower-case hex. hashPassword draws a new salt and packs
// scheme, iteration count, salt and digest into one string; passwordMatches splits it, derives the
// digest again and compares. The count travels with each hash, so changing this constant affects
// new hashes only.
constexpr int kPasswordIterations = 20000;

std::string toHex(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0f];
    }
    return out;
}

// The salt goes in as its hex text, not decoded to bytes. Hashing and checking must both keep to
// this, or existing hashes stop matching.
std::string pbkdf2(std::string_view password, const std::string& salt, int iterations) {
    unsigned char digest[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), sizeof digest, digest) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return toHex(digest, sizeof digest);
}

} // namespace

std::string randomHex(size_t bytes) {
    std::vector<unsigned char> data(bytes);
    // A failed generator throws, so a caller never receives the zero-filled buffer as an
    // identifier or salt.
    if (RAND_bytes(data.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no random bytes");
    return toHex(data.data(), data.size());
}

std::string sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return toHex(digest, sizeof digest);
}

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string hashPassword(std::string_view password) {
    const std::string salt = randomHex(16);
    return "pbkdf2-sha256$" + std::to_string(kPasswordIterations) + "$" + salt + "$" +
           pbkdf2(password, salt, kPasswordIterations);
}

bool passwordMatches(std::string_view password, std::string_view stored) {
    // pbkdf2-sha256$<iterations>$<salt>$<digest>
    const size_t a = stored.find('$');
    // A missing separator carries npos forward, so testing c alone covers all three.
    const size_t b = a == std::string_view::npos ? a : stored.find('$', a + 1);
    const size_t c = b == std::string_view::npos ? b : stored.find('$', b + 1);
    if (c == std::string_view::npos || stored.substr(0, a) != "pbkdf2-sha256") return false;
    const int iterations = std::atoi(std::string(stored.substr(a + 1, b - a - 1)).c_str());
    // atoi gives 0 for text that is not a number, so such a count is refused here.
    if (iterations <= 0) return false;
    const std::string salt(stored.substr(b + 1, c - b - 1));
    return sameText(pbkdf2(password, salt, iterations), stored.substr(c + 1));
}

} // namespace lumora::server
