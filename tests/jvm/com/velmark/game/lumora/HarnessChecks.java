// The JVM harnesses' one way of checking: each check prints "ok: ..." or "FAILED: ...", and the
// harness exits with the count of failures as its verdict.
package com.velmark.game.lumora;

public final class HarnessChecks {
    private HarnessChecks() {}

    private static int failures = 0;

    public static void check(boolean condition, String what) {
        if (!condition) {
            failures++;
            System.err.println("FAILED: " + what);
        } else {
            System.out.println("ok: " + what);
        }
    }

    public static int failures() { return failures; }
}
