// The store of incoming requests: pending ones (known, or with their data but not yet used) and
// completed ones (consumed), both kept in the settings store under "FB_INCOMING_REQUEST_IDS".
// It exists only while a current user id is stored, one per process; a change of user rebuilds
// it. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "social/ChorusFBIncomingRequest.h"

class ChorusFBIncomingRequestManager : public eng::Ref {
  public:
    /// Requests by id, in the order they became known.
    using RequestList = std::vector<std::pair<std::string, eng::Ptr<ChorusFBIncomingRequest>>>;

    /// The store, built from the settings on first use; null (and a log line) while no current
    /// user id is stored.
    static ChorusFBIncomingRequestManager* sharedManager();
    /// Drops the store and builds it again for the stored user id.
    static ChorusFBIncomingRequestManager* rebuildManager();

    /// Adds each ","-separated id neither list holds as a pending request read from the settings
    /// store; saves the id list when any was added and returns whether any was.
    bool addNewIncomingRequestIDs(const std::string& ids);
    /// The pending request with that id, else the completed one, else null.
    ChorusFBIncomingRequest* getIncomingRequest(const std::string& requestId) const;
    const RequestList& getPendingRequests() const { return pendingRequests; }
    const RequestList& getCompletedRequest() const { return completedRequests; }
    int getPendingRequestCount() const { return static_cast<int>(pendingRequests.size()); }

    /// Asks the host for the data of the first pending request that has none yet.
    void processNextRequest();
    /// Marks a pending request consumed and moves it to the completed list.
    void consumeItem(ChorusFBIncomingRequest* request);
    /// Writes "FB_INCOMING_REQUEST_IDS" (pending ids, then completed ids, each followed by ",").
    void saveUpdatedRequestList() const;
    /// With more than 20 completed requests, purges the oldest 10; true when it did.
    bool autoPurgeCompletedRequestStorage();
    /// Purges every completed request.
    void clearCompletedRequestList();

    virtual ~ChorusFBIncomingRequestManager() = default;

  private:
    ChorusFBIncomingRequestManager() = default;
    void buildFromStore(const std::string& currentUserId);

    RequestList pendingRequests;
    RequestList completedRequests;
};
