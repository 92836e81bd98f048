/*
 * Tests file lookup through search paths, plist parsing, and writes that replace a file whole or
 * not at all. The object under test is one shared instance, so the fixture points it at an asset
 * root inside a temporary directory and afterwards puts the old root and search paths back. A
 * typical test writes files, sets search paths and compares what comes back; tests of failures
 * also look at the log lines.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/TempDir.h"

namespace {

using eng::FileUtils;
using eng::Value;
using eng::ValueMap;
using eng::ValueVector;
using eng::test::LogCapture;
using eng::test::TempDir;

// Leaves the shared FileUtils as it found it.
class FileUtilsTest : public ::testing::Test {
protected:
    // The old values have to be read before they are replaced, or TearDown would have nothing to
    // go back to.
    void SetUp() override {
        m_root = fu->getAssetRoot();
        m_paths = fu->getSearchPaths();
        fu->setAssetRoot(dir.path() + "assets");
        fu->setSearchPaths({});
    }
    void TearDown() override {
        fu->setAssetRoot(m_root);
        fu->setSearchPaths(m_paths);
        fu->setWritablePath("");
    }

    FileUtils* fu = FileUtils::getInstance();
    // As a member it is destroyed after TearDown, so the shared instance has let go of the
    // directory before it is deleted.
    TempDir dir;
    std::string m_root;
    std::vector<std::string> m_paths;
};

TEST_F(FileUtilsTest, SearchPathsResolveInOrderWithTheAssetRootLast) {
    dir.write("assets/x.txt", "root");
    dir.write("assets/only-root.txt", "R");
    dir.write("assets/sounds/x.txt", "sounds");
    dir.write("assets/cfgs/x.txt", "cfgs");
    dir.write("assets/cfgs/sub/deep.txt", "deep");
    dir.write("elsewhere/x.txt", "absolute");

    // Relative entries are looked up below the asset root. x.txt exists under sounds, cfgs and the
    // root itself, so the answer "sounds" shows that the first match wins, and only-root.txt shows
    // the fallback to the root.
    fu->setSearchPaths({"sounds", "cfgs"});
    EXPECT_EQ(fu->getAssetRoot(), dir.path() + "assets/");
    EXPECT_EQ(fu->fullPathForFilename("x.txt"), dir.path() + "assets/sounds/x.txt");
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "sounds");
    EXPECT_EQ(fu->getStringFromFile("only-root.txt"), "R");
    EXPECT_EQ(fu->getStringFromFile("sub/deep.txt"), "deep");
    EXPECT_TRUE(fu->isDirectoryExist("sub"));

    // Replacing the list drops the old entries; front insertion wins.
    fu->setSearchPaths({"cfgs"});
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "cfgs");
    fu->addSearchPath(dir.path() + "elsewhere", true);
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "absolute");
    fu->addSearchPath("sounds");
    // Entries come back with a trailing slash added, but a relative one stays relative and is not
    // expanded to the asset root.
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{dir.path() + "elsewhere/", "cfgs/", "sounds/"}));

    // Absolute names stand as they are.
    EXPECT_EQ(fu->fullPathForFilename(dir.path() + "assets/x.txt"), dir.path() + "assets/x.txt");
    EXPECT_EQ(fu->getDataFromFile("only-root.txt"), std::vector<uint8_t>{'R'});
}

TEST_F(FileUtilsTest, MissingFileGivesEmptyResultsAndOneLogLine) {
    LogCapture log;
    EXPECT_EQ(fu->fullPathForFilename("nope.txt"), "");
    EXPECT_FALSE(fu->isFileExist("nope.txt"));
    EXPECT_EQ(log.lines().size(), 0u);   // asking is not an error
    EXPECT_EQ(fu->getStringFromFile("nope.txt"), "");
    EXPECT_EQ(log.countContaining("nope.txt"), 1u);
    EXPECT_TRUE(fu->getValueMapFromFile("nope.plist").empty());
    EXPECT_EQ(log.countContaining("nope.plist"), 1u);
}

// The base64 text in the data element is broken over lines and indented, so the reader has to skip
// white space inside it.
const char* const kNestedPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>name</key><string>Brisko 游戏</string>
    <key>count</key><integer>-42</integer>
    <key>big</key><integer>5000000000</integer>
    <key>ratio</key><real>0.25</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>when</key><date>2015-03-01T12:00:00Z</date>
    <key>blob</key><data>
        SGVsbG8A
        V29ybGQ=
    </data>
    <key>empty</key><string></string>
    <key>rows</key>
    <array>
        <integer>1</integer>
        <dict>
            <key>inner</key><string>deep</string>
            <key>list</key><array><real>1.5</real><string>x</string></array>
        </dict>
        <array/>
    </array>
</dict>
</plist>
)";

TEST_F(FileUtilsTest, NestedPlistWithEveryScalarType) {
    dir.write("assets/cfgs/nested.plist", kNestedPlist);
    fu->setSearchPaths({"cfgs"});
    ValueMap m = fu->getValueMapFromFile("nested.plist");

    EXPECT_EQ(m["name"], Value("Brisko 游戏"));
    EXPECT_EQ(m["count"], Value(-42));
    // 5000000000 is above the 32-bit maximum of 2147483647, so it has to be kept as a 64-bit
    // integer.
    EXPECT_EQ(m["big"].asInt64(), 5000000000LL);
    EXPECT_EQ(m["ratio"], Value(0.25));
    EXPECT_EQ(m["on"], Value(true));
    EXPECT_EQ(m["off"], Value(false));
    EXPECT_EQ(m["when"], Value("2015-03-01T12:00:00Z"));
    // The length 11 is given because a plain literal would end at the embedded zero byte: 5
    // letters, the zero, 5 letters.
    EXPECT_EQ(m["blob"].asString(), std::string("Hello\0World", 11));
    EXPECT_EQ(m["empty"], Value(""));

    const ValueVector& rows = m["rows"].asValueVector();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], Value(1));
    const ValueMap& inner = rows[1].asValueMap();
    EXPECT_EQ(valueAt(inner, "inner"), Value("deep"));
    const ValueVector& list = valueAt(inner, "list").asValueVector();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], Value(1.5));
    EXPECT_EQ(list[1], Value("x"));
    EXPECT_EQ(rows[2].getType(), Value::Type::Vector);
    EXPECT_TRUE(rows[2].asValueVector().empty());

    EXPECT_EQ(fu->getValueMapFromData(kNestedPlist), m);
}

TEST_F(FileUtilsTest, PlistOfTheWrongShapeOrBrokenGivesEmptyWithALogLine) {
    dir.write("assets/list.plist", "<plist><array><string>a</string><integer>2</integer></array></plist>");
    dir.write("assets/broken.plist", "<plist><dict><key>a</key><string>b</dict>");
    ValueVector v = fu->getValueVectorFromFile("list.plist");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1], Value(2));

    // Capturing starts after the valid read, so the three lines counted below belong to the three
    // failures: wrong top-level type, bad nesting, no XML.
    LogCapture log;
    EXPECT_TRUE(fu->getValueMapFromFile("list.plist").empty());
    EXPECT_TRUE(fu->getValueMapFromFile("broken.plist").empty());
    EXPECT_TRUE(fu->getValueMapFromData("not xml at all").empty());
    EXPECT_EQ(log.lines().size(), 3u) << log.all();
}

TEST_F(FileUtilsTest, WritableDirectoryIsCreatedOnFirstUse) {
    fu->setWritablePath(dir.path() + "user/data");
    // Setting the path touches nothing on disk; asking for it creates both missing levels and adds
    // the slash.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "user"));
    EXPECT_EQ(fu->getWritablePath(), dir.path() + "user/data/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "user/data"));
}

size_t entriesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    std::string target = dir.path() + "save";
    ASSERT_TRUE(fu->writeStringToFile("old", target));
    ASSERT_TRUE(fu->writeDataToFile({'n', 'e', 'w', 0, '!'}, target));
    EXPECT_EQ(eng::test::readFile(target), std::string("new\0!", 5));
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    EXPECT_TRUE(fu->removeFile(target));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(FileUtilsTest, FailedWriteAnswersFalseAndKeepsTheOldFile) {
    LogCapture log;
    // A parent that is a regular file fails even for root.
    dir.write("plain", "I am a file");
    EXPECT_FALSE(fu->writeStringToFile("x", dir.path() + "plain/child"));
    EXPECT_FALSE(fu->createDirectory(dir.path() + "plain/sub"));
    EXPECT_EQ(eng::test::readFile(dir.path() + "plain"), "I am a file");

    // A write cut short (file-size limit) must not touch the existing file.
    std::string target = dir.path() + "save";
    ASSERT_TRUE(fu->writeStringToFile("old contents", target));
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Growing a file past RLIMIT_FSIZE raises SIGXFSZ, which kills the process by default. With
    // the signal ignored the write fails with an error instead.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    // 64 bytes is far below the 4096 to be written. Lowering the soft limit alone leaves the hard
    // limit in place, so the old value can be restored without privileges.
    tight.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The result is kept and checked after the limit is lifted, because test output redirected to
    // a file would fall under the same limit.
    bool wrote = fu->writeStringToFile(std::string(4096, 'z'), target);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(wrote);
    EXPECT_EQ(eng::test::readFile(target), "old contents");
    EXPECT_EQ(entriesIn(dir.path()), 2u);   // "plain" and "save", no temporary left
    EXPECT_GE(log.lines().size(), 2u);
}

} // namespace
