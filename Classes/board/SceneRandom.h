// The level scene's random streams. The rules' stream is the C library's lrand48 state, which
// the host seeds (--seed); it is lent to the rules core as a RandomSource and handed back, so
// both draw one sequence. Purely visual choices (which way a broken piece flies, the music)
// draw from a stream of their own, so a change of looks never changes a board.
#pragma once

#include "rules/Random.h"

namespace scene_random {

/// The rules' stream as it stands (a copy of the C library's state; nothing is drawn).
rules::RandomSource borrowRulesStream();
/// Makes `stream`'s state the C library's again, after the core has drawn from it.
void returnRulesStream(const rules::RandomSource& stream);
/// Seeds the visual stream from the rules' stream's state, without drawing from the latter.
void restartVisualStream();
/// The visual stream.
rules::RandomSource& visualStream();

} // namespace scene_random
