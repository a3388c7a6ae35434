// Property lists: files from another writer read back equal and in order, our output readable
// by others, malformed documents refused with a log line, texture-packer geometry strings.
#include "engine/io/Plist.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine_io/LoopbackServer.h"

#include <gtest/gtest.h>

using eng::Value;

namespace {

// Lists the keys in stored order, so that a test can check the order separately from the equality
// of the values.
std::vector<std::string> keysOf(const Value& dict) {
    std::vector<std::string> keys;
    for (const auto& entry : dict.asDictionary())
        keys.push_back(entry.first);
    return keys;
}

} // namespace

TEST(Plist, ReadsWhatPythonWritesInFileOrder) {
    lumora_test::TempDir dir;
    const std::string path = dir.file("fixture.plist");
    const std::string written = lumora_test::runPython(R"(
import plistlib, datetime
doc = {
    "zebra": 1, "apple": -42, "big": 2**40, "ratio": 0.125, "third": 1/3,
    "text": "a & b < c > d \u00e9\u4e2d", "empty": "", "spaces": "  ", "yes": True, "no": False,
    "colors": {"red": [255, 0, 0], "blue": [0, 0, 255], "green": [0, 255, 0]},
    "levels": [{"moves": 20, "goal": "score"}, [], {}],
    "blob": b"\x00\x01\xff",
    "when": datetime.datetime(2024, 1, 2, 3, 4, 5),
}
with open(")" + path + R"(", "wb") as f:
    plistlib.dump(doc, f, sort_keys=False)
print("ok")
)");
    // Python prints this only after the file has been closed, and runPython() returns nothing when
    // the script fails, so a broken fixture stops the test here and is not taken for a reader's
    // mistake.
    ASSERT_EQ(written, "ok\n");

    // The file is then read by its bare name, so the lookup through the search paths is exercised
    // too.
    eng::FileUtils::instance().addSearchPath(dir.path());
    const auto read = eng::readPlistFile("fixture.plist");
    ASSERT_TRUE(read);

    Value colors = Value::dictionary();
    colors["red"] = Value(Value::Array{255, 0, 0});
    colors["blue"] = Value(Value::Array{0, 0, 255});
    colors["green"] = Value(Value::Array{0, 255, 0});
    Value level = Value::dictionary();
    level["moves"] = 20;
    level["goal"] = "score";
    Value expected = Value::dictionary();
    expected["zebra"] = 1;
    expected["apple"] = -42;
    // 2 to the power of 40 does not fit into 32 bits. The cast comes before the shift because
    // shifting a plain int that far is undefined.
    expected["big"] = int64_t(1) << 40;
    expected["ratio"] = 0.125;
    // One third has no exact decimal form, so equality holds only if the text carries enough
    // digits to restore the very same double.
    expected["third"] = 1.0 / 3.0;
    expected["text"] = "a & b < c > d \u00e9\u4e2d";
    expected["empty"] = "";
    expected["spaces"] = "  ";
    expected["yes"] = true;
    expected["no"] = false;
    expected["colors"] = colors;
    expected["levels"] = Value(Value::Array{level, Value::array(), Value::dictionary()});
    // The length is given because the data starts with a zero byte; taken as a C string it would
    // be empty.
    expected["blob"] = std::string("\x00\x01\xff", 3);
    // A date is expected as the text that stands in the file, not as a type of its own.
    expected["when"] = "2024-01-02T03:04:05Z";
    EXPECT_EQ(*read, expected);
    // Sorted keys would come out as blue, green, red, so this order can only come from the file.
    // In the same way "zebra" below would be last, not first.
    EXPECT_EQ(keysOf(*read->find("colors")), (std::vector<std::string>{"red", "blue", "green"}));
    EXPECT_EQ(keysOf(*read).front(), "zebra");
}

TEST(Plist, WrittenTextReadsBackEqualHereAndInPython) {
    Value nested = Value::dictionary();
    nested["z"] = Value(Value::Array{1, 2.5, "x", true});
    Value doc = Value::dictionary();
    doc["b"] = "tab\tnew\nline & <tag>";
    // XML 1.0 has no way to hold the character \x01, and a parser turns a bare carriage return
    // into a line feed, so the writer needs more than ordinary escaping for this value. The Python
    // script does not print it; only the reading back here checks it.
    doc["a"] = "control \x01 and cr \r";
    // This is -(2^53 + 1), which a double cannot hold: a detour through floating point would end
    // in 992 instead of 993.
    doc["n"] = int64_t(-9007199254740993);
    doc["r"] = 0.1;
    doc["nested"] = nested;

    const std::string text = eng::writePlist(doc);
    const auto back = eng::parsePlist(text, "written");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, doc);

    lumora_test::TempDir dir;
    lumora_test::writeText(dir.file("ours.plist"), text);
    const std::string python = lumora_test::runPython(R"(
import plistlib
with open(")" + dir.file("ours.plist") + R"(", "rb") as f:
    d = plistlib.load(f)
print(list(d.keys()), d["b"], d["n"], d["r"], d["nested"]["z"])
)");
    // The key list shows insertion order, as sorting would put 'a' first. The capitalised True
    // shows that the boolean stayed a boolean and did not become the number 1.
    EXPECT_EQ(
        python,
        "['b', 'a', 'n', 'r', 'nested'] tab\tnew\nline & <tag> -9007199254740993 0.1 [1, 2.5, 'x', True]\n");
}

