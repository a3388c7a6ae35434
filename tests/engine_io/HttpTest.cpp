// The HTTP client against a loopback server: answers and failures of every kind arrive as
// responses, only inside deliverCompleted() on the calling thread, and shutdown is clean.
#include "engine/io/Http.h"
#include "engine/core/Director.h"
#include "engine_io/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using lumora_test::LoopbackServer;

namespace {

// Delivers until nothing is pending; fails the test after 20 s rather than hanging.
void deliverAll(eng::HttpClient& client) {
    // The steady clock ignores changes of the system time, so the 20 s can neither stretch nor
    // shrink.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.deliverCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A fatal assertion in a helper leaves only the helper. The calling test runs on, and its own
    // checks then fail on whatever did not arrive.
    ASSERT_EQ(client.pendingCount(), 0u);
}

} // namespace

TEST(Http, AnswersAndFailuresArriveAsResponses) {
    LoopbackServer server;
    server.route("/ok", {200, "hello"});
    server.route("/missing", {404, "not here"});
    server.route("/big", {200, std::string(3000, 'x')});
    // Without a Content-Length the size is not announced, so the limit has to be noticed while the
    // body comes in. The route above announces its 3000 bytes in the header.
    server.route("/big-streamed", {200, std::string(3000, 'y'), {}, false});
    // Exactly as long as the limit set below: 2048 bytes must still pass, so the limit is
    // inclusive.
    server.route("/just-fits", {200, std::string(2048, 'z')});
    // The last argument makes the server read the request and keep the connection open without a
    // word, so only the client's timeout can end it.
    server.route("/silent", {200, "", {}, true, true});
    server.route("/to-file", {302, "", {"Location: file:///etc/passwd"}});
    // The port is known as soon as the server is constructed, so a route can point at another one.
    // The redirect has to be followed: its case expects the 200 and the body of /ok, not the 301.
    server.route("/to-ok", {301, "", {"Location: " + server.url("/ok")}});

    eng::HttpClient client;
    // The silent route ends only through this limit, so its length is about what that case costs
    // the test.
    client.setTimeout(1.0);
    client.setConnectTimeout(1.0);
    client.setMaxBodySize(2048);

    // An HTTP error and a failed transfer look different to the caller: the 404 keeps its code and
    // body, while an oversized body, a timeout, a refused scheme or a failed connection gives code
    // -1 and an empty body. Neither counts as succeeded.
    const struct {
        std::string url;
        long code;
        std::string body;
        std::string error; // part of the expected error text; empty = succeeded
    } cases[] = {
        {server.url("/ok"), 200, "hello", ""},
        {server.url("/to-ok"), 200, "hello", ""},
        {server.url("/missing"), 404, "not here", "HTTP 404"},
        {server.url("/big"), -1, "", "response too large"},
        {server.url("/big-streamed"), -1, "", "response too large"},
        {server.url("/just-fits"), 200, std::string(2048, 'z'), ""},
        {server.url("/silent"), -1, "", "Timeout"},
        {server.url("/to-file"), -1, "", "rotocol"},
        {"http://127.0.0.1:" + std::to_string(lumora_test::closedLoopbackPort()) + "/", -1, "", "connect"},
        {"file:///etc/passwd", -1, "", "only http and https"},
        {"ftp://127.0.0.1/", -1, "", "only http and https"},
    };
    // Both vectors get their full size before the first send, because the callbacks write by
    // index. Answers may therefore complete in any order without disturbing one another.
    std::vector<eng::HttpResponse> responses(std::size(cases));
    std::vector<int> calls(std::size(cases), 0);
    const auto mainThread = std::this_thread::get_id();
    for (size_t i = 0; i < std::size(cases); ++i) {
        eng::HttpRequest request;
        request.url = cases[i].url;
        request.tag = "case-" + std::to_string(i);
        // The index is captured by value, since the loop variable is gone by the time deliverAll()
        // runs the callback. The rest is captured by reference and lives until the test ends.
        request.callback = [&, i](const eng::HttpResponse& response) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            responses[i] = response;
            ++calls[i];
        };
        client.send(std::move(request));
    }
    deliverAll(client);

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].url);
        // A callback that ran twice would leave the same response behind as one that ran once;
        // only the counter tells them apart.
        EXPECT_EQ(calls[i], 1);
        EXPECT_EQ(responses[i].tag, "case-" + std::to_string(i));
        EXPECT_EQ(responses[i].code, cases[i].code);
        EXPECT_EQ(responses[i].body, cases[i].body);
        EXPECT_EQ(responses[i].succeeded, cases[i].error.empty());
        if (cases[i].error.empty()) {
            EXPECT_EQ(responses[i].error, "");
        } else {
            // Matching a part of the text keeps the case independent of the full wording:
            // "rotocol" fits both "Protocol" and "protocol".
            EXPECT_NE(responses[i].error.find(cases[i].error), std::string::npos) << responses[i].error;
        }
    }
}

