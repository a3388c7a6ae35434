// Answers of the leaderboard service: JSON text to the answer dictionary, guided by the call's
// entry in the definition file, and a lookup's answer to a Player record.
//
// An entry is either the one-item form ("oneItem" "1", "item" the member names to take from the
// root object) or the list form (each list-valued key K: the field names to take from member K of
// each element of the root array). An answer that the definitions cannot guide (no entry, no
// "oneItem", a root of the other form) is an error answer naming the problem, never a success.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "engine/io/Log.h"
#include "social/Scoreoid.h"

namespace {

using JsonValue = rapidjson::Value;

// A field's value as text; false for objects and arrays, which are not taken.
bool fieldText(const JsonValue& value, std::string& text) {
    char number[512];
    if (value.IsString()) {
        text.assign(value.GetString(), value.GetStringLength());
    } else if (value.IsInt64()) {
        std::snprintf(number, sizeof number, "%" PRId64, value.GetInt64());
        text = number;
    } else if (value.IsUint64()) {
        std::snprintf(number, sizeof number, "%" PRIu64, value.GetUint64());
        text = number;
    } else if (value.IsDouble()) {
        std::snprintf(number, sizeof number, "%f", value.GetDouble());
        text = number;
    } else if (value.IsBool()) {
        text = value.GetBool() ? "1" : "0";
    } else if (value.IsNull()) {
        text.clear();
    } else {
        return false;
    }
    return true;
}

bool nameIsListed(const eng::Value& names, const JsonValue& name) {
    const std::string_view wanted(name.GetString(), name.GetStringLength());
    for (const eng::Value& listed : names.asArray())
        if (listed.asString() == wanted) return true;
    return false;
}

// Copies every member of `object` named in `names` into `item`; a later one replaces an earlier.
void takeFields(const JsonValue& object, const eng::Value& names, eng::Value& item) {
    if (!object.IsObject()) return;
    for (const auto& member : object.GetObject()) {
        std::string text;
        if (!nameIsListed(names, member.name) || !fieldText(member.value, text)) continue;
        item[std::string_view(member.name.GetString(), member.name.GetStringLength())] = eng::Value(text);
    }
}

eng::Value errorAnswer(eng::Value answer, const std::string& message, int& status) {
    answer["status"] = eng::Value(0);
    answer["message"] = eng::Value(message);
    status = 0;
    return answer;
}

bool isOneItemForm(const eng::Value& oneItem) {
    return oneItem.asString() == "1" || (oneItem.isInteger() && oneItem.asInt() == 1);
}

} // namespace

eng::Value Scoreoid::processJSON(const std::string& json, const char* api, int& status) const {
    const std::string apiName = api ? api : "";
    eng::Value answer = eng::Value::dictionary();
    answer["api"] = eng::Value(apiName);

    // Iterative parsing reads the same documents as the default recursive parser, but a deeply
    // nested answer cannot exhaust the stack.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError()) {
        eng::log("SCOREOID %s: unreadable answer (%s at %zu)", apiName.c_str(),
                 rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return errorAnswer(std::move(answer), "parse error", status);
    }
    if (document.IsObject()) {
        const auto error = document.FindMember("error");
        if (error != document.MemberEnd()) {
            std::string message;
            if (!fieldText(error->value, message)) message = "error";
            return errorAnswer(std::move(answer), message, status);
        }
    }

    const eng::Value* entry = apiDefinitions_.find(apiName);
    const eng::Value* oneItem = entry ? entry->find("oneItem") : nullptr;
    std::string problem;
    if (!entry || !entry->isDictionary())
        problem = "no answer definition for " + apiName;
    else if (!oneItem)
        problem = "answer definition of " + apiName + " lacks oneItem";
    else if (isOneItemForm(*oneItem) && !document.IsObject())
        problem = "answer to " + apiName + " is not an object";
    else if (!isOneItemForm(*oneItem) && !document.IsArray())
        problem = "answer to " + apiName + " is not an array";
    if (!problem.empty()) {
        eng::log("SCOREOID %s", problem.c_str());
        return errorAnswer(std::move(answer), problem, status);
    }

    eng::Value result = eng::Value::array();
    if (isOneItemForm(*oneItem)) {
        eng::Value item = eng::Value::dictionary();
        if (const eng::Value* names = entry->find("item")) takeFields(document, *names, item);
        result.push(std::move(item));
    } else {
        for (const JsonValue& element : document.GetArray()) {
            eng::Value item = eng::Value::dictionary();
            for (const auto& [key, names] : entry->asDictionary()) {
                if (!names.isArray() || !element.IsObject()) continue;
                for (const auto& member : element.GetObject())
                    if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == key)
                        takeFields(member.value, names, item);
            }
            result.push(std::move(item));
        }
    }
    answer["status"] = eng::Value(1);
    answer["message"] = eng::Value("success");
    answer["result"] = std::move(result);
    status = 1;
    return answer;
}

eng::Ptr<Player> Scoreoid::parsePlayer(const eng::Value& answer) {
    eng::Ptr<Player> player = Player::create();
    const eng::Value* result = answer.find("result");
    if (!result || !result->isArray() || result->size() != 1) return player;
    const eng::Value& item = result->asArray().front();
    const auto text = [&item](const char* name) -> const std::string* {
        const eng::Value* field = item.find(name);
        return field ? &field->asString() : nullptr;
    };
    if (const std::string* username = text("username")) player->username = *username;
    if (const std::string* lastName = text("last_name")) player->last_name = *lastName;
    if (const std::string* email = text("email")) player->email = *email;
    if (const std::string* level = text("current_level")) {
        int value = 0;
        const auto parsed = std::from_chars(level->data(), level->data() + level->size(), value);
        player->current_level = parsed.ec == std::errc() ? value : 0;
    }
    if (const std::string* items = text("unlocked_items"))
        player->unlocked_items = getArrayFromString(*items);
    return player;
}
