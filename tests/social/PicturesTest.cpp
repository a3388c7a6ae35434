// Profile pictures: a cached file is reported at once, an uncached one after its download from a
// loopback server, a failed download reports nothing, and outside ids never steer a file out of
// the writable directory.
#include "social/Chorus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/io/Log.h"
#include "engine_io/LoopbackServer.h"
#include "social/SocialFixture.h"

namespace {

namespace fs = std::filesystem;
using lumora_test::LoopbackServer;

// A 4 by 4 picture in one colour; later checks for a width of 4 confirm that this picture was read
// back.
std::string jpegBytes() {
    const auto bytes = eng::Image(4, 4, 0x3366ccff).encodeJpeg();
    return std::string(bytes.begin(), bytes.end());
}

// Sends the library's picture requests to a local server through an environment variable that
// lasts as long as the fixture.
class ChorusPictures : public lumora_test::SocialTest {
  protected:
    // The constructor body runs after all members are initialised, so server is already up
    // although it is declared last. The destructor body clears the variable before server is
    // destroyed.
    ChorusPictures() { setenv("LUMORA_PICTURE_ENDPOINT_URL", server.url("").c_str(), 1); }
    ~ChorusPictures() override { unsetenv("LUMORA_PICTURE_ENDPOINT_URL"); }

    // Delivers HTTP completions until none is pending (bounded, so a fault fails rather than hangs).
    void deliverAll() {
        auto& client = eng::HttpClient::instance();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Completions are pumped by hand, with 2 ms between rounds for transfers to progress and
        // 20 seconds as the limit.
        while (client.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            client.deliverCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A fatal check in a helper leaves only the helper; the calling test carries on to its own
        // checks.
        ASSERT_EQ(client.pendingCount(), 0u);
    }

    // Joined with a plain slash, because the tests compare the result as text with the path the
    // library reports.
    std::string writable(const std::string& name) const {
        return eng::FileUtils::instance().writableDirectory() + "/" + name;
    }

    Chorus& chorus = *Chorus::sharedObject();
    LoopbackServer server;
};

TEST_F(ChorusPictures, ACachedPictureIsReportedBeforeTheCallReturns) {
    // The cache name is id, width and height joined by underscores, so this file is exactly what
    // the request below looks for.
    lumora_test::writeText(writable("42_48_48.jpg"), jpegBytes());
    chorus.getProfilePicForID("42", false, 48, 48, false);
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0].operation, "photo");
    EXPECT_EQ(delegate.events[0].message, writable("42_48_48.jpg"));
    chorus.getProfilePicForID("42", true, 48, 48, false);
    EXPECT_EQ(delegate.events.back().operation, "avatar");
    EXPECT_EQ(eng::HttpClient::instance().pendingCount(), 0u);
    // Nothing pending and nothing received: the cached file was used without any request.
    EXPECT_TRUE(server.received().empty());
}

TEST_F(ChorusPictures, AnUncachedPictureIsDownloadedStoredAndReportedLater) {
    // The size form decides the query: explicit sizes send width and height, named sizes send
    // type. The routes must exist before the requests are made.
    server.route("/42/picture?width=48&height=48", {200, jpegBytes()});
    server.route("/7x/picture?type=square", {200, jpegBytes()});
    server.route("/9/picture?type=large", {200, jpegBytes()});
    eng::LogCapture log;
    chorus.getProfilePicForID("42", false, 48, 48, false);
    EXPECT_TRUE(delegate.events.empty()) << "reported only after the download";
    EXPECT_TRUE(log.contains("Starting download...."));
    deliverAll();
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0].operation, "photo");
    EXPECT_EQ(delegate.events[0].message, writable("42_48_48.jpg"));
    EXPECT_TRUE(log.contains("42_48_48.jpg completed"));
    EXPECT_TRUE(log.contains("response code: 200"));
    eng::Image stored;
    EXPECT_TRUE(stored.decodeFile(writable("42_48_48.jpg")));
    EXPECT_EQ(stored.width(), 4);

    // The size form: an unknown size is square; the avatar is reported as such.
    chorus.getProfilePicForID("7x", true, static_cast<Chorus::PROFILE_PIC_TYPE>(7), false);
    chorus.getProfilePicForID("9", false, ChorusWrapper::FBUSER::LARGE, false);
    deliverAll();
    ASSERT_EQ(delegate.events.size(), 3u);
    EXPECT_TRUE(fs::exists(writable("7x_square.jpg")));
    EXPECT_TRUE(fs::exists(writable("9_large.jpg")));
    EXPECT_EQ(delegate.eventsOf("avatar").size(), 1u);

    // Forced: fetched again although cached.
    chorus.getProfilePicForID("42", false, 48, 48, true);
    // A cached picture would have been reported by now; the unchanged count shows that the forced
    // call skipped the cache.
    EXPECT_EQ(delegate.events.size(), 3u);
    deliverAll();
    EXPECT_EQ(delegate.events.size(), 4u);
    // One request each for 42, 7x and 9, and a second one for 42.
    EXPECT_EQ(server.received().size(), 4u);
}

