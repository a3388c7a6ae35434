// lumora-server-bare: the HTTP front of lumora-server with one route that answers {"ok":1} to any
// POST, and no database. Same options for address, port and threads; prints the same
// "listening on ADDRESS:PORT" line.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

#include "http/HttpServer.h"

using namespace lumora::server;

int main(int argc, char** argv) {
    HttpOptions options;
    options.logRequests = false;
    options.ratePerSecond = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--port") == 0) options.port = static_cast<uint16_t>(std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--threads") == 0)
            options.threads = static_cast<unsigned>(std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--address") == 0) options.address = argv[i + 1];
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    RouteRegistry routes;
    routes.addPrefix("POST", "/", ErrorStyle::JsonObject, [](const Request&) {
        Response response;
        response.body = "{\"ok\":1}";
        return response;
    });
    HttpServer server(options, routes);
    if (!server.start()) return 1;
    std::printf("listening on %s:%u\n", options.address.c_str(), server.port());
    std::fflush(stdout);
    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    server.stop();
    return 0;
}
