// The level scene's random streams: the C library's state copied in and out, and the visual one.
#include "board/SceneRandom.h"

#include <cstdlib>

namespace scene_random {
namespace {

// seed48 sets a state and answers the previous one: set it back at once to read it.
void readLibraryState(unsigned short words[3]) {
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short* previous = seed48(probe);
    for (int i = 0; i < 3; ++i)
        words[i] = previous[i];
    unsigned short restore[3] = {words[0], words[1], words[2]};
    seed48(restore);
}

} // namespace

rules::RandomSource borrowRulesStream() {
    unsigned short words[3];
    readLibraryState(words);
    rules::RandomSource stream;
    stream.seed48(words);
    return stream;
}

void returnRulesStream(const rules::RandomSource& stream) {
    const uint64_t state = stream.state();
    unsigned short words[3] = {static_cast<unsigned short>(state), static_cast<unsigned short>(state >> 16),
                               static_cast<unsigned short>(state >> 32)};
    seed48(words);
}

rules::RandomSource& visualStream() {
    static rules::RandomSource stream(1);
    return stream;
}

void restartVisualStream() {
    unsigned short words[3];
    readLibraryState(words);
    // A fixed scramble of the rules' state: another sequence, the same for the same seed.
    unsigned short scrambled[3] = {static_cast<unsigned short>(words[0] ^ 0x9e37),
                                   static_cast<unsigned short>(words[1] ^ 0x79b9),
                                   static_cast<unsigned short>(words[2] ^ 0x7f4a)};
    visualStream().seed48(scrambled);
}

} // namespace scene_random
