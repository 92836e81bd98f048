// The game's own assets as the running game finds them: every name the game's
// code and data refer to resolves through the search paths or the sprite-frame
// cache, the string tables carry every key with the placeholders their callers
// fill, and the achievement table and the Shuttle maps keep their rules.
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/Value.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Image.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameModeConfig.h"
#include "game/core/GameSettings.h"
#include "game/core/SingletonState.h"
#include "tests/harness/Harness.h"

namespace {

namespace fs = std::filesystem;

// The game's search paths (set at start-up), then the asset root.
const std::vector<std::string> kSearchPaths = {"sounds", "cfgs", "AdRes", "holiday", "shuttleJson"};

// Names the game writes into the writable directory at run time, never assets.
const std::set<std::string> kWrittenAtRunTime = {"Brisko.jpg", "screenshoot1.jpg", "screenshoot2.jpg",
                                                 "otherplayerPhoto.jpg"};
// Parts of names of pictures cached in the writable directory (cross-promotion
// icons and brand pictures, screenshots).
const std::vector<std::string> kWrittenNameParts = {"_icon", "_brand", "screenshoot"};

// Exact names are tried first, then the parts, which may stand anywhere in the name. The match is
// wide: "menu_list_icon.png" contains "_icon" and so leaves the source scan, and only its entry in
// kCatalogue has it checked.
bool writtenAtRunTime(const std::string& name) {
    if (kWrittenAtRunTime.count(name)) return true;
    for (const std::string& part : kWrittenNameParts)
        if (name.find(part) != std::string::npos) return true;
    return false;
}

// Compared by case and only at the end of a literal. A new kind of asset escapes the source scan
// until its extension is added here.
const std::vector<std::string> kAssetExtensions = {".png", ".jpg", ".mp3", ".plist", ".fnt", ".json"};

// Frame is looked up in the sprite-frame cache, File on the search paths. Both demands that the
// name resolves in each of the two ways, not in either one.
enum class Kind { Frame, File, Both };

// Fixed names the screens take, with how they take them.
const std::vector<std::pair<std::string, Kind>> kCatalogue = {
    {"Assets.plist", Kind::File}, {"Achievement.plist", Kind::File}, {"AchievementCfg.plist", Kind::File},
    {"AdConfig.plist", Kind::File}, {"string_cn.plist", Kind::File}, {"string_en.plist", Kind::File},
    {"json/ads_config.json", Kind::File}, {"ShuttleGround.json", Kind::File},
    {"number.fnt", Kind::File}, {"number_shade.fnt", Kind::File},
    {"bomb3.plist", Kind::File}, {"bomb.plist", Kind::File}, {"coins.plist", Kind::File},
    {"snow_particle.plist", Kind::File},
    // Plain picture files.
    {"white_node.png", Kind::File}, {"kuai_touming.png", Kind::File}, {"loop_yuan.png", Kind::File},
    {"loop_yuan_shixian.png", Kind::File}, {"xian.png", Kind::File}, {"xmasTop.png", Kind::File},
    {"xmasBottom.png", Kind::File}, {"xmasH.png", Kind::File}, {"hoilday_cheer.png", Kind::File},
    {"ThankYou.png", Kind::File}, {"close_bt.png", Kind::File}, {"ad_close.png", Kind::File},
    {"ad_yes.png", Kind::File}, {"aiPaiAd.jpg", Kind::File}, {"ShareNewMode.jpg", Kind::File},
    {"TovakGame/cancelBtn.png", Kind::File}, {"TovakGame/closeBtn.png", Kind::File},
    {"TovakGame/downloadBtn.png", Kind::File}, {"TovakGame/itemBg.png", Kind::File},
    {"TovakGame/itemBtn.png", Kind::File}, {"TovakGame/listBg.png", Kind::File},
    {"TovakGame/loading.png", Kind::File}, {"TovakGame/moreGame.png", Kind::File},
    {"TovakGame/splashscreen.png", Kind::File}, {"TovakGame/title.png", Kind::File},
    {"TovakGame/tovakBtn.png", Kind::File}, {"TovakGame/upBg.png", Kind::File},
    // Frames of the sheets.
    {"AmzaingMode.png", Kind::Frame}, {"icon_online.png", Kind::Frame}, {"Brisko_title.png", Kind::Frame},
    {"Devil.png", Kind::Frame}, {"achievement_left.png", Kind::Frame}, {"paihang_left.png", Kind::Frame},
    {"adcBg.png", Kind::Frame}, {"adcBg2.png", Kind::Frame}, {"btn_back.png", Kind::Frame},
    {"chengjiu.png", Kind::Frame}, {"doubling.png", Kind::Frame}, {"facebook.png", Kind::Frame},
    {"twitter.png", Kind::Frame}, {"weibo.png", Kind::Frame}, {"finger.png", Kind::Frame},
    {"finish.png", Kind::Frame}, {"gengduo.png", Kind::Frame}, {"grave.png", Kind::Frame},
    {"huizhang_why.png", Kind::Frame}, {"loading_wait.png", Kind::Frame}, {"lock.png", Kind::Frame},
    {"lumber_loadbar.png", Kind::Frame}, {"lumber_loadbar_bg.png", Kind::Frame},
    {"menu_list_icon.png", Kind::Frame}, {"menu_page_icon.png", Kind::Frame}, {"moyu_lock.png", Kind::Frame},
    {"pLine.png", Kind::Frame}, {"page_point_normal.png", Kind::Frame}, {"page_point_select.png", Kind::Frame},
    {"paihang.png", Kind::Frame}, {"piano.png", Kind::Frame}, {"play_video.png", Kind::Frame},
    {"remind.png", Kind::Frame}, {"ringWav.png", Kind::Frame}, {"settings.png", Kind::Frame},
    {"shequ.png", Kind::Frame}, {"shop_btn.png", Kind::Frame}, {"shopwall.png", Kind::Frame},
    {"showHeart.png", Kind::Frame}, {"showVideo.png", Kind::Frame}, {"smile.png", Kind::Frame},
    {"tap.png", Kind::Frame}, {"title_cn.png", Kind::Frame}, {"title_en.png", Kind::Frame},
    {"warning.png", Kind::Frame}, {"warning_box.png", Kind::Frame}, {"yanse.png", Kind::Frame},
    // Taken both ways by different screens.
    {"arrow.png", Kind::Both}, {"back.png", Kind::Both}, {"btn_suspend.png", Kind::Both},
    {"btnFrame.png", Kind::Both}, {"cancel.png", Kind::Both}, {"circle.png", Kind::Both},
    {"cross.png", Kind::Both}, {"triangle.png", Kind::Both}, {"cover.png", Kind::Both},
    {"heroBody.png", Kind::Both}, {"leaderboard_line.png", Kind::Both}, {"msgBox.png", Kind::Both},
    {"rBox.png", Kind::Both}, {"AutoRecord.png", Kind::Both}, {"NoAutoRecord.png", Kind::Both},
    {"backMode.png", Kind::Both}, {"Y_3_Achievement_1.png", Kind::Both}, {"zan.png", Kind::Both},
    {"weixin.png", Kind::Both},
    // Sounds.
    {"click.mp3", Kind::File}, {"COIN.mp3", Kind::File}, {"crash.mp3", Kind::File},
    {"sound-coin.mp3", Kind::File}, {"Bomb_Timer.mp3", Kind::File}, {"TimerAlarm.mp3", Kind::File},
    {"addTime.mp3", Kind::File}, {"SpeedUp.mp3", Kind::File}, {"cut.mp3", Kind::File},
    {"move.mp3", Kind::File}, {"combine_success.mp3", Kind::File}, {"congrats.mp3", Kind::File},
    {"message.mp3", Kind::File}, {"getMessage.mp3", Kind::File}, {"Launch.mp3", Kind::File},
};

using Arg = std::variant<int, std::string>;

// Fills %d, %0Nd and %s of a name pattern in order.
std::string fill(const std::string& pattern, const std::vector<Arg>& args) {
    // Copies plain characters and replaces each conversion by the next argument:
    // "role%d_win_%02d.png" with {3, 7} gives "role3_win_07.png". There is no escape for a literal
    // percent sign; each one takes an argument.
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        // j walks over the conversion: an optional zero flag, the width digits, then it rests on
        // the letter.
        size_t j = i + 1;
        int width = 0;
        bool zero = false;
        // Only a zero right after the percent sign is the padding flag; later zeros belong to the
        // width, so "%010d" pads with zeros to ten places.
        if (j < pattern.size() && pattern[j] == '0') zero = true, ++j;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
            width = width * 10 + (pattern[j++] - '0');
        // at() throws when the pattern has more conversions than arguments, so a wrong table entry
        // stops the test instead of forming a wrong name. Arguments left over are ignored.
        const Arg& a = args.at(next++);
        // The type held by the argument decides how it is written; the conversion letter itself is
        // not looked at.
        std::string piece = std::holds_alternative<int>(a) ? std::to_string(std::get<int>(a)) : std::get<std::string>(a);
        while (static_cast<int>(piece.size()) < width) piece.insert(piece.begin(), zero ? '0' : ' ');
        out += piece;
        // Leaves i on the conversion letter, which the loop's own step then passes.
        i = j;
    }
    return out;
}

