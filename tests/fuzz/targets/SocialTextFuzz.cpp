// Fuzz target: the social host's texts (";"-separated records, ","-separated lists, the friends'
// list) and the leaderboard's field texts. The first byte picks the separator of the splitters.
#include "FuzzSupport.h"
#include "social/ChorusTextParsers.h"
#include "social/Scoreoid.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    if (size == 0) return 0;
    static const char* const kSeparators[] = {";", ",", "&", "=", ";;", ""};
    const std::string separator = kSeparators[data[0] % std::size(kSeparators)];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    chorusTokenize(text, separator);
    chorusKeyValuePairs(text, "fuzz");
    getCustomizedDictionary(text);
    buildFriendsArray(text);
    getArrayFromString(text);
    Scoreoid::tokenizeStr(text, separator);
    Scoreoid::removeEmptyFields(text, separator);
    const std::string joined = Scoreoid::buildStringFromArray(Scoreoid::getArrayFromString(text));
    fuzz::require(joined.size() <= Scoreoid::kMaxJoinedLength, "a joined list stays within its length");
    return 0;
}
