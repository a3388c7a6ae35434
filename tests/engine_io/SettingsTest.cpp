// The settings store: typed reads with defaults, persistence, damaged files kept aside, a store
// that survives the process being killed in the middle of a flush, and the writer thread that
// flushes go through (newest values on disk after a wait, failures reported, close flushes
// written once).
#include "engine/io/Settings.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/io/Plist.h"
#include "engine/io/SettingsWriter.h"
#include "engine_io/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One store serves the whole process and carries its state from test to test, so each test that
// uses it first points it at a file in its own folder.
eng::Settings& store() {
    return eng::Settings::instance();
}

} // namespace

TEST(Settings, TypedValuesPersistAndMismatchesReadAsTheDefault) {
    lumora_test::TempDir dir;
    store().setFile(dir.file("settings.plist"));
    // The default is true here because false could also come from a store that ignores the
    // default.
    EXPECT_TRUE(store().getBool("LUMORA_SOUND_SETTING_KEY", true));
    EXPECT_EQ(store().getInt("LUMORA_UNLOCKED_LEVEL_KEY", 0), 0);

    store().setBool("LUMORA_SOUND_SETTING_KEY", false);
    store().setInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_3", -17);
    store().setString("FB_CURRENT_USER_ID", "10002 & <x>");
    // Overwrites the -17 from above with the largest value an int can hold; only the later one may
    // come back.
    store().setInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_3", 2147483647);
    ASSERT_TRUE(store().flush());
    // Set after the flush, so reload() has to drop it while the flushed values return.
    store().setBool("unsaved", true);
    store().reload();

    EXPECT_FALSE(store().hasKey("unsaved"));
    EXPECT_FALSE(store().getBool("LUMORA_SOUND_SETTING_KEY", true));
    EXPECT_EQ(store().getInt("LUMORA_LEVEL_HIGHSCORE_PREFIX_3", 0), 2147483647);
    EXPECT_EQ(store().getString("FB_CURRENT_USER_ID", ""), "10002 & <x>");

    // The key brings its own type and default. Nothing was stored under this name, so the default
    // inside the key is the answer.
    const eng::SettingKey music{"LUMORA_MUSIC_SETTING_KEY", eng::SettingKey::Type::Bool, true};
    EXPECT_TRUE(store().getBool(music));

    eng::LogCapture log;
    EXPECT_EQ(store().getInt("FB_CURRENT_USER_ID", 5), 5);
    EXPECT_EQ(store().getString("LUMORA_SOUND_SETTING_KEY", "d"), "d");
    // One line for each of the two mismatched reads above: text read as a number, and a boolean
    // read as text.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("FB_CURRENT_USER_ID"));

    // An integer too big for an int (written by some other tool) reads as the default.
    lumora_test::writeText(
        dir.file("settings.plist"),
        eng::writePlist(eng::Value(eng::Value::Dictionary{{"big", eng::Value(int64_t(1) << 40)}})));
    store().reload();
    // 2^40 cut down to 32 bits would be 0, so getting 7 shows that the value was rejected and not
    // truncated.
    EXPECT_EQ(store().getInt("big", 7), 7);
    EXPECT_TRUE(log.contains("big"));
}

