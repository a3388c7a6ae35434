// The status of a plain-HTTP GET to a numeric address, asked over a socket of our own: the
// reachability probe's question in the usual case (a server on this machine or the local
// network), without loading libcurl and its TLS libraries for it.
#pragma once

#include <optional>
#include <string>

namespace desktop {

/// True for an "http://" URL whose host is an IPv4 or IPv6 literal (no user info), while no proxy
/// is set in the environment: those plainHttpGetSucceeds() asks as libcurl would.
bool plainHttpCheckApplies(const std::string& url);

/// GETs `url` (which plainHttpCheckApplies() accepted) and reads the whole answer: true for a 2xx
/// status. Unreachable, refused, malformed, not finished within the timeouts: false.
bool plainHttpGetSucceeds(const std::string& url, int connectTimeoutMs, int totalTimeoutMs);

} // namespace desktop
