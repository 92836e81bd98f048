// DES, the enciphered JSON files and the save document.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/core/DES.h"
#include "game/core/DynamicData.h"
#include "game/core/EncryptUtil.h"
#include "tests/game/core/CoreTestEnv.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the save data from the cipher upwards: single DES blocks, the compact JSON text, the
// enciphered file and the DynamicData document on top. init loads the file, and each setter writes
// the whole document back at once, so a test can compare the bytes on disk right after the call. A
// file that cannot be read as a document counts as empty and the next setter replaces it. readFile
// gives no bytes for a missing file, so a write that never happened shows up as a mismatch.
Bytes readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& p, const Bytes& b) {
    // Opening for output truncates, so no tail of a longer earlier file is left behind.
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Made once with an independent DES (ECB, no padding) under "mopat903".
const Bytes kOneMemberFile = {
    0x6c, 0x4d, 0x50, 0xa0, 0x7b, 0xca, 0x9f, 0x82, 0x10, 0x12, 0xec, 0x93,
    0x49, 0x7f, 0x44, 0x5a, 0x10, 0x13, 0xa5, 0x15, 0xfc, 0xc6, 0xd7, 0xde};
const Bytes kTwoMemberFile = {
    0xa2, 0xbe, 0xe8, 0xcd, 0x29, 0x58, 0x4f, 0x0c, 0xe4, 0x39, 0x44, 0x63,
    0x23, 0x24, 0x33, 0x74, 0x31, 0x2b, 0xed, 0x08, 0x64, 0x5e, 0x67, 0x52,
    0x31, 0xda, 0xeb, 0x50, 0x66, 0x99, 0xb1, 0x38, 0x19, 0x41, 0x77, 0x50,
    0x44, 0x59, 0x8a, 0xcb, 0xce, 0xcd, 0x60, 0x99, 0x6b, 0xfd, 0xb0, 0x78,
    0x4f, 0x47, 0x71, 0x0b, 0xc1, 0x0c, 0x17, 0x81};
// {"MENUE_MODE_UI_KEY":1} and its line feed under the key "otherkey".
const Bytes kOtherKeyFile = {
    0xf0, 0x20, 0x04, 0x6c, 0x6e, 0xcf, 0xa9, 0x4c, 0x8c, 0x04, 0xb6, 0x99,
    0x84, 0x4d, 0x81, 0xaa, 0x20, 0xbe, 0x8a, 0xfb, 0xe9, 0x73, 0x66, 0x84};

} // namespace

