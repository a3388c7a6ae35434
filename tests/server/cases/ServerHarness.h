// Starts lumora-server on a loopback port for one test (SQLite file in a temporary directory, or a
// fresh database on the PostgreSQL cluster named by LUMORA_TEST_POSTGRES) and talks to it over HTTP.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

#include <rapidjson/document.h>

namespace lumora::test {

inline constexpr const char* kBuiltinKey = "3d0a9c57b1e6f24a8c03d7e91b5f62a0c48e7d13";
inline constexpr const char* kBuiltinGame = "b7e40c9f25";
inline constexpr const char* kBadKeyText = "The API key is broken or the game is not active";

struct HttpAnswer {
    long status = 0;
    std::string body;
    std::string contentType;
};

// Where a test's data lives; outlives server restarts within the test.
class TestStore {
  public:
    TestStore();
    ~TestStore();
    bool postgres() const { return !conninfo_.empty(); }
    // The lumora-server options that select this store.
    std::vector<std::string> serverOptions() const;
    const std::string& directory() const { return directory_; }
    // Runs a statement on the test's PostgreSQL database as its owner (PostgreSQL runs only).
    void runSql(const std::string& sql) const;
    std::string sqlitePath() const { return directory_ + "/lumora.sqlite"; }

  private:
    std::string directory_;
    std::string conninfo_;
    std::string adminConninfo_;
    std::string databaseName_;
};

class ServerProcess {
  public:
    // Starts the server with the store's options plus `extra`; fails the test when it does not
    // print its listening line.
    ServerProcess(const TestStore& store, const std::vector<std::string>& extra = {});
    ~ServerProcess();

    uint16_t port() const { return port_; }
    std::string url(const std::string& path) const;
    void kill(int signal);
    // Waits for the process; its exit status (or 128 + signal).
    int wait();
    // What the server wrote to stderr so far.
    std::string log() const;

    HttpAnswer post(const std::string& path, const std::string& body,
                    const std::vector<std::string>& headers = {}) const;
    HttpAnswer get(const std::string& path) const;
    // POST /api/<call> with the built-in game's prefix (or `prefix`) and `fields`; the JSON answer.
    rapidjson::Document call(const std::string& name, const std::string& fields = "",
                             const std::string& prefix = "") const;

  private:
    void start(const TestStore& store, const std::vector<std::string>& extra);
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::string logPath_;
};

// Every byte of `text` percent-encoded, as a form field's value.
std::string percentEncoded(const std::string& text);

// The body prefix of the built-in game.
std::string builtinPrefix();
std::string prefixFor(const std::string& apiKey, const std::string& gameId);

// {"error": "..."} -> its text, or "" when the answer is something else.
std::string errorOf(const rapidjson::Value& answer);
// {"success": "..."} -> true.
bool isSuccess(const rapidjson::Value& answer);
// {"<name>": <integer>} -> the integer, -1 when the answer is something else.
int64_t countOf(const rapidjson::Value& answer, const char* name);
// [{"Player": {...}}] -> the field of element `index`, "" when absent.
std::string playerField(const rapidjson::Value& answer, size_t index, const char* field);

// Runs `lumora-server add-game NAME` on the store; {api_key, game_id}.
std::pair<std::string, std::string> addGame(const TestStore& store, const std::string& name);

} // namespace lumora::test
