// SIGKILL in the middle of a write load: after a restart every write that was answered with
// success is there, and the database opens cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <sqlite3.h>
#include <thread>

#include "ServerHarness.h"

namespace lumora::test {
namespace {

struct Acknowledged {
    std::string username;
    bool edited = false; // the editPlayer after the create was answered with success too
};

// Six writers record what the server confirmed, the server is killed under them, and a second
// server on the same store is asked for each recorded write. Writes without a success answer are
// not recorded, as they may or may not have landed.
TEST(KillDuringWrites, EveryAnsweredWriteSurvives) {
    TestStore store;
    std::vector<Acknowledged> acknowledged;
    std::mutex mutex;
    {
        // This server lives in an inner block, so it is gone before the second one starts on the
        // same store.
        ServerProcess server(store, {"--rate-limit", "0", "--quiet", "--threads", "4"});
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int t = 0; t < 6; ++t) {
            writers.emplace_back([&, t] {
                for (int i = 0; !stop; ++i) {
                    // Thread and round make each name unique, such as "w3_17", so no create is
                    // refused as a duplicate.
                    const std::string name = "w" + std::to_string(t) + "_" + std::to_string(i);
                    const std::string prefix = builtinPrefix() + "&username=" + name;
                    // An answer that is refused or cut off by the kill holds no "success", so that
                    // name is skipped and the loop looks at the stop flag again.
                    if (server.post("/api/createPlayer", prefix + "&email=" + name).body.find("success") ==
                        std::string::npos) {
                        continue;
                    }
                    size_t mine = 0;
                    {
                        std::lock_guard lock(mutex);
                        acknowledged.push_back({name, false});
                        // The entry is remembered by index because other threads' push_back calls
                        // can move the vector's elements. The lock is released before the edit is
                        // sent, which keeps the writers running in parallel.
                        mine = acknowledged.size() - 1;
                    }
                    const bool edited =
                        server.post("/api/editPlayer", prefix + "&fields=current_level=" + std::to_string(i))
                            .body.find("success") != std::string::npos;
                    std::lock_guard lock(mutex);
                    acknowledged[mine].edited = edited;
                }
            });
        }
        // Kill once the load is well under way, while the writers keep sending.
        for (int waited = 0; waited < 200; ++waited) {
            {
                std::lock_guard lock(mutex);
                // The wait ends at 300 confirmed creates or after 200 * 25 ms = 5 seconds,
                // whichever comes first.
                if (acknowledged.size() >= 300) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        server.kill(SIGKILL);
        // The status 128 + signal number shows that the process died from the signal and did not
        // exit by itself. Only then are the writers told to stop, so requests were still coming in
        // at the kill.
        EXPECT_EQ(server.wait(), 128 + SIGKILL);
        stop = true;
        for (auto& writer : writers)
            writer.join();
    }
    // A run with few confirmed writes would prove little, so it fails here. The list needs no lock
    // any more, since the writers have been joined.
    ASSERT_GT(acknowledged.size(), 50u);

    if (!store.postgres()) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.sqlitePath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        // SQLite recovers from a leftover WAL when the file is first read, so the check sees the
        // recovered database. It answers with the single row "ok" when it finds no damage.
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }

    ServerProcess restarted(store, {"--rate-limit", "0", "--quiet"});
    size_t missing = 0;
    for (const Acknowledged& write : acknowledged) {
        const auto found = restarted.call("getPlayer", "username=" + write.username);
        if (playerField(found, 0, "email") != write.username) ++missing;
        if (write.edited) {
            // The edit stored the round number as the level, so "w3_17" must have level "17". An
            // edit that got no success answer is not checked, as either result is allowed.
            const std::string level = write.username.substr(write.username.find('_') + 1);
            if (playerField(found, 0, "current_level") != level) ++missing;
        }
    }
    EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged writes";
}

} // namespace
} // namespace lumora::test
