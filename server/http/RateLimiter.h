// Per-address request budget: a token bucket per client address, refilled at `perSecond` and
// holding at most `burst` tokens. A rate of 0 turns the limit off.
#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lumora::server {

class RateLimiter {
  public:
    RateLimiter(double perSecond, double burst);
    // Takes one token for `address`; false when its bucket is empty.
    bool allow(const std::string& address);
    bool enabled() const { return perSecond_ > 0; }

  private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double tokens = 0;
        Clock::time_point refilled;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    void forgetIdle(Shard& shard, Clock::time_point now);

    double perSecond_;
    double burst_;
    std::array<Shard, 16> shards_;
};

} // namespace lumora::server
