// The HTTP client: one worker thread opens libcurl and drives every transfer through a curl multi
// handle; finished jobs wait in a queue until the main thread collects them in deliverCompleted().
// URLs are never logged (they may carry access tokens).
#include "engine/io/Http.h"

#include "engine/io/CurlLibrary.h"

#include <algorithm>
#include <cmath>

namespace eng {

// One request on its way through the client. It moves from incoming_ to the worker's active list
// and then to completed_, always owned by one unique_ptr. libcurl holds raw pointers to the job,
// its error buffer and its POST body, so a job must stay at one address while its transfer lives;
// moving the unique_ptr keeps it there.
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
        // Both are only ever made through the library.
        if (headers) CurlLibrary::get()->slist_free_all(headers);
        if (easy) CurlLibrary::get()->easy_cleanup(easy);
    }

    // Drops a partly received body and sets the code to -1, so a failed transfer never looks like
    // an answer.
    void fail(std::string error) {
        response.code = -1;
        response.body.clear();
        response.error = std::move(error);
        response.succeeded = false;
    }
};

namespace {

// Called by libcurl on the worker thread, inside multi_perform, for each piece of the body.
size_t receiveBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<HttpClient::Job*>(user);
    const size_t bytes = size * count;
    // Counts the bytes that really arrive, which also covers answers that do not announce their
    // size. The piece that would pass the cap is not stored.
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

// At least 1, because libcurl reads 0 as its default connect timeout or as no total timeout:
// 0.0004 s would otherwise round to 0.
long milliseconds(double seconds) {
    return std::max(1L, std::lround(seconds * 1000.0));
}

// Prepares the easy handle; false when libcurl refuses an option.
bool configure(const CurlLibrary& curl, HttpClient::Job& job) {
    job.easy = curl.easy_init();
    if (!job.easy) return false;
    CURL* easy = job.easy;
    bool ok = true;
    // Remembers any failure, so the options can be set in a row and judged once at the end.
    const auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl.easy_setopt(easy, CURLOPT_URL, job.request.url.c_str()));
#if LIBCURL_VERSION_NUM >= 0x075500
    set(curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
#else
    set(curl.easy_setopt(easy, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
    set(curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
#endif
    set(curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L));
    set(curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(job.connectTimeout)));
    set(curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(job.timeout)));
    set(curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBodySize)));
    set(curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, receiveBody));
    set(curl.easy_setopt(easy, CURLOPT_WRITEDATA, &job));
    set(curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorText));
    set(curl.easy_setopt(easy, CURLOPT_PRIVATE, &job));
    // The size is given explicitly, so a body may contain NUL bytes. libcurl does not copy the
    // body, which is why it stays in the job.
    if (job.request.method == HttpMethod::Post) {
        set(curl.easy_setopt(easy, CURLOPT_POST, 1L));
        set(curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(job.request.body.size())));
        set(curl.easy_setopt(easy, CURLOPT_POSTFIELDS, job.request.body.c_str()));
    } else {
        set(curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    }
    for (const std::string& header : job.request.headers) {
        curl_slist* extended = curl.slist_append(job.headers, header.c_str());
        // On failure the list built so far is still in job.headers, and ~Job frees it.
        if (!extended) return false;
        job.headers = extended;
    }
    if (job.headers) set(curl.easy_setopt(easy, CURLOPT_HTTPHEADER, job.headers));
    return ok;
}

void complete(const CurlLibrary& curl, HttpClient::Job& job, CURLcode result) {
    // Must be tested first: when receiveBody aborts, libcurl reports only a write error, and
    // tooLarge holds the real reason.
    if (job.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        job.fail("response too large");
        return;
    }
    if (result != CURLE_OK) {
        std::string error = curl.easy_strerror(result);
        if (job.errorText[0]) error += std::string(": ") + job.errorText;
        job.fail(std::move(error));
        return;
    }
    long code = 0;
    curl.easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &code);
    job.response.code = code;
    job.response.succeeded = code >= 200 && code < 300;
    // An answer such as 404 is a complete transfer: it keeps its code and body and only gains an
    // error text.
    if (!job.response.succeeded) job.response.error = "HTTP " + std::to_string(code);
}

} // namespace

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

// Nothing of libcurl is touched before the first request: the worker opens it.
HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    shutdown();
    // Freed only once the worker is joined: send() and shutdown() may still wake it until then.
    if (multi_) CurlLibrary::get()->multi_cleanup(static_cast<CURLM*>(multi_));
}

