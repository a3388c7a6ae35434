// The HTTP client: one worker thread drives every transfer through a curl multi handle; finished
// jobs wait in a queue until the main thread collects them in deliverCompleted().
// URLs are never logged (they may carry access tokens).
#include "engine/io/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

namespace eng {

struct HttpClient::Job {
    HttpRequest request;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    size_t maxBodySize = 0;
    bool tooLarge = false;
    double connectTimeout = 0;
    double timeout = 0;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Job() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }

    void fail(std::string error) {
        response.code = -1;
        response.body.clear();
        response.error = std::move(error);
        response.succeeded = false;
    }
};

namespace {

size_t receiveBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<HttpClient::Job*>(user);
    const size_t bytes = size * count;
    if (job->response.body.size() + bytes > job->maxBodySize) {
        job->tooLarge = true;
        return 0; // aborts the transfer
    }
    job->response.body.append(data, bytes);
    return bytes;
}

bool hasAllowedScheme(const std::string& url) {
    std::string start = url.substr(0, 8);
    for (char& c : start)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return start.rfind("http://", 0) == 0 || start.rfind("https://", 0) == 0;
}

long milliseconds(double seconds) {
    return std::max(1L, std::lround(seconds * 1000.0));
}

// Prepares the easy handle; false when libcurl refuses an option.
bool configure(HttpClient::Job& job) {
    job.easy = curl_easy_init();
    if (!job.easy) return false;
    CURL* easy = job.easy;
    bool ok = true;
    const auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(easy, CURLOPT_URL, job.request.url.c_str()));
#if LIBCURL_VERSION_NUM >= 0x075500
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
#else
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
#endif
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(job.connectTimeout)));
    set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(job.timeout)));
    set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBodySize)));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receiveBody));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job));
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorText));
    set(curl_easy_setopt(easy, CURLOPT_PRIVATE, &job));
    if (job.request.method == HttpMethod::Post) {
        set(curl_easy_setopt(easy, CURLOPT_POST, 1L));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(job.request.body.size())));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.request.body.c_str()));
    } else {
        set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    }
    for (const std::string& header : job.request.headers) {
        curl_slist* extended = curl_slist_append(job.headers, header.c_str());
        if (!extended) return false;
        job.headers = extended;
    }
    if (job.headers) set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job.headers));
    return ok;
}

void complete(HttpClient::Job& job, CURLcode result) {
    if (job.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        job.fail("response too large");
        return;
    }
    if (result != CURLE_OK) {
        std::string error = curl_easy_strerror(result);
        if (job.errorText[0]) error += std::string(": ") + job.errorText;
        job.fail(std::move(error));
        return;
    }
    long code = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &code);
    job.response.code = code;
    job.response.succeeded = code >= 200 && code < 300;
    if (!job.response.succeeded) job.response.error = "HTTP " + std::to_string(code);
}

} // namespace

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    shutdown();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::send(HttpRequest request) {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->response.tag = job->request.tag;
    std::unique_lock lock(mutex_);
    job->connectTimeout = connectTimeout_;
    job->timeout = timeout_;
    job->maxBodySize = maxBodySize_;
    ++pending_;

    // Refusals are answered like any other failure: later, through deliverCompleted().
    const bool headerInjection =
        std::any_of(job->request.headers.begin(), job->request.headers.end(),
                    [](const std::string& h) { return h.find_first_of("\r\n") != std::string::npos; });
    if (!hasAllowedScheme(job->request.url) || !multi_ || headerInjection) {
        job->fail(headerInjection ? "header line holds a line break"
                                  : "only http and https URLs are allowed");
        completed_.push_back(std::move(job));
        return;
    }
    if (stopping_) {
        job->fail("the HTTP client is shut down");
        completed_.push_back(std::move(job));
        return;
    }
    incoming_.push_back(std::move(job));
    if (!worker_.joinable()) startWorkerLocked();
    lock.unlock();
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::startWorkerLocked() {
    worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::finish(std::unique_ptr<Job> job) {
    std::lock_guard lock(mutex_);
    completed_.push_back(std::move(job));
}

void HttpClient::workerLoop() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Job>> active;
    while (true) {
        std::deque<std::unique_ptr<Job>> arrived;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            arrived.swap(incoming_);
        }
        for (std::unique_ptr<Job>& job : arrived) {
            if (!configure(*job) || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
                job->fail("cannot set up the request");
                finish(std::move(job));
                continue;
            }
            active.push_back(std::move(job));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            const auto found = std::find_if(active.begin(), active.end(), [&](const auto& job) {
                return job->easy == message->easy_handle;
            });
            if (found == active.end()) continue;
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, (*found)->easy);
            complete(**found, result);
            std::unique_ptr<Job> done = std::move(*found);
            active.erase(found);
            finish(std::move(done));
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (std::unique_ptr<Job>& job : active)
        curl_multi_remove_handle(multi, job->easy);
}

size_t HttpClient::deliverCompleted() {
    std::deque<std::unique_ptr<Job>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(completed_);
        pending_ -= ready.size();
    }
    for (const std::unique_ptr<Job>& job : ready)
        if (job->request.callback) job->request.callback(job->response);
    return ready.size();
}

size_t HttpClient::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

size_t HttpClient::readyCount() const {
    std::lock_guard lock(mutex_);
    return completed_.size();
}

void HttpClient::setConnectTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    connectTimeout_ = seconds;
}

void HttpClient::setTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    timeout_ = seconds;
}

void HttpClient::setMaxBodySize(size_t bytes) {
    std::lock_guard lock(mutex_);
    maxBodySize_ = bytes;
}

void HttpClient::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(mutex_);
    incoming_.clear();
    completed_.clear();
    pending_ = 0;
}

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric =
            (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        if (alphanumeric || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

} // namespace eng
