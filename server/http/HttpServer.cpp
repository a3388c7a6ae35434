// libmicrohttpd glue: each connection's request is collected into a Request (the body up to the
// size limit, anything beyond is discarded), run through the registry, and answered in one piece.
#include "http/HttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "core/Fiber.h"
#include "core/Log.h"
#include "http/RequestLoop.h"

namespace lumora::server {
namespace {

// How far over the body limit a declared body is still read (and dropped) before it is refused.
constexpr uint64_t kBodiesDrainedPerLimit = 16;

// What the front keeps for one request between the daemon's calls.
struct PendingRequest {
    // The fiber works on this object through a pointer, so it must stay in place until the request
    // is over.
    Request request;
    // Set at the first call, so the logged time includes receiving the body and waiting for the
    // database.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // On a worker with a request loop: the fiber running the request, and its answer.
    std::unique_ptr<Fiber> fiber;
    Response response;
};

// Gives the address without its port, so all connections from one host count together in the rate
// limiter. Clients whose address cannot be told share the name "unknown".
std::string clientAddressOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (info == nullptr || info->client_addr == nullptr) return "unknown";
    char text[INET6_ADDRSTRLEN] = "unknown";
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    }
    return text;
}

// "client, proxy1, proxy2": the entry the nearest proxy added, trimmed; `fallback` when empty.
std::string lastForwardedAddress(const std::string& header, const std::string& fallback) {
    const size_t comma = header.rfind(',');
    std::string last = header.substr(comma == std::string::npos ? 0 : comma + 1);
    // For an entry of blanks only, the search finds nothing and the whole text is erased; the next
    // line then works on an empty string, and the fallback is returned.
    last.erase(0, last.find_first_not_of(" \t"));
    last.erase(last.find_last_not_of(" \t") + 1);
    return last.empty() || last.size() > 64 ? fallback : last;
}

// A key without a value, as in "?flag", is stored as an empty string. For a repeated key the last
// value wins: "?a=1&a=2" leaves a = "2".
MHD_Result collectQueryArg(void* target, MHD_ValueKind, const char* key, const char* value) {
    auto* args = static_cast<std::map<std::string, std::string>*>(target);
    (*args)[key] = value != nullptr ? value : "";
    return MHD_YES;
}

MHD_Result send(MHD_Connection* connection, const Response& response) {
    // The daemon may send after this function has returned, so it gets its own copy of the body
    // and the Response may go away.
    MHD_Response* answer = MHD_create_response_from_buffer(
        response.body.size(), const_cast<char*>(response.body.data()), MHD_RESPMEM_MUST_COPY);
    if (answer == nullptr) return MHD_NO;
    MHD_add_response_header(answer, MHD_HTTP_HEADER_CONTENT_TYPE, response.contentType.c_str());
    MHD_add_response_header(answer, "X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : response.headers)
        MHD_add_response_header(answer, name.c_str(), value.c_str());
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(response.status), answer);
    // Queuing takes a reference of its own. This drops ours, and is needed just as much when
    // queuing failed.
    MHD_destroy_response(answer);
    return queued;
}

// The daemon calls this several times per request: first with the headers alone, then once per
// piece of body, then with an upload size of zero when the body is complete. A request that waits
// on a fiber gets further calls after that. `*state` carries the PendingRequest between calls, and
// onCompleted frees it.
MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char* upload, size_t* uploadSize, void** state) {
    auto* server = static_cast<HttpServer*>(self);
    auto* pending = static_cast<PendingRequest*>(*state);
    if (pending == nullptr) {
        // First call: only the headers are known. Refuse here what must not be read at all.
        pending = new PendingRequest;
        *state = pending;
        Request& request = pending->request;
        request.method = method;
        request.path = url;
        request.clientAddress = clientAddressOf(connection);
        // The header is used only when the setting is on, since any client can send it. Without
        // the header, the address of the connection stays.
        if (server->options().trustForwardedFor) {
            const char* forwarded =
                MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Forwarded-For");
            if (forwarded != nullptr)
                request.clientAddress = lastForwardedAddress(forwarded, request.clientAddress);
        }
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Length");
        // A chunked body declares no length and counts as 0 here; the running check on each piece
        // below is what limits it.
        const uint64_t declared = length != nullptr ? strtoull(length, nullptr, 10) : 0;
        Response refusal = server->admit(request.method, request.path, request.clientAddress, declared);
        // Queuing an answer at the first call refuses the request with its body unread.
        if (refusal.status != 0) return send(connection, refusal);
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, collectQueryArg, &request.queryArgs);
        return MHD_YES;
    }
    Request& request = pending->request;
    if (*uploadSize != 0) {
        // The flag makes the refusal last. With a limit of 65536, pieces of 60000 and 10000 bytes
        // set it and empty the body; a further 2000 bytes would fit again, but are dropped because
        // of the flag. dispatch turns the flag into a 413.
        if (request.body.size() + *uploadSize > server->options().maxBodyBytes) {
            request.bodyTooLarge = true;
            request.body.clear();
        } else if (!request.bodyTooLarge) {
            request.body.append(upload, *uploadSize);
        }
        *uploadSize = 0;
        // The upload size was set to zero above to tell the daemon that the piece has been
        // consumed, whether it was stored or dropped.
        return MHD_YES;
    }
    if (RequestLoop* loop = RequestLoop::current()) {
        // The answer comes from a fiber; if it waits for the database, the connection is
        // suspended and this handler is called again once the fiber has finished.
        if (pending->fiber == nullptr) {
            // Created only once, at the first call after the body is complete; later calls for the
            // same request find it and go on below. The raw `pending` pointer holds because the
            // PendingRequest owns the fiber.
            pending->fiber = std::make_unique<Fiber>([server, pending] {
                try {
                    pending->response = server->dispatch(pending->request);
                } catch (...) { // dispatch answers every std::exception; nothing may leave a fiber
                    pending->response = errorResponse(ErrorStyle::PlainText, 500, "Internal server error");
                }
            });
            if (!loop->start(connection, *pending->fiber)) return MHD_YES;
        }
        // Returning without a queued answer is right only while the fiber is still at work; its
        // response must not be read before it has finished.
        if (!pending->fiber->finished()) return MHD_YES;
    } else {
        // On a plain thread the handler runs here and blocks the thread until the answer is there.
        pending->response = server->dispatch(request);
    }
    // Both ways leave the answer in the same place, so logging and sending are shared.
    const Response& response = pending->response;
    if (server->options().logRequests) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pending->started)
                .count();
        logLine("%s %s %s %d %.2f ms", request.clientAddress.c_str(), request.method.c_str(),
                request.path.c_str(), response.status, ms);
    }
    return send(connection, response);
}

