// The settings store's writer thread. A flush hands it a copy of the store and returns; the
// thread writes the newest copy with the atomic replace (temporary file, fsync, rename, fsync of
// the folder). A copy handed over while another is being written waits; a newer one replaces it,
// so flushes that come close together cost one write. wait() returns once everything handed over
// is on disk. Started on the first flush; the destructor writes what is left and stops it.
#pragma once

#include "engine/io/Value.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace eng {

class SettingsWriter {
  public:
    /// How one copy reaches the disk; true when it did.
    using WriteFunction = std::function<bool(const std::string& path, const Value& values)>;
    /// A writer with the atomic replace of FileUtils (or `write`, for tests).
    explicit SettingsWriter(WriteFunction write = {});
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    /// Queues `values` for `path`, replacing a copy whose write has not started yet.
    void submit(std::string path, Value values);
    /// Waits until nothing is queued or being written; false when a write failed since the last
    /// wait (the writer has logged it).
    bool wait();
    /// Files written so far (coalesced flushes count once).
    uint64_t writes();

  private:
    struct Job {
        std::string path;
        Value values;
    };
    void loop();

    WriteFunction write_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> pending_;
    bool writing_ = false;
    bool failed_ = false;
    bool stopping_ = false;
    uint64_t writes_ = 0;
    std::thread thread_;
};

} // namespace eng
