// The engine's log sink and its capture for tests.
#include "engine/io/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {

// Worker threads (the settings writer) log too: one line at a time, and never while the sink is
// being swapped.
std::recursive_mutex& sinkMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);

    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    if (const LogSink& sink = currentSink()) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

LogCapture::LogCapture() {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    previous_ = currentSink();
    currentSink() = [this](const std::string& line) { lines_.push_back(line); };
}

LogCapture::~LogCapture() {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    currentSink() = std::move(previous_);
}

bool LogCapture::contains(const std::string& text) const {
    for (const std::string& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

} // namespace eng
