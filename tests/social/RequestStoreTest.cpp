// The incoming-request records and their store in the settings store.
#include "social/ChorusFBIncomingRequestManager.h"

#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "social/SocialFixture.h"

namespace {

using lumora_test::SocialTest;

// Covers incoming requests on both sides of the settings store: single records saved and read back
// by id, and the manager that sorts them into pending and completed. The manager tests write
// records and the id list first and call storeForUser afterwards, because the manager takes both
// from the settings when it is built. They then check the manager's lists together with the stored
// texts, as its changes have to reach the settings too.
eng::Settings& store() {
    return eng::Settings::instance();
}

// A stored request for `receiver`, consumed or not.
void storeRequest(const std::string& id, const std::string& receiver, bool consumed) {
    // The id feeds the other texts, so "a" gives the message "hello a" and the sender "sa",
    // "Sender a". The receiver and the consumed flag decide where the manager later puts the
    // request.
    auto request = ChorusFBIncomingRequest::create();
    request->setRequestID(id);
    request->setReceiverID(receiver);
    request->setMessage("hello " + id);
    request->setSender("s" + id, "Sender " + id);
    request->setConsumed(consumed);
    request->saveToUserDefaults();
}

class RequestStore : public SocialTest {};

TEST_F(RequestStore, StoredTextsAndReadingThemBack) {
    auto request = ChorusFBIncomingRequest::create();
    request->setRequestID("r1");
    request->setReceiverID("me");
    request->setMessage("Play with me");
    request->setSender("77", "Bea");
    auto data = ChorusTextDictionary::create();
    data->set("gift", "life");
    data->set("count", "2");
    request->setDataDictionary(data);
    request->saveToUserDefaults();

    // The record is one flat text of key and value fields, each ended by ";". No type was set, so
    // the 2 is the default and reads back as INVITE. The dictionary and the consumed flag are kept
    // under keys of their own.
    EXPECT_EQ(store().getString("FB_INCOMING_REQUEST_DATA_r1", ""),
              "REQUEST_TYPE;2;TO;me;REQUEST_ID;r1;MESSAGE;Play with me;SENDER_ID;77;SENDER_NAME;Bea;");
    // Pairs are stored in the order they were set; sorted by key, "count" would come first.
    EXPECT_EQ(store().getString("DATA_DICTIONARY_r1", ""), "gift;life;count;2;");
    // The fallback is the opposite of the expected value, so a missing key fails the check.
    EXPECT_FALSE(store().getBool("REQUEST_CONSUMED_STATUS_r1", true));

    const auto read = ChorusFBIncomingRequest::createForRequestID("r1");
    EXPECT_EQ(read->getRequestType(), ChorusWrapper::FB_REQUEST::INVITE);
    EXPECT_EQ(read->getReceiverID(), "me");
    EXPECT_EQ(read->getMessage(), "Play with me");
    ASSERT_TRUE(read->getSender());
    EXPECT_EQ(read->getSender()->getFBID(), "77");
    EXPECT_EQ(read->getSender()->getName(), "Bea");
    ASSERT_TRUE(read->getDataDictionary());
    EXPECT_EQ(*read->getDataDictionary()->find("count"), "2");
    // The flag was not set on the saved request: reading a stored record is what marks it as
    // fetched.
    EXPECT_TRUE(read->isDataFetchedFromServer());

    // Unknown ids read as empty, unfetched requests; an odd dictionary is not taken.
    store().setString("DATA_DICTIONARY_r2", "a;1;b");
    // "a;1;b" gives three fields, so "b" has no value. The complete pair before it is dropped as
    // well, and the dictionary stays null rather than empty.
    const auto unknown = ChorusFBIncomingRequest::createForRequestID("r2");
    EXPECT_FALSE(unknown->isDataFetchedFromServer());
    EXPECT_FALSE(unknown->getDataDictionary());
    EXPECT_FALSE(unknown->getSender());

    // Purging blanks both texts but leaves the request marked as consumed. The fallbacks "x" and
    // false differ from the expected values, so they would show a key that was not written.
    request->purgeFromUserDefault();
    EXPECT_EQ(store().getString("FB_INCOMING_REQUEST_DATA_r1", "x"), "");
    EXPECT_EQ(store().getString("DATA_DICTIONARY_r1", "x"), "");
    EXPECT_TRUE(store().getBool("REQUEST_CONSUMED_STATUS_r1", false));
}

TEST_F(RequestStore, SetDataKeysAndTypes) {
    auto request = ChorusFBIncomingRequest::create();
    const std::pair<const char*, ChorusWrapper::FB_REQUEST::TYPE> types[] = {
        {"1", ChorusWrapper::FB_REQUEST::ASK},    {"0", ChorusWrapper::FB_REQUEST::GIFT},
        {"7", ChorusWrapper::FB_REQUEST::GIFT},   {"x", ChorusWrapper::FB_REQUEST::GIFT},
        {"2", ChorusWrapper::FB_REQUEST::INVITE},
    };
    // A number without a type of its own, such as 7, and text that is no number both end as GIFT.
    // The loop leaves the request at INVITE, which the check of the copy relies on.
    for (const auto& [text, type] : types) {
        request->setData("REQUEST_TYPE", text);
        EXPECT_EQ(request->getRequestType(), type) << text;
    }
    // A name alone is enough to create the sender; no sender id has to come first.
    request->setData("SENDER_NAME", "Cy");
    ASSERT_TRUE(request->getSender());
    EXPECT_EQ(request->getSender()->getName(), "Cy");
    eng::LogCapture log;
    request->setData("COLOUR", "red");
    EXPECT_TRUE(log.contains("Unrecognized Key in ChorusFBIncomingRequest = COLOUR"));

    request->setData("REQUEST_ID", "q");
    request->setConsumed(true);
    // Set to true here so that the false read from the copy shows the flag is not carried over,
    // unlike the id, type and consumed state.
    request->setDataFetchedFromFacebook(true);
    const auto copy = request->copy();
    // Both records point to one sender object, so a change made to that object through one shows
    // in the other.
    EXPECT_EQ(copy->getSender(), request->getSender()) << "the sender is shared";
    EXPECT_EQ(copy->getRequestID(), "q");
    EXPECT_TRUE(copy->isConsumed());
    EXPECT_EQ(copy->getRequestType(), ChorusWrapper::FB_REQUEST::INVITE);
    EXPECT_FALSE(copy->isDataFetchedFromServer());
}

TEST_F(RequestStore, SeparatorsInsideTextsSurviveAndOldTextsReadAsBefore) {
    auto request = ChorusFBIncomingRequest::create();
    request->setRequestID("r9");
    request->setReceiverID("me");
    // A plain ";" would end the field early when read back, and the percent sign must also return
    // unchanged.
    request->setMessage("50% off; today, only");
    request->setSender("5", "Dee;Dee");
    auto data = ChorusTextDictionary::create();
    data->set("note", "a;b");
    request->setDataDictionary(data);
    request->saveToUserDefaults();

    const auto read = ChorusFBIncomingRequest::createForRequestID("r9");
    EXPECT_EQ(read->getMessage(), "50% off; today, only");
    EXPECT_EQ(read->getSender()->getName(), "Dee;Dee");
    EXPECT_EQ(read->getReceiverID(), "me");
    ASSERT_TRUE(read->getDataDictionary());
    EXPECT_EQ(*read->getDataDictionary()->find("note"), "a;b");

    // A text written before: percent signs are plain text and a ";" splits as it always did.
    store().setString("FB_INCOMING_REQUEST_DATA_old",
                      "REQUEST_TYPE;1;TO;me;REQUEST_ID;old;MESSAGE;100%3B sure;SENDER_ID;4;SENDER_NAME;Al;");
    store().setString("DATA_DICTIONARY_old", "k;%25;");
    // Decoding these texts would turn "100%3B sure" into "100; sure" and "%25" into "%". Texts in
    // the older form must keep such codes as they are.
    const auto old = ChorusFBIncomingRequest::createForRequestID("old");
    EXPECT_EQ(old->getMessage(), "100%3B sure");
    EXPECT_EQ(old->getRequestType(), ChorusWrapper::FB_REQUEST::ASK);
    EXPECT_EQ(*old->getDataDictionary()->find("k"), "%25");
    store().setString("FB_INCOMING_REQUEST_DATA_split", "MESSAGE;a;b;TO;me;");
    const auto split = ChorusFBIncomingRequest::createForRequestID("split");
    // The first ";" ends the message, so "b" counts as the next field and not as message text.
    EXPECT_EQ(split->getMessage(), "a");
}

TEST_F(RequestStore, NoUserIdMeansNoStore) {
    eng::LogCapture log;
    // The fixture leaves no user id stored, and both ways to get the manager then return null, so
    // callers have to check the pointer.
    EXPECT_EQ(ChorusFBIncomingRequestManager::sharedManager(), nullptr);
    EXPECT_EQ(ChorusFBIncomingRequestManager::rebuildManager(), nullptr);
}

TEST_F(RequestStore, BuildKeepsOnlyTheUsersRequests) {
    storeRequest("a", "me", false);
    storeRequest("b", "me", true);
    storeRequest("c", "someone-else", false);
    // Only "a" and "b" survive the build: "c" has another receiver, and "never-fetched" has no
    // stored record to tell its receiver.
    store().setString("FB_INCOMING_REQUEST_IDS", "a,b,c,never-fetched,");
    auto* manager = storeForUser("me");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, ChorusFBIncomingRequestManager::sharedManager());
    ASSERT_EQ(manager->getPendingRequestCount(), 1);
    EXPECT_EQ(manager->getPendingRequests()[0].first, "a");
    ASSERT_EQ(manager->getCompletedRequest().size(), 1u);
    EXPECT_EQ(manager->getCompletedRequest()[0].first, "b");
    EXPECT_EQ(manager->getIncomingRequest("b")->getMessage(), "hello b");
    EXPECT_EQ(manager->getIncomingRequest("c"), nullptr);
    manager->saveUpdatedRequestList();
    // Saving writes back just the kept ids, pending before completed, so the two rejected ids
    // leave the stored list.
    EXPECT_EQ(store().getString("FB_INCOMING_REQUEST_IDS", ""), "a,b,");

