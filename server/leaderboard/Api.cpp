// The call frame: decoding, checks, key check, dispatch, and the shared filter helpers.
#include "leaderboard/Api.h"

#include <algorithm>
#include <memory>

#include "core/Json.h"
#include "core/Text.h"
#include "leaderboard/Fields.h"

namespace lumora::server {

// Carries each leaderboard call through one frame: the form is split into plain values and player
// writes, the game is authenticated, field names are checked against the call's spec, and the
// call's function runs. Refusals travel as ApiError up to the wrapper in addCalls, which turns
// them into an error body; other exceptions pass through it. The filter helpers at the end read
// the same values and throw the same way, so they count on being called under that wrapper.
const std::string& CallInput::get(const std::string& name) const {
    static const std::string none;
    auto it = values_.find(name);
    return it == values_.end() ? none : it->second;
}

const std::string& CallInput::username() const {
    const std::string& name = get("username");
    // A missing username reads as "" and is refused just like an empty one.
    if (name.empty()) throw ApiError(api_errors::kNoUsername);
    if (utf8Length(name) > kMaxUsernameChars) throw ApiError("The username is longer than 64 characters");
    return name;
}

class CallFrame {
  public:
    static std::string run(const CallSpec& spec, const Request& request, Database& database,
                           GameDirectory& games) {
        CallInput input;
        std::vector<std::pair<std::string, std::string>> writes;
        for (auto& [name, value] : parseForm(request.body)) {
            if (!isCleanUtf8(name) || !isCleanUtf8(value)) {
                throw ApiError("Every field must be UTF-8 text without NUL characters");
            }
            if (utf8Length(value) > kMaxValueChars) {
                throw ApiError("The value of " + shortName(name) + " is longer than 2000 characters");
            }
            // The value is itself a form, so it is unpacked into pairs here. Their names are still
            // unchecked at this point and are tested after the key check.
            if (name == "fields" && spec.acceptsPlayerWrites) {
                for (auto& pair : parseForm(value))
                    writes.push_back(std::move(pair));
                continue;
            }
            // For a call that takes no player writes these names stay among the plain values,
            // where the spec's field list decides whether they are accepted.
            if (spec.acceptsPlayerWrites && (isPlayerField(name) || name == "password")) {
                writes.emplace_back(name, value);
                continue;
            }
            input.values_[name] = std::move(value);
        }
        // Comes before the checks of call and field names, so a caller without a valid key is not
        // told which of them exist.
        const auto game = games.authenticate(input.get("game_id"), input.get("api_key"));
        if (!game) throw ApiError(api_errors::kBadKey);
        if (spec.name.empty()) throw ApiError(api_errors::kUnknownCall);
        if (input.has("response")) {
            std::string format = input.get("response");
            std::transform(format.begin(), format.end(), format.begin(), ::tolower);
            if (format != "json") throw ApiError("Only JSON answers are supported (response=json)");
        }
        for (const auto& [name, value] : input.values_) {
            if (name == "api_key" || name == "game_id" || name == "response") continue;
            if (std::find(spec.fields.begin(), spec.fields.end(), name) == spec.fields.end()) {
                throw ApiError("Unknown field: " + shortName(name));
            }
        }
        for (const auto& [name, value] : writes) {
            if (!isPlayerField(name) && name != "password")
                throw ApiError("Unknown field: " + shortName(name));
        }
        // One value per field: the last one sent.
        for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
            const bool seen = std::any_of(input.writes_.begin(), input.writes_.end(),
                                          [&](const auto& kept) { return kept.first == it->first; });
            if (!seen) input.writes_.push_back(*it);
        }
        // The backward walk kept the last value of each field but in reverse order; this restores
        // the order sent. For example a=1, b=5, a=3 is collected as a=3, b=5 and ends as b=5, a=3.
        std::reverse(input.writes_.begin(), input.writes_.end());
        // Call holds references to the game and input of this stack frame, so a call's function
        // must not keep them after it returns.
        Call call{database, *game, input};
        return spec.run(call);
    }

