// The string tables and the checked filling of their format texts.
#include <gtest/gtest.h>

#include <fstream>

#include "game/core/CfgMgr.h"
#include "game/core/TextFormat.h"
#include "tests/game/core/CoreTestEnv.h"

namespace {

// Checks table lookup through CfgMgr and the filling of format texts by TextFormat. The fixture
// writes two small plists under the harness's asset root, and CfgMgr reads the one for the device
// language. That language has to be set before the first getInstance(), since the choice holds
// until resetInstance(). writePlist does not escape its entries, so they must be free of XML
// special characters.
void writePlist(const std::string& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& [k, v] : entries) out << "<key>" << k << "</key><string>" << v << "</string>\n";
    out << "</dict></plist>\n";
}

class TextsTest : public CoreTestEnv {
protected:
    void SetUp() override {
        // The base set-up comes first because the asset root is taken from m_harness.
        CoreTestEnv::SetUp();
        const std::string root = m_harness->assetRoot();
        // The doubled backslashes put a literal backslash and n in the file, not a line break.
        // SCORE exists only in this table, which lets a test see whether Chinese falls back to
        // English.
        writePlist(root + "string_en.plist", {{"Two", "one\\ntwo\\nthree"},
                                             {"Lone", "a\\b \\"},
                                             {"SCORE", "SCORE %.3f"},
                                             {"Brisko", "Brisko"}});
        writePlist(root + "string_cn.plist", {{"Brisko", "布里斯科"}});
    }
};

} // namespace

TEST_F(TextsTest, BackslashNBecomesALineBreak) {
    eng::Device::setLanguage(eng::LanguageType::English);
    CfgMgr* cfg = CfgMgr::getInstance();
    EXPECT_EQ(cfg->getValue("Two"), "one\ntwo\nthree");
    // Only a backslash followed by n is converted; one before another letter or at the very end
    // stays.
    EXPECT_EQ(cfg->getValue("Lone"), "a\\b \\");
    EXPECT_EQ(cfg->getValue("Missing"), "");
    EXPECT_EQ(cfg->getValue("Missing"), "");
    EXPECT_EQ(cfg->getValue(nullptr), "");
}

TEST_F(TextsTest, LanguageIsPickedOncePerProcess) {
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    EXPECT_EQ(CfgMgr::getInstance()->getValue("Brisko"), "布里斯科");
    // A key the chosen table lacks gives an empty text, not the English one.
    EXPECT_EQ(CfgMgr::getInstance()->getValue("SCORE"), "");
    // The live instance keeps its table; after the reset, Other selects the English one.
    eng::Device::setLanguage(eng::LanguageType::Other);
    EXPECT_EQ(CfgMgr::getInstance()->getValue("Brisko"), "布里斯科");
    CfgMgr::resetInstance();
    EXPECT_EQ(CfgMgr::getInstance()->getValue("Brisko"), "Brisko");
}

TEST(TextFormatTest, FillsOnlyTextsThatFitTheValues) {
    struct Case {
        const char* text;
        std::vector<TextFormat::Arg> args;
        const char* expected;
    };
    // A text is filled only if its placeholders match the values in number and type, so {5} fits
    // neither "%s wins" nor "%d and %d". Star widths, positional arguments, %n and huge widths are
    // refused even when the count fits. In "%05.1f", 3.25 is an exact tie that rounds to 3.2 and
    // is zero-padded to five characters.
    const std::vector<Case> cases = {
        {"SCORE %.3f", {12.5}, "SCORE 12.500"},
        {"+%d", {80}, "+80"},
        {"%s: %s", {std::string("???"), std::string("hi")}, "???: hi"},
        {"100%% %05.1f s", {3.25}, "100% 003.2 s"},
        {"%ld points", {7}, "7 points"},          // length modifiers take the value's own width
        {"no placeholder", {3}, "no placeholder"},
        {"", {1.0}, ""},
        // Texts that do not fit are shown as they stand.
        {"%s wins", {5}, "%s wins"},
        {"%d and %d", {5}, "%d and %d"},
        {"%d", {2.5}, "%d"},
        {"%n%d", {1}, "%n%d"},
        {"%*d", {3, 4}, "%*d"},
        {"%1$d", {3}, "%1$d"},
        {"%99999d", {3}, "%99999d"},
        {"trailing %", {1}, "trailing %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextFormat::format(c.text, c.args), c.expected);
    }
    // The third argument is returned in place of the raw text when the values do not fit.
    EXPECT_EQ(TextFormat::format("%s", {1}, std::string("fallback")), "fallback");
}
