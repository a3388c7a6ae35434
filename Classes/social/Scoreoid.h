// The leaderboard client. Every call is one form-encoded POST to "/api/<call>" through the
// engine's HTTP client; each answer becomes an answer dictionary, guided by the definition file
// "scoreoidApi.plist", and goes to the delegate on the main thread. One request per group (score,
// player, game) may be outstanding, plus the login's own traffic, which finds or creates the
// player's record.
//
// Files: Scoreoid.cpp (the calls, sending, completions), ScoreoidLogin.cpp (the login states),
// ScoreoidAnswer.cpp (answers and player records), ScoreoidFields.cpp (field texts and lists),
// ScoreoidCalls.h (the call table and the encoded form values).
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/Value.h"
#include "social/ChorusFBUser.h"
#include "social/Player.h"
#include "social/ScoreoidCalls.h"
#include "social/ScoreoidDelegate.h"
#include "social/ScoreoidSettings.h"

namespace eng {
struct HttpResponse;
}

class Scoreoid : public eng::Ref {
  public:
    /// The process-wide client: the build's settings and the packaged definition file.
    static Scoreoid* GetInstance();
    /// A client of its own for another service or other definitions (tests, tools).
    static eng::Ptr<Scoreoid> create(ScoreoidSettings settings, eng::Value apiDefinitions);
    ~Scoreoid() override;

    void setDelegate(ScoreoidDelegate* delegate) { delegate_ = delegate; }
    ScoreoidDelegate* getDelegate() const { return delegate_; }

    // --- login -----------------------------------------------------------------------------
    /// Finds the record of `name` (creating it when missing and `createIfMissing`); false while
    /// another login runs or for an empty name. Clears the logged-in state first in every case.
    bool login(const std::string& name, bool createIfMissing);
    /// Finds or creates the record of the social-network player (keyed by the profile id; a new
    /// record gets the full name and e-mail); false while another login runs, for a null user or
    /// one without a profile id. The client keeps a reference to `user` while it needs it.
    bool loginWithFBUser(ChorusFBUser* user);
    bool isLoggedIn() const { return loggedIn_; }
    /// 0 idle, 1 looking up, 2 creating, 3 looking up after creation.
    int getLoginState() const { return loginState_; }
    const std::string& getUserName() const { return userName_; }
    /// Whether a request of the group is outstanding.
    bool isBusy(ScoreoidGroup group) const;

    // --- calls: false (nothing sent) unless logged in and the group is free -----------------
    bool getNotification();
    bool getGameTotal(const std::string& field, const std::string& start_date, const std::string& end_date,
                      const std::string& platform);
    bool getGameLowest(const std::string& field, const std::string& start_date, const std::string& end_date,
                       const std::string& platform);
    bool getGameTop(const std::string& field, const std::string& start_date, const std::string& end_date,
                    const std::string& platform);
    bool getGameAverage(const std::string& field, const std::string& start_date, const std::string& end_date,
                        const std::string& platform);
    bool getPlayers(const std::string& order_by, const std::string& order, const std::string& limit,
                    const std::string& start_date, const std::string& end_date, const std::string& platform);
    bool getGameField(const std::string& field);
    bool getGame();
    bool getPlayerField(const std::string& username, const std::string& field);
    bool getPlayerScores(const std::string& username, const std::string& start_date,
                         const std::string& end_date, const std::string& difficulty);
    bool deletePlayer(const std::string& username);
    bool getPlayer(const std::string& username, const std::string& id, const std::string& password,
                   const std::string& email);
    bool getPlayer(const std::string& username);
    /// `fields` are the record's fields to change, such as {{"current_level", "3"}}.
    bool editPlayer(const std::string& username, const ScoreoidFields& fields);
    bool countPlayers(const std::string& start_date, const std::string& end_date,
                      const std::string& platform);
    bool updatePlayerField(const std::string& username, const std::string& field, const std::string& value);
    /// `fields` are the new record's other fields, such as {{"last_name", "Smith"}}.
    bool createPlayer(const std::string& username, const ScoreoidFields& fields);
    bool countBestScores(const std::string& start_date, const std::string& end_date,
                         const std::string& platform, const std::string& difficulty);
    bool getAverageScore(const std::string& start_date, const std::string& end_date,
                         const std::string& platform, const std::string& difficulty);
    bool countScores(const std::string& start_date, const std::string& end_date, const std::string& platform,
                     const std::string& difficulty);
    bool getBestScores(const std::string& order_by, const std::string& order, const std::string& limit,
                       const std::string& start_date, const std::string& end_date,
                       const std::string& platform, const std::string& difficulty);
    bool getScores(const std::string& order_by, const std::string& order, const std::string& limit,
                   const std::string& start_date, const std::string& end_date, const std::string& platform,
                   const std::string& difficulty);
    bool createScore(const std::string& username, const std::string& score, const std::string& platform,
                     const std::string& unique_id, const std::string& difficulty);

