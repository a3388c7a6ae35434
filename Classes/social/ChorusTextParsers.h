// Readers of the host's texts: ";"-separated key/value records and ","-separated id lists.
// Every text from the host is outside input: odd piece counts and empty keys are logged and
// skipped, never handed on as a whole record.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "social/ChorusFBFriend.h"
#include "social/ChorusTextDictionary.h"

/// The pieces of `text` between separators: "a;;b" gives a, "", b; a trailing separator adds no
/// empty piece; an empty text (or an empty separator) gives none.
std::vector<std::string> chorusTokenize(std::string_view text, std::string_view separator);

/// The key, value pairs of a ";"-separated text in order; an odd last piece is logged (naming
/// `what`) and left out.
std::vector<std::pair<std::string, std::string>> chorusKeyValuePairs(std::string_view text, const char* what);

/// The pieces of a ","-separated list.
std::vector<std::string> getArrayFromString(std::string_view text);

/// Key, value pairs of a ";"-separated text; a later equal key replaces the earlier one, an odd
/// last piece and pairs with an empty key are ignored (logged).
eng::Ptr<ChorusTextDictionary> getCustomizedDictionary(std::string_view text);

/// The friends of a ";"-separated key/value list: a new friend begins at every pair whose key is
/// the first key of the text.
ChorusFBFriendList buildFriendsArray(std::string_view text);