// A format of the game's code together with the argument lists it is filled with. The source scan
// uses only the text of the pattern, while the catalogue test forms a name from each list and
// looks it up as kind says.
struct NamePattern {
    // Has to be spelled exactly as the literal in the source, since the scan compares the two as
    // plain text.
    std::string pattern;
    Kind kind;
    // Each inner list is one complete set of arguments and forms one name.
    std::vector<std::vector<Arg>> args;
};

// One single-argument list per value, both ends included: range1(1, 3) gives {1}, {2}, {3}. With
// lo above hi the result is empty and nothing would be checked.
std::vector<std::vector<Arg>> range1(int lo, int hi) {
    std::vector<std::vector<Arg>> out;
    for (int v = lo; v <= hi; ++v) out.push_back({v});
    return out;
}

// Pairs of hero and frame for two-number patterns. Heroes count from 1 and frames from 0, so
// heroesBy(6) gives 60 lists, from {1, 0} to {10, 5}.
std::vector<std::vector<Arg>> heroesBy(int frames) {
    std::vector<std::vector<Arg>> out;
    for (int h = 1; h <= 10; ++h)
        for (int f = 0; f < frames; ++f) out.push_back({h, f});
    return out;
}

// Names the Parts form from formats, with every value they are formed with.
std::vector<NamePattern> namePatterns() {
    // Each hero adds 6 + 12 + 12 + 2 = 32 names, and the six coin frames below bring the total to
    // 326.
    std::vector<std::vector<Arg>> stems;   // SingletonState::addAnimations: "%s_%02d.png"
    for (int h = 1; h <= 10; ++h) {
        for (int f = 0; f < 6; ++f) stems.push_back({"role" + std::to_string(h), f});
        for (int f = 0; f < 12; ++f) stems.push_back({"role" + std::to_string(h) + "_win", f});
        for (int f = 0; f < 12; ++f) stems.push_back({"role" + std::to_string(h) + "_lose", f});
        // Gives "lumber_role1_00.png" and "lumber_role1_01.png" for the first hero.
        for (int f = 0; f < 2; ++f) stems.push_back({"lumber_role" + std::to_string(h), f});
    }
    // The stem already ends in two zeros; the pattern adds the frame number, from "jinbi00_00.png"
    // to "jinbi00_05.png".
    for (int f = 0; f < 6; ++f) stems.push_back({"jinbi00", f});
    std::vector<std::vector<Arg>> merges;
    // Doubles from 4 to 4096, which makes eleven sounds: 4, 8, 16 and so on.
    for (int v = 4; v <= 4096; v *= 2) merges.push_back({v});
    // Several patterns form the same names, as "role%d_00.png" and "role%d_%02d.png" do for frame
    // 0. They stay separate because the source scan has to find each literal by its own text.
    return {
        {"%s_%02d.png", Kind::Frame, stems},
        {"role%d_%02d.png", Kind::Frame, heroesBy(6)},
        {"role%d_00.png", Kind::Frame, range1(1, 10)},
        {"role%d_win_%02d.png", Kind::Frame, heroesBy(12)},
        {"role%d_win_00.png", Kind::Frame, range1(1, 10)},
        {"role%d_lose_%02d.png", Kind::Frame, heroesBy(12)},
        {"role%d_lose_00.png", Kind::Frame, range1(1, 10)},
        {"lumber_role%d_%02d.png", Kind::Frame, heroesBy(2)},
        {"lumber_role%d_00.png", Kind::Frame, range1(1, 10)},
        {"jinbi00_%02d.png", Kind::Frame, range1(0, 5)},
        {"mode_%d.png", Kind::Frame, range1(100001, 100014)},
        {"difficult_%d.png", Kind::Frame, range1(2, 6)},
        {"pause_%d.png", Kind::Frame, range1(1, 3)},
        {"%d.mp3", Kind::File, range1(1, 6)},
        {"1_merge_%d.mp3", Kind::File, merges},
        {"fireworks_%02d.mp3", Kind::File, range1(1, 3)},
        {"ShuttleObstruct_%d.json", Kind::File, range1(1, 15)},
    };
}

// The length is tested first: the sizes are unsigned, so with a shorter s the subtraction would
// wrap round to a huge position and compare() would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A bare ".png" passes too. The source scan drops such tails itself, by their first character.
bool isAssetName(const std::string& s) {
    for (const std::string& ext : kAssetExtensions)
        if (endsWith(s, ext)) return true;
    return false;
}

