// Browser launching through posix_spawnp.
#include "desktop/UrlOpener.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

// Turns an address into a running browser process: open() first collects children that have
// exited, then checks the address, then spawns the program and records its pid. The pid list is
// the state the methods share; reapFinished() and waitAll() take pids out of it again. A refused
// address reaches the log only through urlForLog(), which cuts it down to scheme and host.
extern char** environ;

namespace desktop {

bool isOpenableUrl(const std::string& url) {
    std::string lower;
    for (size_t i = 0; i < url.size() && i < 8; ++i)
        lower += static_cast<char>(std::tolower(url[i]));
    size_t hostStart = 0;
    if (lower.rfind("https://", 0) == 0) {
        hostStart = 8;
    } else if (lower.rfind("http://", 0) == 0) {
        hostStart = 7;
    } else {
        return false;
    }
    if (url.size() <= hostStart || url[hostStart] == '/' || url.size() > 4096) return false;
    return !hasSpaceOrControl(url);
}

bool hasSpaceOrControl(const std::string& url) {
    return std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

std::string urlForLog(const std::string& url) {
    const size_t schemeEnd = url.find("://");
    const bool plainScheme =
        schemeEnd != std::string::npos && schemeEnd > 0 && schemeEnd <= 16 &&
        std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(schemeEnd), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        });
    if (!plainScheme) return "(an address without a scheme)";
    const size_t hostStart = schemeEnd + 3;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    std::string host = url.substr(hostStart, hostEnd - hostStart);
    if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    if (host.size() > 253) host.resize(253);
    for (char& c : host) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) c = '?';
    }
    return url.substr(0, hostStart) + host;
}

UrlOpener::UrlOpener(std::string program) : program_(std::move(program)) {}

UrlOpener::~UrlOpener() {
    reapFinished();
}

bool UrlOpener::open(const std::string& url) {
    reapFinished();
    if (!isOpenableUrl(url)) {
        eng::log("openURL: refused \"%s\" (only http:// and https:// addresses are opened)",
                 urlForLog(url).c_str());
        return false;
    }
    // argv takes pointers to writable characters, so the call works on local copies.
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        eng::log("openURL: cannot start %s: %s", program_.c_str(), std::strerror(error));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void UrlOpener::reapFinished() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // Zero means the child still runs and keeps its entry; ECHILD means there is nothing left
        // to wait for, so that pid goes too.
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

void UrlOpener::waitAll() {
    for (pid_t pid : children_) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    children_.clear();
}

} // namespace desktop
