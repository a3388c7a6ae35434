// Route lookup and the two styles of refusal.
#include "http/Routes.h"

#include "core/Json.h"

namespace lumora::server {

// Refusals are built here in a route's own style, and requests are matched to routes by one string
// key made of method, space and path. Registration fills an ordered map for exact paths and a list
// for prefixes; lookup tries the map first and scans the list on a miss. The result points into
// these containers, so adding another prefix can leave an earlier result dangling.
Response errorResponse(ErrorStyle style, int status, const std::string& text) {
    Response response;
    if (style == ErrorStyle::JsonObject) {
        response.body = jsonMember("error", text);
        return response;
    }
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = text + "\n";
    return response;
}

void RouteRegistry::add(const std::string& method, const std::string& path, ErrorStyle style,
                        Handler handler) {
    exact_[method + ' ' + path] = Route{style, std::move(handler)};
}

void RouteRegistry::addPrefix(const std::string& method, const std::string& prefix, ErrorStyle style,
                              Handler handler) {
    prefixes_.emplace_back(method + ' ' + prefix, Route{style, std::move(handler)});
}

const RouteRegistry::Route* RouteRegistry::find(const std::string& method, const std::string& path) const {
    const std::string key = method + ' ' + path;
    if (auto it = exact_.find(key); it != exact_.end()) return &it->second;
    const Route* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, route] : prefixes_) {
        // The method is part of the compared text, so "POST /api/" never matches a GET. Of two
        // equally long prefixes the one added first stays.
        if (key.compare(0, prefix.size(), prefix) == 0 && prefix.size() > bestLength) {
            best = &route;
            bestLength = prefix.size();
        }
    }
    return best;
}

bool RouteRegistry::knowsPath(const std::string& path) const {
    for (const auto& [key, route] : exact_) {
        if (key.substr(key.find(' ') + 1) == path) return true;
    }
    for (const auto& [key, route] : prefixes_) {
        const std::string prefix = key.substr(key.find(' ') + 1);
        if (path.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

} // namespace lumora::server