TEST(Settings, DamagedFileIsKeptAsideAndTheStoreStartsFromDefaults) {
    lumora_test::TempDir dir;
    const std::string path = dir.file("settings.plist");
    // Two kinds of damage: XML that breaks off in the middle, and a sound property list whose top
    // level is an array where the store needs a dictionary. The first one contains a 4 for the
    // counter, which must not be picked up.
    for (const std::string& damage :
         {std::string("<?xml version=\"1.0\"?><plist><dict><key>LUMORA_HELP_COUNTER</key><integer>4"),
          eng::writePlist(eng::Value(eng::Value::Array{1, 2}))}) {
        lumora_test::writeText(path, damage);
        eng::LogCapture log;
        store().setFile(path);
        EXPECT_EQ(store().getInt("LUMORA_HELP_COUNTER", 0), 0);
        EXPECT_TRUE(log.contains("damaged")) << (log.lines().empty() ? "" : log.lines()[0]);
        // The damaged file has been moved away, so the flush below creates a new file and does not
        // write over the evidence.
        EXPECT_FALSE(std::filesystem::exists(path));
        store().setInt("LUMORA_HELP_COUNTER", 1);
        // On disk before the next round writes its damage over the same file.
        ASSERT_TRUE(store().flush() && store().waitForFlush());
    }
    // The first damaged text ends in 4, so the file kept aside still has its original ending;
    // print() adds the line break. The second round must take the next number and leave the first
    // file alone.
    EXPECT_EQ(lumora_test::runPython("print(open('" + path + ".damaged-1').read()[-1])"), "4\n");
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-2"));
    store().reload();
    EXPECT_EQ(store().getInt("LUMORA_HELP_COUNTER", 0), 1);
}

TEST(Settings, OnlyABoundedRegularFileIsReadAsTheStore) {
    namespace fs = std::filesystem;
    lumora_test::TempDir dir;
    const std::string path = dir.file("settings.plist");
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        // A FIFO would block the open (start-up hangs); /dev/zero and a huge file would be read
        // whole. A sparse file is enough for the size: nothing is written.
        {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }},
        {"huge file",
         [&] {
             // Creates the file empty and then only moves its end, to 64 GiB.
             lumora_test::writeText(path, "");
             fs::resize_file(path, 64ull << 30);
         }},
        {"directory", [&] { fs::create_directory(path); }},
    };
    // Every case uses the same folder, so the numbers of the files kept aside run on from 1 to 4.
    int aside = 0;
    for (const Case& c : cases) {
        c.make();
        eng::LogCapture log;
        store().setFile(path);
        EXPECT_EQ(store().getInt("LUMORA_HELP_COUNTER", 3), 3) << c.what;
        EXPECT_TRUE(log.contains("damaged")) << c.what;
        // Asks about the entry itself. A plain exists() would follow the link to /dev/zero and
        // look at its target instead.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << c.what << " is kept aside";
        EXPECT_TRUE(fs::exists(fs::symlink_status(path + ".damaged-" + std::to_string(++aside)))) << c.what;
        // The store has to stay usable after the refusal: the new value goes into a fresh regular
        // file under the old name.
        store().setInt("LUMORA_HELP_COUNTER", 4);
        ASSERT_TRUE(store().flush() && store().waitForFlush()) << c.what;
        // The next case creates its own entry under this name, and mkfifo() and the others need
        // the name to be free.
        fs::remove(path);
    }
}

TEST(Settings, SurvivesBeingKilledInTheMiddleOfAFlush) {
    lumora_test::TempDir dir;
    const std::string path = dir.file("settings.plist");
    // The fixed seed repeats the same series of delays in each run, although the point a kill hits
    // still depends on scheduling.
    std::mt19937 random(20240611);
    int lastGeneration = -1;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves the loop below; only the kill ends it, so it cannot run on into
        // the parent's checks.
        if (child == 0) {
            // Every flush writes a consistent pair: the payload is derived from the generation.
            store().setFile(path);
            // Carries on from the generation that survived the previous round, so the numbers grow
            // across all rounds.
            for (int generation = store().getInt("generation", 0) + 1;; ++generation) {
                store().setInt("generation", generation);
                // Length and letter both follow from the generation: 27 gives 50027 times 'b'. A
                // file mixing two flushes would therefore not match its own number.
                store().setString("payload",
                                  std::string(50000 + generation % 1000, char('a' + generation % 26)));
                store().flush();
            }
        }
        // In the first round there is nothing to read until one flush has landed. In later rounds
        // the file is already there and the loop ends at once.
        while (!std::filesystem::exists(path))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A random delay of up to 20 ms lets the kills land at different points of a flush.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone before the parent opens the file, and leaves
        // no zombie behind.
        int status = 0;
        ::waitpid(child, &status, 0);

        eng::LogCapture log;
        store().setFile(path);
        const int generation = store().getInt("generation", -1);
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
        // A kill may cost the newest flushes but never a generation that an earlier round has
        // already read from disk. The lower bound of 1 covers the first round, where a missing
        // value would read as -1.
        ASSERT_GE(generation, std::max(lastGeneration, 1));
        EXPECT_EQ(store().getString("payload", ""),
                  std::string(50000 + generation % 1000, char('a' + generation % 26)));
        lastGeneration = generation;
        // Counted after setFile(), so a temporary file left by the kill must be gone by the time
        // the store has opened its file again.
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
            ++files;
        EXPECT_EQ(files, 1u) << "an interrupted flush left its temporary file behind";
    }
}