    // Another user sees another store.
    storeRequest("z", "you", false);
    // "a" and "b" still have their records, but these name "me" as receiver, so "you" gets "z"
    // alone.
    store().setString("FB_INCOMING_REQUEST_IDS", "a,b,z,");
    auto* other = storeForUser("you");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->getPendingRequestCount(), 1);
    EXPECT_EQ(other->getPendingRequests()[0].first, "z");
}

TEST_F(RequestStore, NewIdsAreAddedOnceAndPendingIdsAreSavedFirst) {
    storeRequest("7", "me", true);
    store().setString("FB_INCOMING_REQUEST_IDS", "7,");
    auto* manager = storeForUser("me");
    ASSERT_NE(manager, nullptr);
    // "7" is already known as completed, so just "8" is added, as pending. One new id is enough
    // for a true result; the second call brings none and returns false.
    EXPECT_TRUE(manager->addNewIncomingRequestIDs("7,8"));
    EXPECT_EQ(manager->getPendingRequestCount(), 1);
    EXPECT_EQ(store().getString("FB_INCOMING_REQUEST_IDS", ""), "8,7,");
    EXPECT_FALSE(manager->addNewIncomingRequestIDs("8,7"));

    ChorusFBIncomingRequest* eight = manager->getIncomingRequest("8");
    manager->consumeItem(eight);
    EXPECT_EQ(manager->getPendingRequestCount(), 0);
    EXPECT_TRUE(store().getBool("REQUEST_CONSUMED_STATUS_8", false));
    // Consuming moves "8" behind "7" in the completed list and saves at once, which turns "8,7,"
    // into "7,8,".
    EXPECT_EQ(store().getString("FB_INCOMING_REQUEST_IDS", ""), "7,8,");
    manager->consumeItem(eight); // already consumed: nothing moves
    EXPECT_EQ(manager->getCompletedRequest().size(), 2u);
}

