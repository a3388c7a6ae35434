// The background reachability probe of the social server.
#include "desktop/social/ReachabilityProbe.h"

#include "desktop/social/PlainHttpCheck.h"
#include "engine/io/CurlLibrary.h"

#include <chrono>

namespace desktop {
namespace {

constexpr int kConnectTimeoutMs = 1500;
constexpr int kTotalTimeoutMs = 3000;

size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

} // namespace

ReachabilityProbe::ReachabilityProbe(std::string url, double intervalSeconds)
    : url_(std::move(url)), interval_(intervalSeconds) {
    thread_ = std::thread([this] { run(); });
}

ReachabilityProbe::~ReachabilityProbe() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool ReachabilityProbe::probeOnce() const {
    // A server at a numeric address over plain HTTP is asked over a socket of our own: libcurl
    // and its TLS libraries (megabytes) load with the first real request instead.
    if (plainHttpCheckApplies(url_)) return plainHttpGetSucceeds(url_, kConnectTimeoutMs, kTotalTimeoutMs);
    // Opened here, on the probe's thread, the first time (never on the main thread).
    const eng::CurlLibrary* curl = eng::CurlLibrary::get();
    CURL* easy = curl ? curl->easy_init() : nullptr;
    if (!easy) return false;
    curl->easy_setopt(easy, CURLOPT_URL, url_.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(kConnectTimeoutMs));
    curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(kTotalTimeoutMs));
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, discardBody);
    const CURLcode result = curl->easy_perform(easy);
    long code = 0;
    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    curl->easy_cleanup(easy);
    return result == CURLE_OK && code >= 200 && code < 300;
}

void ReachabilityProbe::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        reachable_.store(probeOnce(), std::memory_order_relaxed);
        ++probes_;
        lock.lock();
        wake_.wait_for(lock, std::chrono::duration<double>(interval_), [this] { return stopping_; });
    }
}

} // namespace desktop
