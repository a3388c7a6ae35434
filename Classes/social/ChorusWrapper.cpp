// Outbound calls to the host social manager through the engine's native-method bridge.
#include "social/ChorusWrapper.h"

#include "engine/host/NativeBridge.h"
#include "social/ChorusHostContract.h"

namespace {

using chorus_host::Method;

// Common path of the calls that return nothing. The arguments must follow the order and types of
// the method's signature, because the compiler does not compare the two.
void callVoid(const Method& method, std::initializer_list<eng::NativeArg> args) {
    // A lookup failure means the host does not offer this call: the game goes on without it.
    (void)eng::NativeBridge::instance().callStaticVoid(chorus_host::kClassPath, method.name, method.signature,
                                                       args);
}

bool callBool(const Method& method, std::initializer_list<eng::NativeArg> args) {
    const auto answer = eng::NativeBridge::instance().callStaticBool(chorus_host::kClassPath, method.name,
                                                                     method.signature, args);
    // No answer becomes false, so a caller cannot tell a host that said no from one that lacks the
    // method.
    return answer.value_or(false);
}

// Going through intptr_t extends the sign on 32-bit targets: address 0x80001000 becomes
// 0xFFFFFFFF80001000. Narrowing back to pointer size restores the address.
template <typename Function> int64_t widen(Function function) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(function));
}

// int64_t is long on some platforms and long long on others; the cast gives NativeArg the same
// type on all of them.
eng::NativeArg handleArg(int64_t handle) {
    return eng::NativeArg(static_cast<long long>(handle));
}

} // namespace

// The overloads accept just the three callback shapes. The shape is lost in the integer, so an
// answer must be cast back to the same function type before it is called.
int64_t ChorusWrapper::handleOf(TwoTextCallback callback) {
    return widen(callback);
}
int64_t ChorusWrapper::handleOf(OneTextCallback callback) {
    return widen(callback);
}
int64_t ChorusWrapper::handleOf(ReceivedRequestCallback callback) {
    return widen(callback);
}

bool ChorusWrapper::isFacebookSessionActive() {
    return callBool(chorus_host::kIsFacebookSessionActive, {});
}

void ChorusWrapper::loginFacebook(TwoTextCallback callback, bool flag) {
    callVoid(chorus_host::kLoginFacebook, {handleArg(handleOf(callback)), flag});
}

void ChorusWrapper::logoutFacebook(TwoTextCallback callback) {
    callVoid(chorus_host::kLogoutFacebook, {handleArg(handleOf(callback))});
}

void ChorusWrapper::getUserDetails(TwoTextCallback callback, bool flag) {
    callVoid(chorus_host::kGetUserDetails, {handleArg(handleOf(callback)), flag});
}

void ChorusWrapper::sendRequest(TwoTextCallback callback, FB_REQUEST::TYPE type, const std::string& message,
                                const std::string& data, const std::string& recipientIds) {
    // The ids, last in the C++ parameters, go right after the handle. The type crosses as a plain
    // int, so INVITE arrives as 2.
    callVoid(chorus_host::kSendRequestToFriends,
             {handleArg(handleOf(callback)), recipientIds, static_cast<int>(type), message, data});
}

void ChorusWrapper::processRequestID(ReceivedRequestCallback callback, const std::string& requestId) {
    callVoid(chorus_host::kProcessRequestID, {handleArg(handleOf(callback)), requestId});
}

void ChorusWrapper::setIncomingRequestCallback(TwoTextCallback idsCallback,
                                               ReceivedRequestCallback dataCallback) {
    // Ids handle first, data handle second. Both are plain 64-bit numbers here, so swapping them
    // would compile yet lead to calls through the wrong function type.
    callVoid(chorus_host::kSetIncomingRequestCallback,
             {handleArg(handleOf(idsCallback)), handleArg(handleOf(dataCallback))});
}

void ChorusWrapper::checkIncomingRequests() {
    // Carries no handle of its own, unlike the requests that pass a callback; the incoming-request
    // callbacks are handed over separately by setIncomingRequestCallback.
    callVoid(chorus_host::kCheckAnyIncomingRequest, {});
}

void ChorusWrapper::postMessageOnWall(OneTextCallback callback, const std::string& title,
                                      const std::string& caption, const std::string& description,
                                      const std::string& message, const std::string& pictureUrl,
                                      const std::string& linkUrl) {
    callVoid(chorus_host::kPostMessageOnWall,
             {handleArg(handleOf(callback)), title, caption, description, message, pictureUrl, linkUrl});
}

void ChorusWrapper::autoPostMessageOnWall(OneTextCallback callback, const std::string& title,
                                          const std::string& caption, const std::string& description,
                                          const std::string& message, const std::string& pictureUrl,
                                          const std::string& linkUrl) {
    // Same argument layout as postMessageOnWall; only the host method differs, so a change to the
    // order concerns both.
    callVoid(chorus_host::kAutoPostMessageOnWall,
             {handleArg(handleOf(callback)), title, caption, description, message, pictureUrl, linkUrl});
}

void ChorusWrapper::postScore(OneTextCallback callback, uint64_t score) {
    // A double holds whole numbers exactly up to 2^53 (9007199254740992); a score of
    // 9007199254740993 would arrive as 9007199254740992.
    callVoid(chorus_host::kPostScore, {handleArg(handleOf(callback)), static_cast<double>(score)});
}

void ChorusWrapper::deleteScore(OneTextCallback callback) {
    callVoid(chorus_host::kDeleteScore, {handleArg(handleOf(callback))});
}

void ChorusWrapper::getHighScores(TwoTextCallback callback) {
    callVoid(chorus_host::kGetHighScores, {handleArg(handleOf(callback))});
}

void ChorusWrapper::openFacebookPage(const std::string& pageId) {
    // No handle is passed, so the caller gets no result.
    callVoid(chorus_host::kOpenFacebookPage, {pageId});
}

void ChorusWrapper::checkUserLikePage(OneTextCallback callback, const std::string& pageId) {
    callVoid(chorus_host::kCheckIfUserLikeFacebookPage, {handleArg(handleOf(callback)), pageId});
}

bool ChorusWrapper::networkAvailableForHost(const std::string& probeUrl) {
    // The answer is the return value, so the handle slot is filled with 0, the value the exported
    // callbacks ignore. False also covers a host without this method.
    return callBool(chorus_host::kAndroidNetworkStatus, {handleArg(0), probeUrl});
}

void ChorusWrapper::postPhoto(const std::string& imageFile, const std::string& message,
                              OneTextCallback callback) {
    // The callback is the last parameter in C++ but its handle goes first, as in the other calls
    // that carry one.
    callVoid(chorus_host::kPostPhoto, {handleArg(handleOf(callback)), imageFile, message});
}
