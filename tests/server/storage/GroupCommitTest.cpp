// Group commit on a real SQLite file: writes queued while one transaction commits are joined into
// the next, each in its own savepoint, so one that fails is undone alone and the others land.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "storage/Database.h"

namespace lumora::server {
namespace {

class GroupCommitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("lumora-group-commit-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_);
        database_ = openSqlite((directory_ / "test.sqlite").string());
        database_->transaction([](Connection& c) { c.script("CREATE TABLE t (x TEXT NOT NULL UNIQUE)"); });
    }
    void TearDown() override {
        database_.reset();
        std::filesystem::remove_all(directory_);
    }
    std::vector<std::string> values() {
        const Rows rows = database_->query("SELECT x FROM t ORDER BY x");
        std::vector<std::string> out;
        for (size_t r = 0; r < rows.values.size(); ++r)
            out.push_back(rows.text(r, 0));
        return out;
    }

    std::filesystem::path directory_;
    std::unique_ptr<Database> database_;
};

struct Case {
    const char* name;
    std::function<void(Connection&)> work;
    bool fails;
};

// Runs the cases as one batch, in their order: a first write holds its transaction open while
// they queue behind it one after another, so they all share the next one. True per case that
// failed.
std::vector<bool> runAsOneBatch(Database& database, const std::vector<Case>& cases) {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool release = false;
    std::thread first([&] {
        database.transaction([&](Connection& c) {
            c.query("INSERT INTO t (x) VALUES ('first')");
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started; });
    }
    std::vector<std::thread> writers;
    std::vector<char> failed(cases.size(), 0);
    for (size_t i = 0; i < cases.size(); ++i) {
        writers.emplace_back([&, i] {
            try {
                database.transaction(cases[i].work);
            } catch (const std::exception&) {
                failed[i] = 1;
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // queued before the next
    }
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    first.join();
    for (auto& writer : writers)
        writer.join();
    return std::vector<bool>(failed.begin(), failed.end());
}

void expectFailures(const std::vector<Case>& cases, const std::vector<bool>& failed) {
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(failed[i], cases[i].fails) << cases[i].name;
}

TEST_F(GroupCommitTest, AFailedWriteInABatchIsUndoneAloneAndTheOthersCommit) {
    const std::vector<Case> cases = {
        {"plain insert", [](Connection& c) { c.query("INSERT INTO t (x) VALUES ('a')"); }, false},
        {"constraint", [](Connection& c) { c.query("INSERT INTO t (x) VALUES ('first')"); }, true},
        {"throws after writing",
         [](Connection& c) {
             c.query("INSERT INTO t (x) VALUES ('undone')");
             throw std::runtime_error("refused after its insert");
         },
         true},
        {"two statements",
         [](Connection& c) {
             c.query("INSERT INTO t (x) VALUES ('b')");
             c.query("UPDATE t SET x = 'c' WHERE x = 'b'");
         },
         false},
        {"bad sql", [](Connection& c) { c.query("INSERT INTO missing (x) VALUES ('z')"); }, true},
    };
    expectFailures(cases, runAsOneBatch(*database_, cases));
    EXPECT_EQ(values(), (std::vector<std::string>{"a", "c", "first"}));
}

// As SQLite does on a full disk or an I/O error, one write's failure ends the whole transaction:
// the writes before it in the batch went with it and must not be answered as done; the ones after
// it get a new transaction.
TEST_F(GroupCommitTest, AWriteThatLosesTheTransactionFailsTheWritesBeforeItOnly) {
    const std::vector<Case> cases = {
        {"before", [](Connection& c) { c.query("INSERT INTO t (x) VALUES ('before')"); }, true},
        {"loses it",
         [](Connection& c) {
             c.query("INSERT INTO t (x) VALUES ('lost')");
             c.query("ROLLBACK");
         },
         true},
        {"after", [](Connection& c) { c.query("INSERT INTO t (x) VALUES ('after')"); }, false},
    };
    expectFailures(cases, runAsOneBatch(*database_, cases));
    EXPECT_EQ(values(), (std::vector<std::string>{"after", "first"}));
    database_->transaction([](Connection& c) { c.query("INSERT INTO t (x) VALUES ('later')"); });
    EXPECT_EQ(values().size(), 3u);
}

TEST_F(GroupCommitTest, AnAnsweredWriteIsVisibleToTheNextRead) {
    std::atomic<int> mismatches{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i) {
                const std::string value = std::to_string(w) + "_" + std::to_string(i);
                const Rows written = database_->query("INSERT INTO t (x) VALUES ($1)", {value});
                if (written.changed != 1) ++mismatches;
                if (database_->query("SELECT 1 FROM t WHERE x = $1", {value}).empty()) ++mismatches;
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(values().size(), 400u);
}

TEST_F(GroupCommitTest, AWriteFromInsideATransactionIsRefusedRatherThanWaitingForEver) {
    EXPECT_THROW(
        database_->transaction([&](Connection&) { database_->query("INSERT INTO t (x) VALUES ('x')"); }),
        DatabaseError);
    EXPECT_TRUE(values().empty());
}

} // namespace
} // namespace lumora::server
