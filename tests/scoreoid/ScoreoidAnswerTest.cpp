// Answers to answer dictionaries: the one-item and list forms, every kind of JSON value as text,
// error members, unreadable text and answers the definitions cannot guide; and player records.
#include "scoreoid/ScoreoidFixture.h"

#include "engine/io/Log.h"

namespace {

// Feeds chosen JSON texts to an offline client and checks the answer dictionaries that processJSON
// builds. The small definitions in the fixture decide which members are kept and whether one
// object or an array is expected. A success carries a result list, while a failure has status 0
// and a message instead. parsePlayer then turns such an answer into a typed record. The two
// helpers here build the expected results.
eng::Value item(std::initializer_list<std::pair<const char*, std::string>> fields) {
    eng::Value dictionary = eng::Value::dictionary();
    for (const auto& [name, value] : fields)
        dictionary[name] = eng::Value(value);
    return dictionary;
}

// An empty list and a list holding one empty item are different results: the answer "[]" gives the
// first, and "{}" in the one-item form gives the second.
eng::Value list(std::initializer_list<eng::Value> items) {
    return eng::Value(eng::Value::Array(items));
}

} // namespace

// Members the definition does not name, such as password, are dropped. In bob's element the
// definition lists Player before Score, so "bo" is set first and "bob" replaces it, although the
// JSON has them the other way round. Elements with nothing usable, like the bare 5, still give an
// empty item, so the result keeps one item per element.
TEST(ScoreoidAnswer, SuccessfulAnswersBecomeItemsOfText) {
    const eng::Ptr<Scoreoid> client = scoreoid_test::offlineClient();
    const struct {
        const char* api;
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating
        // point would show up as a wrong last digit. The text with a zero byte needs an explicit
        // length of 6 in the expected value, or the string would end after "a".
        std::string json;
        eng::Value result;
    } cases[] = {
        // one-item form: named members only, every scalar kind as text, objects and arrays skipped
        {"countPlayers",
         R"({"players": 7, "flag": true, "ratio": 0.5, "nothing": null, "nested": {"a": 1}, "list": [1],
             "unnamed": "x"})",
         list({item({{"players", "7"}, {"flag", "1"}, {"ratio", "0.500000"}, {"nothing", ""}})})},
        {"countPlayers", R"({"flag": false, "players": "seven"})",
         list({item({{"flag", "0"}, {"players", "seven"}})})},
        {"countPlayers", "{}", list({item({})})},
        // integers beyond 32 bits, signed and unsigned, are written in full
        {"getPlayer", R"([{"Player": {"big": 9007199254740993}}, {"Player": {"big": -9223372036854775808}},
                        {"Player": {"big": 18446744073709551615}}])",
         list({item({{"big", "9007199254740993"}}), item({{"big", "-9223372036854775808"}}),
               item({{"big", "18446744073709551615"}})})},
        // list form: each element's named members, fields of every listed object in one item, in
        // the definition's order, a later field of the same name replacing an earlier one
        {"getPlayer",
         R"([{"Player": {"username": "ann", "current_level": 3, "password": "hidden"}, "Score": {"score": 10}},
             {"Score": {"username": "bob"}, "Player": {"username": "bo"}}, {"Other": {"username": "x"}}, 5])",
         list({item({{"username", "ann"}, {"current_level", "3"}, {"score", "10"}}),
               item({{"username", "bob"}}), item({}), item({})})},
        {"getPlayer", "[]", list({})},
        {"getPlayer", R"([{"Player": {"username": "a\u0000b \u00e9"}}])",
         list({item({{"username", std::string("a\0b \xc3\xa9", 6)}})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Starts at a value that is neither success nor failure, so the check proves that
        // processJSON wrote it.
        int status = -7;
        const eng::Value answer = client->processJSON(c.json, c.api, status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(answer.find("api")->asString(), c.api);
        EXPECT_EQ(answer.find("status")->asInt(), 1);
        EXPECT_EQ(answer.find("message")->asString(), "success");
        // Stops the test here if there is no result, because the next line dereferences the
        // pointer.
        ASSERT_TRUE(answer.find("result"));
        // Compared as JSON text, so the number 7 in place of the string "7" would fail.
        EXPECT_EQ(answer.find("result")->toJson(), c.result.toJson());
    }
}

// The order of the checks matters: text that does not parse fails first, then an error member
// decides, and only then is the definition consulted. That is why noSuchCall reports the server's
// message when there is one and the lacking definition otherwise.
TEST(ScoreoidAnswer, ErrorsUnreadableTextAndUnguidedAnswersAreStatusZero) {
    const eng::Ptr<Scoreoid> client = scoreoid_test::offlineClient();
    const struct {
        const char* api;
        // The million open brackets must come back as an ordinary parse error, so nesting depth
        // may not exhaust the stack.
        std::string json;
        std::string message;
    } cases[] = {
        {"getPlayer", "[", "parse error"},
        {"getPlayer", "", "parse error"},
        {"getPlayer", R"([{"Player": {"username": "cut)", "parse error"},
        {"getPlayer", "<html><body>502 Bad Gateway</body></html>", "parse error"},
        {"getPlayer", "[] trailing", "parse error"},
        {"getPlayer", std::string(1'000'000, '['), "parse error"},
        // the error member wins whatever the definition says, also for calls without one
        {"getPlayer", R"({"error": "Player not found"})", "Player not found"},
        {"countPlayers", R"({"players": 3, "error": "API key is not valid"})", "API key is not valid"},
        {"noSuchCall", R"({"error": "Unknown call"})", "Unknown call"},
        // what the definitions cannot guide
        {"noSuchCall", R"({"players": 3})", "no answer definition for noSuchCall"},
        {"getGame", R"([{"Game": {"name": "Lumora"}}])", "answer definition of getGame lacks oneItem"},
        {"countPlayers", R"([{"players": 3}])", "answer to countPlayers is not an object"},
        {"countPlayers", "42", "answer to countPlayers is not an object"},
        {"getPlayer", R"({"Player": {"username": "ann"}})", "answer to getPlayer is not an array"},
        {"getPlayer", R"("text")", "answer to getPlayer is not an array"},
    };
    for (const auto& c : cases) {
        // Shortened because one of the texts is a million characters long.
        SCOPED_TRACE(c.json.substr(0, 80));
        int status = -7;
        const eng::Value answer = client->processJSON(c.json, c.api, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(answer.find("api")->asString(), c.api);
        EXPECT_EQ(answer.find("status")->asInt(), 0);
        EXPECT_EQ(answer.find("message")->asString(), c.message);
        // A failed answer has no result member at all, not an empty one.
        EXPECT_FALSE(answer.find("result"));
    }
}

// The record needs a result with exactly one item. With two players neither is picked, and the
// fields keep their empty values.
TEST(ScoreoidAnswer, PlayerRecordsComeFromAOneItemResult) {
    const eng::Ptr<Scoreoid> client = scoreoid_test::offlineClient();
    int status = 0;
    const eng::Ptr<Player> full = Scoreoid::parsePlayer(client->processJSON(
        R"([{"Player": {"username": "42", "last_name": "Ann Lee", "email": "a@b.c", "current_level": "12",
                        "unlocked_items": "100,,80"}}])",
        "getPlayer", status));
    EXPECT_EQ(full->username, "42");
    EXPECT_EQ(full->last_name, "Ann Lee");
    EXPECT_EQ(full->email, "a@b.c");
    EXPECT_EQ(full->current_level, 12);
    // The empty piece between the two commas is kept, so later entries do not move forward.
    EXPECT_EQ(full->unlocked_items, (std::vector<std::string>{"100", "", "80"}));

    const eng::Ptr<Player> sparse = Scoreoid::parsePlayer(
        client->processJSON(R"([{"Player": {"unlocked_items": ""}}])", "getPlayer", status));
    EXPECT_EQ(sparse->username, "");
    EXPECT_EQ(sparse->current_level, 0);
    // A field that is present but empty gives an empty list. When no record could be read the list
    // is absent, as the loop below checks.
    EXPECT_EQ(sparse->unlocked_items, std::vector<std::string>{});

    // Two items, none, an error answer, a level that is no number: the record stays empty or 0.
    for (const char* json : {R"([{"Player": {"username": "a"}}, {"Player": {"username": "b"}}])", "[]",
                             R"({"error": "Player not found"})"}) {
        const eng::Ptr<Player> empty = Scoreoid::parsePlayer(client->processJSON(json, "getPlayer", status));
        EXPECT_EQ(empty->username, "") << json;
        EXPECT_FALSE(empty->unlocked_items) << json;
    }
    // The text does not start with a digit, so the level becomes 0 and the rest of the record is
    // still returned.
    EXPECT_EQ(Scoreoid::parsePlayer(
                  client->processJSON(R"([{"Player": {"current_level": "x9"}}])", "getPlayer", status))
                  ->current_level,
              0);
}