// Takes the limits as they are now, so later changes do not touch this request. Whatever happens
// to it, the job is counted in pending_ and ends up in incoming_ or completed_, so refusals reach
// the callback the same way as answers.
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
    if (!hasAllowedScheme(job->request.url) || headerInjection) {
        job->fail(headerInjection ? "header line holds a line break"
                                  : "only http and https URLs are allowed");
        completed_.push_back(std::move(job));
        return;
    }
    if (unavailable_) {
        job->fail("HTTP is not available (libcurl cannot be opened)");
        completed_.push_back(std::move(job));
        return;
    }
    if (stopping_) {
        job->fail("the HTTP client is shut down");
        completed_.push_back(std::move(job));
        return;
    }
    incoming_.push_back(std::move(job));
    // The worker is started once, under the lock, so two threads sending at the same time cannot
    // start two.
    if (!worker_.joinable()) startWorkerLocked();
    // Before the worker has its multi handle it has not polled yet, and takes the job first.
    void* multi = multi_;
    // Unlocked before the wakeup, so the worker does not wake only to wait for this mutex. The
    // copied handle stays valid, since multi_ is freed only in the destructor.
    lock.unlock();
    if (multi) CurlLibrary::get()->multi_wakeup(static_cast<CURLM*>(multi));
}

// The caller must hold mutex_, which guards worker_ against a second start.
void HttpClient::startWorkerLocked() {
    worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::finish(std::unique_ptr<Job> job) {
    std::lock_guard lock(mutex_);
    completed_.push_back(std::move(job));
}

// Each round takes new jobs, lets libcurl work, hands over finished transfers and then sleeps. The
// active list belongs to this thread alone and needs no lock; the queues shared with other threads
// are touched only under mutex_.
void HttpClient::workerLoop() {
    const CurlLibrary* curl = CurlLibrary::get();
    CURLM* multi = curl ? curl->multi_init() : nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!multi) {
            // Every request from now on fails at once, in send().
            unavailable_ = true;
            // These jobs were queued before the library was known to be unusable; they still get
            // their answer through deliverCompleted().
            for (std::unique_ptr<Job>& job : incoming_) {
                job->fail("HTTP is not available (libcurl cannot be opened)");
                completed_.push_back(std::move(job));
            }
            incoming_.clear();
            return;
        }
        // From here on, send() and shutdown() can wake the worker.
        multi_ = multi;
    }
    std::vector<std::unique_ptr<Job>> active;
    while (true) {
        std::deque<std::unique_ptr<Job>> arrived;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            // Swapping keeps the lock short: the jobs are set up without blocking send().
            arrived.swap(incoming_);
        }
        for (std::unique_ptr<Job>& job : arrived) {
            // A job that fails here never entered active, so it is finished directly.
            if (!configure(*curl, *job) || curl->multi_add_handle(multi, job->easy) != CURLM_OK) {
                job->fail("cannot set up the request");
                finish(std::move(job));
                continue;
            }
            active.push_back(std::move(job));
        }

        int running = 0;
        curl->multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl->multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            const auto found = std::find_if(active.begin(), active.end(), [&](const auto& job) {
                return job->easy == message->easy_handle;
            });
            if (found == active.end()) continue;
            // Copied before the handle is removed, because removal invalidates the message that
            // libcurl returned.
            const CURLcode result = message->data.result;
            curl->multi_remove_handle(multi, (*found)->easy);
            complete(*curl, **found, result);
            // Ownership is taken out before erase(), which would otherwise destroy the job along
            // with its list entry.
            std::unique_ptr<Job> done = std::move(*found);
            active.erase(found);
            finish(std::move(done));
        }
        // Sleeps until there is network activity, a wakeup or one second has passed. A wakeup sent
        // before the poll begins is not lost: the poll then returns at once.
        curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Easy handles must leave the multi handle before ~Job cleans them up, which happens when
    // active goes out of scope.
    for (std::unique_ptr<Job>& job : active)
        curl->multi_remove_handle(multi, job->easy);
}

size_t HttpClient::deliverCompleted() {
    std::deque<std::unique_ptr<Job>> ready;
    {
        std::lock_guard lock(mutex_);
        // The callbacks run after the lock is released, so they may call send(), which would
        // otherwise deadlock on mutex_. A request refused during a callback lands in the fresh
        // completed_ and waits for the next call.
        ready.swap(completed_);
        pending_ -= ready.size();
    }
    for (const std::unique_ptr<Job>& job : ready)
        if (job->request.callback) job->request.callback(job->response);
    return ready.size();
}

// Includes finished requests not yet delivered: with three sent and one of them finished, this
// gives 3 and readyCount() gives 1.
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

// Can be called again, as the destructor does: the second call finds no worker to join. stopping_
// is never reset, so the client cannot be restarted.
void HttpClient::shutdown() {
    void* multi = nullptr;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        multi = multi_;
    }
    // Without the wakeup, the join could wait for up to a second of polling. A null handle means
    // that the worker has not polled yet and will see stopping_ before it does.
    if (multi) CurlLibrary::get()->multi_wakeup(static_cast<CURLM*>(multi));
    // Joined without holding mutex_, which the worker needs in order to read stopping_. Since that
    // flag is set, send() can no longer start another worker.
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
        // Unsigned, so that bytes from 0x80 up give valid table indexes: 0xC3 becomes "%C3". A
        // space becomes "%20", not '+'.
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