    // --- answers and texts -------------------------------------------------------------------
    /// The answer dictionary of a JSON answer to `api`; `status` 1 for success, 0 otherwise.
    eng::Value processJSON(const std::string& json, const char* api, int& status) const;
    /// A new record from a lookup's answer; empty unless "result" holds exactly one item.
    static eng::Ptr<Player> parsePlayer(const eng::Value& answer);
    /// The text split at "," (an empty text gives an empty list).
    static std::vector<std::string> getArrayFromString(const std::string& text);
    /// The pieces between separators: "a;;b" gives a, "", b; a trailing separator adds nothing.
    static std::vector<std::string> tokenizeStr(const std::string& text, const std::string& separator);
    /// The texts joined by "," (an empty or absent list gives ""), never longer than
    /// kMaxJoinedLength: pieces that would pass it are left out whole, never cut.
    static std::string buildStringFromArray(const std::vector<std::string>& list);
    static std::string buildStringFromArray(const std::optional<std::vector<std::string>>& list);
    static constexpr size_t kMaxJoinedLength = 1999;
    /// The fields split at `separator`, without empty pieces or pieces ending in "=", joined by "&".
    static std::string removeEmptyFields(const std::string& fields, const std::string& separator);

    /// The definition file's contents (an empty dictionary when it could not be read).
    const eng::Value& getApiDefinitions() const { return apiDefinitions_; }

  private:
    enum class Route { Score, Player, Game, Login };

    Scoreoid(ScoreoidSettings settings, eng::Value apiDefinitions);

    bool& busyFlag(ScoreoidGroup group);
    /// A call of the table: refused unless logged in and its group is free.
    bool sendGroupCall(const ScoreoidCall& call, std::initializer_list<ScoreoidFormValue> values);
    /// Posts `fields` (a filled template) to the call's path; the answer goes to `route`.
    void send(const char* api, const std::string& fields, Route route);
    void onAnswer(Route route, const eng::HttpResponse& response);
    void onGroupAnswer(ScoreoidGroup group, const eng::HttpResponse& response);
    void onLoginAnswer(const eng::HttpResponse& response);
    std::string loginLookupFields() const;
    void sendLoginLookup();
    void sendLoginCreate();
    void finishLogin(bool success, const char* logLine, const eng::Value* answer, const char* api,
                     int status);

    ScoreoidSettings settings_;
    ScoreoidDelegate* delegate_ = nullptr;
    bool scoreBusy_ = false;
    bool playerBusy_ = false;
    bool gameBusy_ = false;
    eng::Value apiDefinitions_;
    std::string userName_;
    bool createIfMissing_ = false;
    int loginState_ = 0;
    eng::Ptr<ChorusFBUser> loginUser_;
    bool loggedIn_ = false;
    /// Completions hold a weak view of this, so an answer arriving after the client is gone is
    /// dropped instead of reaching freed memory.
    std::shared_ptr<Scoreoid*> self_;
};