// Follows one request through its stages, sent, ready and delivered, and checks the call counter
// at each of them.
TEST(Http, CompletionsRunOnlyInsideDeliverCompleted) {
    LoopbackServer server;
    server.route("/form", {200, "stored"});
    eng::HttpClient client;
    int calls = 0;
    eng::HttpRequest request;
    request.method = eng::HttpMethod::Post;
    request.url = server.url("/form");
    request.headers = {"Content-Type: application/x-www-form-urlencoded; charset=utf-8"};
    // The input has one character of each awkward kind: the space becomes %20, & becomes %26, =
    // becomes %3D, / becomes %2F and the two bytes of the accented letter become %C3%A9, while ~
    // stays as it is. The name and its = are added outside the call, so they stay readable as form
    // syntax.
    request.body = "username=" + eng::percentEncode("a b&c=d/\xc3\xa9~");
    request.callback = [&](const eng::HttpResponse& response) {
        EXPECT_TRUE(response.succeeded);
        EXPECT_EQ(response.body, "stored");
        ++calls;
    };
    client.send(std::move(request));
    EXPECT_EQ(calls, 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls readyCount() and not deliverAll(), because the answer must be complete but still
    // undelivered for the next checks to mean anything.
    while (client.readyCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(client.readyCount(), 1u);
    EXPECT_EQ(calls, 0);
    // The return value is the number of responses delivered, so the second call below gives 0 once
    // the queue has been emptied.
    EXPECT_EQ(client.deliverCompleted(), 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.deliverCompleted(), 0u);

    // This is a copy taken at this moment. The later check has to call received() again to see
    // whether another request came in.
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, "username=a%20b%26c%3Dd%2F%C3%A9~");
    EXPECT_NE(received[0].headers.find("application/x-www-form-urlencoded"), std::string::npos);

    // Line breaks in a header line would let a value smuggle in headers of its own.
    eng::HttpRequest injected;
    injected.url = server.url("/form");
    injected.headers = {"X-Name: a\r\nX-Admin: 1"};
    eng::HttpResponse refused;
    injected.callback = [&](const eng::HttpResponse& response) { refused = response; };
    client.send(std::move(injected));
    deliverAll(client);
    EXPECT_FALSE(refused.succeeded);
    // Still only the form post: the request with the broken header line was refused before
    // anything of it reached the server.
    EXPECT_EQ(server.received().size(), 1u);
}

// The server is declared outside the inner scope so that it outlives the client; the client's
// destructor then meets a connection that is still open and unanswered.
TEST(Http, ShutdownWithARequestInFlightJoinsAndDropsIt) {
    LoopbackServer server;
    server.route("/silent", {200, "", {}, true, true});
    bool called = false;
    {
        eng::HttpClient client;
        eng::HttpRequest request;
        request.url = server.url("/silent");
        request.callback = [&](const eng::HttpResponse&) { called = true; };
        client.send(std::move(request));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The server records a request before it decides to hang, so one entry here proves the
        // request is really in flight when the scope ends.
        while (server.received().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(server.received().size(), 1u);
    }
    // Checked after the client is gone. The flag lives outside the scope, so a callback run during
    // destruction would show up here.
    EXPECT_FALSE(called);
}

TEST(Http, TheDirectorsTickDeliversTheSharedClientsAnswers) {
    LoopbackServer server;
    server.route("/ping", {200, "pong"});
    std::string body;
    eng::HttpRequest request;
    request.url = server.url("/ping");
    request.callback = [&](const eng::HttpResponse& response) { body = response.body; };
    eng::HttpClient& shared = eng::HttpClient::instance();
    shared.send(std::move(request));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Once the answer is ready, a single tick has to be enough to deliver it, so the test needs no
    // loop around the director.
    while (shared.readyCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The answer has arrived but nobody has delivered it, so the callback must not have run yet.
    EXPECT_EQ(body, "");
    eng::Director::instance().tick(1.0 / 60);
    EXPECT_EQ(body, "pong");
}
