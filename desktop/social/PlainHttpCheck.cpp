// A GET over a non-blocking socket: connect within its timeout, send, read the answer to its end
// (Content-Length, the last chunk, or the connection closing) within the total timeout.
#include "desktop/social/PlainHttpCheck.h"

#include "desktop/UrlOpener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

// Finds out whether a GET to a numeric address ends in a 2xx status, over one short-lived
// non-blocking socket. parse() turns the URL into a Target, and its refusal is also how
// plainHttpCheckApplies() turns a URL away. plainHttpGetSucceeds() then connects, sends the
// request and feeds each received piece to an Answer until that reports the end. Every wait goes
// through waitFor() against a fixed deadline, and calls share no state.
struct Target {
    sockaddr_storage address{};
    socklen_t length = 0;
    std::string authority; // for the Host header
    std::string path;
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::optional<Target> parse(const std::string& url) {
    constexpr size_t kScheme = 7; // "http://"
    if (url.size() <= kScheme || lower(url.substr(0, kScheme)) != "http://") return std::nullopt;
    if (hasSpaceOrControl(url)) return std::nullopt; // never written into the request line
    const size_t end = url.find_first_of("/?#", kScheme);
    Target target;
    target.authority = url.substr(kScheme, end == std::string::npos ? std::string::npos : end - kScheme);
    std::string rest = end == std::string::npos ? "/" : url.substr(end);
    rest = rest.substr(0, rest.find('#'));
    // A query right after the host still needs a path: "?x=1" becomes "/?x=1", and a lone
    // fragment, cut to nothing above, becomes "/".
    target.path = rest.empty() || rest[0] != '/' ? "/" + rest : rest;
    const std::string& authority = target.authority;
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    std::string host, port = "80";
    // An IPv6 literal has colons of its own, so the brackets mark its end and only what follows
    // "]" can be a port.
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            port = authority.substr(close + 2);
        }
    } else {
        // Without a colon the whole authority is the host and the port stays 80. An IPv6 literal
        // without brackets is split at its first colon, and the digit check below refuses the
        // rest.
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    // Five digits at most keep strtol from overflowing; 99999 passes here and fails the range
    // check. The digit test also stops signs, which strtol would accept.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long number = std::strtol(port.c_str(), nullptr, 10);
    if (number < 1 || number > 65535) return std::nullopt;
    // Two views of the same zeroed storage. inet_pton fills in only the address, so family and
    // port are set once it has succeeded.
    auto* v4 = reinterpret_cast<sockaddr_in*>(&target.address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&target.address);
    if (authority[0] != '[' && inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(number));
        target.length = sizeof(sockaddr_in);
    } else if (authority[0] == '[' && inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(number));
        target.length = sizeof(sockaddr_in6);
    } else {
        return std::nullopt; // a name: libcurl resolves it, with its own timeouts
    }
    return target;
}

int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // poll takes a negative timeout as no limit, so a deadline already past becomes 0: one look
    // without waiting.
    return static_cast<int>(std::max<long long>(left, 0));
}

// True once poll reports anything, errors and hang-ups included; the caller's next socket call
// tells which. An interrupted poll resumes with the time left, so signals don't extend the
// deadline.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, millisecondsLeft(deadline));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

// What came back so far: the status line and headers, then only how long the body is and how it
// ends (the body itself is not kept).
class Answer {
  public:
    // Pieces can split anywhere, so bytes gather in head_ until the blank line is found, even when
    // it spans two reads. What follows it in the same piece already belongs to the body and has to
    // be counted.
    void add(const char* data, size_t size) {
        if (!headersDone_) {
            head_.append(data, size);
            const size_t end = head_.find("\r\n\r\n");
            if (end == std::string::npos) return;
            headersDone_ = true;
            const std::string rest = head_.substr(end + 4);
            head_.resize(end);
            readHeaders();
            addBody(rest.data(), rest.size());
            return;
        }
        addBody(data, size);
    }
    /// Complete without the connection closing: its Content-Length reached, or its last chunk.
    bool complete() const {
        if (!headersDone_) return false;
        // A length of 0 is complete as soon as the headers are, without waiting for the connection
        // to close.
        if (length_) return body_ >= *length_;
        return chunked_ && tail_ == "0\r\n\r\n";
    }
    /// The connection closed: complete unless a length or chunks promised more.
    bool completeAtClose() const { return headersDone_ && (complete() || (!length_ && !chunked_)); }
    /// "HTTP/1.x 2xx ...".
    bool succeeded() const {
        // "HTTP/1.1 204" is exactly 12 characters: the blank at index 8, the code at 9 to 11.
        if (head_.size() < 12 || head_.compare(0, 7, "HTTP/1.") != 0 || head_[8] != ' ') return false;
        const std::string code = head_.substr(9, 3);
        return code.find_first_not_of("0123456789") == std::string::npos && code[0] == '2';
    }
    // Bounds head_ when the blank line doesn't come. It is asked after each read, so the limit can
    // be passed by up to one buffer.
    bool headersTooLong() const { return !headersDone_ && head_.size() > kLongestHeaders; }

