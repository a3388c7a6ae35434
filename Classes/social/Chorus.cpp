// The social-network facade: every operation but the profile pictures goes to the host.
#include "social/Chorus.h"

#include "engine/io/Log.h"
#include "social/ChorusCallbacks.h"
#include "social/ChorusTextParsers.h"

namespace {

// Turns the game's social calls into host calls, pairing each request with the native callback
// that will receive its answer. Calls return before any result is promised; the callbacks look the
// facade up again through sharedObject and pass the answer to its delegate. Two flags are
// remembered here between calls: the one of the last login, which decides whether a silent retry
// is still allowed, and the one of the last page opened.
std::string orEmpty(const char* text) {
    return text ? text : "";
}

// Empty pieces keep their comma, so "a", "", "b" gives "a,,b" and positions are not lost.
std::string joined(const std::vector<std::string>& pieces) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += ",";
        out += pieces[i];
    }
    return out;
}

} // namespace

Chorus* Chorus::sharedObject() {
    static Chorus* chorus = nullptr;
    if (!chorus) {
        // The pointer is set before the callbacks are registered, so an answer arriving during
        // registration finds this instance instead of creating a second one.
        chorus = new Chorus();
        ChorusWrapper::setIncomingRequestCallback(nativeIncomingRequestCallback,
                                                  nativeRequestReceiveCallback);
    }
    return chorus;
}

Chorus::Chorus() : completionTarget_(eng::Node::create()) {}

bool Chorus::isFacebookSessionActive() {
    return ChorusWrapper::isFacebookSessionActive();
}

void Chorus::loginFacebook(bool flag) {
    // Stored before the host is called, because nativeFBSessionCallback reads it to decide on a
    // retry and may run before the call returns.
    loginFlag_ = flag;
    ChorusWrapper::loginFacebook(nativeFBSessionCallback, flag);
}

void Chorus::logoutFacebook() {
    ChorusWrapper::logoutFacebook(nativeFBSessionCallback);
}

void Chorus::getFBUserDetails(bool flag) {
    ChorusWrapper::getUserDetails(nativeFBUserDetailCallBack, flag);
}

void Chorus::getHighScores() {
    ChorusWrapper::getHighScores(nativeFBHighScoreCallBack);
}

void Chorus::postScore(uint64_t score) {
    ChorusWrapper::postScore(nativeFBMessageCallback, score);
}

// Shares its callback with postScore and the wall posts, so the delegate sees only a status and a
// message, not which operation they answer.
void Chorus::deleteScore() {
    ChorusWrapper::deleteScore(nativeFBMessageCallback);
}

void Chorus::postMessageOnWall(const char* title, const char* caption, const char* description,
                               const char* message, const char* pictureUrl, const char* linkUrl) {
    ChorusWrapper::postMessageOnWall(nativeFBMessageCallback, orEmpty(title), orEmpty(caption),
                                     orEmpty(description), orEmpty(message), orEmpty(pictureUrl),
                                     orEmpty(linkUrl));
}

void Chorus::autoPostMessageOnWall(const char* title, const char* caption, const char* description,
                                   const char* message, const char* pictureUrl, const char* linkUrl) {
    ChorusWrapper::autoPostMessageOnWall(nativeFBMessageCallback, orEmpty(title), orEmpty(caption),
                                         orEmpty(description), orEmpty(message), orEmpty(pictureUrl),
                                         orEmpty(linkUrl));
}

void Chorus::sendRequestToFriends(ChorusWrapper::FB_REQUEST::TYPE type, const char* message,
                                  const std::vector<std::string>* recipientIds,
                                  const ChorusTextDictionary* data) {
    // Keys and values are flattened in turn: a=1 and b=2 are sent as "a,1,b,2".
    std::vector<std::string> dataPieces;
    if (data) {
        for (const auto& [key, value] : data->entries()) {
            dataPieces.push_back(key);
            dataPieces.push_back(value);
        }
    }
    const std::string ids = recipientIds ? joined(*recipientIds) : std::string();
    ChorusWrapper::sendRequest(nativeRequestSendCallback, type, orEmpty(message), joined(dataPieces), ids);
}

void Chorus::checkIncomingRequest() {
    ChorusWrapper::checkIncomingRequests();
}

void Chorus::processIncomingRequest(const std::string& requestId) {
    ChorusWrapper::processRequestID(nativeRequestReceiveCallback, requestId);
}

void Chorus::openFacebookPage(const std::string& pageId, bool flag) {
    // When the check fails, the remembered flag keeps the value of the last page that was opened.
    if (!checkNetworkStatusForHost("")) return;
    pageFlag_ = flag;
    ChorusWrapper::openFacebookPage(pageId);
}

void Chorus::checkUserLikedMyFBPage(const std::string& pageId) {
    ChorusWrapper::checkUserLikePage(nativeFBPageLikeCallback, pageId);
}

void Chorus::postPhoto(const char* imageFile, const char* message) {
    // Returning here means no callback follows, so a caller must not wait for an answer.
    if (!imageFile) {
        eng::log("Cannot post photo on Facebook with a imageFile");
        return;
    }
    ChorusWrapper::postPhoto(imageFile, orEmpty(message), nativePostPhotoCallback);
}

bool Chorus::checkNetworkStatusForHost(const char* url) {
    return ChorusWrapper::networkAvailableForHost(orEmpty(url));
}

std::vector<std::string> Chorus::tokenizeStr(std::string_view text, std::string_view separator) {
    return chorusTokenize(text, separator);
}
