// Test support: the real lumora-server in a child process on a loopback port, with its SQLite
// database in a temporary directory; stopped (SIGTERM, then waited for) when the object ends.
#pragma once

#include <string>

#include "engine_io/LoopbackServer.h"

namespace scoreoid_test {

class RealServer {
  public:
    /// Starts the server on `port` (0: a free one) and waits until it accepts requests.
    explicit RealServer(int port = 0);
    ~RealServer();
    RealServer(const RealServer&) = delete;
    RealServer& operator=(const RealServer&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// The server's own log lines (stderr), for failure messages.
    std::string log() const;

  private:
    lumora_test::TempDir dir_;
    int pid_ = -1;
    int port_ = 0;
};

} // namespace scoreoid_test
