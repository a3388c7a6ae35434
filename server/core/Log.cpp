// Time-stamped log lines on stderr, written whole (one write per line) so threads do not interleave.
#include "core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>

namespace lumora::server {
namespace {

// Atomic because worker threads read it while another thread may set it.
std::atomic<bool> quietLog{false};

// Uses up `args`, so a caller cannot format from them again. A message is cut at 1023 bytes, but
// the newline is added afterwards, so a cut line still ends properly.
void writeLine(const char* format, va_list args) {
    char stamp[32];
    const time_t now = time(nullptr);
    struct tm utc;
    gmtime_r(&now, &utc);
    strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ ", &utc);
    char text[1024];
    vsnprintf(text, sizeof text, format, args);
    std::string line = std::string(stamp) + text + "\n";
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

} // namespace

void setLogQuiet(bool quiet) {
    quietLog = quiet;
}

// The quiet check comes before any formatting, so a silenced line costs one atomic read.
void logLine(const char* format, ...) {
    if (quietLog) return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

} // namespace lumora::server
