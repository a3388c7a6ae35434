// The page at GET /: players and each level's best scores, with every player text escaped.
#include <gtest/gtest.h>

#include "ServerHarness.h"

namespace lumora::test {
namespace {

TEST(Page, ListsPlayersAndLevelTopsEscaped) {
    TestStore store;
    ServerProcess server(store);
    // The last name decodes to a script element. The items are read as one score per level: 500
    // for level 1, 0 for level 2, which earns no place there, and 70 for level 3.
    ASSERT_TRUE(isSuccess(server.call(
        "createPlayer",
        "username=1&last_name=%3Cscript%3Ealert(1)%3C%2Fscript%3E&fields=unlocked_items=500,0,70")));
    ASSERT_TRUE(
        isSuccess(server.call("createPlayer", "username=2&first_name=Tom&last_name=%26%20%22Jerry%22")));
    // The second player's items arrive by a later edit, so the page has to show edited values too.
    ASSERT_TRUE(isSuccess(server.call("editPlayer", "username=2&fields=unlocked_items=900,40")));

    const HttpAnswer page = server.get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.body.find("Tom &amp; &quot;Jerry&quot;"), std::string::npos);
    // Level 1: 900 before 500; level 2: only Tom's 40; level 3: only the first player's 70.
    const size_t level1 = page.body.find("Level 1<");
    // The "<" after the digit keeps "Level 2" from matching a longer number such as "Level 20".
    const size_t level2 = page.body.find("Level 2<");
    const size_t level3 = page.body.find("Level 3<");
    ASSERT_NE(level1, std::string::npos);
    ASSERT_NE(level2, std::string::npos);
    ASSERT_NE(level3, std::string::npos);
    // Both searches start at the level 1 heading, so they compare the first mention of each score
    // after it.
    EXPECT_LT(page.body.find("900", level1), page.body.find("500", level1));
    EXPECT_LT(page.body.find("500", level1), level2);
    // Neither player has a fourth item, so there must be no fourth heading.
    EXPECT_EQ(page.body.find("Level 4<"), std::string::npos);

    EXPECT_EQ(server.get("/?game=0000000000").status, 404);
    EXPECT_EQ(server.get("/nothing-here").status, 404);
}

} // namespace
} // namespace lumora::test
