// The headless barrier: pictures asked for asynchronously have all been delivered when settle()
// returns, without a frame being ticked, and a second round works the same way.
#include "desktop/AsyncLoadBarrier.h"
#include "engine/core/Director.h"
#include "engine/core/Texture.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(AsyncLoadBarrier, SettleDeliversEveryLoadAskedForBeforeTheMark) {
    eng::Director::instance().reset();
    const fs::path dir = fs::temp_directory_path() / ("lumora-barrier-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Big enough that decoding takes a while on the worker.
    for (int i = 0; i < 6; ++i) {
        eng::Image image(512, 512, 0x10203040u + static_cast<uint32_t>(i));
        ASSERT_TRUE(image.savePng((dir / ("p" + std::to_string(i) + ".png")).string()));
    }
    const auto saved = eng::FileUtils::instance().searchPaths();
    eng::FileUtils::instance().setSearchPaths({dir.string()});
    {
        desktop::AsyncLoadBarrier barrier;
        auto& cache = eng::TextureCache::instance();
        for (int round = 0; round < 2; ++round) {
            int delivered = 0;
            for (int i = round * 3; i < round * 3 + 3; ++i) {
                cache.loadAsync("p" + std::to_string(i) + ".png", [&](eng::Texture* t) {
                    EXPECT_FALSE(t->isPlaceholder());
                    ++delivered;
                });
            }
            cache.loadAsync("missing.png", [&](eng::Texture*) { ++delivered; });
            barrier.mark();
            barrier.settle();
            EXPECT_EQ(delivered, 4) << "round " << round;
        }
        EXPECT_EQ(cache.size(), 6u) << "the barrier adds nothing to the cache";
    }
    EXPECT_EQ(eng::FileUtils::instance().searchPaths(), std::vector<std::string>{dir.string()});
    eng::FileUtils::instance().setSearchPaths(saved);
    eng::Director::instance().reset();
    fs::remove_all(dir);
}

} // namespace