// String literals of a C++ source, comments and character literals skipped.
std::vector<std::string> stringLiterals(const std::string& src) {
    // A small state machine reads one character at a time with one of look-ahead, and each closed
    // literal is added to the result. Neighbouring literals that the compiler would join come out
    // as separate entries.
    std::vector<std::string> out;
    // The state keeps a quote inside a comment from opening a string, and two slashes inside a
    // string from opening a comment.
    enum { Code, Line, Block, Str, Chr } st = Code;
    std::string cur;
    for (size_t i = 0; i < src.size(); ++i) {
        // At the last character n is zero, which matches none of the two-character marks.
        char c = src[i], n = i + 1 < src.size() ? src[i + 1] : '\0';
        switch (st) {
        case Code:
            if (c == '/' && n == '/') st = Line, ++i;
            else if (c == '/' && n == '*') st = Block, ++i;
            else if (c == '"') st = Str, cur.clear();
            else if (c == '\'') st = Chr;
            break;
        case Line:
            // The line break ends a line comment and is not needed by any other state.
            if (c == '\n') st = Code;
            break;
        case Block:
            if (c == '*' && n == '/') st = Code, ++i;
            break;
        case Str:
            // The character after a backslash is taken as it is and the backslash dropped, so an
            // escaped quote does not end the literal. An escaped n becomes the letter n, which
            // does not matter for file names.
            if (c == '\\' && n) cur += n, ++i;
            else if (c == '"') st = Code, out.push_back(cur);
            else cur += c;
            break;
        case Chr:
            // Skips the escaped character, so that a quoted apostrophe does not close early.
            // Without this state, a double quote held in a character literal would open a string.
            if (c == '\\') ++i;
            else if (c == '\'') st = Code;
            break;
        }
    }
    // A literal still open at the end of the text is not in the result.
    return out;
}

// Conversions of a printf-style text: 'd' integer, 'f' floating, 's' string,
// '?' anything else (which no table text may hold).
std::string conversions(const std::string& text) {
    // One letter per conversion in the order of the text, so the result also shows the order of
    // the arguments: "%s has %.1f" gives "sf". Flags, width, precision and length do not show in
    // it.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t j = i + 1;
        // A doubled percent sign prints one and takes no argument, so it is passed without a
        // letter.
        if (j < text.size() && text[j] == '%') {
            i = j;
            continue;
        }
        while (j < text.size() && std::strchr("-+ #0", text[j])) ++j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        // The digits after the point may be missing; "%.f" is still a floating conversion.
        if (j < text.size() && text[j] == '.') {
            ++j;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        }
        while (j < text.size() && std::strchr("hlLqjzt", text[j])) ++j;
        // Zero stands for a text that ends inside a conversion, as "50%" does; that comes out as
        // '?'.
        char c = j < text.size() ? text[j] : '\0';
        // strchr also finds the terminating zero of its own string, so without the test of c a
        // cut-off conversion would count as an integer.
        if (std::strchr("diuxXoc", c) && c) out += 'd';
        else if (std::strchr("fFeEgGaA", c) && c) out += 'f';
        else if (c == 's') out += 's';
        else out += '?';
        // Goes on behind the letter. A loose percent sign shows up too: in "100% sure" the blank
        // reads as a flag and the result is "s", which a text without arguments must not have.
        i = j;
    }
    return out;
}

// Looked up letter for letter in both language tables, so odd spellings are part of the key and
// must change here and in the tables together. The per-mode keys are not listed but formed by the
// test.
const std::vector<std::string> kStringKeys = {
    "2 PLAYER", "About", "AchievementBoardTittle", "AchievementDetailTittle", "AchievementShareText",
    "Are you sure Exit", "Automatic Recording", "BACK", "BEST SCORE", "Brisko", "C-DEVIL", "C-HELL",
    "C-INFERNO", "C-NIGHTMARE", "C-NORMAL", "C-ONLINE", "CHOOSE HERO", "Cancel Buy", "Challenge Begin",
    "Collect Rewards", "DEVIL", "DEVIL MODE", "Devil Mode Unlocked", "E BEST SCORE", "ESCORE",
    "Escape Unlock needs", "Finding players", "GAME OVER", "HELL", "HELL MODE", "HaveGot", "I See", "INFERNO",
    "INFERNO MODE", "INVITE", "Jump To Here", "MODE_100001_OVER_SHARE_TEXT", "More Games", "MoyuLockUITitle",
    "NEW HIGH SCORE", "NIGHTMAR", "NIGHTMARE", "NO", "NORMAL", "NORMAL MODE", "Nicely done", "No Share",
    "No,Thanks", "Not found players", "ONLINE", "Ok Share", "Play Again", "Please Login Gamecenter",
    "RANDOM MIX", "RETRY", "Rate Brisko", "Rate Us", "ResurrectBTMsg", "ResurrectTitle", "S-DEVIL", "S-HELL",
    "S-INFERNO", "S-NIGHTMARE", "S-NORMAL", "S-ONLINE", "SCORE", "SETTINGS", "SHARE", "SHOP", "START",
    "Saving Video", "Send Message", "Success", "THEME", "Take effect after restart", "Tap To Add Hard",
    "Tap To Jump", "Tap To Move Here", "Unlock needs", "VideoGetCoins", "WIN: LOSE:", "Waiting OtherPlayer",
    "Well Done", "YES", "Your Speed Amazing", "disconnected", "player ready", "shop_seting",
};

// Modes whose result share text is filled with (whole score, title); the
// others, and piano tiles always, with (title, score).
const std::set<int> kPointShareModes = {100003, 100004, 100007, 100011, 100012, 100013, 100014};

// What each format text's callers pass; every other text takes nothing.
std::map<std::string, std::string> expectedConversions() {
    // The letters are those that conversions() returns, in the order the callers pass their
    // arguments. Two letters mean two arguments, as for the pair of counts in "WIN: LOSE:".
    std::map<std::string, std::string> m = {
        {"SCORE", "f"}, {"BEST SCORE", "f"}, {"ESCORE", "d"}, {"E BEST SCORE", "d"}, {"Unlock needs", "f"},
        {"Escape Unlock needs", "d"}, {"MoyuLockUITitle", "d"}, {"AchievementShareText", "s"},
        {"WIN: LOSE:", "dd"}, {"Waiting OtherPlayer", "s"}, {"player ready", "s"},
    };
    for (int mode = 100001; mode <= 100014; ++mode) {
        m["MODE_" + std::to_string(mode) + "_SHARE_TEXT"] = "d";
        // The order differs as well as the type: mode 100003 expects "ds", the number first, while
        // mode 100001 expects "sf", the title first. A table text with the two swapped would read
        // its arguments wrongly.
        m["MODE_" + std::to_string(mode) + "_OVER_SHARE_TEXT"] = kPointShareModes.count(mode) ? "ds" : "sf";
    }
    return m;
}

// Builds the key that groups the achievements of one mode and difficulty. Difficulties run from 2
// to 6 and the keys from 1 to 5: (100001, 2) gives "C_1" and (100008, 6) gives "SHUTTLE_5".
std::string achievementKey(int mode, int difficulty) {
    static const std::map<int, std::string> prefix = {{100001, "C"},  {100002, "S"},  {100003, "E"},
                                                      {100004, "B"},  {100005, "Y"},  {100006, "BT"},
                                                      {100007, "AA"}, {100008, "SHUTTLE"}};
    const int n = difficulty - 1;
    auto it = prefix.find(mode);
    if (it != prefix.end()) return it->second + "_" + std::to_string(n);
    // Modes without a prefix of their own use their number: (100009, 3) gives "M_100009_2".
    return "M_" + std::to_string(mode) + "_" + std::to_string(n);
}

