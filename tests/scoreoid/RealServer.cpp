// Test support: starting and stopping lumora-server for the leaderboard client's tests.
#include "scoreoid/RealServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/io/FileUtils.h"

// Runs the server as a child process for as long as the object lives. The constructor spawns it
// and polls for the port file; a positive port there is what makes running() true. If the binary
// is not configured or the start fails, the port stays 0.
extern char** environ;

namespace scoreoid_test {

RealServer::RealServer(int port) {
#ifdef LUMORA_SERVER_BINARY
    const std::string portFile = dir_.file("port");
    std::vector<std::string> args = {
        LUMORA_SERVER_BINARY, "--port", std::to_string(port), "--database", dir_.file("leaderboard.sqlite"),
        "--port-file",        portFile, "--rate-limit",       "0"};
    // argv points into the strings of args, so args must stay alive and unchanged until the spawn
    // returns.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, dir_.file("server.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return;
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto text = eng::FileUtils::readFileAtPath(portFile)) {
            // atoi gives 0 for an empty file, so a file that exists but has no number yet only
            // means another round of polling.
            port_ = std::atoi(text->c_str());
            if (port_ > 0) return;
        }
        // A child that exits early is reaped here. Resetting pid_ keeps the destructor from
        // signalling a process number the system may have reused.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
#else
    (void)port;
#endif
}

// Also stops a child that never reported a port in time, because pid_ is still set then. The wait
// ends before dir_ is destroyed, so the server is gone before its directory.
RealServer::~RealServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::string RealServer::log() const {
    return eng::FileUtils::readFileAtPath(dir_.file("server.log")).value_or("");
}

} // namespace scoreoid_test