// Called by the daemon when a request ends, whether answered or broken off, so this is the one
// place that frees the PendingRequest and its fiber.
void onCompleted(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    delete static_cast<PendingRequest*>(*state);
    *state = nullptr;
}

} // namespace

// hardware_concurrency may return 0 when the count is unknown, which becomes 4; 128 CPUs give 64.
unsigned defaultWorkerThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 4u, 64u);
}

// Nothing listens yet: an address that cannot be used shows only in `start`.
HttpServer::HttpServer(const HttpOptions& options, const RouteRegistry& routes)
    : options_(options), routes_(routes), limiter_(options.ratePerSecond, options.rateBurst) {}

// The workers call back into this object, so they must have ended before its members are
// destroyed.
HttpServer::~HttpServer() {
    stop();
}

// Accepts only numeric addresses, tried as IPv4 first and then as IPv6; a host name such as
// "localhost" is refused. Both pointers view the same zeroed storage, and the branch that matches
// sets its family and length.
bool HttpServer::start() {
    sockaddr_storage storage{};
    unsigned flags = MHD_USE_EPOLL | MHD_USE_TURBO | MHD_USE_ERROR_LOG;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    socklen_t addressLength = sizeof(sockaddr_in);
    if (inet_pton(AF_INET, options_.address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(options_.port);
    } else if (inet_pton(AF_INET6, options_.address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(options_.port);
        flags |= MHD_USE_IPv6;
        addressLength = sizeof(sockaddr_in6);
    } else {
        logWarning("cannot listen on '%s': not an IPv4 or IPv6 address", options_.address.c_str());
        return false;
    }
    if (options_.requestLoops)
        return startRequestLoops(reinterpret_cast<sockaddr*>(&storage), addressLength, flags);
    // The daemon binds the socket and runs its own thread pool. Options travel as variadic
    // arguments, so their types must be exactly what the library reads, hence the cast and the u
    // suffixes.
    daemon_ = MHD_start_daemon(flags | MHD_USE_INTERNAL_POLLING_THREAD, options_.port, nullptr, nullptr,
                               &onRequest, this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&storage),
                               MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(options_.threads),
                               MHD_OPTION_CONNECTION_TIMEOUT, 30u, MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u,
                               MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, this, MHD_OPTION_END);
    if (daemon_ == nullptr) {
        logWarning("cannot listen on %s port %u", options_.address.c_str(), options_.port);
        return false;
    }
    // With port 0 the system picks the port, so the real one has to be asked for.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    boundPort_ = info != nullptr ? info->port : options_.port;
    return true;
}

// One daemon per worker, all taking connections from one listening socket of ours, each driven
// by its worker's request loop.
bool HttpServer::startRequestLoops(const sockaddr* address, socklen_t addressLength, unsigned flags) {
    // Non-blocking because several daemons can wake for the same connection: one accepts it, and
    // the others must get an error back instead of hanging in accept.
    listenSocket_ = socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    // SO_REUSEADDR has to be set before bind; it lets a restarted server bind while old
    // connections are still in TIME_WAIT.
    if (listenSocket_ < 0 || setsockopt(listenSocket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(listenSocket_, address, addressLength) != 0 || listen(listenSocket_, 1024) != 0) {
        logWarning("cannot listen on %s port %u", options_.address.c_str(), options_.port);
        // stop also clears up a half-finished start: with no workers yet, it only closes what was
        // opened.
        stop();
        return false;
    }
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    boundPort_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                   : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    // The counter starts at 0, so the descriptor is not readable until stop writes to it. All
    // workers share it.
    stopSignal_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopSignal_ < 0) {
        stop();
        return false;
    }
    // These daemons have no polling thread of their own, so none handles a request until its
    // worker drives it. Suspending must be allowed at creation, since requests waiting on a fiber
    // rely on it.
    for (unsigned i = 0; i < options_.threads; ++i) {
        MHD_Daemon* daemon =
            MHD_start_daemon(flags | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, &onRequest, this,
                             MHD_OPTION_LISTEN_SOCKET, listenSocket_, MHD_OPTION_CONNECTION_TIMEOUT, 30u,
                             MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, this, MHD_OPTION_END);
        if (daemon == nullptr) {
            logWarning("cannot start the HTTP workers");
            stop();
            return false;
        }
        loopDaemons_.push_back(daemon);
    }
    // Threads start only once every daemon exists, so a failure above leaves no running worker to
    // end.
    for (MHD_Daemon* daemon : loopDaemons_) {
        workers_.emplace_back([this, daemon] { RequestLoop(daemon, stopSignal_).run(); });
    }
    return true;
}

// Serves both modes and may be called again, since each part is reset once released. The order
// matters: workers end first, then their daemons stop, and the descriptors both use are closed
// last.
void HttpServer::stop() {
    if (daemon_ != nullptr) {
        MHD_stop_daemon(daemon_);
        daemon_ = nullptr;
    }
    if (!workers_.empty()) {
        const uint64_t one = 1;
        // An eventfd takes exactly eight bytes per write, hence the uint64_t.
        if (write(stopSignal_, &one, sizeof one) != sizeof one) logWarning("http: cannot stop the workers");
        for (std::thread& worker : workers_)
            worker.join();
        // Joined threads must go from the list, or a second stop would try to join them again.
        workers_.clear();
    }
    // The listening socket is ours: each daemon lets go of it before it stops.
    for (MHD_Daemon* daemon : loopDaemons_) {
        MHD_quiesce_daemon(daemon);
        MHD_stop_daemon(daemon);
    }
    loopDaemons_.clear();
    if (listenSocket_ >= 0) close(listenSocket_);
    if (stopSignal_ >= 0) close(stopSignal_);
    // Back to -1, so that a second call does not close a descriptor number that has since been
    // reused.
    listenSocket_ = stopSignal_ = -1;
}

// Runs before any of the body is read. A status of 0 means go on; any other is the refusal to
// send.
Response HttpServer::admit(const std::string& method, const std::string& path, const std::string& address,
                           uint64_t declaredBodyBytes) {
    // The route is looked up only for its error style. An unknown path is not refused here but in
    // dispatch, so it still counts against the rate limit.
    const RouteRegistry::Route* route = routes_.find(method, path);
    const ErrorStyle style = route != nullptr ? route->style : ErrorStyle::PlainText;
    if (!limiter_.allow(address)) {
        if (options_.logRequests)
            logLine("%s %s %s rate limited", address.c_str(), method.c_str(), path.c_str());
        return errorResponse(style, 429, "Too many requests from this address, try again shortly");
    }
    // A body somewhat over the limit is read, dropped and then refused (see onRequest): refused
    // before it has been read, the connection would close on unread data, and the reset that sends
    // can reach the client before the answer does. Only a body far over it is refused at once.
    if (declaredBodyBytes > options_.maxBodyBytes * kBodiesDrainedPerLimit) {
        // With the default limit of 65536 the bound is 16 * 65536 = 1048576 bytes: a body declared
        // at exactly that is still read, one byte more ends here.
        return errorResponse(style, 413, "The request is too large");
    }
    Response goOn;
    goOn.status = 0;
    return goOn;
}

// Runs on a request fiber or on a plain pool thread, after the whole body has arrived.
Response HttpServer::dispatch(const Request& request) {
    const RouteRegistry::Route* route = routes_.find(request.method, request.path);
    if (route == nullptr) {
        // A path that exists under another method gives 405, a wholly unknown one 404.
        if (routes_.knowsPath(request.path))
            return errorResponse(ErrorStyle::PlainText, 405, "Method not allowed");
        return errorResponse(ErrorStyle::PlainText, 404, "Not found");
    }
    // Checked before the handler runs, because the body was emptied when the limit was passed and
    // would look like an empty form.
    if (request.bodyTooLarge) return errorResponse(route->style, 413, "The request is too large");
    try {
        return route->handler(request);
    } catch (const std::exception& failure) {
        // The reason goes to the log, even with request logging off; the client gets only the
        // general message.
        logWarning("%s %s failed: %s", request.method.c_str(), request.path.c_str(), failure.what());
        return errorResponse(route->style, 500, "Internal server error");
    }
}

} // namespace lumora::server
