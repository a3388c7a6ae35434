// The frame every leaderboard call runs in: the form is decoded and checked (UTF-8, lengths,
// known fields), the api key and game id are checked, then the call runs and answers JSON with
// HTTP 200. A call reports a refusal by throwing ApiError with the text of the error answer.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Module.h"
#include "leaderboard/Games.h"

namespace lumora::server {

struct ApiError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Error texts the protocol's clients see.
namespace api_errors {
inline constexpr const char* kBadKey = "The API key is broken or the game is not active";
inline constexpr const char* kUnknownCall = "Unknown API call";
inline constexpr const char* kNoUsername = "A username is required";
inline constexpr const char* kNoPlayer = "Player not found";
} // namespace api_errors

// The checked form of one call.
class CallInput {
  public:
    // The field's value, or "" when it was not sent.
    const std::string& get(const std::string& name) const;
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    // Player fields to write: each field sent as itself, and the pairs of "fields" values
    // ("fields=current_level=3"); the later of two values for one field wins.
    const std::vector<std::pair<std::string, std::string>>& playerWrites() const { return writes_; }
    // The username, required and at most 64 characters.
    const std::string& username() const;

  private:
    friend class CallFrame;
    std::map<std::string, std::string> values_;
    std::vector<std::pair<std::string, std::string>> writes_;
};

struct Call {
    Database& database;
    const Game& game;
    const CallInput& input;
};

struct CallSpec {
    std::string name;
    std::vector<std::string> fields;          // the call's own form fields
    bool acceptsPlayerWrites = false;         // player fields as form fields, and "fields"
    std::string (*run)(Call& call) = nullptr; // the JSON answer
};

// Adds POST /api/<name> for each call, and the answer for unknown calls.
void addCalls(RouteRegistry& routes, ServerContext& context, GameDirectory& games,
              const std::vector<CallSpec>& calls);

// Helpers of the calls.
std::string successAnswer(const std::string& text);
// Validated optional filters: "" becomes NULL; dates must be YYYY-MM-DD.
Param dateFrom(const CallInput& input, const std::string& field);     // start of that day
Param dateTo(const CallInput& input, const std::string& field);       // end of that day
Param optionalText(const CallInput& input, const std::string& field); // "" -> NULL
Param optionalInteger(const CallInput& input, const std::string& field);
// "limit": "N" or "start,count"; count at most 1000 (the default when not sent).
std::pair<std::string, std::string> limitAndOffset(const CallInput& input);

} // namespace lumora::server
