// Fuzz target: the leaderboard's JSON answers, read against the game's own answer definitions.
// The first byte picks the call the answer is for; the rest is the answer's body.
#include "FuzzSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "social/Scoreoid.h"

#include <string>
#include <vector>

namespace {

// Feeds one answer body to the leaderboard client under a call name chosen by the input. The
// client and its list of call names are built once, on the first non-empty input, and shared by
// later runs. An answer reported as a success goes on to the player parser.
struct Client {
    eng::Ptr<Scoreoid> scoreoid;
    std::vector<std::string> calls;
};

const Client& client() {
    static const Client made = [] {
        Client c;
        const auto text = eng::FileUtils::readFileAtPath(LUMORA_SOURCE_DIR "/resources/scoreoidApi.plist");
        std::optional<eng::Value> definitions =
            text ? eng::parsePlist(*text, "scoreoidApi.plist") : std::nullopt;
        fuzz::require(definitions && definitions->isDictionary(), "the answer definitions read");
        // Copies the names out before the definitions are moved into the client below.
        for (const auto& entry : definitions->asDictionary())
            c.calls.push_back(entry.first);
        // Goes last, beside the defined names: with three definitions the list has four entries,
        // and a first byte of 7 picks index 3, this one.
        c.calls.push_back("noSuchCall");
        c.scoreoid = Scoreoid::create({"http://127.0.0.1:1", "key", "game"}, std::move(*definitions));
        return c;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    if (size == 0) return 0;
    const Client& c = client();
    const std::string& call = c.calls[data[0] % c.calls.size()];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Starts outside the accepted values, so a call that leaves it unset fails the check.
    int status = -1;
    const eng::Value answer = c.scoreoid->processJSON(body, call.c_str(), status);
    fuzz::require(status == 0 || status == 1, "an answer is a success or a failure");
    fuzz::require(answer.isDictionary(), "an answer is a dictionary");
    if (status == 1) Scoreoid::parsePlayer(answer);
    return 0;
}
