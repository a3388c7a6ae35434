// The native callbacks: the host's answers parsed into records and delegate calls.
#include "social/ChorusCallbacks.h"

#include <string>

#include "common/SettingsKeys.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "social/Chorus.h"
#include "social/ChorusFBIncomingRequestManager.h"
#include "social/ChorusHostContract.h"
#include "social/ChorusTextParsers.h"

namespace {

// Receives the host's answers as plain C texts, turns nulls into empty texts, parses them and
// passes the results to the facade's delegate. Login and incoming-request answers do more: they
// first update the stored user id or the request store, so the delegate sees the new state. The
// request answers also drive a loop: new ids are added to the store, the store is told to process
// the next one, and each request's data is saved before the store is told to go on.
const char* text(const char* value) {
    return value ? value : "";
}

// Looked up anew for each report, so a delegate replaced or cleared in the meantime is respected;
// the result may be null.
FacebookDelegate* delegate() {
    return Chorus::sharedObject()->getFacebookDelegate();
}

// A user id the login reports replaces the stored one; the request store follows the user.
void rememberUser(const std::string& userId) {
    auto& store = eng::Settings::instance();
    // An empty or unchanged id leaves the request store alone; rebuilding it on each login of the
    // same user would be needless.
    if (userId.empty() || userId == store.getString(settings_keys::kCurrentUserId)) return;
    store.setString(settings_keys::kCurrentUserId.name, userId);
    store.flush();
    ChorusFBIncomingRequestManager::rebuildManager();
}

// Call this only for a status that isReceivedRequest accepts, since anything unmatched becomes
// INVITE.
ChorusWrapper::FB_REQUEST::TYPE receivedType(int status) {
    switch (status) {
    case chorus_host::REQUEST_RECEIVED_TYPE_1:
        return ChorusWrapper::FB_REQUEST::ASK;
    case chorus_host::REQUEST_RECEIVED_TYPE_0:
        return ChorusWrapper::FB_REQUEST::GIFT;
    default:
        return ChorusWrapper::FB_REQUEST::INVITE;
    }
}

// Relies on the numbering in the host contract: TYPE_1 must be the lowest of the received statuses
// and TYPE_2 the highest, with TYPE_0 between them.
bool isReceivedRequest(int status) {
    return status >= chorus_host::REQUEST_RECEIVED_TYPE_1 && status <= chorus_host::REQUEST_RECEIVED_TYPE_2;
}

} // namespace

void nativeFBSessionCallback(int status, const char* message, const char* userId) {
    Chorus* chorus = Chorus::sharedObject();
    if (status == chorus_host::SESSION_RETRY_SILENTLY) {
        // A login started with true gets one retry: loginFacebook(false) clears the flag, and the
        // delegate hears nothing yet. A second retry status then finds the flag false and falls
        // through to the failure below.
        if (chorus->getLoginFlag()) {
            chorus->loginFacebook(false);
            return;
        }
        // The silent retry itself asked for a retry: the chain ends here as a failed login, so
        // a host that keeps asking cannot loop the game or leave the login unanswered.
        eng::log("Chorus: the silent login retry asked for another retry; the login failed");
        status = chorus_host::SESSION_LOGIN_FAILED;
    }
    // Done before the delegate is told, so that whatever it asks of the request store already
    // concerns the new user.
    if (status == chorus_host::SESSION_OPENED) rememberUser(text(userId));
    if (FacebookDelegate* target = delegate()) target->fbSessionCallback(status, text(message));
}

void nativeFBUserDetailCallBack(int status, const char* message, const char* record) {
    // Stays null for any status but success, so the delegate must check it. This local pointer
    // holds the record during the call; a delegate that wants it longer must keep its own
    // reference.
    eng::Ptr<ChorusFBUser> user;
    if (status == chorus_host::USER_DETAILS_SUCCESS) {
        user = ChorusFBUser::create();
        for (const auto& [key, value] : chorusKeyValuePairs(text(record), "the user record"))
            user->saveData(key, value);
    }
    if (FacebookDelegate* target = delegate())
        target->fbUserDetailCallback(status, text(message), user.get());
}