// Points the file layer at the real assets, with the game's search paths and English texts, and
// undoes this after each test. The sheets are not loaded by SetUp, so a test that looks at frames
// calls loadSheets() first.
class AssetCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The harness is set up before any singleton is touched and, in TearDown, released after
        // them.
        m_harness = std::make_unique<eng::test::Harness>();
        eng::Settings::getInstance()->clear();
        m_files = eng::FileUtils::getInstance();
        // The root is a macro that the build has to define, like the source folder used by the
        // scan below.
        m_files->setAssetRoot(BRISKO_ASSET_DIR);
        m_files->setSearchPaths(kSearchPaths);
        eng::Device::setLanguage(eng::LanguageType::English);
        // Both are dropped once the root, the paths and the language stand, so that a test does
        // not go on with an instance made under other settings.
        SingletonState::resetInstance();
        CfgMgr::resetInstance();
    }
    void TearDown() override {
        // The cache is shared by the whole process; frames left in it would make later tests find
        // names they never loaded.
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        SingletonState::resetInstance();
        CfgMgr::resetInstance();
        // Takes the forced language back, so that it does not reach the tests that follow.
        eng::Device::setLanguage(std::nullopt);
        m_harness.reset();
    }

    // Fills the cache from both sheets. A failed ASSERT here leaves only this helper: the test is
    // marked as failed but runs on, so the tests still have to cope with missing frames.
    void loadSheets() {
        eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
        // The key has to be set before the first sheet is added, since reading the sheets'
        // archives depends on it.
        cache->setArchiveKey(GameSettings::sheetKey().data());
        ASSERT_TRUE(cache->addSpriteFramesWithFile("Assets.plist"));
        ASSERT_TRUE(cache->addSpriteFramesWithFile("Achievement.plist"));
    }
    // Answers from the cache alone, so it finds the sheets' frames only after loadSheets().
    bool isFrame(const std::string& name) const { return eng::SpriteFrameCache::getInstance()->hasSpriteFrame(name); }
    bool isFile(const std::string& name) const { return m_files->isFileExist(name); }

    std::string fileText(const std::string& name) const { return m_files->getStringFromFile(name); }
    // Parses a file found by its asset name. A parse error is reported with EXPECT because ASSERT
    // cannot be used in a function that returns a value; callers therefore check the type of the
    // root before they use it.
    Json::Value json(const std::string& name) const {
        Json::Value root;
        Json::CharReaderBuilder builder;
        // The text has to stay alive during the parse, as the reader is given pointers into it.
        std::string text = fileText(name), errors;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << name << ": " << errors;
        return root;
    }

    std::unique_ptr<eng::test::Harness> m_harness;
    // Borrowed from the singleton and never deleted here.
    eng::FileUtils* m_files = nullptr;
};

// ---------------------------------------------------------------- names

TEST_F(AssetCatalogTest, EveryAssetNameInTheGameCodeResolves) {
    // Reads the game's sources as text and takes each string literal that looks like an asset
    // name. Plain names must resolve at once; formats must be in namePatterns(), whose filled
    // names the next test looks up.
    loadSheets();
    const std::vector<NamePattern> patterns = namePatterns();
    std::set<std::string> known;
    for (const NamePattern& p : patterns) known.insert(p.pattern);

    size_t scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(BRISKO_SOURCE_DIR) / "game")) {
        const std::string ext = entry.path().extension().string();
        // Folders and files of other types are passed over; headers count because they can hold
        // names too.
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        for (const std::string& lit : stringLiterals(buffer.str())) {
            // Besides the names written at run time, this drops literals that begin with an
            // underscore, a dot or a slash. Those are tails such as "_00.png" that the code joins
            // to something else, and cannot resolve alone.
            if (!isAssetName(lit) || writtenAtRunTime(lit) || lit.empty() || lit[0] == '_' || lit[0] == '.' ||
                lit[0] == '/')
                continue;
            ++scanned;
            const std::string where = entry.path().string();
            // A format is no name and would not resolve. A new one in the game's code fails here
            // until it is entered with its argument lists.
            if (lit.find('%') != std::string::npos) {
                EXPECT_TRUE(known.count(lit)) << "the name pattern \"" << lit << "\" (" << where
                                              << ") is not in this test's table of formed names";
                continue;
            }
            // Either way is enough, since the text of a literal does not tell how it is taken. The
            // stricter check by Kind is made for the names in the catalogue.
            EXPECT_TRUE(isFile(lit) || isFrame(lit)) << "\"" << lit << "\" (" << where << ") is neither a file nor a frame";
        }
    }
    SUCCEED() << scanned << " names checked";
}

// Works from the tables instead of the sources, so it also covers names that the scan leaves out
// and holds each one to its Kind.
TEST_F(AssetCatalogTest, EveryCataloguedAndFormedNameResolvesTheWayTheGameTakesIt) {
    loadSheets();
    // The two conditions are independent: Both differs from File and from Frame, so such a name
    // goes through each check.
    auto check = [&](const std::string& name, Kind kind) {
        if (kind != Kind::File) {
            EXPECT_TRUE(isFrame(name)) << name << " is not a frame of the sheets";
        }
        if (kind != Kind::Frame) {
            EXPECT_TRUE(isFile(name)) << name << " is not a file on the search paths";
        }
    };
    // Checks the fixed names first, then each name formed from a pattern and one of its argument
    // lists.
    for (const auto& [name, kind] : kCatalogue) check(name, kind);
    for (const NamePattern& p : namePatterns())
        for (const std::vector<Arg>& args : p.args) check(fill(p.pattern, args), p.kind);
}

TEST_F(AssetCatalogTest, HeroSeriesShareOneFrameSizeEach) {
    loadSheets();
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    // A missing frame gives an empty size instead of a crash, and then differs from the size of
    // any frame that exists.
    auto size = [&](const std::string& name) {
        eng::SpriteFrame* f = cache->getSpriteFrameByName(name);
        return f ? f->getOriginalSize() : eng::Size();
    };
    // The lane runners size blocks from hero 1 and rows from each lane's hero;
    // a lose pose re-anchors by its own width, so a series must not change size.
    const eng::Size run = size("role1_00.png");
    // Without this guard a set of missing run frames would compare equal, nothing against nothing.
    ASSERT_GT(run.width, 0.f);
    for (int h = 1; h <= 10; ++h) {
        // Frame 0 of the win series is the measure for both the win and the lose frames of this
        // hero. Heroes may differ from each other here, whereas the run frames of all ten are held
        // to hero 1.
        const eng::Size pose = size(fill("role%d_win_%02d.png", {h, 0}));
        const eng::Size lumber = size(fill("lumber_role%d_%02d.png", {h, 0}));
        // One loop serves three series of different length: twelve win and lose frames, six run
        // frames, two lumber frames. The tests of f keep it from asking for frames that a series
        // does not have.
        for (int f = 0; f < 12; ++f) {
            if (f < 6) {
                EXPECT_EQ(size(fill("role%d_%02d.png", {h, f})), run) << h << "/" << f;
            }
            EXPECT_EQ(size(fill("role%d_win_%02d.png", {h, f})), pose) << h << "/" << f;
            EXPECT_EQ(size(fill("role%d_lose_%02d.png", {h, f})), pose) << h << "/" << f;
            if (f < 2) {
                EXPECT_EQ(size(fill("lumber_role%d_%02d.png", {h, f})), lumber) << h << "/" << f;
            }
        }
    }
}

