// The headless frame barrier for asynchronous picture loads.
#include "desktop/AsyncLoadBarrier.h"

#include "engine/core/Texture.h"
#include "engine/io/Log.h"

#include <chrono>
#include <thread>

namespace desktop {

void AsyncLoadBarrier::settle(double timeoutSeconds) {
    if (broken_ || !outstanding_) return;
    outstanding_ = false;
    auto& cache = eng::TextureCache::instance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    cache.deliverCompleted();
    while (cache.pendingCount() > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            eng::log("headless: picture loads took longer than %.0f s; no longer waiting for them",
                     timeoutSeconds);
            broken_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        cache.deliverCompleted();
    }
}

} // namespace desktop
