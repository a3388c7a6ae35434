// Test support: the loopback HTTP server, temporary directories and the Python fixture runner.
#include "engine_io/LoopbackServer.h"

#include "engine/io/Settings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lumora_test {
namespace {

// Binds to port 0 on the loopback address, which lets the system choose a free port, and reads the
// choice back into `port`. The caller owns the descriptor. The socket does not listen yet, which
// is what closedLoopbackPort() relies on.
int bindLoopback(int& port) {
    // Close-on-exec keeps the socket out of the Python processes the tests start, which could
    // otherwise hold the port open.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

void sendAll(int fd, const std::string& bytes) {
    // send() may take only part of the bytes, so each round carries on from what has already gone
    // out.
    size_t sent = 0;
    while (sent < bytes.size()) {
        // A client may hang up early, for instance when a body exceeds its limit. Without
        // MSG_NOSIGNAL that would raise SIGPIPE and end the whole test process; this way send()
        // fails and the rest of the answer is dropped.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

} // namespace

LoopbackServer::LoopbackServer() {
    // The thread starts last because it uses the listening socket and the pipe at once. As the
    // socket already listens when the constructor returns, a client may connect straight away and
    // waits in the backlog until it is accepted.
    listenFd_ = bindLoopback(port_);
    if (::listen(listenFd_, 16) != 0 || ::pipe(stopPipe_) != 0) std::abort();
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    // The server thread sleeps in poll() without a timeout, and a byte in the pipe wakes it.
    // Joining comes before any close, so no descriptor is closed under the thread, and `hanging_`
    // can then be read without the lock.
    const char stop = 's';
    [[maybe_unused]] ssize_t n = ::write(stopPipe_[1], &stop, 1);
    thread_.join();
    for (int fd : hanging_)
        ::close(fd);
    ::close(listenFd_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void LoopbackServer::route(const std::string& path, Answer answer) {
    // Routes may be added while the server thread looks one up. A second call for the same path
    // replaces the earlier answer.
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(answer);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LoopbackServer::Received> LoopbackServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void LoopbackServer::serve() {
    while (true) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, just starts the round again.
        if (::poll(fds, 2, -1) < 0) continue;
        // The stop pipe is looked at first, so connections still waiting do not delay the
        // shutdown.
        if (fds[1].revents) return;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            // Answers on this same thread, so requests are handled strictly one after another, and
            // `received_` keeps the order in which they were read.
            if (fd >= 0) answer(fd);
        }
    }
}

// Takes over the descriptor: every path either closes it or puts it into `hanging_` for the
// destructor to close.
void LoopbackServer::answer(int fd) {
    // Reads one request (headers, then Content-Length bytes of body); gives up after 5 s of silence.
    std::string data;
    size_t headerEnd = std::string::npos;
    size_t wanted = 0;
    while (true) {
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                // The name is matched exactly as spelled here, and only inside the headers. A
                // request without it counts as having no body. The 16 added below is the length of
                // "Content-Length: ".
                const size_t at = data.find("Content-Length: ");
                if (at != std::string::npos && at < headerEnd)
                    wanted = std::strtoul(data.c_str() + at + 16, nullptr, 10);
            }
        }
        // Tested before waiting for more, so a request that came in one piece is answered at once.
        // With the blank line at offset 100 and a length of 9, the request is complete at 113
        // bytes.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + wanted) break;
        pollfd in{fd, POLLIN, 0};
        char buffer[4096];
        // The 5 s start anew with each wait; they do not limit the request as a whole.
        if (::poll(&in, 1, 5000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    Received request;
    const size_t space = data.find(' ');
    const size_t space2 = data.find(' ', space + 1);
    // A request cut off before the end of its headers is dropped unrecorded. One that lacks only
    // part of its body is still recorded and answered.
    if (headerEnd == std::string::npos || space == std::string::npos || space2 == std::string::npos) {
        ::close(fd);
        return;
    }
    request.method = data.substr(0, space);
    request.path = data.substr(space + 1, space2 - space - 1);
    // The request line is part of this text, ahead of the header lines.
    request.headers = data.substr(0, headerEnd);
    request.body = data.substr(headerEnd + 4);

    Answer reply;
    {
        // The request is recorded before any answer goes out, so a client that holds an answer
        // will find its request in received(). The route is copied, so the lock is not held while
        // sending.
        std::lock_guard lock(mutex_);
        received_.push_back(request);
        const auto found = routes_.find(request.path);
        if (found != routes_.end())
            reply = found->second;
        else
            reply = Answer{404, "no route", {}, true, false};
        if (reply.hang) {
            // Closing the connection here would give the client an error at once instead of the
            // silence the route asks for.
            hanging_.push_back(fd);
            return;
        }
    }
    std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " Canned\r\nConnection: close\r\n";
    for (const std::string& header : reply.headers)
        text += header + "\r\n";
    // Without this header the client knows the body has ended only when the connection closes,
    // which happens below for each answered request.
    if (reply.sendLength) text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    text += "\r\n" + reply.body;
    sendAll(fd, text);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

int closedLoopbackPort() {
    int port = 0;
    ::close(bindLoopback(port));
    return port;
}

TempDir::TempDir() {
    // mkdtemp() replaces the six X in place, so it needs a writable string, and each TempDir gets
    // a folder of its own.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/lumora-io-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    // A settings flush still on its way into this folder lands before the folder goes.
    eng::Settings::instance().waitForFlush();
    // The overload with an error code does not throw on a file system error, which matters inside
    // a destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

void writeText(const std::string& path, const std::string& text) {
    // An existing file is emptied first, and the stream closes on return, so a reader started
    // afterwards sees the whole text.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string runPython(const std::string& script) {
    // Lives until the function returns, by which time pclose() has waited for Python, so the
    // script is not removed while it is in use.
    TempDir dir;
    const std::string scriptPath = dir.file("fixture.py");
    writeText(scriptPath, script);
    const std::string command = "/usr/bin/python3 " + scriptPath;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string output;
    char buffer[4096];
    size_t n = 0;
    // Reads to the end before pclose(), since a script with more output than the pipe holds would
    // otherwise block.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // A script that fails midway loses what it has already printed, so a caller never mistakes
    // partial output for a result.
    return ::pclose(pipe) == 0 ? output : std::string();
}

} // namespace lumora_test