// The pixels of a sheet frame, row by row as it lies in its texture (turned
// frames come turned; the checks below do not care).
std::vector<eng::Color4B> framePixels(const std::string& name, int* widthOut = nullptr) {
    // A missing frame, or one without a texture, gives an empty list and leaves widthOut
    // untouched, so callers test the list before they use the width.
    std::vector<eng::Color4B> out;
    eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f || !f->getTexture()) return out;
    const eng::Rect r = f->getRect();
    const int x0 = static_cast<int>(r.origin.x), y0 = static_cast<int>(r.origin.y);
    // The rectangle keeps the upright size, while a turned frame lies in the texture with its
    // sides swapped: one of 40 x 60 covers 60 x 40 pixels there.
    const int w = static_cast<int>(f->isRotated() ? r.size.height : r.size.width);
    const int h = static_cast<int>(f->isRotated() ? r.size.width : r.size.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(f->getTexture()->getPixel(x0 + x, y0 + y));
    // The width as it lies in the texture, which is the row length needed to index the list.
    if (widthOut) *widthOut = w;
    return out;
}

// Weighted brightness in whole numbers from 0 to 255; the weights add up to 1000, so white gives
// 255 and pure green 149. Alpha is ignored, which is why callers sort out transparent pixels
// first.
int luminance(const eng::Color4B& c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

// The game multiplies these pictures by the theme colour: a dark detail on a
// light shape would vanish under a black theme, so their details are holes.
TEST_F(AssetCatalogTest, TintedPicturesAreCutOuts) {
    loadSheets();
    std::vector<std::string> names = {"smile.png", "jinbi00_00.png", "lock.png", "mode_100002.png"};
    // Adds the five tier badges of one achievement series, from "C_1_Achievement_1.png" to
    // "C_1_Achievement_5.png".
    for (int tier = 1; tier <= 5; ++tier) names.push_back(fill("C_1_Achievement_%d.png", {tier}));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        int w = 0;
        std::vector<eng::Color4B> px = framePixels(name, &w);
        // Has to come before the division below, since w is still 0 when the frame is missing.
        ASSERT_FALSE(px.empty());
        const int h = static_cast<int>(px.size()) / w;
        int opaque = 0, darkOpaque = 0, innerHoles = 0, inner = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const eng::Color4B& c = px[static_cast<size_t>(y) * w + x];
                // Pixels above half alpha count as part of the shape, and those below 60 as holes.
                // Soft edges in between count as neither.
                if (c.a > 128) {
                    ++opaque;
                    if (luminance(c) < 110) ++darkOpaque;
                }
                // The middle of the picture, where its details lie.
                if (std::abs(x - w / 2) < w / 4 && std::abs(y - h / 2) < h / 4) {
                    // The middle reaches a quarter of the width and height to each side of the
                    // centre. In a picture of 80 x 80 that is 21 to 59 both ways, or 1521 pixels.
                    ++inner;
                    if (c.a < 60) ++innerHoles;
                }
            }
        // A fully transparent picture would pass the next check for want of pixels, so the shape
        // itself is asked for first.
        EXPECT_GT(opaque, 0);
        EXPECT_EQ(darkOpaque, 0) << "dark details would take the tint like the shape";
        // More than a fortieth of the middle must be open: of 1521 pixels, at least 39.
        EXPECT_GT(innerHoles, inner / 40) << "its details show the background through";
    }
}

// Lumberjack's time bar is drawn over every theme's background as it is: it
// carries both a dark and a light part, so it stands out on white and black.
TEST_F(AssetCatalogTest, TimeBarHasDarkAndLightParts) {
    loadSheets();
    std::vector<eng::Color4B> px = framePixels("lumber_loadbar.png");
    ASSERT_FALSE(px.empty());
    int opaque = 0, dark = 0, light = 0;
    for (const eng::Color4B& c : px) {
        // Leaves out the soft edge, whose colour on screen is mixed with the background.
        if (c.a < 200) continue;
        ++opaque;
        // The comparisons add 0 or 1. Brightness from 70 to 200 counts for neither part.
        dark += luminance(c) < 70;
        light += luminance(c) > 200;
    }
    ASSERT_GT(opaque, 0);
    // Shares of the solid pixels, not of the whole picture: with 1000 of them at least 101 have to
    // be dark and 334 light.
    EXPECT_GT(dark, opaque / 10);
    EXPECT_GT(light, opaque / 3);
}

// ---------------------------------------------------------------- string tables

TEST_F(AssetCatalogTest, StringTablesHoldEveryKeyWithTheCallersPlaceholders) {
    // Checks each table in two directions: the keys the game asks for must be there with a text,
    // and each entry of the table must hold exactly the conversions its callers fill. A surplus or
    // reordered one would make formatting read the wrong arguments.
    const std::map<std::string, std::string> expected = expectedConversions();
    // The fixed keys, then four formed ones for each of the fourteen modes, such as
    // "MODE_100001_SHARE_TEXT".
    std::vector<std::string> keys = kStringKeys;
    for (int mode = 100001; mode <= 100014; ++mode)
        for (const char* f : {"MODE_%d", "MODE_%d_SHARE_TEXT", "MODE_%d_OVER_SHARE_TEXT", "IS_SHARED_THIS_MODE_%d"})
            keys.push_back(fill(f, {mode}));

    for (const char* table : {"string_en.plist", "string_cn.plist"}) {
        SCOPED_TRACE(table);
        const eng::ValueMap map = m_files->getValueMapFromFile(table);
        ASSERT_FALSE(map.empty());
        for (const std::string& key : keys) {
            const eng::Value& v = eng::valueAt(map, key);
            // Stops at a key that has no text, before the value is read as one.
            ASSERT_EQ(v.getType(), eng::Value::Type::String) << key;
            EXPECT_FALSE(v.asString().empty()) << key;
        }
        // Goes over the table itself rather than the key list, so a text that is not listed is
        // held to the rule too: without an entry in expected it may contain no conversion.
        for (const auto& [key, value] : map) {
            auto it = expected.find(key);
            EXPECT_EQ(conversions(value.asString()), it == expected.end() ? "" : it->second)
                << key << ": \"" << value.asString() << "\"";
        }
    }
    // The loops above do not notice a key outside the list that only one language has; comparing
    // the number of entries does.
    EXPECT_EQ(m_files->getValueMapFromFile("string_en.plist").size(),
              m_files->getValueMapFromFile("string_cn.plist").size());

    // Through the game's reader: the two characters backslash, n become a line break.
    EXPECT_NE(CfgMgr::getInstance()->getValue("MoyuLockUITitle").find('\n'), std::string::npos);
    // The English title, as SetUp chose that language.
    EXPECT_EQ(CfgMgr::getInstance()->getValue("MODE_100001"), "Classic");
}