void nativeRequestSendCallback(int status, const char* message, const char* recipientIds) {
    const auto ids = getArrayFromString(text(recipientIds));
    if (FacebookDelegate* target = delegate()) target->fbSendRequestCallback(status, text(message), ids);
}

void nativeIncomingRequestCallback(int status, const char* requestIds, const char* message) {
    const std::string ids = text(requestIds);
    // Other statuses and an empty id list never touch the store; the delegate gets a count of 0.
    if (status != chorus_host::INCOMING_REQUEST_IDS || ids.empty()) {
        if (FacebookDelegate* target = delegate())
            target->fbIncomingRequestCallback(status, text(message), 0);
        return;
    }
    ChorusFBIncomingRequestManager* store = ChorusFBIncomingRequestManager::sharedManager();
    // Holds the store while the delegate runs, since the delegate can cause the manager to be
    // dropped.
    const auto keepStore = eng::keepAlive(store);
    if (store) store->addNewIncomingRequestIDs(ids);
    // The count is taken after the new ids were added, so it includes them.
    if (FacebookDelegate* target = delegate())
        target->fbIncomingRequestCallback(status, text(message), store ? store->getPendingRequestCount() : 0);
    // The delegate may have logged out and so dropped the store: ask it again.
    if ((store = ChorusFBIncomingRequestManager::sharedManager())) store->processNextRequest();
}

void nativeRequestReceiveCallback(int status, const char* requestId, const char* message,
                                  const char* senderId, const char* senderName, const char* receiverId,
                                  const char* data, const char* spare) {
    (void)spare;
    const auto dictionary = getCustomizedDictionary(text(data));
    // Stays null for other statuses, which skips the whole store update and still lets the
    // delegate hear the answer.
    ChorusFBIncomingRequestManager* store =
        isReceivedRequest(status) ? ChorusFBIncomingRequestManager::sharedManager() : nullptr;
    const auto keepStore = eng::keepAlive(store);
    // The request is held as well, so it outlives any change processNextRequest makes to the
    // store.
    if (const auto request = eng::keepAlive(store ? store->getIncomingRequest(text(requestId)) : nullptr)) {
        request->setRequestType(receivedType(status));
        request->setMessage(text(message));
        request->setSender(text(senderId), text(senderName));
        request->setReceiverID(text(receiverId));
        request->setDataDictionary(dictionary);
        // Set, and the record saved, before processNextRequest runs, so the store moves on from a
        // request that is already complete.
        request->setDataFetchedFromFacebook(true);
        request->saveToUserDefaults();
        store->processNextRequest();
    } else if (isReceivedRequest(status)) {
        eng::log("Chorus: request %s is not in the request store; it is not kept", text(requestId));
    }
    // Reported whether or not the request was found in the store; the dictionary is the same
    // object the request now holds.
    if (FacebookDelegate* target = delegate())
        target->fbRecieveRequestCallback(status, text(message), text(senderName), dictionary.get());
}

void nativeFBMessageCallback(int status, const char* message) {
    if (FacebookDelegate* target = delegate()) target->fbMessageCallback(status, text(message));
}

void nativeFBHighScoreCallBack(int status, const char* message, const char* friendList) {
    // Parsed whatever the status is; a null text is parsed as an empty one.
    const auto friends = buildFriendsArray(text(friendList));
    if (FacebookDelegate* target = delegate()) target->fbHighScoresCallback(status, text(message), friends);
}

void nativeFBPageLikeCallback(int status, const char* message) {
    if (FacebookDelegate* target = delegate()) target->fbPageLikeCallback(status, text(message));
}

void nativePostPhotoCallback(int status, const char* message) {
    if (FacebookDelegate* target = delegate()) target->fbPostPhotoCallback(status, text(message));
}

void nativeUserPhotoCallback(const char* path) {
    if (FacebookDelegate* target = delegate()) target->fbUserPhotoCallback(text(path));
}

void nativeUserAvatarCallback(const char* path) {
    if (FacebookDelegate* target = delegate()) target->fbUserAvatarCallback(text(path));
}
