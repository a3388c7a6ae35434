// Field texts: dropping empty fields (with the log lines), the splitter, the joined list's limit,
// and the form values that keep outside text inside its own field.
#include "scoreoid/ScoreoidFixture.h"

#include "engine/io/Log.h"

#include <cstdlib>

// Checks the text handling on both sides of a request: form text going out, and the comma lists
// stored in player fields. The static helpers are called directly, with no client or server. Log
// captures are opened just before the call they watch, so they hold only its lines. The last test
// covers the settings and changes the process environment, which it clears again.
TEST(ScoreoidFields, EmptyFieldsAreDroppedAndEachKeptPieceIsLogged) {
    const struct {
        std::string fields;
        std::string separator;
        // A piece is dropped when it is empty or nothing follows its last "=", while a bare "c"
        // stays. Whatever separator splits the input, the kept pieces are joined with "&", so
        // "a=1;b=;c" becomes "a=1&c".
        std::string kept;
    } cases[] = {
        {"username=42&fields=current_level=3&unlocked_items=", "&", "username=42&fields=current_level=3"},
        {"username=42&fields=", "&", "username=42"},
        {"&&a=1&&b=&c=2&", "&", "a=1&c=2"},
        {"a=1;b=;c", ";", "a=1&c"},
        {"", "&", ""},
        {"=&x=", "&", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        EXPECT_EQ(Scoreoid::removeEmptyFields(c.fields, c.separator), c.kept);
    }

    eng::LogCapture log;
    Scoreoid::removeEmptyFields("username=42&fields=current_level=3&unlocked_items=", "&");
    // Each FIELD line shows the text joined so far, not just the new piece. The dropped
    // unlocked_items adds no line.
    EXPECT_EQ(
        log.lines(),
        (std::vector<std::string>{
            "------ SCOREOID REMOVE EMPTY FIELDS ---- username=42&fields=current_level=3&unlocked_items=",
            "FIELD:username=42", "FIELD:username=42&fields=current_level=3"}));
}

TEST(ScoreoidFields, APasswordNeverReachesTheLog) {
    eng::LogCapture log;
    EXPECT_EQ(Scoreoid::removeEmptyFields("username=ann&password=s3cret&email=", "&"),
              "username=ann&password=s3cret");
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    // Shows that the field was logged in masked form, so the loop above did not pass merely
    // because nothing was written.
    EXPECT_TRUE(log.contains("password=***"));
}

TEST(ScoreoidFields, TheSplitterAndTheJoinedList) {
    const struct {
        std::string text;
        // Empty pieces at the start or in the middle count, but a trailing comma adds none: "a,b,"
        // gives two pieces and "," gives one empty piece.
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {}},          {"a", {"a"}}, {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}},
        {",a", {"", "a"}}, {",", {""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Scoreoid::getArrayFromString(c.text), c.pieces) << c.text;
        EXPECT_EQ(Scoreoid::tokenizeStr(c.text, ","), c.pieces) << c.text;
    }
    EXPECT_EQ(Scoreoid::tokenizeStr("a;;b", ";"), (std::vector<std::string>{"a", "", "b"}));

    EXPECT_EQ(Scoreoid::buildStringFromArray(std::vector<std::string>{"100", "", "80"}), "100,,80");
    EXPECT_EQ(Scoreoid::buildStringFromArray(std::vector<std::string>{}), "");
    EXPECT_EQ(Scoreoid::buildStringFromArray(std::optional<std::vector<std::string>>()), "");

    // 400 scores of four digits need 1999 characters exactly; one more is left out whole.
    std::vector<std::string> scores(400, "1234");
    // 400 pieces of 4 characters plus 399 commas make 1999. A further ",5678" would make 2004.
    EXPECT_EQ(Scoreoid::buildStringFromArray(scores).size(), 1999u);
    scores.push_back("5678");
    eng::LogCapture log;
    const std::string joined = Scoreoid::buildStringFromArray(scores);
    EXPECT_EQ(joined.size(), 1999u);
    // The end is a complete piece, with no cut number and no dangling comma.
    EXPECT_EQ(joined.substr(joined.size() - 5), ",1234");
    EXPECT_TRUE(log.contains("400 of 401 pieces kept"));
    // A single piece that is too long is left out as well, not shortened.
    EXPECT_EQ(Scoreoid::buildStringFromArray(std::vector<std::string>{std::string(2000, '9')}), "");
}

TEST(ScoreoidFields, OutsideValuesStayInsideTheirFieldAndOrdinaryOnesAreUnchanged) {
    const struct {
        ScoreoidFormValue value;
        std::string encoded;
    } cases[] = {
        {"42", "42"},
        {"Ann-Lee_2.0~", "Ann-Lee_2.0~"},
        {"x&username=someone", "x%26username%3Dsomeone"},
        {"50% + more", "50%25%20%2B%20more"},
        {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9"},
        {ScoreoidFields{{"current_level", "3"}, {"unlocked_items", "100,80"}},
         "current_level=3&unlocked_items=100%2C80"},
        // the first pair is the value of the slot's own field, which the service reads as a form
        {ScoreoidFields{{"last_name", "a&b=c"}, {"email", "a&b"}, {"x", ""}},
         "last_name=a%2526b%253Dc&email=a%26b&x="},
        {ScoreoidFields{}, ""},
    };
    // For last_name, "a&b=c" is encoded once to "a%26b%3Dc" and again to "a%2526b%253Dc", as it is
    // decoded twice. The later email is encoded once. A level of 3 looks the same either way.
    for (const auto& c : cases)
        EXPECT_EQ(c.value.encoded(), c.encoded);

    // Values fill the %s slots in order. The "=" inside the second slot stays plain, because it
    // joins a field name to its value.
    EXPECT_EQ(fillFieldsTemplate("username=%s&fields=%s", {"a b", ScoreoidFields{{"current_level", "3"}}}),
              "username=a%20b&fields=current_level=3");
    EXPECT_EQ(fillFieldsTemplate("", {}), "");
}

TEST(ScoreoidSettings, BuildValuesGiveWayToTheEnvironment) {
    const char* names[] = {"LUMORA_SCOREOID_URL", "LUMORA_SCOREOID_API_KEY", "LUMORA_SCOREOID_GAME_ID"};
    // Cleared first, so variables set in the shell that runs the tests cannot change the built
    // values.
    for (const char* name : names)
        ::unsetenv(name);
    ::setenv("LUMORA_SCOREOID_GAME_ID", "", 1); // empty: the build's value stays
    const ScoreoidSettings built = ScoreoidSettings::fromBuild();
    EXPECT_EQ(built.baseURL, "http://127.0.0.1:7480");
    EXPECT_EQ(built.apiKey, "3d9649e86a5a02b44381284148ef0b691a7ef55c");
    EXPECT_EQ(built.gameId, "b7e40c9f25");

    ::setenv("LUMORA_SCOREOID_URL", "http://leaderboard.example:8080", 1);
    ::setenv("LUMORA_SCOREOID_API_KEY", "0123456789abcdef0123456789abcdef01234567", 1);
    ::setenv("LUMORA_SCOREOID_GAME_ID", "0a1b2c3d4e", 1);
    // The second call sees the new variables, so the environment is read on each call and not
    // remembered from the first.
    const ScoreoidSettings overridden = ScoreoidSettings::fromBuild();
    EXPECT_EQ(overridden.baseURL, "http://leaderboard.example:8080");
    EXPECT_EQ(overridden.apiKey, "0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(overridden.gameId, "0a1b2c3d4e");
    // The environment belongs to the whole process, so leftovers would reach later tests.
    for (const char* name : names)
        ::unsetenv(name);
}