TEST(Plist, KeysThatAreNotXmlTextAreWrittenAndReadBack) {
    Value doc = Value::dictionary();
    // Each value repeats the bytes of its key, so the same awkward text is tested in both places.
    // The empty key is a legitimate key as well.
    for (const char* key : {"plain", "bell \x07", "cr \r", "\xff\xfe not utf-8", "", "x"})
        doc[key] = Value(std::string("value of ") + key);
    eng::LogCapture log;
    const auto back = eng::parsePlist(eng::writePlist(doc), "keys");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, doc);
    // Keys that need special writing must also keep their place among the plain ones.
    EXPECT_EQ(keysOf(*back), keysOf(doc));
    EXPECT_TRUE(log.lines().empty()) << "nothing is left out";

    // A repeated key keeps its first place and its last value, however many keys come between.
    std::string many = "<plist><dict>";
    // Each of the 1000 keys appears twice, 1000 entries apart. k7 is written with 7 and then with
    // 1007, so it must sit at index 7 and hold 1007.
    for (int i = 0; i < 2000; ++i)
        many += "<key>k" + std::to_string(i % 1000) + "</key><integer>" + std::to_string(i) + "</integer>";
    const auto read = eng::parsePlist(many + "</dict></plist>", "many");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1000u);
    EXPECT_EQ(read->asDictionary()[7].first, "k7");
    EXPECT_EQ(read->asDictionary()[7].second, Value(int64_t(1007)));
}

TEST(Plist, MalformedDocumentsAreRefusedWithALogLine) {
    const auto wrap = [](const std::string& body) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
    };
    // The arrays are balanced, so the document is well-formed XML and only its depth of 300 can be
    // the reason for refusing it.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<array>";
    for (int i = 0; i < 300; ++i)
        deep += "</array>";
    // The first two documents are not well-formed XML; the others are, but break the rules of a
    // property list. 9223372036854775808 is one more than a signed 64-bit integer can hold, and
    // 12abc and 1.5x must be refused whole, not read as 12 and 1.5.
    const struct {
        std::string xml;
        std::string logged;
    } cases[] = {
        {"not xml at all <", "malformed XML"},
        {wrap("<dict><key>a</key><integer>1</integer>"), "malformed XML"},
        {wrap("<dict><key>a</key><color>red</color></dict>"), "<color>"},
        {wrap("<dict><key>a</key></dict>"), "without a value"},
        {wrap("<dict><integer>1</integer></dict>"), "where a <key> belongs"},
        {wrap("<array><integer>12abc</integer></array>"), "12abc"},
        {wrap("<array><integer>9223372036854775808</integer></array>"), "64-bit"},
        {wrap("<array><real>1.5x</real></array>"), "not a number"},
        {wrap("<array>stray text</array>"), "text inside <array>"},
        {wrap("<string>a<b/></string>"), "element <b> inside <string>"},
        {wrap("<data>!!!</data>"), "base64"},
        {wrap(""), "holds no value"},
        {wrap("<true/><false/>"), "exactly one value"},
        {"<dict></dict>", "not <plist>"},
        {wrap(deep), "nesting deeper"},
    };
    for (const auto& c : cases) {
        // A new capture for each document, so that the count below covers this document alone.
        eng::LogCapture log;
        EXPECT_FALSE(eng::parsePlist(c.xml, "broken.plist")) << c.xml.substr(0, 80);
        // Exactly one line: a refusal is neither silent nor reported twice. The assertion is fatal
        // because the checks below use the first line in their messages.
        ASSERT_EQ(log.lines().size(), 1u) << c.xml.substr(0, 80);
        EXPECT_TRUE(log.contains("broken.plist")) << log.lines()[0];
        EXPECT_TRUE(log.contains(c.logged)) << log.lines()[0];
    }
    eng::LogCapture log;
    EXPECT_FALSE(eng::readPlistFile("no-such-file.plist"));
    EXPECT_TRUE(log.contains("no-such-file.plist"));
}

TEST(Plist, PointAndRectStrings) {
    // Spaces are allowed around the braces, the comma and the numbers.
    const auto point = eng::parsePointString(" { 12.5 , -3 } ");
    ASSERT_TRUE(point);
    EXPECT_DOUBLE_EQ(point->x, 12.5);
    EXPECT_DOUBLE_EQ(point->y, -3);
    const auto rect = eng::parseRectString("{{2,4},{75,80}}");
    ASSERT_TRUE(rect);
    EXPECT_DOUBLE_EQ(rect->x, 2);
    EXPECT_DOUBLE_EQ(rect->y, 4);
    EXPECT_DOUBLE_EQ(rect->width, 75);
    EXPECT_DOUBLE_EQ(rect->height, 80);
    // Each string must be refused by both parsers; one acceptance fails the check. That is why a
    // proper point such as {1,2} cannot be in this list, though it is no rectangle.
    for (const char* bad : {"", "{1}", "{1,2", "1,2", "{1,2}x", "{a,2}", "{{1,2},{3}}", "{{1,2},{3,4}"})
        EXPECT_FALSE(eng::parseRectString(bad) || eng::parsePointString(bad)) << bad;
}
