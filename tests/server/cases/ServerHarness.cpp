// Process control (posix_spawn, a pipe for the listening line), libcurl requests, and the
// per-test stores.
#include "ServerHarness.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Runs a real server process for a test and speaks HTTP to it. A TestStore picks SQLite or
// PostgreSQL from the environment and hands out matching command-line options; ServerProcess
// spawns the binary with them, reads the chosen port from its first output line, and sends
// requests to that port. Call results pass as rapidjson values to small readers that return a
// fallback when the shape is wrong. A store has to outlive the servers using it, since its
// destructor deletes their data and logs.
extern char** environ;

namespace lumora::test {
namespace {

// Together with the process id this keeps database names distinct, both between stores in one
// process and between test processes sharing a cluster, as in t_4711_0 and t_4711_1.
std::atomic<int> storeCounter{0};

// Opens a connection for this one statement. Only PGRES_COMMAND_OK passes, so a statement that
// returns rows, such as a SELECT, fails the test.
void runAdmin(const std::string& conninfo, const std::string& sql) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* result = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    // Copied now because PQclear frees the text that the result owns.
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(conn);
    ASSERT_TRUE(ok) << message;
}

// libcurl may deliver a body in several pieces, so each is appended. Returning anything but the
// full byte count would abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// A null body makes a GET, and `extra` is then ignored; any other body, even an empty one, makes a
// POST. When the transfer fails, status stays 0, which no HTTP answer has.
HttpAnswer request(const std::string& url, const std::string* body,
                   const std::vector<std::string>& extra = {}) {
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // Keeps libcurl from using signals for timeouts, which is unsuitable when several threads make
    // requests.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_slist* headers = nullptr;
    if (body != nullptr) {
        headers =
            curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
        // An empty Expect header stops libcurl from asking for "100 Continue" and waiting for it
        // before larger bodies.
        headers = curl_slist_append(headers, "Expect:");
        for (const auto& header : extra)
            headers = curl_slist_append(headers, header.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps this pointer without copying, so the body must live until the transfer
        // ends. The explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        char* type = nullptr;
        // The pointer belongs to the handle and is null without a Content-Type header, hence the
        // check and the copy before cleanup.
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        if (type != nullptr) answer.contentType = type;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

} // namespace

// With the variable unset or empty, conninfo_ stays empty, and that is what postgres() tests to
// choose SQLite. The directory is made in both cases because server logs go there too.
TestStore::TestStore() {
    char pattern[] = "/tmp/lumora-server-test.XXXXXX";
    directory_ = mkdtemp(pattern);
    const char* cluster = std::getenv("LUMORA_TEST_POSTGRES");
    if (cluster != nullptr && *cluster != '\0') {
        adminConninfo_ = cluster;
        databaseName_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(storeCounter++);
        runAdmin(adminConninfo_, "CREATE DATABASE " + databaseName_);
        // The admin string ends with "dbname=postgres"; a later dbname wins in libpq.
        conninfo_ = adminConninfo_ + " dbname=" + databaseName_;
    }
}

TestStore::~TestStore() {
    std::filesystem::remove_all(directory_);
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    if (!databaseName_.empty())
        runAdmin(adminConninfo_, "DROP DATABASE IF EXISTS " + databaseName_ + " WITH (FORCE)");
}

void TestStore::runSql(const std::string& sql) const {
    ASSERT_TRUE(postgres());
    runAdmin(conninfo_, sql);
}

std::string percentEncoded(const std::string& text) {
    std::string encoded;
    // The unsigned type matters: a negative char would be widened and print as FFFFFFC3 instead of
    // C3. For example, "a&" becomes "%61%26".
    for (const unsigned char c : text) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        encoded += hex;
    }
    return encoded;
}

// Always a flag followed by its value; callers that build shell commands index the two directly.
std::vector<std::string> TestStore::serverOptions() const {
    if (postgres()) return {"--postgres", conninfo_};
    return {"--database", sqlitePath()};
}

ServerProcess::ServerProcess(const TestStore& store, const std::vector<std::string>& extra) {
    // The work sits in a void method because googletest's ASSERT macros return from the function
    // and cannot be used in a constructor.
    start(store, extra);
}

void ServerProcess::start(const TestStore& store, const std::vector<std::string>& extra) {
    // Servers sharing one store get separate log files, even when started from several threads.
    static std::atomic<int> serial{0};
    logPath_ = store.directory() + "/server-" + std::to_string(serial++) + ".log";
    // Port 0 lets the system pick a free port, so parallel servers do not collide; the real one is
    // read back below.
    std::vector<std::string> args = {LUMORA_SERVER_BIN, "--port", "0"};
    for (const auto& option : store.serverOptions())
        args.push_back(option);
    for (const auto& option : extra)
        args.push_back(option);
    std::vector<char*> argv;
    // These pointers refer into `args`, which must not change or go away before the spawn.
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // Close-on-exec, so that a server started at the same moment from another thread does not
    // inherit this one's write end: that would hide this server's exit until the other one ends.
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made in the child does not inherit close-on-exec, so stdout survives the exec
    // while the original pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end, a server that died early would never show up as end
    // of file on the read below.
    close(out[1]);

    // The first line on stdout: "listening on 127.0.0.1:PORT".
    std::string line;
    pollfd waitFor{out[0], POLLIN, 0};
    // Output may arrive in pieces. The loop ends at a newline, at end of file, or when one wait
    // lasts 30 seconds.
    while (line.find('\n') == std::string::npos && poll(&waitFor, 1, 30000) > 0) {
        char buffer[256];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, got);
    }
    close(out[0]);
    const std::string marker = "listening on 127.0.0.1:";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The log is added because startup errors go to stderr.
    ASSERT_EQ(line.rfind(marker, 0), 0u) << "server did not start: '" << line << "'\n" << log();
    port_ = static_cast<uint16_t>(std::atoi(line.c_str() + marker.size()));
    ASSERT_NE(port_, 0);
}

ServerProcess::~ServerProcess() {
    // Nothing is left to do after an earlier wait(), which resets pid_.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        wait();
    }
}

