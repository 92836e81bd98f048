/*
 * Tests the key = value settings file: load fills a shared store, and typed getters convert the
 * text on reading and return the caller's default when a key is missing or a number does not
 * parse. The store is cleared after each test so nothing carries over.
 */
#include <gtest/gtest.h>

#include "engine/platform/Settings.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/TempDir.h"

namespace {

using eng::Settings;
using eng::test::LogCapture;
using eng::test::TempDir;

class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override { s->clear(); }
    Settings* s = Settings::getInstance();
    TempDir dir;
};

TEST_F(SettingsTest, FileValuesOverrideDefaultsAndSecretsAreNeverLogged) {
    dir.write("brisko.settings",
              "# build settings\n"
              "\n"
              "  sheet_key = 0x1A2B , 99 \n"
              "analytics_key=abcdef0123456789abcdef01\n"
              "store_url = https://example.invalid/app?id=1#top\n"
              "lanes = 4\n"
              "ratio = 0.75\n"
              "music = off\n"
              "octal_looking = 010\n"
              "not a pair with secret-value-xyz\n"
              "broken_number = 12abc\n");
    LogCapture log;
    ASSERT_TRUE(s->load(dir / "brisko.settings"));

    // Outer blanks are trimmed and the rest of the value is kept as text. The store_url line shows
    // that the first = splits the pair and that a # inside a value does not start a comment.
    EXPECT_EQ(s->getString("sheet_key"), "0x1A2B , 99");
    EXPECT_EQ(s->getString("store_url"), "https://example.invalid/app?id=1#top");
    EXPECT_EQ(s->getInt("lanes", 2), 4);
    // Read as decimal: as octal, 010 would be 8.
    EXPECT_EQ(s->getInt("octal_looking"), 10);
    EXPECT_DOUBLE_EQ(s->getDouble("ratio"), 0.75);
    EXPECT_FALSE(s->getBool("music", true));
    // 12abc is not cut down to 12; the whole value has to be a number.
    EXPECT_EQ(s->getInt("broken_number", 5), 5);
    EXPECT_EQ(s->getString("missing", "dflt"), "dflt");
    EXPECT_EQ(s->getInt("missing", -1), -1);
    EXPECT_TRUE(s->getBool("missing", true));
    EXPECT_FALSE(s->has("missing"));
    EXPECT_TRUE(s->has("analytics_key"));

    // A secret could leak through a normal value, through a line that fails to parse, or through a
    // bad number, so all three are searched for.
    std::string logged = log.all();
    EXPECT_EQ(logged.find("abcdef0123456789"), std::string::npos);
    EXPECT_EQ(logged.find("secret-value-xyz"), std::string::npos);
    EXPECT_EQ(logged.find("12abc"), std::string::npos);
    EXPECT_NE(logged.find("broken_number"), std::string::npos);   // the key is named
}

TEST_F(SettingsTest, MissingFileLeavesEveryDefault) {
    s->set("stale", "1");
    EXPECT_FALSE(s->load(dir / "absent.settings"));
    EXPECT_FALSE(s->has("stale"));   // a reload starts from nothing
    EXPECT_EQ(s->getString("font", "DejaVuSans.ttf"), "DejaVuSans.ttf");
    EXPECT_EQ(s->getInt("fps", 60), 60);
}

} // namespace
