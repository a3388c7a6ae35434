// The social service of lumora-server over HTTP on a loopback port: players of
// one circle as friends with their scores, logins that a name alone cannot take
// over, invitations received once, pictures of the asked size, and hostile
// texts kept literally and escaped on the page.
#include "ServerHarness.h"

#include "engine/io/Base64.h"
#include "engine/io/Image.h"
#include "server/social/Picture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>

namespace {

using lumora::test::HttpAnswer;
using lumora::test::ServerProcess;
using lumora::test::TestStore;

// Returns the text as a JSON string with its surrounding quotes, escaping quotes, backslashes and
// control characters, so a"b becomes "a\"b". This lets the tests put arbitrary names and messages
// into a body without breaking its syntax.
std::string quoted(const std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return buffer.GetString();
}

// The document owns its strings, so a GetString() pointer lives only as long as the document.
// parsed(x)["k"].GetString() is fine inside one expression; anything used later needs the document
// in a variable or a copy in a std::string.
rapidjson::Document parsed(const HttpAnswer& answer) {
    rapidjson::Document document;
    document.Parse(answer.body.c_str());
    return document;
}

// id and secret together are the credentials that as() sends with each call; the id is public,
// since it is part of the picture's address.
struct Account {
    std::string id;
    std::string secret;
    std::string name;
};

class SocialServerTest : public ::testing::Test {
  protected:
    HttpAnswer post(const std::string& path, const std::string& body) { return server_.post(path, body); }

    // Returns the answer unchecked, so it also serves for logins that must be refused; join is the
    // variant that expects success.
    HttpAnswer login(const std::string& name, const std::string& secret, const std::string& circle) {
        return post("/social/login", "{\"name\":" + quoted(name) + ",\"secret\":" + quoted(secret) +
                                         ",\"circle\":" + quoted(circle) + "}");
    }

    Account join(const std::string& name, const std::string& circle) {
        // The counter gives each player a different secret, the first being
        // "secret-of-0-0123456789abcdef", so no two accounts of a test can pass for each other.
        const std::string secret = "secret-of-" + std::to_string(next_++) + "-0123456789abcdef";
        const HttpAnswer answer = login(name, secret, circle);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return {parsed(answer)["user_id"].GetString(), secret, name};
    }

    // POST with the account's credentials and `fields` (a JSON object's members,
    // or empty).
    HttpAnswer as(const Account& who, const std::string& path, const std::string& fields = "") {
        // The fields "\"score\":5" give {"user_id":"..","secret":"..","score":5}; with no fields
        // the comma is left out too, or the body would not be valid JSON. The fields are inserted
        // as they are, so callers quote their own values.
        return post(path, "{\"user_id\":" + quoted(who.id) + ",\"secret\":" + quoted(who.secret) +
                              (fields.empty() ? "" : "," + fields) + "}");
    }

    // user_id -> (name, score) of the caller's friends list.
    std::map<std::string, std::pair<std::string, int64_t>> friendsOf(const Account& who) {
        const HttpAnswer answer = as(who, "/social/friends");
        EXPECT_EQ(answer.status, 200) << answer.body;
        std::map<std::string, std::pair<std::string, int64_t>> friends;
        // Kept in a variable because the loop walks memory owned by the document; a temporary
        // would be gone before the first entry is read.
        const auto document = parsed(answer);
        for (const auto& entry : document["friends"].GetArray())
            friends[entry["user_id"].GetString()] = {entry["name"].GetString(), entry["score"].GetInt64()};
        // The map sorts by user id, so the order of the server's list is lost here. Tests of the
        // ranking read the raw answer instead.
        return friends;
    }

