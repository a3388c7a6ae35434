// Native entries a host uses to check the social-network link from its side: they start the
// facade's requests and record what reaches the facade's delegate, as text lines the host can
// compare. The JVM test host drives them; a shipping host never needs them.
#include <jni.h>

#include <string>
#include <vector>

#include "engine/host/NativeBridge.h"
#include "engine/io/Settings.h"
#include "social/Chorus.h"
#include "social/ChorusFBIncomingRequestManager.h"

namespace {

// Requests go out through Chorus::sharedObject(), and the answers come back as delegate calls on
// one process-wide recorder, which turns each into a line of a shared list. nativeRecordAnswers
// has to run before a request for its answers to land in that list. nativeTakeRecordedAnswers then
// hands the lines over and empties the list, so each line is delivered once. The entries for
// network status, stored text and pending count bypass the recorder and return their value
// directly.
std::string joined(const std::vector<std::string>& pieces, const char* separator) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i)
        out += (i ? separator : "") + pieces[i];
    return out;
}

// Every delegate call as one line: operation, status, message, then its records.
class RecordingDelegate : public FacebookDelegate {
  public:
    std::vector<std::string> lines;

    void fbSessionCallback(int status, const char* message) override { add("session", status, message, ""); }
    // A null user is recorded as the word "null", so the host can tell it from a user whose three
    // fields are empty, which gives "||".
    void fbUserDetailCallback(int status, const char* message, ChorusFBUser* user) override {
        add("userDetail", status, message,
            user ? user->getUserName() + "|" + user->getFullName() + "|" + user->getProfileID() : "null");
    }
    // This callback carries no status, so a fixed 0 fills that place and the path takes the
    // message's place. The avatar callback does the same, which keeps one line format for all
    // operations.
    void fbUserPhotoCallback(const char* path) override { add("photo", 0, path, ""); }
    void fbUserAvatarCallback(const char* path) override { add("avatar", 0, path, ""); }
    void fbSendRequestCallback(int status, const char* message,
                               const std::vector<std::string>& ids) override {
        add("sendRequest", status, message, joined(ids, ","));
    }
    // The sender's name comes first, then the entries as key=value. Sender "Ann" with entries a=1
    // and b=2 gives "Ann|a=1,b=2"; a null dictionary and an empty one both give "Ann|".
    void fbRecieveRequestCallback(int status, const char* message, const char* senderName,
                                  ChorusTextDictionary* data) override {
        std::vector<std::string> entries;
        if (data) {
            for (const auto& [key, value] : data->entries())
                entries.push_back(key + "=" + value);
        }
        add("receiveRequest", status, message, std::string(senderName) + "|" + joined(entries, ","));
    }
    void fbIncomingRequestCallback(int status, const char* message, int pendingCount) override {
        add("incomingRequest", status, message, std::to_string(pendingCount));
    }
    void fbMessageCallback(int status, const char* message) override { add("message", status, message, ""); }
    // Each friend becomes id:name:score in the order of the list, for example
    // "7:Ann:1200,9:Bob:800". An empty list leaves the brackets empty.
    void fbHighScoresCallback(int status, const char* message, const ChorusFBFriendList& friends) override {
        std::vector<std::string> entries;
        for (const auto& entry : friends)
            entries.push_back(entry->getFBID() + ":" + entry->getName() + ":" +
                              std::to_string(entry->getScore()));
        add("highScores", status, message, joined(entries, ","));
    }
    void fbPageLikeCallback(int status, const char* message) override {
        add("pageLike", status, message, "");
    }
    void fbPostPhotoCallback(int status, const char* message) override {
        add("postPhoto", status, message, "");
    }

  private:
    // The host compares these lines as text, so changing a space or bracket here breaks its
    // expectations. Operation "incomingRequest" with status 0, message "ok" and records "3"
    // becomes "incomingRequest 0 ok [3]".
    void add(const char* operation, int status, const char* message, const std::string& records) {
        lines.push_back(std::string(operation) + " " + std::to_string(status) + " " + message + " [" +
                        records + "]");
    }
};

