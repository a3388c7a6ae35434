// The friend record and its key table.
#include "social/ChorusFBFriend.h"

#include <charconv>

#include "engine/io/Log.h"

// Reads numbers strictly and fills friend records one key/value pair at a time. Text such as
// "12a", or a number too large for 32 bits, counts as 0, so a bad score never stops a record from
// loading.
int32_t chorusTextToInt(const std::string& text) {
    int32_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return 0;
    return value;
}

eng::Ptr<ChorusFBFriend> ChorusFBFriend::create() {
    return eng::make<ChorusFBFriend>();
}

eng::Ptr<ChorusFBFriend> ChorusFBFriend::copy() const {
    auto other = create();
    other->name = name;
    other->id = id;
    other->photoPath = photoPath;
    other->installed = installed;
    other->score = score;
    return other;
}

// Takes the value first and the key second, the reverse of setData on the incoming request; both
// are strings, so swapped arguments still compile.
void ChorusFBFriend::saveData(const std::string& value, const std::string& key) {
    if (key == "name") {
        name = value;
    } else if (key == "user_id") {
        id = value;
    } else if (key == "installed") {
        installed = value == "1";
    } else if (key == "score") {
        score = chorusTextToInt(value);
    } else {
        eng::log("Invalid Key %s", key.c_str());
    }
}
