// Group commit: write transactions that arrive while one commits are joined into the next single
// transaction, so a burst of writes pays for one commit instead of one each. Each piece of work
// runs inside its own savepoint, so one that fails is undone alone and its neighbours still
// commit; run() returns only once the transaction holding its work has committed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "storage/Database.h"

namespace lumora::server {

class GroupCommit {
  public:
    using Work = std::function<void(Connection&)>;
    // `connect` opens the one connection every batch runs on (again after it broke).
    explicit GroupCommit(std::function<std::unique_ptr<Connection>()> connect);
    // Waits for the writes under way, then stops the writer thread.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Runs `work` in a write transaction shared with the other writes waiting at the time, and
    // returns once that transaction has committed; throws what `work` threw (its own changes
    // undone) or the commit's failure. `work` must only use the connection it is given.
    void run(const Work& work);

  private:
    struct Job {
        const Work* work;
        uint64_t batch; // the number of the batch it joined
        std::exception_ptr failure;
    };

    void writerLoop();

    // Runs the batch in as few transactions as possible; fills in each job's failure.
    void commitBatch(const std::vector<Job*>& batch);
    // Rolls back the job that just failed to its savepoint; false when the whole transaction
    // was lost with it (SQLite rolls back everything on a full disk or an I/O error).
    bool undoLastJob(Connection& connection);

    std::function<std::unique_ptr<Connection>()> connect_;
    std::unique_ptr<Connection> connection_; // the writer thread's

    std::mutex mutex_;
    std::condition_variable queued_;
    // The jobs of a batch wait on the one of its number's parity, so waking a committed batch
    // leaves the next one, which is gathering meanwhile, asleep.
    std::condition_variable committed_[2];
    std::vector<Job*> waiting_;
    uint64_t gathering_ = 1; // the number of the batch new jobs join
    uint64_t finished_ = 0;  // the number of the last batch done with
    bool stopping_ = false;
    std::thread writer_;
};

} // namespace lumora::server
