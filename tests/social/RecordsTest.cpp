// The social records and the readers of the host's key/value texts.
#include "social/ChorusFBFriend.h"
#include "social/ChorusFBUser.h"
#include "social/ChorusTextParsers.h"

#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "social/Chorus.h"

namespace {

TEST(ChorusRecords, FriendPairsByKey) {
    struct Case {
        const char* value;
        const char* key;
        bool installed;
        int score;
    };
    // "1" sets installed, while "yes" and "0" clear it. A score must be a whole number from start
    // to end and fit an int, so "12abc" and 99999999999 both give 0 rather than a partial or
    // wrapped value.
    const Case cases[] = {
        {"1", "installed", true, 0},  {"yes", "installed", false, 0},     {"0", "installed", false, 0},
        {"57", "score", false, 57},   {"-3", "score", false, -3},         {"abc", "score", false, 0},
        {"12abc", "score", false, 0}, {"99999999999", "score", false, 0},
    };
    for (const auto& c : cases) {
        auto friendRecord = ChorusFBFriend::create();
        friendRecord->setInstalled(!c.installed); // the pair must set it either way
        // Friend records take the value first and the key second, the reverse of the user record's
        // saveData.
        friendRecord->saveData(c.value, c.key);
        // Score rows keep the inverted flag set above, so installed can be compared only in its
        // own rows.
        if (std::string(c.key) == "installed") {
            EXPECT_EQ(friendRecord->isInstalled(), c.installed) << c.value;
        }
        EXPECT_EQ(friendRecord->getScore(), c.score) << c.value;
    }

    auto friendRecord = ChorusFBFriend::create();
    eng::LogCapture log;
    // An unknown key is logged and otherwise ignored; the record stays usable for the pairs that
    // follow.
    friendRecord->saveData("x", "nickname");
    EXPECT_TRUE(log.contains("Invalid Key nickname"));
    friendRecord->saveData("Ann", "name");
    friendRecord->saveData("42", "user_id");
    friendRecord->setPhotoPath("/p.jpg");
    friendRecord->saveData("1", "installed");
    friendRecord->saveData("7", "score");
    const auto copy = friendRecord->copy();
    // A separate object must come back, not a second reference to the same record.
    EXPECT_NE(copy.get(), friendRecord.get());
    EXPECT_EQ(copy->getName(), "Ann");
    EXPECT_EQ(copy->getFBID(), "42");
    EXPECT_EQ(copy->getPhotoPath(), "/p.jpg");
    EXPECT_TRUE(copy->isInstalled());
    EXPECT_EQ(copy->getScore(), 7);
}

TEST(ChorusRecords, UserRecordKeysFullNameAndCopy) {
    auto user = ChorusFBUser::create();
    // Pairs each key with the getter that must return it. Using a different value for every key
    // exposes two keys that write to the same field.
    const std::pair<const char*, std::string (*)(ChorusFBUser&)> keys[] = {
        {"username", [](ChorusFBUser& u) { return u.getUserName(); }},
        {"first_name", [](ChorusFBUser& u) { return u.getFirstName(); }},
        {"last_name", [](ChorusFBUser& u) { return u.getLastName(); }},
        {"user_id", [](ChorusFBUser& u) { return u.getProfileID(); }},
        {"hometown", [](ChorusFBUser& u) { return u.getHomeTown(); }},
        {"location", [](ChorusFBUser& u) { return u.getPresentLocation(); }},
        {"token", [](ChorusFBUser& u) { return u.getAccessToken(); }},
        {"email", [](ChorusFBUser& u) { return u.getEmailID(); }},
        {"gender", [](ChorusFBUser& u) { return u.getGender(); }},
    };
    for (const auto& [key, getter] : keys) {
        // Here the key comes first, then the value.
        user->saveData(key, std::string("v-") + key);
        EXPECT_EQ(getter(*user), std::string("v-") + key) << key;
    }

    eng::LogCapture log;
    // full_name is not an accepted key. The full name is composed from the first and last names,
    // and neither of them changes.
    user->saveData("full_name", "Someone Else");
    EXPECT_TRUE(log.contains("Unrecognized Key while saving the user data."));
    EXPECT_EQ(user->getFullName(), "v-first_name v-last_name");
    EXPECT_EQ(user->getFirstName(), "v-first_name");

    user->saveUserPhotoPath("/me.jpg");
    user->setScore(9);
    // A name set by hand belongs to this object only. The copy takes over the keyed fields and the
    // photo path, but its score starts at 0 and its full name is composed afresh.
    user->setFullName("Chosen Name");
    const auto copy = user->copy();
    for (const auto& [key, getter] : keys)
        EXPECT_EQ(getter(*copy), std::string("v-") + key) << key;
    EXPECT_EQ(copy->getPhotoPath(), "/me.jpg");
    EXPECT_EQ(copy->getScore(), 0);
    EXPECT_EQ(copy->getFullName(), "v-first_name v-last_name"); // composed again
}

TEST(ChorusFBUser, FullNameJoinsOnlyPartsThatAreThere) {
    struct Case {
        const char *first, *last, *full;
    };
    // The joining space appears only when both parts are present, so a lone first or last name has
    // no stray blank, and two empty parts give an empty name.
    for (const Case& c : {Case{"Anna", "", "Anna"}, Case{"", "Smith", "Smith"}, Case{"", "", ""},
                          Case{"Anna", "Maria Smith", "Anna Maria Smith"}}) {
        const auto user = ChorusFBUser::create();
        user->saveData("first_name", c.first);
        user->saveData("last_name", c.last);
        EXPECT_EQ(user->getFullName(), c.full) << c.first << "|" << c.last;
    }
}

TEST(ChorusTextParsers, TokenizeTable) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    // Empty pieces at the start and in the middle are kept, but a trailing separator adds none:
    // "a;b;" gives two pieces. The separator matches as a whole, so "a::b" splits once at "::". An
    // empty text or an empty separator gives no pieces.
    const Case cases[] = {
        {"a;;b", ";", {"a", "", "b"}},
        {"a;b;", ";", {"a", "b"}},
        {"", ";", {}},
        {";a", ";", {"", "a"}},
        {"abc", ";", {"abc"}},
        {"x,y", ",", {"x", "y"}},
        {"a::b", "::", {"a", "b"}},
        {"ab", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Chorus::tokenizeStr(c.text, c.separator), c.pieces) << c.text << " by " << c.separator;
}

TEST(ChorusTextParsers, FriendListsStartANewFriendAtTheFirstKey) {
    // The first key of the text, here user_id, marks the start of each friend; its second
    // appearance opens the second record.
    const auto byId = buildFriendsArray("user_id;1;name;A;score;5;user_id;2;name;B;score;7");
    ASSERT_EQ(byId.size(), 2u);
    EXPECT_EQ(byId[0]->getFBID(), "1");
    EXPECT_EQ(byId[0]->getName(), "A");
    EXPECT_EQ(byId[0]->getScore(), 5);
    EXPECT_EQ(byId[1]->getFBID(), "2");
    EXPECT_EQ(byId[1]->getScore(), 7);

    // With name first, the records are A with id 1, B with score 3 and installed, and C alone. The
    // user_id inside the first record does not start a new one.
    const auto byName = buildFriendsArray("name;A;user_id;1;name;B;score;3;installed;1;name;C;");
    ASSERT_EQ(byName.size(), 3u);
    EXPECT_EQ(byName[1]->getName(), "B");
    EXPECT_EQ(byName[1]->getScore(), 3);
    EXPECT_TRUE(byName[1]->isInstalled());
    EXPECT_EQ(byName[2]->getName(), "C");

    EXPECT_TRUE(buildFriendsArray("").empty());
    eng::LogCapture log;
    // The fifth piece has no value, so it is logged and dropped before it can open an empty second
    // friend.
    const auto odd = buildFriendsArray("user_id;1;name;A;user_id");
    ASSERT_EQ(odd.size(), 1u) << "a trailing key begins no friend";
    EXPECT_TRUE(log.contains("key without a value"));
}

TEST(ChorusTextParsers, DictionariesAndIdLists) {
    // The second a overwrites 1 with 3 but keeps its place at the front, and the last piece has no
    // value and is dropped, which leaves two entries.
    const auto dictionary = getCustomizedDictionary("a;1;b;2;a;3;odd");
    ASSERT_EQ(dictionary->size(), 2u);
    EXPECT_EQ(*dictionary->find("a"), "3");
    EXPECT_EQ(*dictionary->find("b"), "2");
    EXPECT_EQ(dictionary->entries()[0].first, "a");
    EXPECT_TRUE(getCustomizedDictionary("")->empty());
    eng::LogCapture log;
    // The empty key is skipped together with its value, so the pairing stays in step and k still
    // gets v.
    const auto keyless = getCustomizedDictionary(";lost;k;v;");
    ASSERT_EQ(keyless->size(), 1u);
    EXPECT_EQ(*keyless->find("k"), "v");
    EXPECT_TRUE(log.contains("without a key"));
    // The trailing comma adds no empty id, so a list with a comma after each id reads back
    // correctly.
    EXPECT_EQ(getArrayFromString("x,y,"), (std::vector<std::string>{"x", "y"}));

    // A very long record reads whole.
    std::string longValue(100000, 'n');
    const auto big = getCustomizedDictionary("k;" + longValue + ";");
    EXPECT_EQ(big->find("k")->size(), longValue.size());
}

} // namespace