TEST(DESTest, StandardVectorBothWays) {
    const uint8_t key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    const uint8_t plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const uint8_t cipher[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    uint8_t out[8];
    DES().endes(plain, key, out);
    EXPECT_EQ(0, std::memcmp(out, cipher, 8));
    // The input is the literal cipher text and not the result above, so a fault in one direction
    // cannot hide one in the other.
    DES().undes(cipher, key, out);
    EXPECT_EQ(0, std::memcmp(out, plain, 8));
    // The parity bits take no part.
    uint8_t keyFlipped[8];
    // DES ignores the lowest bit of each key byte. The XOR flips just that bit, 0x13 becoming
    // 0x12, and the cipher text must stay the same.
    for (int i = 0; i < 8; ++i) keyFlipped[i] = key[i] ^ 1u;
    DES().endes(plain, keyFlipped, out);
    EXPECT_EQ(0, std::memcmp(out, cipher, 8));
}

class SaveFileTest : public CoreTestEnv {};

TEST_F(SaveFileTest, CompactTextIsSortedWithOneLineFeed) {
    Json::Value v(Json::objectValue);
    // This member is set first but sorts second. The byte comparisons below need this fixed order,
    // since another order would encipher to other bytes.
    v["MENUE_MODE_UI_KEY"] = 1;
    v["IN_GAME_NUMS_MODEL_100001"] = 1;
    EXPECT_EQ(EncryptUtil::compactText(v), "{\"IN_GAME_NUMS_MODEL_100001\":1,\"MENUE_MODE_UI_KEY\":1}\n");
}

TEST_F(SaveFileTest, FreshInstallWritesTheExactBytes) {
    DynamicData doc;
    doc.init();
    EXPECT_EQ(doc.getLastMenuModeState(), 0);
    ASSERT_TRUE(doc.setLastMenuModeState(1));
    // The text has 23 characters and a line feed, which makes 24 bytes or three whole blocks of
    // eight.
    EXPECT_EQ(readFile(path("dynamic_data")), kOneMemberFile);   // 24 bytes, no padding block

    doc.addInGameNums(100001);
    EXPECT_EQ(readFile(path("dynamic_data")), kTwoMemberFile);   // 54 bytes padded to 56

    // A new process reads both back; the padding is dropped.
    DynamicData again;
    // The second object has its own memory, so these values can only come from the file.
    again.init();
    EXPECT_EQ(again.getInGameNums(100001), 1);
    EXPECT_EQ(again.getLastMenuModeState(), 1);
    again.addInGameNums(100001);
    EXPECT_EQ(again.getInGameNums(100001), 2);
    // A mode that was never counted has no member and reads as 0.
    EXPECT_EQ(again.getInGameNums(100002), 0);
}

TEST_F(SaveFileTest, TemporaryFilesOfDeadWritesGoAtStart) {
    DynamicData first;
    first.init();
    ASSERT_TRUE(first.setLastMenuModeState(2));
    // What kills during a write leave behind, and names that only look alike.
    for (const char* name : {"dynamic_data.tmp.a1B2c3", "dynamic_data.tmp.ZZZZZZ"}) writeFile(path(name), {1, 2, 3});
    // A leftover is the exact file name, ".tmp." and six characters. "short" has five, and the
    // other name belongs to a different file, so the clean-up must spare both.
    for (const char* name : {"dynamic_data.tmp.short", "other.tmp.a1B2c3"}) writeFile(path(name), {1, 2, 3});
    DynamicData doc;
    doc.init();
    EXPECT_EQ(doc.getLastMenuModeState(), 2);
    EXPECT_FALSE(std::filesystem::exists(path("dynamic_data.tmp.a1B2c3")));
    EXPECT_FALSE(std::filesystem::exists(path("dynamic_data.tmp.ZZZZZZ")));
    EXPECT_TRUE(std::filesystem::exists(path("dynamic_data.tmp.short")));
    EXPECT_TRUE(std::filesystem::exists(path("other.tmp.a1B2c3")));
}

TEST_F(SaveFileTest, RoundTripOfTheMenuStyle) {
    {
        // The block destroys the first document before the second one loads.
        DynamicData doc;
        doc.init();
        ASSERT_TRUE(doc.setLastMenuModeState(2));
    }
    DynamicData doc;
    doc.init();
    EXPECT_EQ(doc.getLastMenuModeState(), 2);
}

TEST_F(SaveFileTest, UnfitFilesReadAsEmpty) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Thirteen bytes are one block and five bytes over, so they cannot be deciphered whole. The
    // file under another key has a valid length, but deciphered with the built-in key it is no
    // document.
    const std::vector<Case> cases = {
        {"empty file", {}},
        {"13 bytes", Bytes(kOneMemberFile.begin(), kOneMemberFile.begin() + 13)},
        {"another key", kOtherKeyFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("dynamic_data"), c.bytes);
        DynamicData doc;
        doc.init();
        EXPECT_EQ(doc.getLastMenuModeState(), 0);
        EXPECT_EQ(doc.getInGameNums(100001), 0);
        // The first setter starts a fresh document.
        ASSERT_TRUE(doc.setLastMenuModeState(1));
        // The bytes equal those of a fresh install, so nothing of the unfit file was carried over.
        EXPECT_EQ(readFile(path("dynamic_data")), kOneMemberFile);
    }
}

