// The leaderboard login: look the player up, create the record when it is missing, and look it up
// again after creating it. Login traffic ignores the busy flags and the logged-in state; a failed
// login is not reported to the delegate.
#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "social/Scoreoid.h"

namespace calls = scoreoid_calls;

namespace {
// The value names the answer that onLoginAnswer is waiting for. A known player goes 0, 1, 0; a
// missing one that may be created goes 0, 1, 2, 3, 0.
enum LoginState { LOGIN_IDLE = 0, LOGIN_LOOKING_UP = 1, LOGIN_CREATING = 2, LOGIN_LOOKING_UP_CREATED = 3 };
} // namespace

// A refused call still clears loggedIn_; if a login is already running, finishLogin sets the flag
// again when that login ends.
bool Scoreoid::login(const std::string& name, bool createIfMissing) {
    loggedIn_ = false;
    if (loginState_ != LOGIN_IDLE || name.empty()) return false;
    userName_ = name;
    createIfMissing_ = createIfMissing;
    // With no user object, sendLoginCreate falls back to the template that carries only the name.
    loginUser_ = nullptr;
    loginState_ = LOGIN_LOOKING_UP;
    sendLoginLookup();
    return true;
}

bool Scoreoid::loginWithFBUser(ChorusFBUser* user) {
    loggedIn_ = false;
    if (loginState_ != LOGIN_IDLE || !user) {
        eng::log("SCOREOID Login - Login status is not IDLE");
        return false;
    }
    if (user->getProfileID().empty()) {
        // Every player's record is keyed by the profile id: without one there is nothing to find.
        eng::log("SCOREOID Login - the user has no profile id");
        return false;
    }
    createIfMissing_ = true;
    // sendLoginCreate reads this object only after the lookup's answer, so it must still be valid
    // then.
    loginUser_ = user;
    loginState_ = LOGIN_LOOKING_UP;
    // Must be set before loginLookupFields, which builds both the logged text and the request from
    // it.
    userName_ = user->getProfileID();
    eng::log("SCOREOID Login - Request %s", loginLookupFields().c_str());
    sendLoginLookup();
    return true;
}

// A name of "a&b" gives "username=a%26b", so the ampersand cannot start a second field.
std::string Scoreoid::loginLookupFields() const {
    return fillFieldsTemplate(calls::loginLookup.fieldsTemplate, {userName_});
}

void Scoreoid::sendLoginLookup() {
    send(calls::loginLookup.name, loginLookupFields(), Route::Login);
}

void Scoreoid::sendLoginCreate() {
    if (loginUser_) {
        const ScoreoidCall& call = calls::loginCreateFromUser;
        const std::string fields =
            fillFieldsTemplate(call.fieldsTemplate, {loginUser_->getProfileID(), loginUser_->getFullName(),
                                                     loginUser_->getEmailID()});
        return send(call.name, fields, Route::Login);
    }
    const ScoreoidCall& call = calls::loginCreateFromName;
    send(call.name, fillFieldsTemplate(call.fieldsTemplate, {userName_}), Route::Login);
}

void Scoreoid::finishLogin(bool success, const char* logLine, const eng::Value* answer, const char* api,
                           int status) {
    eng::log("%s", logLine);
    // The state is idle and the flag is set before the delegate hears of it, so a delegate that
    // starts a new login from the callback is not refused.
    loginState_ = LOGIN_IDLE;
    loggedIn_ = success;
    if (success && delegate_) delegate_->scoreoidAvailable(answer, api, status);
}

void Scoreoid::onLoginAnswer(const eng::HttpResponse& response) {
    int status = -1;
    eng::Value answer;
    if (response.succeeded) answer = processJSON(response.body, response.tag.c_str(), status);
    const eng::Value* shown = response.succeeded ? &answer : nullptr;
    const char* api = response.tag.c_str();
    switch (loginState_) {
    case LOGIN_LOOKING_UP:
        if (status == 1) return finishLogin(true, "API: LOGIN SUCCESS", shown, api, status);
        // Status 0 and status -1 both get here; only createIfMissing_ decides between ending the
        // login and sending the create request.
        if (!createIfMissing_) return finishLogin(false, "API: CREATE PLAYER FAILED", shown, api, status);
        eng::log("API: CREATE PLAYER");
        loginState_ = LOGIN_CREATING;
        return sendLoginCreate();
    case LOGIN_CREATING:
        if (status != 1) return finishLogin(false, "API: LOGIN FAILED", shown, api, status);
        eng::log("API: CREATE PLAYER SUCCESS");
        loginState_ = LOGIN_LOOKING_UP_CREATED;
        // The create answer is not passed on: a second lookup runs so that the delegate receives a
        // player lookup's answer on this path too.
        return sendLoginLookup();
    case LOGIN_LOOKING_UP_CREATED:
        if (status == 1) return finishLogin(true, "API: PAYER CREATED AND LOGIN SUCCESS", shown, api, status);
        return finishLogin(false, "API: LOGIN FAILED", shown, api, status);
    default:
        eng::log("SCOREOID login answer to %s arrived while no login runs", api);
    }
}
