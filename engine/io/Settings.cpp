// The settings store: an ordered dictionary kept in memory, read from and flushed to one plist.
#include "engine/io/Settings.h"

#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/io/Plist.h"
#include "engine/io/SettingsWriter.h"

#include <climits>
#include <filesystem>
#include <unistd.h>

namespace eng {
namespace {

const char* typeName(Value::Type type) {
    switch (type) {
    case Value::Type::Null:
        return "null";
    case Value::Type::Bool:
        return "bool";
    case Value::Type::Integer:
        return "int";
    case Value::Type::Real:
        return "real";
    case Value::Type::String:
        return "string";
    case Value::Type::Array:
        return "array";
    case Value::Type::Dictionary:
        return "dictionary";
    }
    return "?";
}

// Far above what the game stores (a few kilobytes); anything bigger is not a store of ours.
constexpr size_t kMaxStoreBytes = 8 * 1024 * 1024;

// Moves a damaged store aside under the first free "<file>.damaged-<n>" name.
std::string keepAside(const std::string& path) {
    namespace fs = std::filesystem;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".damaged-" + std::to_string(n);
        std::error_code error;
        if (fs::exists(aside, error)) continue;
        fs::rename(path, aside, error);
        if (!error) return aside;
        break;
    }
    return {};
}

} // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

std::string Settings::file() {
    if (path_.empty()) path_ = FileUtils::instance().writableDirectory() + "/settings.plist";
    return path_;
}

void Settings::ensureLoaded() {
    if (!loaded_) load();
}

void Settings::load() {
    loaded_ = true;
    values_ = Value::dictionary();
    const std::string path = file();
    FileUtils::removeInterruptedWrites(path);
    using Problem = FileUtils::ReadProblem;
    Problem problem = Problem::None;
    const auto bytes = FileUtils::readRegularFile(path, kMaxStoreBytes, problem);
    if (problem == Problem::Missing) return;
    if (problem == Problem::Unreadable) {
        log("Settings: cannot read the store %s; starting from defaults", path.c_str());
        return;
    }
    if (bytes) {
        std::optional<Value> parsed = parsePlist(*bytes, path);
        if (parsed && parsed->isDictionary()) {
            values_ = std::move(*parsed);
            return;
        }
    } else {
        log("Settings: the store %s is %s", path.c_str(),
            problem == Problem::TooLarge ? "larger than any store this game writes" : "not a regular file");
    }
    const std::string aside = keepAside(path);
    log("Settings: the store %s is damaged; kept aside as %s, starting from defaults", path.c_str(),
        aside.empty() ? "(could not move it)" : aside.c_str());
}

const Value* Settings::lookup(const std::string& key, Value::Type wanted, const char* wantedName) {
    ensureLoaded();
    const Value* value = values_.find(key);
    if (!value) return nullptr;
    if (value->type() != wanted) {
        log("Settings: key %s holds a %s, not a %s; using the default", key.c_str(), typeName(value->type()),
            wantedName);
        return nullptr;
    }
    return value;
}

bool Settings::getBool(const std::string& key, bool fallback) {
    const Value* value = lookup(key, Value::Type::Bool, "bool");
    return value ? value->asBool() : fallback;
}

int Settings::getInt(const std::string& key, int fallback) {
    const Value* value = lookup(key, Value::Type::Integer, "int");
    if (!value) return fallback;
    const int64_t number = value->asInt();
    if (number < INT_MIN || number > INT_MAX) {
        log("Settings: key %s holds %lld, beyond an int; using the default", key.c_str(),
            static_cast<long long>(number));
        return fallback;
    }
    return static_cast<int>(number);
}

std::string Settings::getString(const std::string& key, const std::string& fallback) {
    const Value* value = lookup(key, Value::Type::String, "string");
    return value ? value->asString() : fallback;
}

void Settings::setBool(const std::string& key, bool value) {
    ensureLoaded();
    values_[key] = Value(value);
}

void Settings::setInt(const std::string& key, int value) {
    ensureLoaded();
    values_[key] = Value(value);
}

void Settings::setString(const std::string& key, const std::string& value) {
    ensureLoaded();
    values_[key] = Value(value);
}

bool Settings::hasKey(const std::string& key) {
    ensureLoaded();
    return values_.find(key) != nullptr;
}

void Settings::removeKey(const std::string& key) {
    ensureLoaded();
    Value::Dictionary entries = values_.asDictionary();
    std::erase_if(entries, [&](const Value::Entry& entry) { return entry.first == key; });
    values_ = Value(std::move(entries));
}

Settings::~Settings() {
    // Writes what is left; a forked child's copy of the writer has no thread and stays alone.
    if (writer_ && writerProcess_ == ::getpid()) delete writer_;
}

SettingsWriter& Settings::writer() {
    // A child made by fork() has the parent's writer but not its thread (and perhaps its lock
    // held): it starts one of its own and leaves that copy untouched.
    if (!writer_ || writerProcess_ != ::getpid()) {
        writer_ = new SettingsWriter();
        writerProcess_ = ::getpid();
    }
    return *writer_;
}

bool Settings::flush() {
    ensureLoaded();
    ++flushCount_;
    writer().submit(file(), values_);
    return true;
}

bool Settings::waitForFlush() {
    if (!writer_ || writerProcess_ != ::getpid()) return true;
    if (writer_->wait()) return true;
    log("Settings: flush to %s failed; the values stay in memory", file().c_str());
    return false;
}

uint64_t Settings::writeCount() {
    return writer_ && writerProcess_ == ::getpid() ? writer_->writes() : 0;
}

void Settings::reload() {
    waitForFlush(); // a write in progress would look like an interrupted one
    load();
}

void Settings::setFile(const std::string& path) {
    waitForFlush(); // the old file gets what was asked for it
    path_ = path;
    load();
}

} // namespace eng
