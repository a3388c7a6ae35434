// The server's log: one line per event on stderr, with a UTC time stamp. Request bodies, keys and
// passwords are never passed here.
#pragma once

namespace lumora::server {

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Set by --quiet: only warnings and failures (lines logged through logWarning) are written.
void setLogQuiet(bool quiet);
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace lumora::server
