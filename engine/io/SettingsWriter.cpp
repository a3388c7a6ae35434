// The settings writer thread: one queued copy at most, written outside the lock.
#include "engine/io/SettingsWriter.h"

#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

namespace eng {

// Passes settings from the calling thread to one background thread through a single slot,
// pending_, guarded by mutex_. submit() fills the slot and starts the thread on first use, loop()
// empties it and runs write_ with the lock released, and wait() sleeps until slot and write are
// both finished.
SettingsWriter::SettingsWriter(WriteFunction write) : write_(std::move(write)) {
    if (!write_) {
        write_ = [](const std::string& path, const Value& values) {
            return FileUtils::writeFileAtomically(path, writePlist(values));
        };
    }
}

SettingsWriter::~SettingsWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true; // the loop writes what is queued before it stops
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SettingsWriter::submit(std::string path, Value values) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = Job{std::move(path), std::move(values)};
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_one();
}

bool SettingsWriter::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !writing_; });
    const bool ok = !failed_;
    failed_ = false;
    return ok;
}

uint64_t SettingsWriter::writes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
}

void SettingsWriter::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_; });
        if (!pending_) return; // stopping with nothing left
        Job job = std::move(*pending_);
        pending_.reset();
        // Set before the lock is released, so that wait() cannot find the slot empty and return
        // while this job is still being written.
        writing_ = true;
        lock.unlock();
        const bool ok = write_(job.path, job.values);
        lock.lock();
        writing_ = false;
        ++writes_;
        if (!ok) failed_ = true;
        // If a newer copy arrived during the write, waiters sleep on and the next round takes it
        // at once.
        if (!pending_) idle_.notify_all();
    }
}

} // namespace eng
