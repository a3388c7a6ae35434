// Token buckets in 16 shards (one lock each), so worker threads rarely wait on each other. Buckets
// that have been full for a while are dropped, which bounds memory under many addresses.
#include "http/RateLimiter.h"

#include <algorithm>
#include <functional>

namespace lumora::server {

namespace {
constexpr size_t kShardPruneSize = 4096;
}

RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(perSecond), burst_(std::max(burst, 1.0)) {}

bool RateLimiter::allow(const std::string& address) {
    if (!enabled()) return true;
    Shard& shard = shards_[std::hash<std::string>{}(address) % shards_.size()];
    const auto now = Clock::now();
    std::lock_guard lock(shard.mutex);
    if (shard.buckets.size() > kShardPruneSize) forgetIdle(shard, now);
    auto [it, created] = shard.buckets.try_emplace(address);
    Bucket& bucket = it->second;
    if (created) {
        bucket.tokens = burst_;
    } else {
        const double elapsed = std::chrono::duration<double>(now - bucket.refilled).count();
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
    }
    bucket.refilled = now;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::forgetIdle(Shard& shard, Clock::time_point now) {
    const double refillSeconds = burst_ / perSecond_;
    std::erase_if(shard.buckets, [&](const auto& entry) {
        return std::chrono::duration<double>(now - entry.second.refilled).count() > refillSeconds;
    });
}

} // namespace lumora::server