// Allocated once and never deleted, so the pointer handed to the facade stays valid even while
// static objects are destroyed at exit.
RecordingDelegate& recorder() {
    static RecordingDelegate* delegate = new RecordingDelegate();
    return *delegate;
}

std::string text(JNIEnv* env, jstring value) {
    return eng::jstringToString(env, value);
}

jstring javaText(JNIEnv* env, const std::string& value) {
    return env->NewStringUTF(value.c_str());
}

} // namespace

extern "C" {

// Installs the same recorder on every call, so repeating it keeps the lines that were not yet
// taken.
JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusDiagnostics_nativeRecordAnswers(JNIEnv*, jclass) {
    Chorus::sharedObject()->setFacebookDelegate(&recorder());
}

JNIEXPORT jstring JNICALL Java_com_velmark_chorus_ChorusDiagnostics_nativeTakeRecordedAnswers(JNIEnv* env,
                                                                                              jclass) {
    // The lines are copied into one string before the list is cleared. With nothing recorded the
    // host gets an empty string, not null.
    const std::string lines = joined(recorder().lines, "\n");
    recorder().lines.clear();
    return javaText(env, lines);
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusDiagnostics_nativeLogin(JNIEnv*, jclass) {
    Chorus::sharedObject()->loginFacebook(true);
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusDiagnostics_nativeGetUserDetails(JNIEnv*, jclass) {
    Chorus::sharedObject()->getFBUserDetails(true);
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusDiagnostics_nativeGetHighScores(JNIEnv*, jclass) {
    Chorus::sharedObject()->getHighScores();
}

// The message pointer comes from a temporary string, and the recipients and data are locals. All
// are guaranteed to live only until sendRequestToFriends returns.
JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusDiagnostics_nativeSendInvitation(
    JNIEnv* env, jclass, jstring message, jstring ids, jstring dataKey, jstring dataValue) {
    // The host passes all recipients in one string with commas between the ids, such as "12,34".
    const auto recipients = Chorus::tokenizeStr(text(env, ids), ",");
    auto data = ChorusTextDictionary::create();
    data->set(text(env, dataKey), text(env, dataValue));
    Chorus::sharedObject()->sendRequestToFriends(ChorusWrapper::FB_REQUEST::INVITE,
                                                 text(env, message).c_str(), &recipients, data.get());
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusDiagnostics_nativeCheckIncomingRequest(JNIEnv*, jclass) {
    Chorus::sharedObject()->checkIncomingRequest();
}

JNIEXPORT void JNICALL Java_com_velmark_chorus_ChorusDiagnostics_nativePostScore(JNIEnv*, jclass,
                                                                                 jlong score) {
    // The score must not be negative: Java's long is signed, and the cast would turn -1 into
    // 18446744073709551615.
    Chorus::sharedObject()->postScore(static_cast<uint64_t>(score));
}

JNIEXPORT jboolean JNICALL Java_com_velmark_chorus_ChorusDiagnostics_nativeNetworkStatus(JNIEnv* env, jclass,
                                                                                         jstring url) {
    return Chorus::sharedObject()->checkNetworkStatusForHost(text(env, url).c_str()) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_velmark_chorus_ChorusDiagnostics_nativeStoredText(JNIEnv* env, jclass,
                                                                                     jstring key) {
    // A key that is not stored reads as an empty string, so the host cannot tell it from a stored
    // empty text.
    return javaText(env, eng::Settings::instance().getString(text(env, key), ""));
}

JNIEXPORT jint JNICALL Java_com_velmark_chorus_ChorusDiagnostics_nativePendingRequestCount(JNIEnv*, jclass) {
    ChorusFBIncomingRequestManager* store = ChorusFBIncomingRequestManager::sharedManager();
    // -1 means there is no store, which keeps that case apart from 0, a store with nothing
    // pending.
    return store ? store->getPendingRequestCount() : -1;
}

} // extern "C"