// Calls the game's text functions for each language, mode and difficulty, and looks for empty
// results and for conversions that nobody filled.
TEST_F(AssetCatalogTest, GameTextsFillFromBothTablesInEveryMode) {
    for (eng::LanguageType language : {eng::LanguageType::English, eng::LanguageType::Chinese}) {
        eng::Device::setLanguage(language);
        // Dropped after the change of language, so that the texts are not served by an instance
        // made for the language before.
        CfgMgr::resetInstance();
        SingletonState::resetInstance();
        SingletonState* state = SingletonState::getInstance();
        for (int mode = 100001; mode <= 100014; ++mode) {
            for (int d = 2; d <= 6; ++d) {
                SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(d));
                // Some of the functions below take no mode or difficulty as argument, so the
                // shared state is set to the same pair first.
                state->m_curMode = mode;
                state->m_curDifficulty = d;
                for (const std::string& t :
                     {GameModeConfig::getGameOverShareText(mode, 12.5f, "Title"), GameModeConfig::getShareModeText(mode),
                      GameModeConfig::getSocreTextFormat(12.5f, true), GameModeConfig::getSocreTextFormat(3.f, false),
                      GameModeConfig::getUnlockHideModeText(7.f), GameModeConfig::getMoyuLockUITitle(),
                      GameModeConfig::getGameModeTitle(mode), GameModeConfig::getGameHardChooseTitle(mode, d)}) {
                    EXPECT_FALSE(t.empty());
                    // The table texts hold percent signs only as conversions to be filled, so one
                    // that remains in a finished text points to a placeholder its caller missed.
                    EXPECT_EQ(t.find('%'), std::string::npos) << t;
                }
            }
        }
    }
}

// ---------------------------------------------------------------- achievements

TEST_F(AssetCatalogTest, AchievementTableHasFiveEntriesPerKeyWithBadges) {
    // Checks each entry by itself, then groups the entries by key and checks each group as a
    // ladder of five tiers.
    loadSheets();
    const eng::ValueMap cfg = m_files->getValueMapFromFile("AchievementCfg.plist");
    const eng::ValueVector& list = eng::valueAt(cfg, "Achievements").asValueVector();
    // 14 modes with 5 difficulties of 5 tiers each make 350.
    ASSERT_EQ(list.size(), 350u);

    // Holds pointers into the loaded table, so cfg must live as long as this map.
    std::map<std::string, std::vector<const eng::ValueMap*>> byKey;
    std::set<std::string> ids;
    for (const eng::Value& v : list) {
        const eng::ValueMap& e = v.asValueMap();
        for (const char* field : {"id", "mode", "name_en", "name_cn", "description_en", "description_cn", "res_name"})
            EXPECT_FALSE(eng::valueAt(e, field).asString().empty()) << field;
        const std::string id = eng::valueAt(e, "id").asString();
        // insert() answers false in second when the id was there before.
        EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
        EXPECT_GT(eng::valueAt(e, "condition").asInt(), 0) << id;
        EXPECT_TRUE(isFrame(eng::valueAt(e, "res_name").asString())) << id;
        // Entries keep the order of the file, and the tier check below relies on it: the first of
        // a key is tier 1.
        byKey[eng::valueAt(e, "mode").asString()].push_back(&e);
    }
    for (int mode = 100001; mode <= 100014; ++mode) {
        for (int d = 2; d <= 6; ++d) {
            const std::string key = achievementKey(mode, d);
            // Asserted before the group is indexed. For a key that is missing, the lookup itself
            // makes an empty group, which fails here.
            ASSERT_EQ(byKey[key].size(), 5u) << key;
            for (int t = 1; t <= 5; ++t) {
                const eng::ValueMap& e = *byKey[key][t - 1];
                // Piano tiles finds its entries by these ids; the others use them too.
                EXPECT_EQ(eng::valueAt(e, "id").asString(), key + "_" + std::to_string(t));
                // Modes 100010 and 100011 are exempt from rising conditions; for the others each
                // tier must ask for more than the one before. Tier 1 has no predecessor to compare
                // with.
                if (mode != 100010 && mode != 100011 && t > 1) {
                    EXPECT_GT(eng::valueAt(e, "condition").asInt(), eng::valueAt(*byKey[key][t - 2], "condition").asInt())
                        << key << " tier " << t << " is not harder than the tier before";
                }
            }
        }
    }
    // 14 modes by 5 difficulties. A larger number means entries under a key that no mode and
    // difficulty lead to.
    EXPECT_EQ(byKey.size(), 70u);
}

// ---------------------------------------------------------------- Shuttle maps

// Map units: the band is 0.15 x 1136 points = 288 units, its floor strip 0 to 21.
constexpr double kUnit = 0.591, kBandLo = 21.0, kBandHi = 288.0, kPassage = 110.0, kPiece = 1620.0;
// Together they keep 80 units free on each side of a gap centre: for a gap at 400 no obstacle may
// reach into 320 to 480.
constexpr double kGapHalf = 60.0, kGapMargin = 20.0;

// One rectangle of a map, in map units. x and y are its centre and rot is its turn in degrees,
// which restBox() needs to find its bounds.
struct Obstacle {
    double x, y, w, h, rot;
    // act and type choose the motion, though not in all maps; motionOf() holds the rules. index
    // only names the obstacle in failure messages.
    int act, type, index;
    bool general;
};

// How an obstacle moves during play. Spin and Circle need no offsets and leave them at 0.
struct Motion {
    enum { Still, Spin, Move, Circle, MoveSpin } kind = Still;
    // Offsets in y from the rest position, lo never above 0 and hi never below it, so the range
    // always contains the place of rest.
    double lo = 0, hi = 0;
};

// The motions of the maps' obstacles, as the two-floor course runs them.
Motion motionOf(int map, const Obstacle& o) {
    // An obstacle that no rule below names stays Still, which is the case for all those of maps 1
    // to 5, 9 and 12.
    Motion m;
    // Sets the kind and the range in one expression, so that it can stand in the conditional
    // expressions below.
    auto move = [&](double lo, double hi) { m.kind = Motion::Move, m.lo = lo, m.hi = hi; };
    // In maps 6, 10 and 11 type 1 has one range and any other type the second. Maps 11 and 13 also
    // ask for the general flag, while 14 and 15 go by type alone and ignore act.
    if (map == 6 && o.act) o.type == 1 ? move(0, 72) : move(-72, 0);
    else if ((map == 7 || map == 8) && o.act) m.kind = Motion::Spin;
    else if (map == 10 && o.act) o.type == 1 ? move(-162, 54) : move(-108, 0);
    else if (map == 11 && o.act && o.general) o.type == 1 ? move(0, 135) : move(-135, 0);
    else if (map == 13 && o.act && o.general) {
        // In map 13 the types 1 and 2 move away from rest in opposite directions, type 3 spins,
        // and any other type stands still.
        if (o.type == 1) move(0, 80);
        else if (o.type == 2) move(-80, 0);
        else if (o.type == 3) m.kind = Motion::Spin;
    } else if (map == 14) {
        // The widest range of all the maps: 222 units of the 267 between floor strip and top.
        if (o.type == 1) move(-222, 0);
        else if (o.type == 2) m.kind = Motion::Spin;
        else if (o.type == 3) move(0, 222);
        else if (o.type == 4) m.kind = Motion::MoveSpin, m.lo = 0, m.hi = 222;
    } else if (map == 15) {
        if (o.type == 1) m.kind = Motion::Spin;
        else if (o.type == 2) m.kind = Motion::Circle;
    }
    return m;
}

