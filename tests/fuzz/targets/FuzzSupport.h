// Shared set-up of the fuzz targets: a quiet log (millions of refused inputs would each write a
// line) and a check that stops the run like a sanitizer report when a property fails.
#pragma once

#include "engine/io/Log.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

/// Silences the engine's log for the whole run (call once, from the first input).
inline void quietLog() {
    static const bool done = [] {
        eng::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)done;
}

/// Aborts with a message when `condition` fails, so the fuzzer keeps the input as a crash.
inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
}

} // namespace fuzz