TEST(Settings, FlushReturnsAtOnceAndWaitingPutsTheNewestValuesOnDisk) {
    lumora_test::TempDir dir;
    const std::string path = dir.file("settings.plist");
    store().setFile(path);
    for (int generation = 1; generation <= 50; ++generation) {
        store().setInt("generation", generation);
        // True here says only that the values were handed over; whether they reached the disk is
        // known after waitForFlush().
        EXPECT_TRUE(store().flush());
    }
    ASSERT_TRUE(store().waitForFlush());
    // Read behind the store's back: the file itself holds the last flush.
    const auto text = eng::FileUtils::readFileAtPath(path);
    ASSERT_TRUE(text);
    const auto onDisk = eng::parsePlist(*text, path);
    ASSERT_TRUE(onDisk && onDisk->find("generation"));
    EXPECT_EQ(onDisk->find("generation")->asInt(), 50);

    // A write that fails is reported by the wait, and the values stay in memory.
    eng::LogCapture log;
    // The folder does not exist, so the write has to fail, while the flush itself is still
    // accepted.
    store().setFile(dir.file("no-such-folder/settings.plist"));
    store().setInt("generation", 51);
    EXPECT_TRUE(store().flush());
    EXPECT_FALSE(store().waitForFlush());
    EXPECT_TRUE(log.contains("failed"));
    EXPECT_EQ(store().getInt("generation", 0), 51);
    // The wait above has already passed the failure on, so with nothing new handed over this one
    // succeeds.
    EXPECT_TRUE(store().waitForFlush()) << "a failure is reported once";
}

TEST(SettingsWriter, CopiesHandedOverDuringAWriteAreWrittenOnceWithTheNewestValues) {
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    std::vector<int64_t> written;
    // The writer takes its write function from outside, so the test can hold a write open and
    // choose which one fails without touching a disk. It runs on the writer's own thread;
    // otherwise the first submit() would block this test for good.
    eng::SettingsWriter writer([&](const std::string&, const eng::Value& values) {
        std::unique_lock<std::mutex> lock(mutex);
        written.push_back(values.find("n")->asInt());
        changed.notify_all();
        changed.wait(lock, [&] { return release; }); // the first write blocks until released
        return values.find("n")->asInt() != 3;
    });
    const auto copy = [](int n) { return eng::Value(eng::Value::Dictionary{{"n", eng::Value(n)}}); };
    writer.submit("a", copy(1));
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits until the write of 1 has really begun. Submitted earlier, 2 could replace 1 in the
        // queue and the expected list would no longer hold. The condition also covers a
        // notification sent before this wait started.
        changed.wait(lock, [&] { return !written.empty(); });
    }
    writer.submit("a", copy(2)); // while 1 is being written: queued...
    writer.submit("a", copy(3)); // ...and replaced
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Stays true from here on, so the write of 3 passes the same wait without stopping.
        release = true;
    }
    changed.notify_all();
    EXPECT_FALSE(writer.wait()) << "the write of 3 failed";
    // 2 was replaced before its turn came and never reached the write function. The list is read
    // without the lock because wait() has returned and no write is running.
    EXPECT_EQ(written, (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(writer.writes(), 2u);
    // The failure was reported by the first wait and is not repeated.
    EXPECT_TRUE(writer.wait());
}