// Upright bounds in map units, with x0 <= x1 and y0 <= y1.
struct Box {
    double x0, x1, y0, y1;
};

// The smallest upright box round the turned rectangle. A piece of 100 x 20 turned by 90 degrees
// gets half sizes of 10 and 50; the absolute values make it hold for any angle.
Box restBox(const Obstacle& o) {
    const double a = o.rot * M_PI / 180.0;
    const double hx = std::abs(o.w / 2 * std::cos(a)) + std::abs(o.h / 2 * std::sin(a));
    const double hy = std::abs(o.w / 2 * std::sin(a)) + std::abs(o.h / 2 * std::cos(a));
    return {o.x - hx, o.x + hx, o.y - hy, o.y + hy};
}

// For each map it checks the single obstacles, at rest and over their whole motion, then each pair
// for a shared column, and last walks along the piece to see that a way through remains. The
// limits are those defined above, in map units.
TEST_F(AssetCatalogTest, ShuttleMapsArePlayableAndFairAtEveryDifficulty) {
    const Json::Value ground = json("ShuttleGround.json");
    ASSERT_TRUE(ground.isArray());
    ASSERT_EQ(ground.size(), 15u);
    // Points divided by the unit: the centre lies at 459, 150 and the radius is 150, so the circle
    // spans 0 to 300 in y, more than the band.
    const double cx = 271.269 / kUnit, cy = 88.65 / kUnit, cr = 88.65 / kUnit;   // map 15's circle

    for (int map = 1; map <= 15; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        const Json::Value doc = json(fill("ShuttleObstruct_%d.json", {map}));
        ASSERT_TRUE(doc.isArray());
        ASSERT_GT(doc.size(), 0u);
        // The ground table is indexed from 0 and the maps are numbered from 1.
        const double gaps[2] = {ground[map - 1]["x1"].asDouble(), ground[map - 1]["x2"].asDouble()};
        for (double g : gaps) EXPECT_TRUE(g > 10 && g < 1610) << "gap centre " << g;

        std::vector<Obstacle> obs;
        for (Json::ArrayIndex i = 0; i < doc.size(); ++i) {
            const Json::Value& e = doc[i];
            EXPECT_EQ(e["shap"].asInt(), 1) << "only rectangles have a body";
            obs.push_back({e["post_x"].asDouble(), e["post_y"].asDouble(), e["width"].asDouble(),
                           e["height"].asDouble(), e["rotate"].asDouble(), e["isAction"].asInt(),
                           e["actionType"].asInt(), static_cast<int>(i), e["isGeneralAction"].asBool()});
            EXPECT_GT(obs.back().w, 0);
            EXPECT_GT(obs.back().h, 0);
        }

        // rest holds the boxes at the starting place and serves the walk at the end; swept holds
        // the room taken over the whole motion and serves the pair check. Both run parallel to
        // obs.
        std::vector<Box> rest, swept;
        for (const Obstacle& o : obs) {
            const Motion m = motionOf(map, o);
            const Box r = restBox(o);
            // Half the diagonal, the farthest a corner gets from the centre while spinning: 50 for
            // a piece of 60 x 80.
            const double radius = std::hypot(o.w, o.h) / 2;
            Box s = r;
            // One formula serves both kinds, as a plain spin has offsets of 0. A rider of the
            // circle takes the whole circle instead, wherever it starts.
            if (m.kind == Motion::Spin || m.kind == Motion::MoveSpin)
                s = {o.x - radius, o.x + radius, o.y - radius + m.lo, o.y + radius + m.hi};
            else if (m.kind == Motion::Move)
                s = {r.x0, r.x1, r.y0 + m.lo, r.y1 + m.hi};
            else if (m.kind == Motion::Circle)
                s = {cx - cr - radius, cx + cr + radius, cy - cr - radius, cy + cr + radius};
            rest.push_back(r);
            swept.push_back(s);
            SCOPED_TRACE("obstacle " + std::to_string(o.index));
            // The small tolerance takes up the rounding of the sine and cosine for pieces that
            // touch an edge exactly.
            EXPECT_TRUE(r.y0 >= kBandLo - 1e-6 && r.y1 <= kBandHi + 1e-6) << "rests outside the band";
            // The riders of map 15's circle pass the band's edges; the floor clips them.
            if (m.kind != Motion::Circle) {
                EXPECT_TRUE(s.y0 >= kBandLo - 1e-6 && s.y1 <= kBandHi + 1e-6) << "moves out of the band";
            }
            // Leaves 120 units free at both ends of a piece, so the motion has to stay within 120
            // to 1500.
            EXPECT_TRUE(s.x0 >= 120 && s.x1 <= kPiece - 120) << "too near a piece end";
            for (double g : gaps)
                EXPECT_FALSE(s.x1 > g - kGapHalf - kGapMargin && s.x0 < g + kGapHalf + kGapMargin)
                    << "stands in the column of the gap at " << g;
            // Takes the two ends and the middle of the motion and measures the room below and
            // above the obstacle; the larger of the two has to be a passage.
            if (m.kind != Motion::Still) {
                // At every moment of its motion a passage stays open beside it.
                const double half = m.kind == Motion::Move ? (r.y1 - r.y0) / 2 : radius;
                // A rider's height comes from the circle, from 0 to 300, and not from its own
                // place in the map.
                const double lo = m.kind == Motion::Circle ? cy - cr : o.y + m.lo;
                const double hi = m.kind == Motion::Circle ? cy + cr : o.y + m.hi;
                for (double yc : {lo, (lo + hi) / 2, hi}) {
                    // With a half height of 40 at y 100 there are 39 units below and 148 above, so
                    // 148 counts and the way is open. Negative room is cut to 0.
                    const double open = std::max(std::max(0.0, yc - half - kBandLo), std::max(0.0, kBandHi - yc - half));
                    EXPECT_GE(open, kPassage) << "closes the band at y " << yc;
                }
            }
        }
        for (size_t a = 0; a < obs.size(); ++a)
            for (size_t b = a + 1; b < obs.size(); ++b) {
                // Riders of the circle are all given the same swept box, so two of them always
                // overlap and are excused. A rider and any other obstacle are not.
                const bool riders = motionOf(map, obs[a]).kind == Motion::Circle && motionOf(map, obs[b]).kind == Motion::Circle;
                EXPECT_FALSE(!riders && swept[a].x1 > swept[b].x0 && swept[b].x1 > swept[a].x0)
                    << "obstacles " << a << " and " << b << " share a column";
            }
        // At rest (the lane runner never moves them) every x leaves a passage,
        // and the course climbs or drops at most one unit per unit run.
        std::vector<std::pair<double, double>> previous;
        double previousX = 0;
        // Samples the piece every 5 units, both ends included, which makes 325 columns.
        for (double x = 0; x <= kPiece; x += 5) {
            std::vector<std::pair<double, double>> spans, open;
            for (const Box& b : rest)
                if (b.x0 <= x && x <= b.x1) spans.push_back({b.y0, b.y1});
            // Sorted by lower edge, so that one pass upwards meets the blocked stretches in order.
            std::sort(spans.begin(), spans.end());
            // The top of what is blocked so far, beginning at the floor strip. A single block from
            // 100 to 150 leaves 79 units below, too few, and 138 above, so the only passage is 150
            // to 288.
            double cur = kBandLo;
            for (const auto& [lo, hi] : spans) {
                if (lo - cur >= kPassage) open.push_back({cur, lo});
                // The larger value is kept because a block may lie wholly inside one met before.
                cur = std::max(cur, hi);
            }
            // The stretch from the last block to the top of the band; in a column without blocks
            // this is the whole band.
            if (kBandHi - cur >= kPassage) open.push_back({cur, kBandHi});
            ASSERT_FALSE(open.empty()) << "no passage at x " << x;
            // The first column has nothing to join to.
            if (!previous.empty()) {
                const double reach = x - previousX;
                bool linked = false;
                for (const auto& p : previous)
                    for (const auto& q : open) linked |= p.first - reach <= q.second && q.first <= p.second + reach;
                EXPECT_TRUE(linked) << "passages at x " << previousX << " and " << x << " do not join";
            }
            previous = open;
            previousX = x;
        }
    }
}

