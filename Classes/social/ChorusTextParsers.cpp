// Readers of the host's key/value texts.
#include "social/ChorusTextParsers.h"

#include "engine/io/Log.h"

// Cuts host texts into pieces and builds lists, dictionaries and friends from them. This function
// does all the cutting; chorusKeyValuePairs joins its pieces two by two, and the dictionary and
// friend readers work on those pairs, so both inherit the dropping of an odd last piece.
std::vector<std::string> chorusTokenize(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) return pieces;
    size_t position = 0;
    while (position < text.size()) {
        const size_t found = text.find(separator, position);
        if (found == std::string_view::npos) {
            pieces.emplace_back(text.substr(position));
            break;
        }
        pieces.emplace_back(text.substr(position, found - position));
        // For "a;;b" the position goes 0, 2, 3: the separator found at 2 yields the empty middle
        // piece.
        position = found + separator.size();
    }
    return pieces;
}

std::vector<std::string> getArrayFromString(std::string_view text) {
    return chorusTokenize(text, ",");
}

std::vector<std::pair<std::string, std::string>> chorusKeyValuePairs(std::string_view text,
                                                                     const char* what) {
    auto pieces = chorusTokenize(text, ";");
    if (pieces.size() % 2 != 0) {
        eng::log("Chorus: %s ends with a key without a value (%s); it is ignored", what,
                 pieces.back().c_str());
        // Popped only after the log has read it; from here on the count is even.
        pieces.pop_back();
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(pieces.size() / 2);
    for (size_t i = 0; i + 1 < pieces.size(); i += 2)
        pairs.emplace_back(std::move(pieces[i]), std::move(pieces[i + 1]));
    return pairs;
}

eng::Ptr<ChorusTextDictionary> getCustomizedDictionary(std::string_view text) {
    auto dictionary = ChorusTextDictionary::create();
    for (const auto& [key, value] : chorusKeyValuePairs(text, "a data text")) {
        if (key.empty()) {
            eng::log("Chorus: a data text holds a value without a key (%s); it is skipped", value.c_str());
            continue;
        }
        dictionary->set(key, value);
    }
    return dictionary;
}

ChorusFBFriendList buildFriendsArray(std::string_view text) {
    ChorusFBFriendList friends;
    const auto pairs = chorusKeyValuePairs(text, "a friend list");
    eng::Ptr<ChorusFBFriend> current;
    for (const auto& [key, value] : pairs) {
        // The first key marks each new record: "id;1;name;A;id;2" gives two friends, the second
        // with an id only. A finished friend is stored when the next one begins, and the last one
        // after the loop.
        if (!current || key == pairs.front().first) {
            if (current) friends.push_back(current);
            current = ChorusFBFriend::create();
        }
        current->saveData(value, key);
    }
    if (current) friends.push_back(current);
    return friends;
}
