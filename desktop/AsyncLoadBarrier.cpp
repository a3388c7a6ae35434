// The headless frame barrier for asynchronous picture loads and HTTP answers.
#include "desktop/AsyncLoadBarrier.h"

#include "engine/core/Texture.h"
#include "engine/io/Http.h"
#include "engine/io/Log.h"

#include <chrono>
#include <thread>

namespace desktop {

void AsyncLoadBarrier::settle(double timeoutSeconds) {
    if (broken_ || !outstanding_) return;
    outstanding_ = false;
    auto& cache = eng::TextureCache::instance();
    auto& http = eng::HttpClient::instance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // An answer may ask for more (a login leads to the player's details, then the friends, then
    // their pictures): the whole chain arrives before the next frame.
    const auto deliver = [&] {
        cache.deliverCompleted();
        http.deliverCompleted();
    };
    deliver();
    while (cache.pendingCount() > 0 || http.pendingCount() > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            eng::log("headless: picture loads and HTTP answers took longer than %.0f s; no longer waiting "
                     "for them",
                     timeoutSeconds);
            broken_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        deliver();
    }
}

} // namespace desktop