TEST_F(RequestStore, ProcessNextRequestAsksForOneUnfetchedRequest) {
    storeRequest("done", "me", false);
    store().setString("FB_INCOMING_REQUEST_IDS", "done,");
    auto* manager = storeForUser("me");
    // "done" was read from a stored record and counts as fetched, while "n1" and "n2" are known by
    // id alone and still need their data.
    manager->addNewIncomingRequestIDs("n1,n2");
    eng::LogCapture log;
    manager->processNextRequest();
    EXPECT_TRUE(log.contains("Got the ID to process - n1"));
    const auto asked = host.callsOf("processRequestID");
    // One call asks the host for one request, the first unfetched one, although "n2" is waiting
    // too.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].args[1].asString(), "n1");

    // Setting the flags by hand stands in for the host's replies.
    manager->getIncomingRequest("n1")->setDataFetchedFromFacebook(true);
    manager->getIncomingRequest("n2")->setDataFetchedFromFacebook(true);
    manager->processNextRequest();
    EXPECT_TRUE(log.contains("All requests are fetched from the facebook."));
    // The count covers the whole test, so 1 means the second call sent nothing.
    EXPECT_EQ(host.callsOf("processRequestID").size(), 1u);
}

TEST_F(RequestStore, PurgingCompletedRequests) {
    std::string ids;
    for (int i = 0; i < 21; ++i) {
        storeRequest("c" + std::to_string(i), "me", true);
        ids += "c" + std::to_string(i) + ",";
    }
    store().setString("FB_INCOMING_REQUEST_IDS", ids);
    auto* manager = storeForUser("me");
    ASSERT_EQ(manager->getCompletedRequest().size(), 21u);
    // From 21 completed requests the purge takes c0 to c9 and keeps 11, starting at c10. With 11
    // left, the next call removes nothing and returns false.
    EXPECT_TRUE(manager->autoPurgeCompletedRequestStorage());
    EXPECT_EQ(manager->getCompletedRequest().size(), 11u);
    EXPECT_EQ(manager->getCompletedRequest()[0].first, "c10") << "the oldest ten go";
    // The stored record goes along with the list entry; otherwise the settings would keep texts
    // that no list names.
    EXPECT_EQ(store().getString("FB_INCOMING_REQUEST_DATA_c0", "x"), "");
    EXPECT_NE(store().getString("FB_INCOMING_REQUEST_DATA_c10", ""), "");
    EXPECT_FALSE(manager->autoPurgeCompletedRequestStorage());

    manager->clearCompletedRequestList();
    EXPECT_TRUE(manager->getCompletedRequest().empty());
    EXPECT_EQ(store().getString("FB_INCOMING_REQUEST_IDS", "x"), "");
    EXPECT_EQ(store().getString("FB_INCOMING_REQUEST_DATA_c20", "x"), "");
}

} // namespace