  private:
    static std::string shortName(const std::string& name) {
        return utf8Length(name) > 64 ? name.substr(0, 64) + "..." : name;
    }
};

void addCalls(RouteRegistry& routes, ServerContext& context, GameDirectory& games,
              const std::vector<CallSpec>& calls) {
    Database& database = context.database;
    auto answer = [](const std::function<std::string()>& work) {
        Response response;
        try {
            response.body = work();
        } catch (const ApiError& refusal) {
            response.body = jsonMember("error", refusal.what());
        }
        return response;
    };
    for (const CallSpec& spec : calls) {
        // The handler owns a copy of the spec, so the list passed in may go away. The database and
        // the game directory are held by reference and must outlive the routes.
        routes.add("POST", "/api/" + spec.name, ErrorStyle::JsonObject,
                   [&database, &games, spec, answer](const Request& request) {
                       return answer([&] { return CallFrame::run(spec, request, database, games); });
                   });
    }
    // Unknown calls (a spec without a name): the key is checked first, as for every call.
    static const CallSpec unknown{"", {}, false, nullptr};
    // Exact routes win over this prefix, so it sees just the POST paths under /api/ that no call
    // claimed. The empty name makes the frame throw before it reaches the null run pointer.
    routes.addPrefix("POST", "/api/", ErrorStyle::JsonObject,
                     [&database, &games, answer](const Request& request) {
                         return answer([&] { return CallFrame::run(unknown, request, database, games); });
                     });
}

std::string successAnswer(const std::string& text) {
    return jsonMember("success", text);
}

Param dateFrom(const CallInput& input, const std::string& field) {
    const std::string& text = input.get(field);
    if (text.empty()) return std::nullopt;
    if (!isIsoDate(text)) throw ApiError("The " + field + " must be a date written YYYY-MM-DD");
    return text + " 00:00:00";
}

Param dateTo(const CallInput& input, const std::string& field) {
    const std::string& text = input.get(field);
    if (text.empty()) return std::nullopt;
    if (!isIsoDate(text)) throw ApiError("The " + field + " must be a date written YYYY-MM-DD");
    // The same date in both filters covers that day: 2024-03-05 gives 00:00:00 from dateFrom and
    // 23:59:59 here.
    return text + " 23:59:59";
}

Param optionalText(const CallInput& input, const std::string& field) {
    const std::string& text = input.get(field);
    if (text.empty()) return std::nullopt;
    return text;
}

Param optionalInteger(const CallInput& input, const std::string& field) {
    const std::string& text = input.get(field);
    if (text.empty()) return std::nullopt;
    const auto value = parseInteger(text);
    // Values must fit 32 bits, so 2147483648 is refused although it parses.
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        throw ApiError("The " + field + " must be a whole number");
    return std::to_string(*value);
}

// The pair is count first, then offset, the reverse of the "start,count" a client sends: "20,50"
// returns 50 and 20. A count above 1000 is lowered without an error, so "5000" returns 1000 and 0,
// while the offset has no upper bound.
std::pair<std::string, std::string> limitAndOffset(const CallInput& input) {
    constexpr int64_t kMaxRows = 1000;
    const std::string& text = input.get("limit");
    if (text.empty()) return {std::to_string(kMaxRows), "0"};
    const size_t comma = text.find(',');
    const auto first = parseInteger(text.substr(0, comma));
    std::optional<int64_t> second =
        comma == std::string::npos ? std::nullopt : parseInteger(text.substr(comma + 1));
    if (!first || *first < 0 || (comma != std::string::npos && (!second || *second < 0))) {
        throw ApiError("The limit must be a count or start,count");
    }
    if (comma == std::string::npos) return {std::to_string(std::min(*first, kMaxRows)), "0"};
    return {std::to_string(std::min(*second, kMaxRows)), std::to_string(*first)};
}

} // namespace lumora::server
