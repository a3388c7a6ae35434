// Plays the host social manager against liblumora.so in a real JVM: the library's requests
// arrive at ChorusManager's static methods with the contract's signatures, the answers go back
// through the exported natives with the handles the library gave, and what reaches the facade's
// delegate is checked line by line: login, details, friends' scores, an invitation sent, and an
// incoming request fetched and stored. Exits 0 when every check holds.
package com.velmark.chorus;

import com.velmark.game.lumora.HarnessChecks;
import com.velmark.game.lumora.LumoraRenderer;

public final class ChorusHarness {
    private static void check(boolean condition, String what) { HarnessChecks.check(condition, what); }

    private static void expectCall(String call) {
        check(ChorusManager.calls.contains(call),
              "the host was called: " + call + " (calls: " + ChorusManager.calls + ")");
    }

    private static void expectAnswers(String expected) {
        final String recorded = ChorusDiagnostics.nativeTakeRecordedAnswers();
        check(recorded.equals(expected), "the delegate heard:\n" + expected + "\n(got:\n" + recorded + ")");
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: ChorusHarness <liblumora.so> <resource dir> <writable dir>");
            System.exit(2);
        }
        System.load(args[0]);
        LumoraRenderer.nativeSetPaths(args[1], args[2]);

        // Creating the facade registers the two incoming-request answers once.
        ChorusDiagnostics.nativeRecordAnswers();
        expectCall("setIncomingRequestCallback()");
        check(ChorusManager.incomingIdsHandle != 0 && ChorusManager.requestDataHandle != 0 &&
                  ChorusManager.incomingIdsHandle != ChorusManager.requestDataHandle,
              "two distinct callback handles were registered");

        ChorusDiagnostics.nativeLogin();
        expectCall("loginFacebook(true)");
        expectAnswers("");
        ChorusManager.deliverAnswers();
        expectAnswers("session 8 Logged in []");
        check(ChorusDiagnostics.nativeStoredText("FB_CURRENT_USER_ID").equals(ChorusManager.USER_ID),
              "the login stored the user id");

        ChorusDiagnostics.nativeGetUserDetails();
        expectCall("getUserDetails(true)");
        ChorusManager.deliverAnswers();
        expectAnswers("userDetail 12 Details [ann.lee|Ann Lee|u100]");

        ChorusDiagnostics.nativeGetHighScores();
        expectCall("getHighScores()");
        ChorusManager.deliverAnswers();
        expectAnswers("highScores 21 Scores [f1:Fay:5,f2:Gus:7]");

        ChorusDiagnostics.nativeSendInvitation("Join me", "f1,f2", "level", "12");
        expectCall("sendRequestToFriends(f1,f2, 2, Join me, level,12)");
        ChorusManager.deliverAnswers();
        expectAnswers("sendRequest 32 Sent [f1,f2]");

        // The network announces a request; the library stores its id, asks for its data, and
        // stores the data when it arrives.
        ChorusDiagnostics.nativeCheckIncomingRequest();
        expectCall("checkAnyIncomingRequest()");
        ChorusManager.deliverAnswers();
        expectCall("processRequestID(req1)");
        expectAnswers("incomingRequest 45 New requests [1]\n"
                      + "receiveRequest 49 Come and play [Fay|level=12,gift=life]");
        check(ChorusDiagnostics.nativeStoredText("FB_INCOMING_REQUEST_IDS").equals("req1,"),
              "the request id is stored");
        check(ChorusDiagnostics.nativeStoredText("FB_INCOMING_REQUEST_DATA_req1")
                  .equals("REQUEST_TYPE;2;TO;u100;REQUEST_ID;req1;MESSAGE;Come and play;SENDER_ID;f1;"
                          + "SENDER_NAME;Fay;"),
              "the request's data is stored (" +
                  ChorusDiagnostics.nativeStoredText("FB_INCOMING_REQUEST_DATA_req1") + ")");
        check(ChorusDiagnostics.nativeStoredText("DATA_DICTIONARY_req1").equals("level;12;gift;life;"),
              "the request's dictionary is stored");
        check(ChorusDiagnostics.nativePendingRequestCount() == 1, "one request is pending");

        // The same id again adds nothing and asks for nothing.
        final int processed = ChorusManager.calls.size();
        ChorusManager.announceIncomingRequest("req1");
        ChorusManager.deliverAnswers();
        expectAnswers("incomingRequest 45 New requests [1]");
        check(ChorusManager.calls.size() == processed, "a known request is not fetched again");

        // Scores travel as doubles; the network probe passes a 0 handle.
        ChorusDiagnostics.nativePostScore(12);
        expectCall("postScore(12.0)");
        ChorusManager.deliverAnswers();
        expectAnswers("message 1 Score 12.0 []");
        check(ChorusDiagnostics.nativeNetworkStatus("http://reachable.test"), "a reachable probe");
        check(!ChorusDiagnostics.nativeNetworkStatus("http://unreachable.test"), "an unreachable probe");
        expectCall("androidNetworkStatus(0, http://reachable.test)");

        // A 0 handle or a handle the library never gave makes an answer a no-op.
        ChorusManager.nativeFBSessionCallback(0, 8, "zero", "someone");
        ChorusManager.nativeFBMessageCallback(12345, 1, "forged");
        expectAnswers("");
        check(ChorusDiagnostics.nativeStoredText("FB_CURRENT_USER_ID").equals(ChorusManager.USER_ID),
              "answers without a valid handle change nothing");

        // Texts beyond ASCII cross the bridge intact, with the handle the login was given.
        ChorusManager.nativeFBSessionCallback(ChorusManager.lastHandle("loginFacebook"), 10,
                                              "au revoir \u00e9", "");
        expectAnswers("session 10 au revoir \u00e9 []");

        final int failures = HarnessChecks.failures();
        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all social host checks passed");
    }
}