    // Declared before server_, which is built from it and must be destroyed before it.
    TestStore store_;
    ServerProcess server_{store_};
    int next_ = 0;
};

TEST_F(SocialServerTest, PlayersOfOneCircleSeeEachOtherWithTheirScores) {
    const Account anna = join("Anna", "Family");
    const Account ben = join("Ben", "Family");
    const Account carl = join("Carl", "Work");
    const Account dora = join("Dora", "");
    EXPECT_EQ(as(anna, "/social/score", "\"score\":5").status, 200);
    EXPECT_EQ(as(ben, "/social/score", "\"score\":7").status, 200);
    EXPECT_EQ(as(carl, "/social/score", "\"score\":9").status, 200);

    using Friends = std::map<std::string, std::pair<std::string, int64_t>>;
    // The list includes the caller, and thus is the same for Anna and for Ben.
    const Friends family = {{anna.id, {"Anna", 5}}, {ben.id, {"Ben", 7}}};
    EXPECT_EQ(friendsOf(anna), family);
    EXPECT_EQ(friendsOf(ben), family);
    EXPECT_EQ(friendsOf(carl), (Friends{{carl.id, {"Carl", 9}}}));
    // A login without a circle is put into one named "Everyone".
    EXPECT_EQ(parsed(as(dora, "/social/me"))["circle"].GetString(), std::string("Everyone"));

    // Best first, and a deleted score reads as none.
    EXPECT_EQ(parsed(as(anna, "/social/friends"))["friends"][0]["name"].GetString(), std::string("Ben"));
    EXPECT_EQ(as(ben, "/social/score/delete").status, 200);
    const auto me = parsed(as(ben, "/social/me"));
    // Both fields are checked because a score of 0 alone could also have been posted; has_score
    // tells "none" from "zero".
    EXPECT_EQ(me["score"].GetInt64(), 0);
    EXPECT_EQ(me["has_score"].GetInt64(), 0);

    // Logging in again with another circle moves the player there.
    ASSERT_EQ(login("Carl", carl.secret, "Family").status, 200);
    // Finding Carl's earlier id in Anna's list shows that the same name and secret moved the
    // existing player and made no second one.
    EXPECT_EQ(friendsOf(anna).count(carl.id), 1u);
}

TEST_F(SocialServerTest, ANameAloneCannotTakeOverAPlayer) {
    const Account anna = join("Anna", "Family");
    const HttpAnswer again = login("Anna", anna.secret, "Family");
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(parsed(again)["user_id"].GetString(), anna.id);
    // 0 says that the login found the player and did not create one.
    EXPECT_EQ(parsed(again)["created"].GetInt64(), 0);

    const HttpAnswer stolen = login("Anna", "another-secret-0123456789", "Family");
    // The name exists, but the secret is not the one it was created with.
    EXPECT_EQ(stolen.status, 403) << stolen.body;
    Account impostor = anna;
    impostor.secret = "another-secret-0123456789";
    // The right id with the wrong secret gives 403, while the next call, which sends no secret at
    // all, gives 401.
    EXPECT_EQ(as(impostor, "/social/score", "\"score\":99").status, 403);
    EXPECT_EQ(post("/social/friends", "{\"user_id\":" + quoted(anna.id) + "}").status, 401);
    EXPECT_EQ(friendsOf(anna)[anna.id].second, 0) << "the refused score was not stored";
    // Checked last, so the log already covers accepted and refused calls.
    EXPECT_EQ(server_.log().find(anna.secret), std::string::npos) << "secrets never reach the log";
}

TEST_F(SocialServerTest, BadLoginsAndCallsAreRefusedWithAReason) {
    // An acceptable secret, so that the cases using it fail only for the one thing wrong in them.
    const std::string secret = "0123456789abcdef0123";
    // Besides bodies that are no JSON object, the cases cover an empty name, one of 65 characters,
    // a control character in name and circle (written as a JSON escape, so the JSON itself is
    // valid), bytes that are never valid UTF-8, and a secret that is too short or not a string.
    const struct {
        std::string body;
        int status;
    } cases[] = {
        {"not json", 400},
        {"[1,2]", 400},
        {"{\"name\":\"\",\"secret\":\"" + secret + "\"}", 400},
        {"{\"name\":\"" + std::string(65, 'x') + "\",\"secret\":\"" + secret + "\"}", 400},
        {"{\"name\":\"tab\\there\",\"secret\":\"" + secret + "\"}", 400},
        {"{\"name\":\"\xff\xfe\",\"secret\":\"" + secret + "\"}", 400},
        {"{\"name\":\"Ok\",\"secret\":\"short\"}", 400},
        {"{\"name\":\"Ok\",\"secret\":42}", 400},
        {"{\"name\":\"Ok\",\"secret\":\"" + secret + "\",\"circle\":\"\\u0007\"}", 400},
    };
    for (const auto& c : cases) {
        const HttpAnswer answer = post("/social/login", c.body);
        EXPECT_EQ(answer.status, c.status) << c.body;
        // Even a refusal must be a JSON object, so a client can read the reason the same way every
        // time.
        EXPECT_TRUE(parsed(answer).HasMember("error")) << c.body << " -> " << answer.body;
    }
    const Account anna = join("Anna", "Family");
    // A score has to be a whole number from 0 up to a limit: refused are a negative, a string, a
    // fraction, one that is too large, and a missing score.
    for (const char* fields :
         {"\"score\":-1", "\"score\":\"7\"", "\"score\":1.5", "\"score\":1000000001", ""})
        EXPECT_EQ(as(anna, "/social/score", fields).status, 400) << fields;
}

TEST_F(SocialServerTest, AnInvitationArrivesAtTheOthersOfTheCircleAndIsReceivedOnce) {
    const Account anna = join("Anna", "Family");
    const Account ben = join("Ben", "Family");
    const Account carl = join("Carl", "Work");
    // An empty "to" list means the whole circle of the sender.
    const HttpAnswer sent = as(anna, "/social/requests/send",
                               "\"type\":2,\"message\":\"Let play with "
                               "me!!!\",\"data\":{\"gift\":\"1\",\"level\":\"4\"},"
                               "\"to\":[]");
    // ASSERT, because the lines below index into the answer.
    ASSERT_EQ(sent.status, 200) << sent.body;
    const auto sentJson = parsed(sent);
    // Ben alone: Anna is the sender and Carl is in "Work".
    ASSERT_EQ(sentJson["recipients"].Size(), 1u) << "the sender and other circles are left out";
    EXPECT_EQ(sentJson["recipients"][0].GetString(), ben.id);
    const std::string requestId = sentJson["request_ids"][0].GetString();

    const auto pending = parsed(as(ben, "/social/requests"));
    ASSERT_EQ(pending["request_ids"].Size(), 1u);
    EXPECT_EQ(pending["request_ids"][0].GetString(), requestId);
    EXPECT_EQ(parsed(as(carl, "/social/requests"))["request_ids"].Size(), 0u);
    // The sender knows the id but gets the same 404 as for an id that does not exist. The refused
    // attempt must not use the request up either, since Ben still receives it below.
    EXPECT_EQ(as(anna, "/social/requests/receive", "\"request_id\":" + quoted(requestId)).status, 404)
        << "only its receiver takes a request";

    const HttpAnswer received = as(ben, "/social/requests/receive", "\"request_id\":" + quoted(requestId));
    ASSERT_EQ(received.status, 200) << received.body;
    const auto request = parsed(received);
    EXPECT_EQ(request["type"].GetInt(), 2);
    EXPECT_EQ(request["message"].GetString(), std::string("Let play with me!!!"));
    EXPECT_EQ(request["sender_id"].GetString(), anna.id);
    EXPECT_EQ(request["sender_name"].GetString(), std::string("Anna"));
    EXPECT_EQ(request["receiver_id"].GetString(), ben.id);
    EXPECT_EQ(request["data"]["gift"].GetString(), std::string("1"));
    EXPECT_EQ(request["data"]["level"].GetString(), std::string("4"));

    // Receiving removed the request, so the second attempt finds nothing and the list of pending
    // ids is empty again.
    EXPECT_EQ(as(ben, "/social/requests/receive", "\"request_id\":" + quoted(requestId)).status, 404);
    EXPECT_EQ(parsed(as(ben, "/social/requests"))["request_ids"].Size(), 0u);

    // Naming someone of another circle reaches nobody; bad requests are refused.
    EXPECT_EQ(
        parsed(as(anna, "/social/requests/send", "\"to\":[" + quoted(carl.id) + "]"))["recipients"].Size(),
        0u);
    // A type that does not exist, a data value that is not a string, a receiver that is not an id,
    // and data that is an array and not an object.
    for (const char* fields : {"\"type\":3", "\"data\":{\"a\":1}", "\"to\":[\"x\"]", "\"data\":[]"})
        EXPECT_EQ(as(anna, "/social/requests/send", fields).status, 400) << fields;
}

TEST_F(SocialServerTest, PicturesAreJpegsOfTheAskedSize) {
    const Account anna = join("Anna Maria Smith", "Family");
    // An explicit width and height are used exactly, even when not square; a type stands for a
    // fixed square; an empty query gives the same 50 by 50 as "square". The last entry takes the
    // smallest and the largest side that are accepted, with 0 and 1025 refused further down.
    const struct {
        std::string query;
        int width, height;
    } sizes[] = {{"width=48&height=48", 48, 48},
                 {"width=58&height=58", 58, 58},
                 {"width=200&height=100", 200, 100},
                 {"type=square", 50, 50},
                 {"type=normal", 100, 100},
                 {"type=large", 200, 200},
                 {"", 50, 50},
                 {"width=1&height=1024", 1, 1024}};
    for (const auto& size : sizes) {
        const HttpAnswer answer = server_.get("/" + anna.id + "/picture?" + size.query);
        ASSERT_EQ(answer.status, 200) << size.query;
        EXPECT_EQ(answer.contentType, "image/jpeg");
        ASSERT_GE(answer.body.size(), 3u);
        // JPEG data starts with the bytes FF D8 FF. The content type alone would not show that the
        // body really is one.
        EXPECT_EQ(answer.body.substr(0, 3), "\xff\xd8\xff") << size.query;
        eng::Image image;
        // Decoding gives the true size of the picture, whatever was asked for.
        ASSERT_TRUE(image.decodeMemory(answer.body.data(), answer.body.size()));
        EXPECT_EQ(image.width(), size.width) << size.query;
        EXPECT_EQ(image.height(), size.height) << size.query;
    }
    // Generated: white initials on a colour of the id.
    const HttpAnswer generated = server_.get("/" + anna.id + "/picture?width=96&height=96");
    eng::Image face;
    ASSERT_TRUE(face.decodeMemory(generated.body.data(), generated.body.size()));
    // A pixel is packed as red, green, blue, alpha from the highest byte down. The limit 0xE0
    // instead of 0xFF leaves room for the small colour errors of JPEG and for smoothed edges of
    // the letters.
    const auto isWhite = [](uint32_t p) {
        return (p >> 24) > 0xE0 && ((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0xE0;
    };
    // Two pixels in from the corner lies the background, which must differ from white for the
    // initials to be visible and for the count below to mean anything.
    EXPECT_FALSE(isWhite(face.pixel(2, 2)));
    int white = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            white += isWhite(face.pixel(x, y));
    // 96 * 96 / 40 is 230 in whole numbers, so more than 230 of the 9216 pixels must be white.
    EXPECT_GT(white, 96 * 96 / 40) << "the initials are drawn";
    // The shift by 8 drops alpha and compares the colours only. (93, 93) mirrors (2, 2) in a
    // picture whose last index is 95.
    EXPECT_EQ(face.pixel(2, 2) >> 8, face.pixel(93, 93) >> 8) << "one background colour";

    // A side of 0 or above 1024, text in place of a number, a width without a height, and an
    // unknown type.
    for (const char* bad :
         {"width=0&height=10", "width=1025&height=10", "width=ten&height=10", "width=10", "type=huge"})
        EXPECT_EQ(server_.get("/" + anna.id + "/picture?" + bad).status, 400) << bad;
    // A well-formed query for a player who does not exist gives 404, not 400.
    EXPECT_EQ(server_.get("/999999/picture?type=square").status, 404);

    // An uploaded picture replaces the generated one: a red square comes back
    // red.
    eng::Image red(64, 32, 0xE01010FF);
    // The source is 64 by 32 and is asked for below as 48 by 48, so the server has to rescale it
    // as well as change the format.
    const auto png = red.encodePng();
    const std::string upload =
        eng::base64Encode(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    ASSERT_EQ(as(anna, "/social/picture", "\"picture\":" + quoted(upload)).status, 200);
    const HttpAnswer picture = server_.get("/" + anna.id + "/picture?width=48&height=48");
    eng::Image back;
    ASSERT_TRUE(back.decodeMemory(picture.body.data(), picture.body.size()));
    EXPECT_EQ(back.width(), 48);
    // The centre is far from any edge that scaling could blend.
    const uint32_t centre = back.pixel(24, 24);
    // The uploaded red is 0xE0 and the green 0x10. After scaling and JPEG they need not be exact,
    // so the checks ask only for more than 0xC0 and less than 0x40.
    EXPECT_GT(centre >> 24, 0xC0u);
    EXPECT_LT((centre >> 16) & 0xFF, 0x40u);
    EXPECT_EQ(as(anna, "/social/picture", "\"picture\":\"bm90IGEgcGljdHVyZQ==\"").status, 400);
}

TEST(SocialPictures, InitialsOfNames) {
    // The initials are the first characters of the first and the last word, in capitals: "anna
    // maria smith" gives "AS", passing over the middle name. Extra spaces do not count, and digits
    // are allowed. A word that starts with another character adds nothing, so "Émile Zola" gives
    // just "Z", and if no word adds anything the result is "?".
    const std::pair<std::string, std::string> cases[] = {
        {"Anna", "A"}, {"anna maria smith", "AS"}, {"  Ben  Ott ", "BO"}, {"42 club", "4C"},
        {"Zoë", "Z"},  {"Émile Zola", "Z"},        {"<script>", "?"},     {"", "?"},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(lumora::server::social::initialsOf(name), initials) << name;
}

TEST_F(SocialServerTest, HostileNamesAndTextsAreKeptLiterallyAndEscapedOnThePage) {
    // The texts go in as names, circle, message and data, so each must survive storage, the JSON
    // answers and the HTML page.
    const std::string script = "<script>alert(1)</script>";
    const std::string injection = "x'); DROP TABLE social_players;--";
    const Account hostile = join(script, "Fam\"ily <b>");
    // The same circle as the first player, which makes each visible to the other and sql the only
    // receiver of the invitation below.
    const Account sql = join(injection, "Fam\"ily <b>");
    EXPECT_EQ(as(hostile, "/social/score", "\"score\":3").status, 200);
    const auto friends = friendsOf(sql);
    // at() throws if the player is missing, where [] would quietly add an empty entry.
    EXPECT_EQ(friends.at(hostile.id).first, script);
    EXPECT_EQ(friends.at(sql.id).first, injection);

    // Holds the characters that HTML treats specially: angle brackets, ampersand, double and
    // single quotes.
    const std::string message = "I just scored <img src=x onerror=alert(1)> & won; \"quoted\", 'single'";
    // The post is accepted in spite of its link; what matters is that the link does not turn into
    // an href on the page, which is checked below.
    ASSERT_EQ(as(hostile, "/social/wall",
                 "\"title\":\"Lumora\",\"caption\":\"Velmark\",\"message\":" + quoted(message) +
                     ",\"link\":\"javascript:alert(2)\"")
                  .status,
              200);
    // Sent without type and "to", which are both optional. The key "k;ey" shows that a semicolon
    // has no special meaning in the server's JSON.
    const HttpAnswer sent =
        as(hostile, "/social/requests/send",
           "\"message\":" + quoted(message) + ",\"data\":{\"k;ey\":" + quoted(injection) + "}");
    const std::string requestId = parsed(sent)["request_ids"][0].GetString();
    const auto request = parsed(as(sql, "/social/requests/receive", "\"request_id\":" + quoted(requestId)));
    // The JSON answers return the texts unchanged. Escaping belongs to the page alone; doing it on
    // storage would change what other players receive.
    EXPECT_EQ(request["message"].GetString(), message);
    EXPECT_EQ(request["sender_name"].GetString(), script);
    EXPECT_EQ(request["data"]["k;ey"].GetString(), injection);

    const HttpAnswer page = server_.get("/social");
    ASSERT_EQ(page.status, 200);
    // rfind with position 0 tests for a prefix, so a charset may follow the type.
    EXPECT_EQ(page.contentType.rfind("text/html", 0), 0u);
    for (const std::string& raw :
         {script, std::string("<img src=x"), std::string("Fam\"ily <b>"), std::string("href=\"javascript")})
        EXPECT_EQ(page.body.find(raw), std::string::npos) << raw;
    // The exact escaped forms are searched for, so a text that was dropped fails here, and so does
    // one escaped twice, which would read &amp;lt; in place of &lt;.
    for (const std::string& escaped : {std::string("&lt;script&gt;alert(1)&lt;/script&gt;"),
                                       std::string("x&#39;); DROP TABLE social_players;--"),
                                       std::string("&lt;img src=x onerror=alert(1)&gt; &amp; won"),
                                       std::string("Fam&quot;ily &lt;b&gt;"), std::string("Lumora")})
        EXPECT_NE(page.body.find(escaped), std::string::npos) << escaped;
    // The brackets tie the 3 to the whole text of an element, so a 3 inside some other number or
    // an id does not count.
    EXPECT_NE(page.body.find(">3<"), std::string::npos) << "the level is shown";
}

} // namespace
