// Group commit on a writer thread of its own: it takes every job waiting at the time, runs them
// in one transaction and wakes their threads once it has committed. Jobs arriving meanwhile
// gather into the next batch, so the thread is never idle while there is work.
#include "storage/GroupCommit.h"

namespace lumora::server {

GroupCommit::GroupCommit(std::function<std::unique_ptr<Connection>()> connect)
    : connect_(std::move(connect)), writer_([this] { writerLoop(); }) {}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    writer_.join();
}

void GroupCommit::run(const Work& work) {
    // From inside a job it would wait for its own batch for ever.
    if (std::this_thread::get_id() == writer_.get_id())
        throw DatabaseError("a write inside a write transaction must use the transaction's connection");
    std::unique_lock lock(mutex_);
    Job job{&work, gathering_, nullptr};
    waiting_.push_back(&job);
    if (waiting_.size() == 1) queued_.notify_one();
    committed_[job.batch % 2].wait(lock, [&] { return finished_ >= job.batch; });
    if (job.failure) std::rethrow_exception(job.failure);
}

void GroupCommit::writerLoop() {
    for (;;) {
        std::vector<Job*> batch;
        uint64_t number = 0;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return; // stopping, nothing left to write
            batch.swap(waiting_);
            number = gathering_++;
        }
        commitBatch(batch);
        {
            std::lock_guard lock(mutex_);
            finished_ = number;
        }
        // Outside the lock: the woken threads do not queue on it behind this one.
        committed_[number % 2].notify_all();
    }
}

bool GroupCommit::undoLastJob(Connection& connection) {
    try {
        if (!connection.inTransaction()) return false;
        connection.query("ROLLBACK TO SAVEPOINT request");
        connection.query("RELEASE SAVEPOINT request");
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

void GroupCommit::commitBatch(const std::vector<Job*>& batch) {
    const auto failAll = [](const std::vector<Job*>& jobs, const std::exception_ptr& failure) {
        for (Job* job : jobs)
            job->failure = failure;
    };
    size_t next = 0;
    while (next < batch.size()) {
        const std::vector<Job*> rest(batch.begin() + static_cast<std::ptrdiff_t>(next), batch.end());
        try {
            if (connection_ == nullptr || !connection_->healthy()) connection_ = connect_();
            connection_->beginWrite();
        } catch (...) {
            failAll(rest, std::current_exception());
            return;
        }
        Connection& connection = *connection_;
        std::vector<Job*> applied; // jobs whose changes are in the open transaction
        bool lost = false;
        for (; next < batch.size() && !lost; ++next) {
            Job& job = *batch[next];
            try {
                connection.query("SAVEPOINT request");
                (*job.work)(connection);
                connection.query("RELEASE SAVEPOINT request");
                applied.push_back(&job);
            } catch (...) {
                job.failure = std::current_exception();
                lost = !undoLastJob(connection);
            }
        }
        if (lost) {
            // The jobs before the failed one went with the transaction; the rest of the batch
            // gets a new one.
            failAll(applied, std::make_exception_ptr(DatabaseError("the write transaction was rolled back")));
            try {
                connection.rollback(); // releases the write lock; nothing is left to undo
            } catch (const DatabaseError&) {
            }
            continue;
        }
        try {
            connection.commit();
        } catch (...) {
            failAll(applied, std::current_exception());
        }
    }
}

} // namespace lumora::server