TEST_F(SaveFileTest, OddDocumentsNeverFailAndReadAsZero) {
    struct Case {
        const char* text;
        int menuStyle;
    };
    // Numbers are made to fit an int: 2.9 is cut to 2, and 1e30 is held at the largest int,
    // 2147483647. A string or an array in place of the number reads as 0.
    const std::vector<Case> cases = {
        {"{\"MENUE_MODE_UI_KEY\":2,", 0},         // broken text: nothing of it is taken
        {"[1,2,3]\n", 0},                          // not an object
        {"7\n", 0},
        {"\"text\"\n", 0},
        {"{\"MENUE_MODE_UI_KEY\":\"2\"}\n", 0},    // not a number
        {"{\"MENUE_MODE_UI_KEY\":[2]}\n", 0},
        {"{\"MENUE_MODE_UI_KEY\":2.9}\n", 2},
        {"{\"MENUE_MODE_UI_KEY\":1e30}\n", 2147483647},
        {"// a note\n{\"MENUE_MODE_UI_KEY\":2}\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is enciphered properly, so a case can fail only at the JSON step and not at the
        // cipher.
        ASSERT_TRUE(EncryptUtil::writeToFile(c.text, path("dynamic_data"), true));
        DynamicData doc;
        doc.init();
        EXPECT_EQ(doc.getLastMenuModeState(), c.menuStyle);
        // An array or a bare number cannot take a named member, so the root must have become an
        // object before the count is added.
        doc.addInGameNums(100003);
        EXPECT_EQ(doc.getInGameNums(100003), 1);
    }
}

TEST_F(SaveFileTest, FailedWriteAnswersFalseAndKeepsMemory) {
    // A writable directory that cannot exist: its parent is a file.
    writeFile(path("blocker"), {1, 2, 3});
    eng::FileUtils::getInstance()->setWritablePath(path("blocker/data/"));
    DynamicData doc;
    doc.init();
    // False reports the failed write only. The new value stays in memory, and the getter returns 2
    // for as long as this object lives.
    EXPECT_FALSE(doc.setLastMenuModeState(2));
    EXPECT_EQ(doc.getLastMenuModeState(), 2);

    eng::FileUtils::getInstance()->setWritablePath(m_dir);
    DynamicData saved;
    saved.init();
    ASSERT_TRUE(saved.setLastMenuModeState(1));
    // Nothing to encipher: refused, the old file untouched.
    EXPECT_FALSE(EncryptUtil::writeToFile("", path("dynamic_data"), true));
    // The refusal has to come before the file is opened for writing, or the 24 good bytes would be
    // lost.
    EXPECT_EQ(readFile(path("dynamic_data")), kOneMemberFile);
}

TEST_F(SaveFileTest, PlainAssetsAreReadWholeOrAsNull) {
    writeFile(path("map.json"), Bytes{'{', '"', 'a', '"', ':', '[', '1', ',', '2', ']', '}'});
    // The last argument is false for plain files, which are parsed without deciphering.
    Json::Value v = EncryptUtil::loadJsonFile(path("map.json"), false);
    ASSERT_TRUE(v.isObject());
    EXPECT_EQ(v["a"].size(), 2u);
    EXPECT_TRUE(EncryptUtil::loadJsonFile(path("missing.json"), false).isNull());
    // Asset names resolve through the search paths.
    m_harness->writeAsset("shuttleJson/ShuttleGround.json", "[{\"x\":1}]");
    eng::FileUtils::getInstance()->setSearchPaths({"shuttleJson"});
    EXPECT_EQ(EncryptUtil::loadJsonFile("ShuttleGround.json", false)[0]["x"].asInt(), 1);
    // The empty optional lets a caller tell a missing file from one with no bytes.
    EXPECT_FALSE(EncryptUtil::getFileData(path("missing.json"), false).has_value());
}

TEST_F(SaveFileTest, SaveKeyComesFromTheSettings) {
    eng::Settings::getInstance()->set("save.key", "otherkey");
    writeFile(path("dynamic_data"), kOtherKeyFile);
    DynamicData doc;
    doc.init();
    // The same bytes read as 0 under the built-in key in UnfitFilesReadAsEmpty, so the 1 shows
    // that the key from the settings was used.
    EXPECT_EQ(doc.getLastMenuModeState(), 1);

    // A key that is not 8 characters falls back to the built-in one.
    eng::Settings::getInstance()->set("save.key", "short");
    writeFile(path("dynamic_data"), kOneMemberFile);
    DynamicData fallback;
    fallback.init();
    // "short" has five characters, while DES needs a key of eight bytes. The file made with the
    // built-in key must still open.
    EXPECT_EQ(fallback.getLastMenuModeState(), 1);
}
