// The incoming-request store.
#include "social/ChorusFBIncomingRequestManager.h"

#include <algorithm>

#include "common/SettingsKeys.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "social/Chorus.h"
#include "social/ChorusTextParsers.h"

namespace {

// More completed requests than this are trimmed by kPurgeBatch at a time.
constexpr size_t kCompletedLimit = 20;
constexpr size_t kPurgeBatch = 10;

eng::Ptr<ChorusFBIncomingRequestManager>& slot() {
    static eng::Ptr<ChorusFBIncomingRequestManager> instance;
    return instance;
}

bool holds(const ChorusFBIncomingRequestManager::RequestList& list, const std::string& requestId) {
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.first == requestId; });
}

} // namespace

ChorusFBIncomingRequestManager* ChorusFBIncomingRequestManager::sharedManager() {
    auto& instance = slot();
    if (instance) return instance.get();
    const std::string userId = eng::Settings::instance().getString(settings_keys::kCurrentUserId);
    if (userId.empty()) {
        eng::log("ChorusFBIncomingRequestManager: no current user id is stored; no request store");
        return nullptr;
    }
    instance = eng::Ptr<ChorusFBIncomingRequestManager>(new ChorusFBIncomingRequestManager());
    instance->buildFromStore(userId);
    return instance.get();
}

ChorusFBIncomingRequestManager* ChorusFBIncomingRequestManager::rebuildManager() {
    slot().reset();
    return sharedManager();
}

void ChorusFBIncomingRequestManager::buildFromStore(const std::string& currentUserId) {
    const std::string ids = eng::Settings::instance().getString(settings_keys::kIncomingRequestIds);
    for (const std::string& requestId : getArrayFromString(ids)) {
        if (requestId.empty() || holds(pendingRequests, requestId) || holds(completedRequests, requestId))
            continue;
        auto request = ChorusFBIncomingRequest::createForRequestID(requestId);
        // Another user's requests, and ids whose data never arrived, stay out of this store.
        if (request->getReceiverID() != currentUserId) continue;
        (request->isConsumed() ? completedRequests : pendingRequests).emplace_back(requestId, request);
    }
}

bool ChorusFBIncomingRequestManager::addNewIncomingRequestIDs(const std::string& ids) {
    bool added = false;
    for (const std::string& requestId : getArrayFromString(ids)) {
        if (requestId.empty()) {
            eng::log("ChorusFBIncomingRequestManager: an empty request id is skipped");
            continue;
        }
        if (holds(pendingRequests, requestId) || holds(completedRequests, requestId)) continue;
        pendingRequests.emplace_back(requestId, ChorusFBIncomingRequest::createForRequestID(requestId));
        added = true;
    }
    if (added) saveUpdatedRequestList();
    return added;
}

ChorusFBIncomingRequest*
ChorusFBIncomingRequestManager::getIncomingRequest(const std::string& requestId) const {
    for (const RequestList* list : {&pendingRequests, &completedRequests}) {
        for (const auto& [id, request] : *list) {
            if (id == requestId) return request.get();
        }
    }
    return nullptr;
}

void ChorusFBIncomingRequestManager::processNextRequest() {
    for (const auto& [id, request] : pendingRequests) {
        if (request->isDataFetchedFromServer()) continue;
        eng::log("Got the ID to process - %s", id.c_str());
        Chorus::sharedObject()->processIncomingRequest(id);
        return;
    }
    eng::log("All requests are fetched from the facebook.");
}

void ChorusFBIncomingRequestManager::consumeItem(ChorusFBIncomingRequest* request) {
    if (!request || request->isConsumed()) return;
    const auto keep = eng::Ptr<ChorusFBIncomingRequest>(request);
    request->setConsumed(true);
    request->saveToUserDefaults();
    const std::string& requestId = request->getRequestID();
    std::erase_if(pendingRequests, [&](const auto& entry) { return entry.first == requestId; });
    if (!holds(completedRequests, requestId)) completedRequests.emplace_back(requestId, keep);
    saveUpdatedRequestList();
}

void ChorusFBIncomingRequestManager::saveUpdatedRequestList() const {
    std::string ids;
    for (const RequestList* list : {&pendingRequests, &completedRequests}) {
        for (const auto& entry : *list)
            ids += entry.first + ",";
    }
    auto& store = eng::Settings::instance();
    store.setString(settings_keys::kIncomingRequestIds.name, ids);
    store.flush();
}

bool ChorusFBIncomingRequestManager::autoPurgeCompletedRequestStorage() {
    if (completedRequests.size() <= kCompletedLimit) return false;
    for (size_t i = 0; i < kPurgeBatch; ++i)
        completedRequests[i].second->purgeFromUserDefault();
    completedRequests.erase(completedRequests.begin(), completedRequests.begin() + kPurgeBatch);
    saveUpdatedRequestList();
    return true;
}

void ChorusFBIncomingRequestManager::clearCompletedRequestList() {
    for (const auto& entry : completedRequests)
        entry.second->purgeFromUserDefault();
    completedRequests.clear();
    saveUpdatedRequestList();
}
