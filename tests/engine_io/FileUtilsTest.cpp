// File lookup through search paths (and what it refuses), the writable directory, atomic
// writes and file names made from outside ids.
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine_io/LoopbackServer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // FileUtils is shared by the whole process, so its settings are read before they are
        // changed and put back in TearDown.
        saved_ = files().searchPaths();
        writable_ = files().writableDirectory();
        std::filesystem::create_directories(first.file("sub"));
        // The same name with different contents in both directories shows which search path
        // answered.
        lumora_test::writeText(first.file("shared.txt"), "first");
        lumora_test::writeText(second.file("shared.txt"), "second");
        lumora_test::writeText(second.file("only-second.txt"), "2");
        lumora_test::writeText(first.file("sub/inner.txt"), "inner");
        // A real file that no search path covers, so a refusal cannot be mistaken for a file that
        // does not exist.
        lumora_test::writeText(outside.file("secret.txt"), "secret");
        files().setSearchPaths({first.path(), second.path()});
    }
    void TearDown() override {
        files().setSearchPaths(saved_);
        files().setWritableDirectory(writable_);
    }
    static eng::FileUtils& files() { return eng::FileUtils::instance(); }

    lumora_test::TempDir first, second, outside;
    std::vector<std::string> saved_;
    std::string writable_;
};

} // namespace

TEST_F(FileUtilsTest, LooksUpInOrderAndRefusesNamesThatLeaveTheSearchPaths) {
    EXPECT_EQ(files().readFile("shared.txt"), "first");
    EXPECT_EQ(files().readFile("only-second.txt"), "2");
    EXPECT_EQ(files().readFile("sub/inner.txt"), "inner");
    EXPECT_EQ(files().fullPathForFilename(first.file("sub/inner.txt")), first.file("sub/inner.txt"));

    // The true flag puts the path in front, so shared.txt now comes from the second directory
    // although that path was already in the list.
    files().addSearchPath(second.path(), true);
    EXPECT_EQ(files().readFile("shared.txt"), "second");

    // The temporary directories are siblings, so one step up from the first and down into the
    // other reaches the secret. The assertion below proves that the path really resolves.
    const std::string climbing =
        "../" + std::filesystem::path(outside.path()).filename().string() + "/secret.txt";
    ASSERT_TRUE(std::filesystem::exists(first.path() + "/" + climbing));
    // Two rows are subtle: "sub/../shared.txt" would end at an existing file inside the search
    // path and is still refused, and the last one begins with a search path before climbing out,
    // so comparing prefixes would not be enough.
    for (const std::string& refused :
         {std::string(), std::string("missing.txt"), std::string("sub"), climbing,
          std::string("sub/../shared.txt"), outside.file("secret.txt"),
          first.path() + "/../" + std::filesystem::path(outside.path()).filename().string() +
              "/secret.txt"}) {
        EXPECT_EQ(files().fullPathForFilename(refused), "") << refused;
        EXPECT_FALSE(files().isFileExist(refused)) << refused;
        EXPECT_FALSE(files().readFile(refused)) << refused;
    }

    // The writable directory is readable by absolute path (pictures saved there are loaded back).
    ASSERT_TRUE(files().setWritableDirectory(outside.file("made/on/demand")));
    // Missing parent directories are created along the way.
    EXPECT_TRUE(std::filesystem::is_directory(outside.file("made/on/demand")));
    lumora_test::writeText(outside.file("made/on/demand/picture.png"), "png");
    EXPECT_EQ(files().readFile(outside.file("made/on/demand/picture.png")), "png");
}

TEST_F(FileUtilsTest, LinksMayOnlyLeadToFilesInsideTheSearchPaths) {
    namespace fs = std::filesystem;
    // Both names look as if they lie inside the first directory; only following the link, to a
    // file or through a directory, shows that they leave it.
    fs::create_symlink(outside.file("secret.txt"), first.file("escape.txt"));
    fs::create_symlink(outside.path(), first.file("outdir"));
    fs::create_symlink(second.file("only-second.txt"), first.file("to-second.txt"));
    // A relative target is resolved from the link's own directory, so this leads to sub/inner.txt
    // in the first search path.
    fs::create_symlink("sub/inner.txt", first.file("relative.txt"));
    for (const char* refused : {"escape.txt", "outdir/secret.txt"}) {
        EXPECT_EQ(files().fullPathForFilename(refused), "") << refused;
        EXPECT_EQ(files().readFile(refused), std::nullopt) << refused;
    }
    EXPECT_EQ(files().fullPathForFilename(first.file("escape.txt")), "") << "absolute, through a link";
    EXPECT_EQ(files().readFile("to-second.txt"), "2");
    EXPECT_EQ(files().readFile("relative.txt"), "inner");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind) {
    const std::string path = outside.file("store.plist");
    ASSERT_TRUE(eng::FileUtils::writeFileAtomically(path, "old"));
    // The explicit length 9 (3 + the zero byte + 5) is needed because building the string from the
    // literal alone would stop at "new".
    ASSERT_TRUE(eng::FileUtils::writeFileAtomically(path, std::string("new\0bytes", 9)));
    EXPECT_EQ(eng::FileUtils::readFileAtPath(path), std::string("new\0bytes", 9));
    // SetUp already put secret.txt here, so a leftover temporary file in this directory would make
    // the count 3.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(outside.path()))
        ++entries;
    EXPECT_EQ(entries, 2u); // store.plist and secret.txt

    eng::LogCapture log;
    // Unlike setWritableDirectory, a write does not create missing parents: it returns false and
    // logs.
    EXPECT_FALSE(eng::FileUtils::writeFileAtomically(outside.file("no/such/dir/file"), "x"));
    EXPECT_TRUE(log.contains("cannot write"));
}

TEST(FileNames, SanitizedFromOutsideIds) {
    // Replacement goes byte by byte, so the two-byte accented letter gives two underscores.
    // Leading dots are replaced but later ones stay: "../../etc/passwd" becomes "__", "_", "..",
    // "_", "etc", "_", "passwd". An empty id gives "_", so there is still a usable name.
    const struct {
        std::string id, name;
    } cases[] = {
        {"1000234567", "1000234567"},
        {"user_name-1.png", "user_name-1.png"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"..hidden", "__hidden"},
        {"a/b\\c d", "a_b_c_d"},
        {std::string("nul\0byte", 8), "nul_byte"},
        {"\xc3\xa9t\xc3\xa9", "__t__"},
        {"", "_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::FileUtils::sanitizeFileName(c.id), c.name) << c.id;
}
