// Player and score objects, counts and averages.
#include "leaderboard/Answers.h"

#include <cmath>

#include "core/Text.h"
#include "leaderboard/Fields.h"

namespace lumora::server {

// Turns database rows into JSON objects and wraps single numbers in one-member objects. The row
// writers read by position from a given first column and return the column after their last, so a
// caller can read several objects out of one row. The order of the reads must match the query's
// column list, or values land under the wrong keys.
size_t writePlayer(JsonWriter& json, const Rows& rows, size_t row, size_t first) {
    size_t c = first;
    json.beginObject();
    json.key("username");
    json.string(rows.text(row, c++));
    for (const auto& field : playerFields()) {
        json.key(field);
        json.string(rows.text(row, c++));
    }
    json.key("created");
    json.string(rows.text(row, c++));
    json.key("updated");
    json.string(rows.text(row, c++));
    json.endObject();
    return c;
}

std::string scoreColumns(const std::string& alias) {
    const std::string p = alias + ".";
    return p + "score, " + p + "created, " + p + "difficulty, " + p + "platform, " + p + "data";
}

size_t writeScore(JsonWriter& json, const Rows& rows, size_t row, size_t first) {
    size_t c = first;
    json.beginObject();
    json.key("score");
    // Text that does not parse as an integer is written as 0 instead of failing the answer.
    json.integer(parseInteger(rows.text(row, c++)).value_or(0));
    json.key("created");
    json.string(rows.text(row, c++));
    json.key("difficulty");
    json.integer(parseInteger(rows.text(row, c++)).value_or(0));
    json.key("platform");
    json.string(rows.text(row, c++));
    json.key("data");
    json.string(rows.text(row, c++));
    json.endObject();
    return c;
}

std::string countAnswer(const std::string& name, int64_t count) {
    JsonWriter json;
    json.beginObject();
    json.key(name);
    json.integer(count);
    json.endObject();
    return json.take();
}

std::string numberAnswer(const std::string& name, double value) {
    JsonWriter json;
    json.beginObject();
    json.key(name);
    // 3.0 is written as an integer and 2.5 as a number. Below 9e15 a double still holds every
    // whole number exactly and the cast cannot overflow.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9e15) {
        json.integer(static_cast<int64_t>(value));
    } else {
        json.number(std::isfinite(value) ? value : 0);
    }
    json.endObject();
    return json.take();
}

} // namespace lumora::server
