// The HTTP front: a libmicrohttpd daemon with a pool of worker threads that reads each request
// (body size bounded, per-address rate limit) and hands it to the route registry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "http/RateLimiter.h"
#include "http/Routes.h"

struct MHD_Daemon;

namespace lumora::server {

// One worker per CPU, at least 4 and at most 64: a worker waits while the database answers its
// request, and while it waits the others keep the CPUs busy.
unsigned defaultWorkerThreads();

struct HttpOptions {
    std::string address = "127.0.0.1";
    uint16_t port = 7480; // 0: any free port
    unsigned threads = defaultWorkerThreads();
    size_t maxBodyBytes = 64 * 1024;
    double ratePerSecond = 50; // per client address; 0 turns the limit off
    double rateBurst = 100;
    bool logRequests = true;
    // Behind a load balancer: take the client address from the last X-Forwarded-For entry (the
    // one the balancer added). Off by default, since any client can send that header.
    bool trustForwardedFor = false;
    // Each worker runs its own event loop and every request on a fiber, so a request waiting for
    // its database answer does not hold up the other connections of its worker (see
    // RequestLoop.h). Otherwise libmicrohttpd's worker pool serves each worker's connections one
    // after another.
    bool requestLoops = false;
};

class HttpServer {
  public:
    HttpServer(const HttpOptions& options, const RouteRegistry& routes);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts the workers; false (with a log line) when the address cannot be used.
    bool start();
    // The bound port (the chosen one when started with port 0).
    uint16_t port() const { return boundPort_; }
    void stop();

    // The refusal for a request that is over its address's rate or its size limit, or null-bodied
    // (status 0) when the request may go on. Called before the body is read.
    Response admit(const std::string& method, const std::string& path, const std::string& address,
                   uint64_t declaredBodyBytes);
    // Runs a complete request through the registry (404/405 when no route serves it).
    Response dispatch(const Request& request);
    const HttpOptions& options() const { return options_; }

  private:
    HttpOptions options_;
    const RouteRegistry& routes_;
    RateLimiter limiter_;
    bool startRequestLoops(const sockaddr* address, socklen_t addressLength, unsigned flags);

    MHD_Daemon* daemon_ = nullptr; // the worker pool's daemon
    // With request loops: a daemon and a thread per worker, sharing one listening socket.
    std::vector<MHD_Daemon*> loopDaemons_;
    std::vector<std::thread> workers_;
    int listenSocket_ = -1;
    int stopSignal_ = -1;
    uint16_t boundPort_ = 0;
};

} // namespace lumora::server
