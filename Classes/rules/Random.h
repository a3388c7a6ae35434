// The random source of a game: the 48-bit linear congruential generator of the C library's
// lrand48, reduced modulo the number of choices, as an object each game owns. Seeded the same
// way, it deals the same jewels as the C library's stream. One stream serves the rules; purely
// visual choices draw from another, so a change of looks never changes a board.
#pragma once

#include <cstdint>

namespace rules {

class RandomSource {
  public:
    /// The state srand48(seed) sets: the seed's low 32 bits above 0x330E.
    explicit RandomSource(long seed = 0) { seed32(seed); }

    /// As srand48.
    void seed32(long seed) { state_ = ((static_cast<uint64_t>(seed) & 0xffffffffu) << 16) | 0x330Eu; }
    /// As seed48: the whole 48-bit state, low word first.
    void seed48(const unsigned short words[3]) {
        state_ = static_cast<uint64_t>(words[0]) | static_cast<uint64_t>(words[1]) << 16 |
                 static_cast<uint64_t>(words[2]) << 32;
    }
    /// As lrand48: the next value in [0, 2^31).
    long next() {
        state_ = (state_ * 0x5DEECE66Dull + 0xB) & kMask;
        return static_cast<long>(state_ >> 17);
    }
    /// One of `count` choices (next() modulo count); 0 when count is not positive.
    int below(int count) { return count > 0 ? static_cast<int>(next() % count) : 0; }
    /// The 48-bit state, for hashes and tests.
    uint64_t state() const { return state_; }

  private:
    static constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
    uint64_t state_ = 0;
};

} // namespace rules
