// Test support: a tiny HTTP/1.1 server on 127.0.0.1 (an ephemeral port) run by one thread,
// with canned answers per path, and a temporary directory removed at the end of a test.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumora_test {

class LoopbackServer {
  public:
    struct Answer {
        Answer(int status = 200, std::string body = {}, std::vector<std::string> headers = {},
               bool sendLength = true, bool hang = false)
            : status(status), body(std::move(body)), headers(std::move(headers)), sendLength(sendLength),
              hang(hang) {}
        int status = 200;
        std::string body;
        std::vector<std::string> headers;
        bool sendLength = true; // false: no Content-Length, the body ends when the connection closes
        bool hang = false;      // never answer; the connection stays open until the server stops
    };
    struct Received {
        std::string method;
        std::string path;
        std::string headers;
        std::string body;
    };

    LoopbackServer();
    ~LoopbackServer();

    void route(const std::string& path, Answer answer);
    std::string url(const std::string& path) const;
    int port() const { return port_; }
    /// Requests read so far, in arrival order.
    std::vector<Received> received() const;

  private:
    void serve();
    void answer(int fd);

    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer> routes_;
    std::vector<Received> received_;
    std::vector<int> hanging_;
};

/// A port on 127.0.0.1 on which nothing listens (bound, then closed).
int closedLoopbackPort();

class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

/// Writes bytes to a file (test fixtures).
void writeText(const std::string& path, const std::string& text);

/// Runs /usr/bin/python3 with a script; returns its standard output (empty on failure).
std::string runPython(const std::string& script);

} // namespace lumora_test
