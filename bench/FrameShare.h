// Figures as a share of the 16.7 ms frame of a 60 Hz screen. The time is taken around the
// benchmark loop with a steady clock and printed as a plain number (per cent of a frame per
// iteration), not as a rate, so it reads "24.1" rather than a time with a unit.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

/// Per cent of a frame that `seconds` take.
inline double framePercent(double seconds) {
    return seconds / kFrameSeconds * 100.0;
}

/// Starts timing at construction; report() puts "frame_pct" (mean per iteration) on the state.
class FrameShare {
  public:
    FrameShare() : start_(std::chrono::steady_clock::now()) {}
    void report(benchmark::State& state) const {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        state.counters["frame_pct"] =
            benchmark::Counter(framePercent(seconds), benchmark::Counter::kAvgIterations);
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

} // namespace bench
