// The headless frame barrier for asynchronous picture loads.
#include "desktop/AsyncLoadBarrier.h"

#include "engine/core/Texture.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/io/Log.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace desktop {

AsyncLoadBarrier::AsyncLoadBarrier() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "lumora-barrier-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        eng::log("headless: cannot make a temporary directory; picture loads are not synchronised");
        broken_ = true;
        return;
    }
    dir_ = buffer.data();
    marker_ = dir_ + "/marker.png";
    if (!eng::Image(1, 1, 0).savePng(marker_)) {
        broken_ = true;
        return;
    }
    // Last in the search order, and loaded by its absolute path, so it can shadow nothing.
    eng::FileUtils::instance().addSearchPath(dir_);
}

AsyncLoadBarrier::~AsyncLoadBarrier() {
    if (dir_.empty()) return;
    auto& files = eng::FileUtils::instance();
    std::vector<std::string> paths = files.searchPaths();
    std::erase(paths, dir_);
    files.setSearchPaths(paths);
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
}

void AsyncLoadBarrier::mark() {
    if (broken_ || outstanding_) return;
    outstanding_ = true;
    arrived_ = false;
    eng::TextureCache::instance().loadAsync(marker_, [this](eng::Texture*) { arrived_ = true; });
}

void AsyncLoadBarrier::settle(double timeoutSeconds) {
    if (broken_ || !outstanding_) return;
    auto& cache = eng::TextureCache::instance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    cache.deliverCompleted();
    while (!arrived_) {
        if (std::chrono::steady_clock::now() > deadline) {
            eng::log("headless: picture loads took longer than %.0f s; no longer waiting for them", timeoutSeconds);
            broken_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        cache.deliverCompleted();
    }
    // Dropped from the cache so that the next mark is decoded behind the loads asked for later.
    cache.remove(marker_);
    outstanding_ = false;
}

} // namespace desktop
