// The social service of lumora-server: the routes desktop players' games call (JSON in and out,
// see server/social/README.md), their pictures and the page that shows the circles, their
// levels and their wall. Handlers run on the HTTP front's worker threads; the service keeps no
// state of its own beyond the database.
#pragma once

#include "http/Routes.h"
#include "social/SocialStore.h"

namespace lumora::server::social {

class SocialService {
  public:
    explicit SocialService(Database& database) : store_(database) {}

    /// Adds every route of the service.
    void addRoutes(RouteRegistry& routes);

    Response login(const Request& request);
    Response me(const Request& request);
    Response postScore(const Request& request);
    Response deleteScore(const Request& request);
    Response friends(const Request& request);
    Response sendRequests(const Request& request);
    Response pendingRequests(const Request& request);
    Response receiveRequest(const Request& request);
    Response postOnWall(const Request& request);
    Response uploadPicture(const Request& request);
    Response picture(const Request& request);
    Response wallPhoto(const Request& request);
    Response page(const Request& request);

    SocialStore& store() { return store_; }

  private:
    SocialStore store_;
};

/// A JSON answer {"error": text} with an HTTP status.
Response errorAnswer(int status, const std::string& text);

} // namespace lumora::server::social
