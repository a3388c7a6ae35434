// Several servers (here: several databases in one process) opening one new SQLite file at the
// same moment: every one of them opens it, switched to WAL.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "storage/Database.h"

namespace lumora::server {
namespace {

TEST(SqliteOpenTogether, EveryOpenerOfANewFileSucceeds) {
    const auto directory =
        std::filesystem::temp_directory_path() / ("lumora-open-together-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    int failures = 0;
    for (int round = 0; round < 20; ++round) {
        const std::string path = (directory / ("new-" + std::to_string(round) + ".sqlite")).string();
        std::vector<std::thread> openers;
        std::vector<char> failed(6, 0);
        for (size_t i = 0; i < failed.size(); ++i) {
            openers.emplace_back([&, i] {
                try {
                    auto database = openSqlite(path);
                    database->transaction(
                        [](Connection& c) { c.script("CREATE TABLE IF NOT EXISTS t (x TEXT)"); });
                } catch (const DatabaseError&) {
                    failed[i] = 1;
                }
            });
        }
        for (auto& opener : openers)
            opener.join();
        for (char f : failed)
            failures += f;
    }
    std::filesystem::remove_all(directory);
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace lumora::server