// ---------------------------------------------------------------- ads, fonts, particles

TEST_F(AssetCatalogTest, AdTablesParseAndNameThePromotedApps) {
    // Each network of the three channels must have its four entries as strings; then the themes
    // are checked for links to the apps they promote.
    const Json::Value ads = json("json/ads_config.json");
    for (const char* channel : {"android_channel", "android_gp", "ios"}) {
        ASSERT_TRUE(ads[channel].isObject()) << channel;
        // An empty channel would pass the loop below without a single check.
        ASSERT_FALSE(ads[channel].getMemberNames().empty()) << channel;
        for (const std::string& net : ads[channel].getMemberNames())
            for (const char* k : {"b_s", "i_s", "s_s", "v_s"}) {
                // ads is const, so a missing member reads as null instead of being added, and
                // fails as no string.
                const Json::Value& v = ads[channel][net][k];
                ASSERT_TRUE(v.isString()) << channel << "/" << net << "/" << k;
                // Allows only digits and minus signs. An empty string passes as well, so an entry
                // may be left blank.
                EXPECT_EQ(v.asString().find_first_not_of("-0123456789"), std::string::npos);
            }
    }
    // Every theme that promotes an app finds its link in "AdConfig.plist".
    for (const tagColorSt& theme : GameModeConfig::getColorsList()) {
        // Themes that promote nothing have no id and need no link.
        if (theme.appId.empty()) continue;
        EXPECT_EQ(theme.appId.size(), 9u);
        EXPECT_FALSE(GameModeConfig::getUrlByColorID(theme.appId).empty()) << theme.appId;
    }
}

// Reads the font descriptions as plain lines, collects the character codes they define, and asks
// for each character in the list below, blank and percent sign included.
TEST_F(AssetCatalogTest, BitmapFontsCoverEveryScoreCharacter) {
    for (const char* font : {"number.fnt", "number_shade.fnt"}) {
        SCOPED_TRACE(font);
        std::istringstream in(fileText(font));
        std::set<int> ids;
        std::string line, page;
        while (std::getline(in, line)) {
            // rfind with position 0 tests only the start of the line.
            if (line.rfind("page ", 0) == 0) {
                // The 6 is the length of the searched mark with its opening quote; the name runs
                // to the next quote, so a page line with file="a.png" gives a.png.
                size_t q = line.find("file=\"");
                page = line.substr(q + 6, line.find('"', q + 6) - q - 6);
            }
            size_t at = line.find("char id=");
            // The blank in the tested start keeps the "chars" line with the count out. The code
            // begins 8 characters behind the mark, and stoi stops at the first character that is
            // no digit: "char id=48 x=0" gives 48.
            if (line.rfind("char ", 0) == 0 && at != std::string::npos) ids.insert(std::stoi(line.substr(at + 8)));
        }
        EXPECT_TRUE(isFile(page)) << page;
        for (char c : std::string("0123456789.'\"-+x:/% ")) EXPECT_TRUE(ids.count(static_cast<unsigned char>(c))) << c;
    }
}

// The untinted counter font is drawn as it is over every theme: its white
// digits need a dark rim broad enough to read on the white first-run theme.
TEST_F(AssetCatalogTest, UntintedCounterDigitsHaveABroadDarkRim) {
    // Not released here: the image is left to the release pool, so both ways out of the test drain
    // it.
    eng::Image* page = eng::Image::create();
    if (!page->initWithImageFile(m_files->fullPathForFilename("number_shade.png"))) {
        // Drained before FAIL, because FAIL returns from the test at once.
        eng::ReleasePool::getInstance()->drain();
        FAIL() << "number_shade.png does not load";
    }
    int opaque = 0, dark = 0, light = 0;
    for (int y = 0; y < page->getHeight(); ++y)
        for (int x = 0; x < page->getWidth(); ++x) {
            const eng::Color4B c = page->getPixel(x, y);
            // Empty space between the glyphs and their soft edges would distort the shares, so
            // only nearly solid pixels are counted.
            if (c.a < 200) continue;
            ++opaque;
            dark += luminance(c) < 70;
            light += luminance(c) > 200;
        }
    // The page must not be used after this; the counts are plain numbers and stay valid.
    eng::ReleasePool::getInstance()->drain();
    ASSERT_GT(opaque, 0);
    // Of 1000 solid pixels at least 401 must be dark and 201 light; the rest may lie between.
    EXPECT_GT(dark, opaque * 2 / 5) << "the rim";
    EXPECT_GT(light, opaque / 5) << "the digits";
}

TEST_F(AssetCatalogTest, ParticleEffectsCarryTheirTextures) {
    for (const char* effect : {"bomb3.plist", "bomb.plist", "coins.plist", "snow_particle.plist"}) {
        SCOPED_TRACE(effect);
        // The full path tells which folder the effect was found in, for the check of its neighbour
        // below.
        const std::string path = m_files->fullPathForFilename(effect);
        const eng::ValueMap p = m_files->getValueMapFromFile(effect);
        EXPECT_GT(eng::valueAt(p, "maxParticles").asInt(), 0);
        // The picture is embedded in the effect as well as lying beside it as a file, and both are
        // required.
        EXPECT_FALSE(eng::valueAt(p, "textureImageData").asString().empty());
        const std::string texture = eng::valueAt(p, "textureFileName").asString();
        // The texture is named without its folder, so it must lie next to the effect and also be
        // found through the search paths by that bare name.
        EXPECT_TRUE(fs::exists(fs::path(path).parent_path() / texture)) << texture << " beside the effect";
        EXPECT_TRUE(isFile(texture)) << texture << " on the search paths";
    }
}

} // namespace
