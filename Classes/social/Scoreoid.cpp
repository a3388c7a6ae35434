// The leaderboard client's calls, its requests and the completions of the three groups.
#include "social/Scoreoid.h"

#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "engine/io/Plist.h"

namespace calls = scoreoid_calls;

namespace {

// Sends leaderboard calls as form posts and hands their answers to the delegate. A public call
// passes its table entry and values to sendGroupCall, which claims the group's busy flag and gives
// the filled template to send. The route captured in the request's callback brings the answer back
// through onAnswer to the group handler or the login handler. A group call needs loggedIn_ to be
// set, and its group takes no further call until the answer has cleared the flag.
constexpr const char* kDefinitionFile = "scoreoidApi.plist";

// send adds "/api/" with its own leading slash, so one kept here would be doubled. All trailing
// slashes go, and a text of slashes alone becomes empty.
std::string trimmedBaseURL(std::string url) {
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

} // namespace

Scoreoid* Scoreoid::GetInstance() {
    // The initializer runs once, on the first call, so the definition file is read a single time
    // and later calls return the same pointer.
    static Scoreoid* instance = [] {
        std::optional<eng::Value> definitions = eng::readPlistFile(kDefinitionFile);
        if (!definitions || !definitions->isDictionary()) {
            eng::log("SCOREOID cannot read %s: every answer will be an error", kDefinitionFile);
            // With an empty dictionary the client still sends requests, but processJSON finds no
            // entry for the call and turns the answer into an error with status 0.
            definitions = eng::Value::dictionary();
        }
        Scoreoid* client = new Scoreoid(ScoreoidSettings::fromBuild(), std::move(*definitions));
        client->retain(); // kept for the life of the process
        return client;
    }();
    return instance;
}

eng::Ptr<Scoreoid> Scoreoid::create(ScoreoidSettings settings, eng::Value apiDefinitions) {
    return eng::Ptr<Scoreoid>(new Scoreoid(std::move(settings), std::move(apiDefinitions)));
}

// self_ owns a small cell holding this client's address, not the client itself, so it creates no
// ownership cycle. Destroying the client releases the cell, and the weak pointers held by pending
// callbacks expire.
Scoreoid::Scoreoid(ScoreoidSettings settings, eng::Value apiDefinitions)
    : settings_(std::move(settings)), apiDefinitions_(std::move(apiDefinitions)),
      self_(std::make_shared<Scoreoid*>(this)) {
    settings_.baseURL = trimmedBaseURL(settings_.baseURL);
}

Scoreoid::~Scoreoid() = default;

// Returns a reference so that the same lookup serves to test, set and clear a flag. Game leaves
// the switch and shares the final return, which gives every path a result.
bool& Scoreoid::busyFlag(ScoreoidGroup group) {
    switch (group) {
    case ScoreoidGroup::Score:
        return scoreBusy_;
    case ScoreoidGroup::Player:
        return playerBusy_;
    case ScoreoidGroup::Game:
        break;
    }
    return gameBusy_;
}

bool Scoreoid::isBusy(ScoreoidGroup group) const {
    // The cast only makes the non-const lookup usable here; the flag is read and not changed.
    return const_cast<Scoreoid*>(this)->busyFlag(group);
}

bool Scoreoid::sendGroupCall(const ScoreoidCall& call, std::initializer_list<ScoreoidFormValue> values) {
    bool& busy = busyFlag(call.group);
    // A refused call changes nothing and is not queued, so the caller must try again itself.
    if (!loggedIn_ || busy) return false;
    // Set before sending: if the answer arrived while send was still running, setting the flag
    // afterwards would leave the group blocked.
    busy = true;
    const Route route = call.group == ScoreoidGroup::Score    ? Route::Score
                        : call.group == ScoreoidGroup::Player ? Route::Player
                                                              : Route::Game;
    send(call.name, fillFieldsTemplate(call.fieldsTemplate, values), route);
    return true;
}

// Expects `fields` to be form-encoded already, as only the key and game id are encoded here. It
// neither checks nor sets a busy flag; that is up to the caller.
void Scoreoid::send(const char* api, const std::string& fields, Route route) {
    eng::HttpRequest request;
    request.method = eng::HttpMethod::Post;
    request.url = settings_.baseURL + "/api/" + api;
    request.headers = {"Content-Type: application/x-www-form-urlencoded; charset=utf-8"};
    request.body = "api_key=" + eng::percentEncode(settings_.apiKey) +
                   "&game_id=" + eng::percentEncode(settings_.gameId) + "&response=json";
    // Lets callers pass "" for optional arguments: "username=ann&id=&email=" is sent as
    // "username=ann". It also means that an empty value cannot be sent to blank a field.
    const std::string kept = removeEmptyFields(fields, "&");
    if (!kept.empty()) request.body += "&" + kept;
    // The tag carries the call's name to the answer, where onGroupAnswer uses it to pick the
    // definition entry and to tell the delegate which call finished.
    request.tag = api;
    request.callback = [self = std::weak_ptr<Scoreoid*>(self_), route](const eng::HttpResponse& response) {
        // `alive` holds only the cell with the address; the reference to the client itself is
        // taken in onAnswer.
        if (const std::shared_ptr<Scoreoid*> alive = self.lock()) (*alive)->onAnswer(route, response);
    };
    eng::HttpClient::instance().send(std::move(request));
}

void Scoreoid::onAnswer(Route route, const eng::HttpResponse& response) {
    const eng::Ptr<Scoreoid> guard = eng::keepAlive(this); // the delegate may drop its reference
    switch (route) {
    case Route::Score:
        return onGroupAnswer(ScoreoidGroup::Score, response);
    case Route::Player:
        return onGroupAnswer(ScoreoidGroup::Player, response);
    case Route::Game:
        return onGroupAnswer(ScoreoidGroup::Game, response);
    case Route::Login:
        return onLoginAnswer(response);
    }
}

void Scoreoid::onGroupAnswer(ScoreoidGroup group, const eng::HttpResponse& response) {
    // Stays -1 when the request itself failed. processJSON sets 1 for success and 0 for an error
    // answer, so the delegate can tell the three cases apart.
    int status = -1;
    eng::Value answer;
    if (response.succeeded) {
        answer = processJSON(response.body, response.tag.c_str(), status);
    } else {
        eng::log("response failed");
        eng::log("error buffer: %s", response.error.c_str());
    }
    // Cleared before the delegate is called, so that it can start the next call of the same group
    // from inside its callback. It is also cleared when no delegate is set; otherwise the group
    // would stay busy.
    busyFlag(group) = false;
    if (!delegate_) return;
    // Null after a failed request. Otherwise it points to a local value that ends with this
    // method, so a delegate that needs the answer later must copy it.
    const eng::Value* shown = response.succeeded ? &answer : nullptr;
    // Borrowed from the response, so the name too must be copied if it is to be kept.
    const char* api = response.tag.c_str();
    switch (group) {
    case ScoreoidGroup::Score:
        return delegate_->scoreCallback(shown, api, status);
    case ScoreoidGroup::Player:
        return delegate_->playerCallback(shown, api, status);
    case ScoreoidGroup::Game:
        return delegate_->gameCallback(shown, api, status);
    }
}

// --- the calls -------------------------------------------------------------------------------

bool Scoreoid::getNotification() {
    return sendGroupCall(calls::getNotification, {});
}
bool Scoreoid::getGameTotal(const std::string& field, const std::string& start_date,
                            const std::string& end_date, const std::string& platform) {
    // The values carry no names, so their order has to match the call's template. As they are all
    // strings, swapping two would still compile.
    return sendGroupCall(calls::getGameTotal, {field, start_date, end_date, platform});
}
bool Scoreoid::getGameLowest(const std::string& field, const std::string& start_date,
                             const std::string& end_date, const std::string& platform) {
    return sendGroupCall(calls::getGameLowest, {field, start_date, end_date, platform});
}
bool Scoreoid::getGameTop(const std::string& field, const std::string& start_date,
                          const std::string& end_date, const std::string& platform) {
    return sendGroupCall(calls::getGameTop, {field, start_date, end_date, platform});
}
bool Scoreoid::getGameAverage(const std::string& field, const std::string& start_date,
                              const std::string& end_date, const std::string& platform) {
    return sendGroupCall(calls::getGameAverage, {field, start_date, end_date, platform});
}
bool Scoreoid::getPlayers(const std::string& order_by, const std::string& order, const std::string& limit,
                          const std::string& start_date, const std::string& end_date,
                          const std::string& platform) {
    return sendGroupCall(calls::getPlayers, {order_by, order, limit, start_date, end_date, platform});
}
bool Scoreoid::getGameField(const std::string& field) {
    return sendGroupCall(calls::getGameField, {field});
}
bool Scoreoid::getGame() {
    return sendGroupCall(calls::getGame, {});
}
bool Scoreoid::getPlayerField(const std::string& username, const std::string& field) {
    return sendGroupCall(calls::getPlayerField, {username, field});
}
bool Scoreoid::getPlayerScores(const std::string& username, const std::string& start_date,
                               const std::string& end_date, const std::string& difficulty) {
    return sendGroupCall(calls::getPlayerScores, {username, start_date, end_date, difficulty});
}
bool Scoreoid::deletePlayer(const std::string& username) {
    return sendGroupCall(calls::deletePlayer, {username});
}
bool Scoreoid::getPlayer(const std::string& username, const std::string& id, const std::string& password,
                         const std::string& email) {
    // Uses its own table entry, apart from the overload that takes only a username. Details passed
    // as "" are dropped by send.
    return sendGroupCall(calls::getPlayerWithDetails, {username, id, password, email});
}
bool Scoreoid::getPlayer(const std::string& username) {
    return sendGroupCall(calls::getPlayer, {username});
}
bool Scoreoid::editPlayer(const std::string& username, const ScoreoidFields& fields) {
    // The whole field list travels as one value beside the username, since both types convert to
    // ScoreoidFormValue.
    return sendGroupCall(calls::editPlayer, {username, fields});
}
bool Scoreoid::countPlayers(const std::string& start_date, const std::string& end_date,
                            const std::string& platform) {
    return sendGroupCall(calls::countPlayers, {start_date, end_date, platform});
}
bool Scoreoid::updatePlayerField(const std::string& username, const std::string& field,
                                 const std::string& value) {
    return sendGroupCall(calls::updatePlayerField, {username, field, value});
}
bool Scoreoid::createPlayer(const std::string& username, const ScoreoidFields& fields) {
    // Refused before login like the other group calls, so a login cannot use it to create the
    // record it is waiting for.
    return sendGroupCall(calls::createPlayer, {username, fields});
}
bool Scoreoid::countBestScores(const std::string& start_date, const std::string& end_date,
                               const std::string& platform, const std::string& difficulty) {
    return sendGroupCall(calls::countBestScores, {start_date, end_date, platform, difficulty});
}
bool Scoreoid::getAverageScore(const std::string& start_date, const std::string& end_date,
                               const std::string& platform, const std::string& difficulty) {
    return sendGroupCall(calls::getAverageScore, {start_date, end_date, platform, difficulty});
}
bool Scoreoid::countScores(const std::string& start_date, const std::string& end_date,
                           const std::string& platform, const std::string& difficulty) {
    return sendGroupCall(calls::countScores, {start_date, end_date, platform, difficulty});
}
bool Scoreoid::getBestScores(const std::string& order_by, const std::string& order, const std::string& limit,
                             const std::string& start_date, const std::string& end_date,
                             const std::string& platform, const std::string& difficulty) {
    // Takes the same values in the same order as getScores; only the table entry differs.
    return sendGroupCall(calls::getBestScores,
                         {order_by, order, limit, start_date, end_date, platform, difficulty});
}
bool Scoreoid::getScores(const std::string& order_by, const std::string& order, const std::string& limit,
                         const std::string& start_date, const std::string& end_date,
                         const std::string& platform, const std::string& difficulty) {
    return sendGroupCall(calls::getScores,
                         {order_by, order, limit, start_date, end_date, platform, difficulty});
}
bool Scoreoid::createScore(const std::string& username, const std::string& score, const std::string& platform,
                           const std::string& unique_id, const std::string& difficulty) {
    // The score is passed on as text, with no check here that it is a number.
    return sendGroupCall(calls::createScore, {username, score, platform, unique_id, difficulty});
}