TEST_F(ChorusPictures, AFailedDownloadReportsNothingAndLeavesNoFile) {
    server.route("/1/picture?width=48&height=48", {404, "gone"});
    // The transfer succeeds but the body does not decode as an image, so the status alone is not
    // enough to accept a picture.
    server.route("/2/picture?width=48&height=48", {200, "not a picture"});
    eng::LogCapture log;
    chorus.getProfilePicForID("1", false, 48, 48, false);
    chorus.getProfilePicForID("2", false, 48, 48, false);
    deliverAll();
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_TRUE(log.contains("response failed"));
    EXPECT_TRUE(log.contains("error buffer:"));
    // A leftover file could be taken for a cached picture by a later request.
    EXPECT_FALSE(fs::exists(writable("1_48_48.jpg")));
    EXPECT_FALSE(fs::exists(writable("2_48_48.jpg")));
}

TEST_F(ChorusPictures, HostileIdsStayInsideTheWritableDirectory) {
    struct Case {
        std::string id;
        std::string urlPath; // empty: nothing may be requested
        std::string fileName;
    };
    // Bytes outside the plain set are percent-encoded, in the URL and the file name alike: a dot
    // becomes %2E, a slash %2F and a zero byte %00. "../../x" thus turns into a single name with
    // no directory parts. An empty id still works and gives "_48_48.jpg", while 5000 characters
    // are refused.
    const Case cases[] = {
        {"../../x", "/%2E%2E%2F%2E%2E%2Fx/picture?width=48&height=48", "%2E%2E%2F%2E%2E%2Fx_48_48.jpg"},
        {"a/b", "/a%2Fb/picture?width=48&height=48", "a%2Fb_48_48.jpg"},
        {"", "//picture?width=48&height=48", "_48_48.jpg"},
        {"..", "/%2E%2E/picture?width=48&height=48", "%2E%2E_48_48.jpg"},
        {std::string("n\0l", 3), "/n%00l/picture?width=48&height=48", "n%00l_48_48.jpg"},
        {std::string(5000, 'q'), "", ""},
    };
    // The writable directory two levels below a directory of this test's own, so that anything
    // climbing out would show up there.
    const fs::path top = environment.scratch().path();
    const fs::path root = top / "a" / "w";
    // Fatal, because all later paths are judged against this root.
    ASSERT_TRUE(eng::FileUtils::instance().setWritableDirectory(root.string()));
    for (const auto& c : cases)
        if (!c.urlPath.empty()) server.route(c.urlPath, {200, jpegBytes()});

    for (const auto& c : cases) {
        delegate.events.clear();
        eng::LogCapture log;
        chorus.getProfilePicForID(c.id, false, 48, 48, false);
        deliverAll();
        if (c.fileName.empty()) {
            EXPECT_TRUE(delegate.events.empty());
            EXPECT_TRUE(log.contains("too long"));
            continue;
        }
        ASSERT_EQ(delegate.events.size(), 1u) << c.fileName;
        EXPECT_EQ(delegate.events[0].message, (root / c.fileName).string());
        EXPECT_TRUE(fs::is_regular_file(root / c.fileName)) << c.fileName;
    }
    std::vector<std::string> paths;
    for (const auto& received : server.received())
        paths.push_back(received.path);
    // Six ids but five requests: the overlong one never reached the server.
    EXPECT_EQ(paths.size(), 5u);
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_FALSE(entry.is_directory()) << entry.path();
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        // Three places are allowed: directly inside root, the two directories leading to it, and
        // entries directly in top. Anything deeper or elsewhere fails.
        const bool inside = entry.path().parent_path() == root;
        const bool ownDirectory = entry.path() == top / "a" || entry.path() == root;
        const bool settings = entry.path().parent_path() == top; // the store's file
        EXPECT_TRUE(inside || ownDirectory || settings) << entry.path();
    }
    // Distinct ids keep distinct files.
    EXPECT_NE(Chorus::cacheNameForID("a/b"), Chorus::cacheNameForID("a_b"));
    EXPECT_EQ(Chorus::cacheNameForID("Ab_9-z"), "Ab_9-z");
}

TEST_F(ChorusPictures, SpritesAndTexturesFromStoredPictures) {
    eng::LogCapture log;
    // A missing file and an undecodable one both yield null, but each logs its own message.
    EXPECT_FALSE(Chorus::generateTexture(writable("missing.jpg")));
    EXPECT_TRUE(log.contains("File not found"));
    lumora_test::writeText(writable("junk.jpg"), "junk");
    EXPECT_FALSE(Chorus::generateSprite(writable("junk.jpg")));
    EXPECT_TRUE(log.contains("Cannot load data for user profile picture."));
    lumora_test::writeText(writable("ok.jpg"), jpegBytes());
    const auto sprite = Chorus::generateSprite(writable("ok.jpg"));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(Chorus::generateTexture(writable("ok.jpg"))->pixelWidth(), 4);
}

} // namespace
