// The asynchronous HTTP client: libcurl on one worker thread; every completion is delivered on
// the main thread inside deliverCompleted(), which Director::tick calls. Only http and https
// are allowed (redirects included); connect and total timeouts and the body size are bounded.
// A failure is a response with succeeded == false, never an exception.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace eng {

struct HttpResponse {
    /// The HTTP status of a complete answer, or -1 when none arrived (transport failure).
    long code = -1;
    /// The answer's body (also for non-2xx answers); empty after a transport failure.
    std::string body;
    /// Empty on success; otherwise what went wrong, for the log ("HTTP 404", "timeout", ...).
    std::string error;
    /// True for a complete 2xx answer.
    bool succeeded = false;
    /// The request's tag.
    std::string tag;
};

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    /// Extra header lines, each "Name: value" (lines holding CR or LF are refused).
    std::vector<std::string> headers;
    /// The POST body, sent as is (percent-encode form values with percentEncode).
    std::string body;
    std::string tag;
    /// Called once, on the main thread inside deliverCompleted().
    std::function<void(const HttpResponse&)> callback;
};

class HttpClient {
  public:
    /// The process-wide client (its worker starts with the first request).
    static HttpClient& instance();

    HttpClient();
    /// Stops and joins the worker; undelivered completions are dropped.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Queues a request; its callback runs in a later deliverCompleted(), never inside send().
    void send(HttpRequest request);
    /// Runs the callbacks of every finished request (main thread, non-blocking); returns how many.
    size_t deliverCompleted();

    /// Requests sent whose callbacks have not run yet.
    size_t pendingCount() const;
    /// Finished requests waiting for deliverCompleted().
    size_t readyCount() const;

    /// Limits for requests sent from now on.
    void setConnectTimeout(double seconds);
    void setTimeout(double seconds);
    void setMaxBodySize(size_t bytes);

    /// Stops and joins the worker; in-flight requests are abandoned, undelivered ones dropped.
    void shutdown();

    struct Job;

  private:
    void startWorkerLocked();
    void workerLoop();
    void finish(std::unique_ptr<Job> job);

    mutable std::mutex mutex_;
    std::deque<std::unique_ptr<Job>> incoming_;
    std::deque<std::unique_ptr<Job>> completed_;
    size_t pending_ = 0;
    bool stopping_ = false;
    std::thread worker_;
    void* multi_ = nullptr;    // the worker's curl multi handle, while it runs
    bool unavailable_ = false; // libcurl could not be opened
    double connectTimeout_ = 10.0;
    double timeout_ = 30.0;
    size_t maxBodySize_ = 4u << 20;
};

/// Percent-encodes a form value (RFC 3986 unreserved characters are kept).
std::string percentEncode(std::string_view text);

} // namespace eng
