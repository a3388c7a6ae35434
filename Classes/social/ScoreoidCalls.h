// The leaderboard service's calls: each call's name (its path after "/api/" and its request tag),
// its fields template and its group, and the form values that fill a template.
//
// Form values and the safe form: every value that comes from outside (a user name, an e-mail, a
// date) is percent-encoded whole, so an "&", "=", "%" or "+" in it stays inside its field. Only a
// field list that the caller builds (ScoreoidFields) keeps its own separators: the "=" between a
// name and its value and the "&" between pairs, with each name and value encoded. A list fills a
// "name=%s" slot, so its first pair is the value of that field, which the service splits as a
// form of its own: that pair is encoded twice. Ordinary values (letters, digits, "-", "_", ".",
// "~") go out exactly as they are written.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

enum class ScoreoidGroup { Score, Player, Game };

struct ScoreoidCall {
    const char* name;
    /// "username=%s&fields=%s": one "%s" per value, filled in order.
    const char* fieldsTemplate;
    ScoreoidGroup group;
};

/// One field of a caller's own list, such as {"current_level", "3"}.
struct ScoreoidField {
    std::string name;
    std::string value;
};
using ScoreoidFields = std::vector<ScoreoidField>;

/// A value for one "%s" of a fields template, already in its encoded form.
class ScoreoidFormValue {
  public:
    /// Plain text: percent-encoded whole.
    ScoreoidFormValue(std::string_view text);
    ScoreoidFormValue(const std::string& text) : ScoreoidFormValue(std::string_view(text)) {}
    ScoreoidFormValue(const char* text) : ScoreoidFormValue(std::string_view(text)) {}
    /// A field list: "name=value&name=value" with each name and value encoded (the first pair
    /// twice, as the value of the slot's own field).
    ScoreoidFormValue(const ScoreoidFields& fields);

    const std::string& encoded() const { return encoded_; }

  private:
    std::string encoded_;
};

/// The template with each "%s" replaced, in order, by the encoded values (as many as it has).
std::string fillFieldsTemplate(std::string_view fieldsTemplate,
                               std::initializer_list<ScoreoidFormValue> values);

namespace scoreoid_calls {
// game group
inline constexpr ScoreoidCall getNotification{"getNotification", "", ScoreoidGroup::Game};
inline constexpr const char* kGameStatsTemplate = "field=%s&start_date=%s&end_date=%s&platform=%s";
inline constexpr ScoreoidCall getGameTotal{"getGameTotal", kGameStatsTemplate, ScoreoidGroup::Game};
inline constexpr ScoreoidCall getGameLowest{"getGameLowest", kGameStatsTemplate, ScoreoidGroup::Game};
inline constexpr ScoreoidCall getGameTop{"getGameTop", kGameStatsTemplate, ScoreoidGroup::Game};
inline constexpr ScoreoidCall getGameAverage{"getGameAverage", kGameStatsTemplate, ScoreoidGroup::Game};
inline constexpr ScoreoidCall getPlayers{
    "getPlayers", "order_by=%s&order=%s&limit=%s&start_date=%s&end_date=%s&platform=%s", ScoreoidGroup::Game};
inline constexpr ScoreoidCall getGameField{"getGameField", "field=%s", ScoreoidGroup::Game};
inline constexpr ScoreoidCall getGame{"getGame", "", ScoreoidGroup::Game};
// player group
inline constexpr ScoreoidCall getPlayerField{"getPlayerField", "username=%s&field=%s", ScoreoidGroup::Player};
inline constexpr ScoreoidCall getPlayerScores{
    "getPlayerScores", "username=%s&start_date=%s&end_date=%s&difficulty=%s", ScoreoidGroup::Player};
inline constexpr ScoreoidCall deletePlayer{"deletePlayer", "username=%s", ScoreoidGroup::Player};
inline constexpr ScoreoidCall getPlayerWithDetails{"getPlayer", "username=%s&id=%s&password=%s&email=%s",
                                                   ScoreoidGroup::Player};
inline constexpr ScoreoidCall getPlayer{"getPlayer", "username=%s", ScoreoidGroup::Player};
inline constexpr ScoreoidCall editPlayer{"editPlayer", "username=%s&fields=%s", ScoreoidGroup::Player};
inline constexpr ScoreoidCall countPlayers{"countPlayers", "start_date=%s&end_date=%s&platform=%s",
                                           ScoreoidGroup::Player};
inline constexpr ScoreoidCall updatePlayerField{"updatePlayerField", "username=%s&field=%s&value=%s",
                                                ScoreoidGroup::Player};
inline constexpr ScoreoidCall createPlayer{"createPlayer", "username=%s&fields=%s", ScoreoidGroup::Player};
// score group
inline constexpr const char* kScoreStatsTemplate = "start_date=%s&end_date=%s&platform=%s&difficulty=%s";
inline constexpr ScoreoidCall countBestScores{"countBestScores", kScoreStatsTemplate, ScoreoidGroup::Score};
inline constexpr ScoreoidCall getAverageScore{"getAverageScore", kScoreStatsTemplate, ScoreoidGroup::Score};
inline constexpr ScoreoidCall countScores{"countScores", kScoreStatsTemplate, ScoreoidGroup::Score};
inline constexpr const char* kScoreListTemplate =
    "order_by=%s&order=%s&limit=%s&start_date=%s&end_date=%s&platform=%s&difficulty=%s";
inline constexpr ScoreoidCall getBestScores{"getBestScores", kScoreListTemplate, ScoreoidGroup::Score};
inline constexpr ScoreoidCall getScores{"getScores", kScoreListTemplate, ScoreoidGroup::Score};
inline constexpr ScoreoidCall createScore{
    "createScore", "username=%s&score=%s&platform=%s&unique_id=%s&difficulty=%s", ScoreoidGroup::Score};
// the login's own traffic
inline constexpr ScoreoidCall loginLookup{"getPlayer", "username=%s", ScoreoidGroup::Player};
inline constexpr ScoreoidCall loginCreateFromUser{"createPlayer", "username=%s&last_name=%s&email=%s",
                                                  ScoreoidGroup::Player};
inline constexpr ScoreoidCall loginCreateFromName{"createPlayer", "username=%s", ScoreoidGroup::Player};
} // namespace scoreoid_calls
