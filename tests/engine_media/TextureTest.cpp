// Texture cache: synchronous loads share one texture; asynchronous loads complete inside the call
// when cached and otherwise only inside a later tick, a missing file with a placeholder, and are
// counted as pending until then; a file loaded at once while queued, or loads cancelled before they
// arrive; pixels released by a renderer come back from the file; parked pictures wait on disk until
// prepared or loaded, and rows a renderer discarded during its upload decode again the same; in a
// small window big pictures arrive reduced to its scale, and again after parking.
#include "MediaFixture.h"

#include "engine/core/Texture.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace eng;

namespace {

class TextureTest : public mediatest::MediaTest {
  protected:
    void TearDown() override {
        cache().setDeterministic(false);
        cache().setParking(false);
        MediaTest::TearDown();
    }
    TextureCache& cache() { return director().textureCache(); }

    // Ticks until `done` or a generous number of frames (the worker decodes concurrently).
    void tickUntil(const bool& done) {
        for (int i = 0; i < 2000 && !done; ++i) {
            director().tick(1.0 / 60);
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Ticks until every asynchronous load has been delivered (or a generous number of frames).
    void tickUntilDelivered() {
        for (int i = 0; i < 2000 && cache().pendingCount() > 0; ++i) {
            director().tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

} // namespace

TEST_F(TextureTest, SyncLoadCachesAndMissingFileLogsAndGivesNull) {
    writeGradientPng("a.png", 4, 3);
    Ptr<Texture> first = cache().load("a.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelSize(), Size(4, 3));
    EXPECT_EQ(first->image().pixel(3, 2), 0x030200FFu);
    EXPECT_EQ(cache().load("a.png"), first);
    EXPECT_EQ(cache().find("a.png"), first.get());

    LogCapture capture;
    EXPECT_FALSE(cache().load("nope.png"));
    EXPECT_TRUE(capture.contains("nope.png"));
}

TEST_F(TextureTest, AsyncCompletesInsideTheCallWhenCachedElseInALaterTick) {
    writeGradientPng("b.png", 2, 2);
    ASSERT_TRUE(cache().load("b.png"));
    Texture* got = nullptr;
    cache().loadAsync("b.png", [&](Texture* t) { got = t; });
    EXPECT_EQ(got, cache().find("b.png")) << "cached: completed inside the call";
    EXPECT_EQ(cache().pendingCount(), 0u);

    writeGradientPng("c.png", 5, 1);
    bool done = false;
    int calls = 0;
    Texture* loaded = nullptr;
    auto callback = [&](Texture* t) {
        loaded = t;
        done = true;
        ++calls;
    };
    cache().loadAsync("c.png", callback);
    cache().loadAsync("c.png", callback); // rides along with the first request
    EXPECT_EQ(cache().pendingCount(), 1u) << "one file, however many callers";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done) << "never delivered outside a tick";
    tickUntil(done);
    ASSERT_TRUE(done);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(cache().pendingCount(), 0u);
    EXPECT_EQ(loaded, cache().find("c.png"));
    EXPECT_EQ(loaded->pixelSize(), Size(5, 1));
}

TEST_F(TextureTest, DeterministicModeDeliversInExactlyTheNextTick) {
    cache().setDeterministic(true);
    writeGradientPng("e.png", 3, 2);
    std::vector<std::string> order;
    for (const char* file : {"e.png", "absent.png"}) {
        cache().loadAsync(file, [&order, file](Texture* t) {
            order.push_back(file + std::string(t->isPlaceholder() ? "?" : ""));
        });
    }
    EXPECT_TRUE(order.empty());
    director().tick(1.0 / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"e.png", "absent.png?"}));
    EXPECT_NE(cache().find("e.png"), nullptr);
}

TEST_F(TextureTest, SyncLoadOfAQueuedFileCompletesItsWaitersInALaterTickWithTheSameTexture) {
    writeGradientPng("f.png", 6, 2);
    writeText("g.png", "not a picture either");
    for (const bool deterministic : {true, false}) {
        SCOPED_TRACE(deterministic ? "decoded at the next delivery" : "decoded on the worker");
        cache().reset();
        cache().setDeterministic(deterministic);
        std::vector<Ptr<Texture>> delivered;
        for (const char* file : {"f.png", "g.png"})
            cache().loadAsync(file, [&](Texture* t) { delivered.push_back(t); });
        LogCapture capture;
        const Ptr<Texture> now = cache().load("f.png");
        EXPECT_FALSE(cache().load("g.png"));
        ASSERT_TRUE(now);
        EXPECT_TRUE(delivered.empty()) << "never inside the call";
        for (int i = 0; i < 2000 && delivered.size() < 2; ++i) {
            director().tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(delivered.size(), 2u);
        const auto f = std::find(delivered.begin(), delivered.end(), now);
        EXPECT_NE(f, delivered.end()) << "the waiters of f.png get the texture load() made";
        for (const Ptr<Texture>& t : delivered) {
            if (t != now) {
                EXPECT_TRUE(t->isPlaceholder()) << "g.png cannot be decoded either way";
            }
        }
        EXPECT_EQ(cache().pendingCount(), 0u);
        EXPECT_TRUE(capture.contains("g.png"));
    }
}

TEST_F(TextureTest, CancelledLoadsNeverCompleteAndLeaveTheCacheAsItWas) {
    writeGradientPng("kept.png", 2, 2);
    writeGradientPng("later.png", 3, 3);
    for (const bool deterministic : {true, false}) {
        SCOPED_TRACE(deterministic ? "decoded at the next delivery" : "decoded on the worker");
        cache().reset();
        cache().setDeterministic(deterministic);
        const Ptr<Texture> kept = cache().load("kept.png");
        int calls = 0;
        for (int i = 0; i < 20; ++i)
            cache().loadAsync(i % 2 ? "later.png" : "absent.png", [&](Texture*) { ++calls; });
        cache().cancelPendingLoads();
        EXPECT_EQ(cache().pendingCount(), 0u);
        for (int i = 0; i < 30; ++i) {
            director().tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(cache().find("kept.png"), kept.get());

        bool done = false;
        cache().loadAsync("later.png", [&](Texture* t) { done = t && !t->isPlaceholder(); });
        tickUntil(done);
        EXPECT_TRUE(done) << "a file asked for again after the cancel still arrives";
    }
}

TEST_F(TextureTest, AsyncMissingOrBrokenFileCompletesWithAnUncachedPlaceholder) {
    writeText("broken.png", "definitely not a picture");
    for (const char* file : {"absent.png", "broken.png"}) {
        SCOPED_TRACE(file);
        LogCapture capture;
        bool done = false;
        Ptr<Texture> delivered;
        cache().loadAsync(file, [&](Texture* t) {
            delivered = t;
            done = true;
        });
        EXPECT_FALSE(done);
        EXPECT_EQ(cache().pendingCount(), 1u);
        tickUntil(done);
        ASSERT_TRUE(done);
        EXPECT_EQ(cache().pendingCount(), 0u) << "a placeholder counts as delivered";
        ASSERT_TRUE(delivered);
        EXPECT_TRUE(delivered->isPlaceholder());
        EXPECT_EQ(delivered->pixelSize(), Size(1, 1));
        EXPECT_EQ(cache().find(file), nullptr) << "a later retry may find the real file";
        EXPECT_TRUE(capture.contains(file));
    }
}

TEST_F(TextureTest, ReloadAllRereadsPixelsAndBumpsTheVersion) {
    writeGradientPng("d.png", 2, 2);
    Ptr<Texture> texture = cache().load("d.png");
    const uint64_t before = texture->version();
    Image red(3, 3, 0xFF0000FFu);
    ASSERT_TRUE(red.savePng(path("d.png")));
    cache().reloadAll();
    EXPECT_GT(texture->version(), before);
    EXPECT_EQ(texture->pixelSize(), Size(3, 3));
    EXPECT_EQ(texture->image().pixel(1, 1), 0xFF0000FFu);
}

TEST_F(TextureTest, ReleasedPixelsComeBackFromTheFileWhenAskedFor) {
    writeGradientPng("f.png", 4, 3);
    Ptr<Texture> texture = cache().load("f.png");
    const uint64_t version = texture->version();
    ASSERT_TRUE(texture->releasePixels());
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(texture->pixelSize(), Size(4, 3)) << "the size stays for drawing";
    EXPECT_EQ(texture->image().pixel(3, 2), 0x030200FFu);
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(texture->version(), version) << "the same pixels: nothing to upload again";

    // Released again, a reload brings new pixels as for any texture.
    ASSERT_TRUE(texture->releasePixels());
    ASSERT_TRUE(Image(4, 3, 0x00FF00FFu).savePng(path("f.png")));
    cache().reloadAll();
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(texture->image().pixel(0, 0), 0x00FF00FFu);

    // Gone from disk: one line naming the file, no pixels, nothing worse.
    ASSERT_TRUE(texture->releasePixels());
    std::filesystem::remove(path("f.png"));
    LogCapture capture;
    EXPECT_TRUE(texture->image().empty());
    EXPECT_TRUE(capture.contains("f.png"));
    EXPECT_EQ(texture->pixelSize(), Size(4, 3));

    // Pictures made in memory have no file to come back from, nor has a placeholder.
    Ptr<Texture> made = Texture::createFromImage(Image(2, 2, 0xFFFFFFFFu), "made.png");
    EXPECT_FALSE(made->releasePixels());
    EXPECT_FALSE(Texture::createPlaceholder("absent.png")->releasePixels());
    EXPECT_EQ(made->image().pixel(1, 1), 0xFFFFFFFFu);
}

TEST_F(TextureTest, ParkedPicturesWaitOnDiskUntilPreparedOrLoaded) {
    writeGradientPng("p.png", 6, 5);
    writeGradientPng("q.png", 3, 2);
    Ptr<Texture> texture = cache().load("p.png");
    ASSERT_TRUE(texture);
    const uint32_t corner = texture->image().pixel(5, 4);
    EXPECT_FALSE(cache().park("p.png")) << "parking off (headless, tests): everything stays";
    EXPECT_TRUE(texture->hasPixels());

    cache().setParking(true);
    EXPECT_FALSE(cache().park("nope.png"));
    ASSERT_TRUE(cache().park("p.png"));
    EXPECT_TRUE(texture->isParked());
    EXPECT_EQ(cache().find("p.png"), texture.get()) << "still cached, its sprites keep drawing it";
    EXPECT_EQ(texture->pixelSize(), Size(6, 5));

    // Prepared: the worker decodes it, the pixels are back inside a later tick, unchanged.
    cache().prepareAsync("p.png");
    EXPECT_EQ(cache().pendingCount(), 1u);
    cache().loadAsync("q.png", {}); // a picture not cached loads as usual
    bool done = false;
    cache().loadAsync("p.png", [&](Texture* t) { done = t == texture.get(); });
    EXPECT_FALSE(done) << "parked: completes when its pixels are in, not inside the call";
    tickUntil(done);
    ASSERT_TRUE(done);
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(texture->image().pixel(5, 4), corner);
    tickUntilDelivered();
    EXPECT_TRUE(cache().find("q.png"));

    // Parked again and loaded at once: decoded now; a queued decode of it changes nothing after.
    ASSERT_TRUE(cache().park("p.png"));
    cache().prepareAsync("p.png");
    EXPECT_EQ(cache().load("p.png"), texture);
    EXPECT_TRUE(texture->hasPixels());
    tickUntilDelivered();
    EXPECT_EQ(cache().pendingCount(), 0u);
    EXPECT_EQ(texture->image().pixel(5, 4), corner);

    // A picture on its way from the worker is not parked under its waiters.
    writeGradientPng("r.png", 2, 2);
    cache().loadAsync("r.png", {});
    EXPECT_FALSE(cache().park("r.png"));
}

TEST_F(TextureTest, RowsDiscardedDuringAnUploadDecodeAgainTheSame) {
    writeGradientPng("big.png", 256, 64); // 64 KB: whole pages to give back
    Ptr<Texture> texture = cache().load("big.png");
    ASSERT_TRUE(texture);
    const std::vector<uint8_t> original = texture->image().pixels();
    ASSERT_TRUE(texture->discardRowsBefore(40));
    EXPECT_FALSE(texture->hasPixels()) << "torn pixels count as released";
    EXPECT_EQ(texture->image().pixels(), original);

    Ptr<Texture> generated = Texture::createFromImage(Image(4, 4, 0x112233FFu));
    EXPECT_FALSE(generated->discardRowsBefore(4)) << "nothing to decode them again from";
    EXPECT_EQ(generated->image().pixel(3, 3), 0x112233FFu);
}

TEST_F(TextureTest, APictureLoadedParkedIsKnownByItsSizeAloneUntilAskedFor) {
    writeGradientPng("s.png", 7, 3);
    writeGradientPng("t.png", 5, 2);
    cache().setDeterministic(true); // deliveries in the next tick, in order

    // Parking off (headless, tests): an ordinary load, with pixels.
    Texture* loaded = nullptr;
    cache().loadParkedAsync("s.png", [&](Texture* t) { loaded = t; });
    director().tick(0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->hasPixels());
    cache().remove("s.png");

    cache().setParking(true);
    Texture* parked = nullptr;
    cache().loadParkedAsync("s.png", [&](Texture* t) { parked = t; });
    EXPECT_EQ(parked, nullptr) << "completes in a later tick, as loadAsync does";
    director().tick(0);
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(cache().find("s.png"), parked);
    EXPECT_TRUE(parked->isParked());
    EXPECT_EQ(parked->pixelSize(), Size(7, 3));
    bool again = false;
    cache().loadParkedAsync("s.png", [&](Texture* t) { again = t == parked; });
    EXPECT_TRUE(again) << "cached: at once, parked as it is";
    // Prepared, it decodes like any parked picture.
    bool prepared = false;
    cache().loadAsync("s.png", [&](Texture* t) { prepared = t == parked && t->hasPixels(); });
    director().tick(0);
    EXPECT_TRUE(prepared);
    EXPECT_EQ(parked->image().pixel(6, 2), 0x060200FFu);

    // Someone asks for the pixels before the size is read: both get them.
    Texture* first = nullptr;
    Texture* second = nullptr;
    cache().loadParkedAsync("t.png", [&](Texture* t) { first = t; });
    cache().loadAsync("t.png", [&](Texture* t) { second = t; });
    director().tick(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->hasPixels());

    // A missing file completes with an uncached placeholder, as loadAsync's do.
    LogCapture capture;
    Ptr<Texture> missing; // uncached: it lives as long as someone holds it
    cache().loadParkedAsync("gone.png", [&](Texture* t) { missing = Ptr<Texture>(t); });
    director().tick(0);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(cache().find("gone.png"), nullptr);
    EXPECT_TRUE(capture.contains("gone.png"));
}

namespace {

// A window's renderer as the cache sees it: pictures held at half size.
class HalfScaleRenderer : public mediatest::RecordingRenderer {
  public:
    float pictureScale() const override { return 0.5f; }
};

} // namespace

TEST_F(TextureTest, InASmallWindowBigPicturesArriveReducedAndComeBackSoAfterParking) {
    writeGradientPng("wide.png", 200, 100);
    writeGradientPng("icon.png", 40, 200); // under 64 pixels a side: as it is
    HalfScaleRenderer renderer;
    director().setRenderer(&renderer);
    struct Detach {
        ~Detach() { Director::instance().setRenderer(nullptr); }
    } detach; // however the test ends
    cache().setParking(true);
    cache().loadAsync("wide.png", {});
    cache().loadAsync("icon.png", {});
    tickUntilDelivered();
    Texture* wide = cache().find("wide.png");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->pixelSize(), Size(200, 100));
    EXPECT_FALSE(wide->hasPixels());
    ASSERT_NE(wide->reducedCopy(), nullptr);
    EXPECT_EQ(wide->reducedCopy()->width(), 100);
    EXPECT_EQ(wide->reducedCopy()->height(), 50);
    ASSERT_NE(cache().find("icon.png"), nullptr);
    EXPECT_TRUE(cache().find("icon.png")->hasPixels());
    EXPECT_EQ(cache().find("icon.png")->reducedCopy(), nullptr);

    // Parked and prepared again: reduced again, not whole.
    ASSERT_TRUE(cache().park("wide.png"));
    EXPECT_TRUE(wide->isParked());
    cache().prepareAsync("wide.png");
    tickUntilDelivered();
    ASSERT_NE(wide->reducedCopy(), nullptr);
    EXPECT_EQ(wide->reducedCopy()->width(), 100);

    // Anyone else asking for its pixels gets the whole picture.
    EXPECT_EQ(wide->image().width(), 200);
    EXPECT_EQ(wide->image().pixel(199, 99), 0xC76300FFu);
    EXPECT_EQ(wide->reducedCopy(), nullptr);
}
