// The engine's log: printf-style lines to a replaceable sink (stderr unless a test captures it).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

using LogSink = std::function<void(const std::string& line)>;

/// Writes one formatted line (no trailing newline needed) to the current sink.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Replaces the sink; an empty function restores the default (stderr).
void setLogSink(LogSink sink);

/// Collects every log line while it is alive (tests); restores the previous sink when destroyed.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Every line logged since construction, in order.
    const std::vector<std::string>& lines() const { return lines_; }
    /// True when some captured line contains the text.
    bool contains(const std::string& text) const;

  private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

} // namespace eng