  private:
    static constexpr size_t kLongestHeaders = 64 * 1024;

    void readHeaders() {
        // Header names come in any case, hence the lowercase copy. The leading "\r\n" ties each
        // match to the start of a line, and 17 is the length of "\r\ncontent-length:".
        const std::string headers = lower(head_);
        if (const size_t at = headers.find("\r\ncontent-length:"); at != std::string::npos)
            length_ = std::strtoull(headers.c_str() + at + 17, nullptr, 10);
        const size_t encoding = headers.find("\r\ntransfer-encoding:");
        chunked_ = encoding != std::string::npos &&
                   headers.substr(encoding, headers.find("\r\n", encoding + 2) - encoding).find("chunked") !=
                       std::string::npos;
    }
    void addBody(const char* data, size_t size) {
        body_ += size;
        // The last five bytes, the length of "0\r\n\r\n", are kept across pieces, so an end marker
        // split between two reads is still recognised.
        tail_.append(data, size);
        if (tail_.size() > 5) tail_.erase(0, tail_.size() - 5);
    }

    std::string head_;
    bool headersDone_ = false;
    std::optional<unsigned long long> length_;
    bool chunked_ = false;
    unsigned long long body_ = 0;
    std::string tail_;
};

// Closes the descriptor on every return path. Copying is deleted because two owners would close it
// twice; a failed socket's -1 is left alone.
class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

} // namespace

bool plainHttpCheckApplies(const std::string& url) {
    for (const char* proxy : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        const char* value = std::getenv(proxy);
        // A variable set to an empty text counts as no proxy.
        if (value && *value) return false; // libcurl would go through it
    }
    return parse(url).has_value();
}

bool plainHttpGetSucceeds(const std::string& url, int connectTimeoutMs, int totalTimeoutMs) {
    const std::optional<Target> target = parse(url);
    if (!target) return false;
    const Clock::time_point start = Clock::now();
    const Clock::time_point total = start + std::chrono::milliseconds(totalTimeoutMs);
    // The connect deadline never outlasts the total one: 5000 ms to connect within 3000 ms overall
    // leaves 3000.
    const Clock::time_point connected = std::min(total, start + std::chrono::milliseconds(connectTimeoutMs));
    Socket socket(::socket(target->address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0) return false;
    if (connect(socket.fd(), reinterpret_cast<const sockaddr*>(&target->address), target->length) != 0) {
        // A non-blocking connect normally reports EINPROGRESS. Becoming writable only means the
        // attempt has ended; SO_ERROR below tells whether it succeeded.
        if (errno != EINPROGRESS || !waitFor(socket.fd(), POLLOUT, connected)) return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
    }
    // "Connection: close" asks the server to hang up afterwards, which is what ends a body with
    // neither length nor chunks.
    const std::string request = "GET " + target->path + " HTTP/1.1\r\nHost: " + target->authority +
                                "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    for (size_t sent = 0; sent < request.size();) {
        if (!waitFor(socket.fd(), POLLOUT, total)) return false;
        // send may take only part of the request, so the loop goes on from `sent`. MSG_NOSIGNAL
        // turns a connection closed by the peer into an error instead of a SIGPIPE that could end
        // the process.
        const ssize_t n = send(socket.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) sent += static_cast<size_t>(n);
    }
    Answer answer;
    char buffer[4096];
    while (!answer.complete()) {
        if (!waitFor(socket.fd(), POLLIN, total)) return false;
        const ssize_t n = recv(socket.fd(), buffer, sizeof buffer, 0);
        // The peer closed: a body shorter than its Content-Length, or chunks without their end,
        // fails even with a 2xx status.
        if (n == 0) return answer.completeAtClose() && answer.succeeded();
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        answer.add(buffer, static_cast<size_t>(n));
        if (answer.headersTooLong()) return false;
    }
    return answer.succeeded();
}

} // namespace desktop