void ServerProcess::kill(int signal) {
    // The guard is vital: passing -1 to the system call would signal every process this user may
    // signal.
    if (pid_ > 0) ::kill(pid_, signal);
}

// Returns -1 when there is no process to wait for. A server ended by SIGKILL gives 128 + 9 = 137.
int ServerProcess::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the id may be reused by the system, so it must not be signalled or waited for
    // again.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ServerProcess::log() const {
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ServerProcess::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

HttpAnswer ServerProcess::post(const std::string& path, const std::string& body,
                               const std::vector<std::string>& headers) const {
    return request(url(path), &body, headers);
}

HttpAnswer ServerProcess::get(const std::string& path) const {
    return request(url(path), nullptr);
}

rapidjson::Document ServerProcess::call(const std::string& name, const std::string& fields,
                                        const std::string& prefix) const {
    std::string body = prefix.empty() ? builtinPrefix() : prefix;
    if (!fields.empty()) body += "&" + fields;
    const HttpAnswer answer = post("/api/" + name, body);
    // API errors are also expected with status 200, so tests for refusals can use this method;
    // other statuses need post().
    EXPECT_EQ(answer.status, 200) << name << ": " << answer.body;
    rapidjson::Document json;
    json.Parse(answer.body.c_str());
    EXPECT_FALSE(json.HasParseError()) << name << " answered '" << answer.body << "'";
    // The document holds its own copies of the strings, so it outlives the answer. After a parse
    // error the readers below give their fallbacks.
    return json;
}

std::string prefixFor(const std::string& apiKey, const std::string& gameId) {
    return "api_key=" + apiKey + "&game_id=" + gameId + "&response=json";
}

std::string builtinPrefix() {
    return prefixFor(kBuiltinKey, kBuiltinGame);
}

std::string errorOf(const rapidjson::Value& answer) {
    if (!answer.IsObject() || !answer.HasMember("error") || !answer["error"].IsString()) return "";
    return answer["error"].GetString();
}

bool isSuccess(const rapidjson::Value& answer) {
    // An object carrying both "success" and "error" does not count as success.
    return answer.IsObject() && answer.HasMember("success") && answer["success"].IsString() &&
           !answer.HasMember("error");
}

int64_t countOf(const rapidjson::Value& answer, const char* name) {
    // Numbers sent as strings or with a fraction also give -1: 175 is accepted, 175.0 is not.
    if (!answer.IsObject() || !answer.HasMember(name) || !answer[name].IsInt64()) return -1;
    return answer[name].GetInt64();
}

std::string playerField(const rapidjson::Value& answer, size_t index, const char* field) {
    if (!answer.IsArray() || index >= answer.Size()) return "";
    const rapidjson::Value& element = answer[static_cast<rapidjson::SizeType>(index)];
    if (!element.IsObject() || !element.HasMember("Player")) return "";
    const rapidjson::Value& player = element["Player"];
    // Only string values are returned, so a number in the JSON reads as "" and callers compare
    // with text such as "300".
    if (!player.HasMember(field) || !player[field].IsString()) return "";
    return player[field].GetString();
}

// Arguments are wrapped in single quotes for the shell, so `name` must not contain one. A key or
// id missing from the output is returned as an empty string.
std::pair<std::string, std::string> addGame(const TestStore& store, const std::string& name) {
    std::string command = std::string(LUMORA_SERVER_BIN) + " add-game '" + name + "'";
    for (const auto& option : store.serverOptions())
        command += " '" + option + "'";
    command += " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    EXPECT_EQ(pipe != nullptr ? pclose(pipe) : -1, 0) << output;
    std::pair<std::string, std::string> game;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Both prefixes are 8 characters long; lines with neither are skipped.
        if (line.rfind("api_key=", 0) == 0) game.first = line.substr(8);
        if (line.rfind("game_id=", 0) == 0) game.second = line.substr(8);
    }
    return game;
}

} // namespace lumora::test
