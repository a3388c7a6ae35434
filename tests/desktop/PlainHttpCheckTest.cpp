// The reachability probe's own GET: which addresses it takes from libcurl, and what counts as an
// answer, against a loopback server and a port nothing listens on.
#include "desktop/social/PlainHttpCheck.h"
#include "desktop/social/ReachabilityProbe.h"
#include "engine_io/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using lumora_test::LoopbackServer;

TEST(PlainHttpCheck, TakesPlainHttpToANumericAddressAndLeavesTheRestToLibcurl) {
    const struct {
        const char* url;
        bool applies;
    } cases[] = {
        {"http://127.0.0.1:7480/social/health", true},
        {"HTTP://10.0.0.2/social/health", true},
        {"http://[::1]:7480/social/health", true},
        {"http://127.0.0.1", true},
        {"https://127.0.0.1:7480/social/health", false}, // TLS
        {"http://lumora.example/social/health", false},  // a name to resolve
        {"http://localhost:7480/social/health", false},
        {"http://user:secret@127.0.0.1/social/health", false},
        {"http://127.0.0.1:0/", false},
        {"http://127.0.0.1:99999/", false},
        {"http://127.0.0.1:80x/", false},
        {"http://[::1/", false},
        {"ftp://127.0.0.1/", false},
        {"http://127.0.0.1/health\r\nX-Injected: 1", false}, // never written into the request
        {"http://127.0.0.1/a b", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktop::plainHttpCheckApplies(c.url), c.applies) << c.url;

    setenv("http_proxy", "http://proxy.example:3128", 1);
    EXPECT_FALSE(desktop::plainHttpCheckApplies("http://127.0.0.1:7480/social/health"))
        << "libcurl would use it";
    unsetenv("http_proxy");
}

TEST(PlainHttpCheck, OnlyAWholeTwoHundredAnswerCounts) {
    LoopbackServer server;
    server.route("/social/health", {200, "ok"});
    server.route("/empty", {204});
    server.route("/closed", {200, "until the end", {}, false});
    server.route("/chunked", {200, "5\r\nhello\r\n0\r\n\r\n", {"Transfer-Encoding: chunked"}, false});
    server.route("/missing", {404, "no"});
    server.route("/moved", {301, "", {"Location: /social/health"}});
    server.route("/short", {200, "", {"Content-Length: 100"}, false});
    server.route("/hangs", {200, "", {}, true, true});
    const struct {
        const char* path;
        bool succeeds;
    } cases[] = {{"/social/health", true}, {"/empty", true},  {"/closed", true}, {"/chunked", true},
                 {"/missing", false},      {"/moved", false}, {"/short", false}, {"/hangs", false}};
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(desktop::plainHttpGetSucceeds(server.url(c.path), 300, 600), c.succeeds) << c.path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
            << c.path << ": timeouts hold";
    }
    const auto received = server.received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].path, "/social/health");
    EXPECT_NE(received[0].headers.find("Host: 127.0.0.1:" + std::to_string(server.port())),
              std::string::npos);

    const std::string nobody = "http://127.0.0.1:" + std::to_string(lumora_test::closedLoopbackPort()) + "/";
    EXPECT_FALSE(desktop::plainHttpGetSucceeds(nobody, 300, 600)) << "nothing listening";
}

TEST(PlainHttpCheck, TheProbeFindsALoopbackServerAndLosesIt) {
    auto server = std::make_unique<LoopbackServer>();
    server->route("/social/health", {200, "ok"});
    const std::string url = server->url("/social/health");
    desktop::ReachabilityProbe probe(url, 0.05);
    const auto waitForProbes = [&](int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (probe.probesDone() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    waitForProbes(1);
    EXPECT_TRUE(probe.reachable());
    server.reset();
    waitForProbes(probe.probesDone() + 2);
    EXPECT_FALSE(probe.reachable());
}

} // namespace
