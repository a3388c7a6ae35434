// The HTTP front's route registry: modules add their routes (exact paths or path prefixes) from
// their own files; the front looks a request up here and calls the handler on a worker thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumora::server {

// One request as the front read it. The body is complete unless bodyTooLarge is set, in which
// case it is empty and the handler answers with its error form.
struct Request {
    std::string method;
    std::string path;                             // without the query string
    std::map<std::string, std::string> queryArgs; // decoded arguments after '?'
    std::string body;
    std::string clientAddress;
    bool bodyTooLarge = false;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // further headers
};

using Handler = std::function<Response(const Request&)>;

// How a route's refusals look (too many requests, body too large, internal failures).
enum class ErrorStyle {
    JsonObject, // HTTP 200 and {"error": "..."}: what leaderboard clients read
    PlainText,  // an HTTP status code and a line of text
};

// Builds the refusal of a route in its own style; `status` is used by the plain-text style only.
Response errorResponse(ErrorStyle style, int status, const std::string& text);

class RouteRegistry {
  public:
    // Exact path, e.g. ("POST", "/api/getPlayer").
    void add(const std::string& method, const std::string& path, ErrorStyle style, Handler handler);
    // Every path that starts with `prefix` and has no exact route; the longest prefix wins.
    void addPrefix(const std::string& method, const std::string& prefix, ErrorStyle style, Handler handler);

    struct Route {
        ErrorStyle style = ErrorStyle::PlainText;
        Handler handler;
    };
    // The route for a request, or null (the front answers 404).
    const Route* find(const std::string& method, const std::string& path) const;
    // Whether some route serves this path with another method (the front answers 405).
    bool knowsPath(const std::string& path) const;

  private:
    std::map<std::string, Route> exact_; // key: method + ' ' + path
    std::vector<std::pair<std::string, Route>> prefixes_;
};

} // namespace lumora::server
