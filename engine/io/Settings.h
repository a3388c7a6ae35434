// The key-value settings store: one XML property list in the writable directory, read on first
// use, written only by flush (through an atomic rename, so a crash never leaves half a store).
// A flush takes a copy and returns; the writer thread (SettingsWriter) puts it on disk, and
// waitForFlush() waits for it (hosts call it at exit and on going to the background).
// A damaged file is logged, kept aside as "<file>.damaged-<n>" and the store starts empty.
// Main thread only.
#pragma once

#include "engine/io/Value.h"

#include <cstdint>
#include <string>

namespace eng {

class SettingsWriter;

/// One row of a declarative table of settings keys (name, type, default, who writes it), which
/// the game keeps in one place and its tests read.
struct SettingKey {
    enum class Type { Bool, Int, String };
    const char* name;
    Type type;
    bool boolDefault = false;
    int intDefault = 0;
    const char* stringDefault = "";
    const char* writtenBy = "";
};

class Settings {
  public:
    /// The process-wide store.
    static Settings& instance();

    /// The stored value, or `fallback` when missing or stored with another type (log line).
    bool getBool(const std::string& key, bool fallback);
    int getInt(const std::string& key, int fallback);
    std::string getString(const std::string& key, const std::string& fallback);

    /// Reads a key of a declarative table with its own default.
    bool getBool(const SettingKey& key) { return getBool(key.name, key.boolDefault); }
    int getInt(const SettingKey& key) { return getInt(key.name, key.intDefault); }
    std::string getString(const SettingKey& key) { return getString(key.name, key.stringDefault); }

    /// Sets a value in memory; flush() makes it persistent.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    /// True when the key is stored (with any type).
    bool hasKey(const std::string& key);
    /// Drops a key (in memory until the next flush).
    void removeKey(const std::string& key);

    /// Hands a copy of the whole store to the writer thread, which replaces the file atomically;
    /// returns at once (true). Flushes close together are written once, with the newest values.
    bool flush();
    /// Waits until every flush asked for so far is on disk; false + log line when a write
    /// failed since the last wait (memory keeps the values; the next flush writes them again).
    bool waitForFlush();
    /// Files the writer has written (tests).
    uint64_t writeCount();
    /// Flushes asked for since the process started (benchmarks find the tick that saved).
    uint64_t flushCount() const { return flushCount_; }
    /// Drops unsaved changes and reads the file again.
    void reload();
    /// Uses another file (tests) and reads it; default "<writable directory>/settings.plist",
    /// fixed at first use (hosts set the writable directory before touching the store).
    void setFile(const std::string& path);
    /// The file the store reads and writes.
    std::string file();

  private:
    Settings() = default;
    ~Settings();
    SettingsWriter& writer();
    void ensureLoaded();
    void load();
    const Value* lookup(const std::string& key, Value::Type wanted, const char* typeName);

    std::string path_;
    Value values_ = Value::dictionary();
    bool loaded_ = false;
    uint64_t flushCount_ = 0;
    // Made on the first flush; `writerProcess_` tells a forked child that the thread is not its.
    SettingsWriter* writer_ = nullptr;
    long writerProcess_ = 0;
};

} // namespace eng
