// Mode tables, stored-key names, the scene factory, heroes, themes and dates.
#include <gtest/gtest.h>

#include <ctime>
#include <map>

#include "engine/scene/Scene.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "tests/game/core/CoreTestEnv.h"

namespace {

// Checks the lookups that turn a mode id, a difficulty and an option into play parameters, store
// keys, texts, icons and scenes, and also the hero, theme and holiday rules. Several lookups read
// the current mode or difficulty from the shared state instead of taking it as an argument, so
// tests set it before the call. Texts come from plist assets the tests write, and recorders take
// the place of hooks and scene builders. localDate makes local times for the pinned clock;
// tm_isdst is -1 so that mktime works out daylight saving itself.
std::time_t localDate(int year, int month, int day, int hour = 12, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

class GameModeConfigTest : public CoreTestEnv {};

} // namespace

TEST_F(GameModeConfigTest, PianoVariants) {
    struct Case {
        int difficulty, option;
        ModeDef expected;
    };
    // The expected values stand in the order type, count, start speed, top speed, seconds,
    // inverse. An option out of range counts as option 0: difficulty 2 with option -1 gives a
    // count of 25, just as option 0 does. Difficulty 7 gives the same values as difficulty 5.
    const std::vector<Case> cases = {
        {2, 0, {kPianoFinite, 25, 18, 22, 0, false}},
        {2, 4, {kPianoFinite, 125, 18, 22, 0, false}},
        {3, 0, {kPianoArcade, 0, 18, 20, 0, false}},
        {3, 1, {kPianoArcade, 0, 20, 22, 0, false}},
        {3, 2, {kPianoArcade, 0, 22, 26, 0, false}},
        {3, 3, {kPianoArcade, 0, 18, 20, 0, true}},
        {3, 9, {kPianoArcade, 0, 18, 20, 0, false}},    // outside the options: option 0
        {4, 3, {kPianoTime, 0, 18, 22, 60, false}},
        {5, 2, {kPianoMove, 0, 18, 22, 0, false}},
        {6, 0, {kPianoRelay, 50, 18, 22, 8, false}},
        {6, 3, {kPianoRelay, 86, 18, 22, 14, false}},
        {7, 0, {kPianoMove, 0, 18, 22, 0, false}},
        {2, -1, {kPianoFinite, 25, 18, 22, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " option " << c.option);
        // getPianoMode takes only the option; the difficulty has to be in the shared state before
        // the call.
        state()->m_curDifficulty = c.difficulty;
        ModeDef d = GameModeConfig::getPianoMode(c.option);
        EXPECT_EQ(d.type, c.expected.type);
        EXPECT_EQ(d.count, c.expected.count);
        EXPECT_FLOAT_EQ(d.startSpeed, c.expected.startSpeed);
        EXPECT_FLOAT_EQ(d.maxSpeed, c.expected.maxSpeed);
        EXPECT_FLOAT_EQ(d.seconds, c.expected.seconds);
        EXPECT_EQ(d.isInverse, c.expected.isInverse);
    }
    // The position of a label is the option number: "inverse" is at index 3, and option 3 of
    // difficulty 3 is the one with isInverse set. Reordering the labels would start another
    // variant than the one shown.
    EXPECT_EQ(GameModeConfig::getGangQinModesMode(3), (std::vector<std::string>{"normal", "faster", "rapid", "inverse"}));
    // No labels means there is nothing to choose, yet getPianoMode still answers for difficulty 5.
    EXPECT_TRUE(GameModeConfig::getGangQinModesMode(5).empty());
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    EXPECT_EQ(GameModeConfig::getGangQinModesMode(3), (std::vector<std::string>{"正常", "更快", "急速", "逆行"}));
    EXPECT_EQ(GameModeConfig::getGangQinModesMode(6), (std::vector<std::string>{"8''", "10''", "12''", "14''"}));
}

TEST_F(GameModeConfigTest, BestScoreAndHiddenLevelKeys) {
    struct Case {
        int mode, difficulty;
        const char* key;
    };
    // The first four modes use plain numbers, five to a mode for difficulties 2 to 6. The key is
    // 10115 + 5 * (mode - 100001) + (difficulty - 2), so 100003 with 4 gives 10115 + 10 + 2 =
    // 10127. 100005 and 100006 have named keys, and 100007 and 100012 build theirs from both
    // numbers. A pair without a score gives the empty string. Difficulty 7 is valid for 100007 but
    // not for 100001 or 100006.
    const std::vector<Case> cases = {
        {100001, 2, "10115"}, {100001, 6, "10119"}, {100002, 2, "10120"}, {100003, 4, "10127"},
        {100004, 6, "10134"}, {100005, 4, "YueYu_HardScore"}, {100005, 6, "YueYu_DevilModeScore"},
        {100006, 2, "BAO_TIAO_EasyScore"}, {100006, 5, "BAO_TIAO_HardHardScore"},
        {100012, 3, "MODE_100012_HARD_3_SCORE"}, {100007, 7, "MODE_100007_HARD_7_SCORE"},
        {100001, 7, ""}, {100001, 1, ""}, {100006, 7, ""}, {0, 2, ""}, {100, 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameModeConfig::getBestScoreKey(c.mode, c.difficulty), c.key) << c.mode << "/" << c.difficulty;

    EXPECT_EQ(GameModeConfig::getHideModeKey(100001), "123UnlockHiddenModeALL2133");
    EXPECT_EQ(GameModeConfig::getHideModeKey(100006), "Unlock_BaoTiao_HiddenMode");
    // The spelling is part of the stored data. A changed letter would make an unlock saved under
    // the old key unreadable.
    EXPECT_EQ(GameModeConfig::getHideModeKey(100009), "UNLOCKED_MODE_100009_HIDEEN");
    EXPECT_EQ(GameModeConfig::getHideModeKey(100), "");

    // The empty key is never written.
    EXPECT_FALSE(GameModeConfig::setBestScore(100001, 7, 12.f));
    EXPECT_FALSE(GameModeConfig::setHiddenModeUnlocked(0));
    // Under an empty key, unrelated modes would share one slot. The setters therefore answer
    // false, and the dump below shows that nothing else was written either.
    EXPECT_FALSE(store()->hasKey(""));
    EXPECT_TRUE(store()->dump().empty());
    EXPECT_TRUE(GameModeConfig::setBestScore(100004, 6, 42.5f));
    // The raw key is read first, then the getter, so a setter and getter that agreed on a wrong
    // key would still fail.
    EXPECT_FLOAT_EQ(store()->getFloatForKey("10134"), 42.5f);
    EXPECT_FLOAT_EQ(GameModeConfig::getBestScore(100004, 6), 42.5f);
}

TEST_F(GameModeConfigTest, HiddenLevelsAndIcons) {
    // 100010 and 100008 are open with an empty store, while 100009 needs its flag. Mode 0 has no
    // key and stays locked.
    EXPECT_TRUE(GameModeConfig::isUnlockHiddenMode(100010));
    EXPECT_TRUE(GameModeConfig::isUnlockHiddenMode(100008));
    EXPECT_FALSE(GameModeConfig::isUnlockHiddenMode(100009));
    store()->setBoolForKey("UNLOCKED_MODE_100009_HIDEEN", true);
    EXPECT_TRUE(GameModeConfig::isUnlockHiddenMode(100009));
    EXPECT_FALSE(GameModeConfig::isUnlockHiddenMode(0));
    // Having a devil level and having it unlocked are separate questions: mode 0 answers true here
    // and false above.
    EXPECT_TRUE(GameModeConfig::isHaveDEVILMode(0));
    EXPECT_TRUE(GameModeConfig::isHaveDEVILMode(100));
    EXPECT_FALSE(GameModeConfig::isHaveDEVILMode(100007));
    EXPECT_TRUE(GameModeConfig::isHaveDEVILMode(100014));
    EXPECT_FLOAT_EQ(GameModeConfig::getUnlockHideModeNeedSeconds(100011), 8292.f);
    // A mode without a requirement answers 0.
    EXPECT_FLOAT_EQ(GameModeConfig::getUnlockHideModeNeedSeconds(100015), 0.f);

    state()->m_curMode = 100001;
    // Only difficulty 6 shows the lock. Difficulty 5 of the same locked mode keeps its normal
    // icon, and the flag stored below swaps the lock for the normal icon too.
    EXPECT_EQ(GameModeConfig::getGameDiffictIcon(6), "moyu_lock.png");
    EXPECT_EQ(GameModeConfig::getGameDiffictIcon(5), "difficult_5.png");
    store()->setBoolForKey("123UnlockHiddenModeALL2133", true);
    EXPECT_EQ(GameModeConfig::getGameDiffictIcon(6), "difficult_6.png");
    // The test stores no flag for 100011, so its level 6 counts as open from the start.
    state()->m_curMode = 100011;
    EXPECT_EQ(GameModeConfig::getGameDiffictIcon(6), "difficult_6.png");
    EXPECT_EQ(GameModeConfig::getGameModeIcon(100011), "mode_100011.png");
}

TEST_F(GameModeConfigTest, ScoreKinds) {
    state()->m_curMode = 100010;
    // In 100010 the kind of score depends on the difficulty as well, so both values must be set
    // before isIntScore is asked.
    state()->m_curDifficulty = 2;
    EXPECT_FALSE(GameModeConfig::isIntScore());
    state()->m_curDifficulty = 3;
    EXPECT_TRUE(GameModeConfig::isIntScore());
    state()->m_curMode = 100001;
    // 100001 uploads thousandths, so 12.345 becomes 12345, whereas 100003 passes the score on
    // unchanged.
    EXPECT_FLOAT_EQ(GameModeConfig::getUploadScore(12.345f), 12345.f);
    EXPECT_FALSE(GameModeConfig::isIntScore());
    state()->m_curMode = 100003;
    EXPECT_FLOAT_EQ(GameModeConfig::getUploadScore(12.345f), 12.345f);
    EXPECT_TRUE(GameModeConfig::isMixSupport());
    state()->m_curMode = 100002;
    EXPECT_FALSE(GameModeConfig::isMixSupport());
    EXPECT_TRUE(GameModeConfig::isASupported(100003));
    EXPECT_FALSE(GameModeConfig::isASupported(100006));
}

TEST_F(GameModeConfigTest, TextsFromTheTable) {
    // Each format fixes the type and the order of its arguments, so a score may have to go in as
    // an int for %d or as a float for %.3f.
    m_harness->writeAsset("string_en.plist",
                          "<plist><dict>"
                          "<key>SCORE</key><string>SCORE %.3f</string>"
                          "<key>ESCORE</key><string>SCORE %d</string>"
                          "<key>BEST SCORE</key><string>BEST %s</string>"   // a broken translation
                          "<key>2 PLAYER</key><string>2 PLAYER</string>"
                          "<key>CHOOSE HERO</key><string>CHOOSE HERO</string>"
                          "<key>DEVIL</key><string>DEVIL</string>"
                          "<key>MoyuLockUITitle</key><string>Needs %d</string>"
                          "<key>Escape Unlock needs</key><string>%d to go</string>"
                          "<key>MODE_100012_OVER_SHARE_TEXT</key><string>%d by %s</string>"
                          "<key>MODE_100001_OVER_SHARE_TEXT</key><string>%s lasted %.3f s</string>"
                          "<key>MODE_100005_SHARE_TEXT</key><string>Play %d</string>"
                          "</dict></plist>");
    state()->m_curMode = 100001;
    EXPECT_EQ(GameModeConfig::getSocreTextFormat(12.5f, false), "SCORE 12.500");
    // Giving a number to %s through printf would be undefined behaviour. A format that does not
    // fit its argument comes back as it is, unfilled.
    EXPECT_EQ(GameModeConfig::getSocreTextFormat(12.5f, true), "BEST %s");
    // Here the name comes first and the score second; the text of 100012 has them the other way
    // round. The arguments must follow the order in the format.
    EXPECT_EQ(GameModeConfig::getGameOverShareText(100001, 3.5f, "Ann"), "Ann lasted 3.500 s");
    EXPECT_EQ(GameModeConfig::getMoyuLockUITitle(), "Needs 360");
    state()->m_curMode = 100003;
    // 100003 has whole-number scores, so the ESCORE entry is used and the fraction is cut, not
    // rounded: 12.9 gives 12.
    EXPECT_EQ(GameModeConfig::getSocreTextFormat(12.9f, false), "SCORE 12");
    EXPECT_EQ(GameModeConfig::getUnlockHideModeText(41.7f), "41 to go");
    state()->m_curMode = 100012;
    EXPECT_EQ(GameModeConfig::getGameOverShareText(100012, 77.f, "Bo"), "77 by Bo");
    // The written table has no such sentence, so 100012 does not take its text from "Escape Unlock
    // needs" as 100003 does.
    EXPECT_EQ(GameModeConfig::getUnlockHideModeText(5.f), "5 Points To Unlock Devil Mode");
    EXPECT_EQ(GameModeConfig::getShareModeText(100005), "Play 100005");
    EXPECT_EQ(GameModeConfig::getGameHardChooseTitle(100008, 6), "2 PLAYER");
    EXPECT_EQ(GameModeConfig::getGameHardChooseTitle(100001, 6), "DEVIL");
    EXPECT_EQ(GameModeConfig::getGameHardChooseTitle(100001, 1), "CHOOSE HERO");
    // "16384" and "TIME" are not in the table either, yet they appear; these titles do not depend
    // on it. The title for difficulty 7 does, and a missing entry gives an empty string.
    EXPECT_EQ(GameModeConfig::getGameHardChooseTitle(100011, 6), "16384");
    EXPECT_EQ(GameModeConfig::getGameHardChooseTitle(100010, 4), "TIME");
    EXPECT_EQ(GameModeConfig::getGameHardChooseTitle(100011, 7), "");   // the table lacks "ONLINE"
}

TEST_F(GameModeConfigTest, SceneFactoryPassesTheTableParameters) {
    // The real modes' builders come back for the tests that follow.
    struct Restore {
        std::map<int, GameModeConfig::SceneFactory> saved;
        Restore() {
            // 100014 is saved as well because the test sets its builder to null further down.
            for (int mode : {100010, 100011, 100012, 100013, 100014}) saved[mode] = GameModeConfig::modeSceneFactory(mode);
        }
        // A destructor also runs when a failed ASSERT leaves the test early. The builders are
        // static, so without this the recorders would stay registered for later tests.
        ~Restore() {
            for (auto& [mode, factory] : saved) GameModeConfig::registerModeScene(mode, factory);
        }
    } restore;
    std::vector<ModeSceneArgs> seen;
    for (int mode : {100010, 100011, 100012, 100013}) {
        GameModeConfig::registerModeScene(mode, [&seen](const ModeSceneArgs& a) {
            seen.push_back(a);
            return eng::Scene::create();
        });
    }
    // Difficulty 7 must be refused before the builder is called, which is why the recorder stays
    // empty.
    state()->m_curMode = 100011;
    state()->m_curDifficulty = 7;
    EXPECT_EQ(GameModeConfig::getCurModeScene(), nullptr);
    EXPECT_TRUE(seen.empty());
    state()->m_curDifficulty = 4;
    EXPECT_NE(GameModeConfig::getCurModeScene(), nullptr);
    ASSERT_EQ(seen.size(), 1u);
    // The builder gets its parameters as one argument struct; for difficulty 4 the target is 4096.
    EXPECT_EQ(seen[0].target, 4096);

    state()->m_curMode = 100012;
    state()->m_curDifficulty = 6;
    GameModeConfig::getCurModeScene();
    EXPECT_FLOAT_EQ(seen.back().seconds, 0.6f);
    state()->m_curMode = 100013;
    state()->m_curDifficulty = 5;
    GameModeConfig::getCurModeScene();
    EXPECT_EQ(seen.back().jumpers, 2);
    EXPECT_FLOAT_EQ(seen.back().seconds, 1.0f);

    // The chosen option is stored under mode and difficulty joined by an underscore. Option 3 of
    // difficulty 3 is the inverse arcade variant, so the builder must see speeds 18 and 20 with
    // isInverse set.
    store()->setIntegerForKey("100010_3", 3);
    state()->m_curMode = 100010;
    state()->m_curDifficulty = 3;
    GameModeConfig::getCurModeScene();
    EXPECT_EQ(seen.back().piano.type, kPianoArcade);
    EXPECT_FLOAT_EQ(seen.back().piano.startSpeed, 18.f);
    EXPECT_FLOAT_EQ(seen.back().piano.maxSpeed, 20.f);
    EXPECT_TRUE(seen.back().piano.isInverse);

    // Modes not built yet, and unknown ids, answer null.
    GameModeConfig::registerModeScene(100014, nullptr);
    state()->m_curMode = 100014;
    EXPECT_EQ(GameModeConfig::getCurModeScene(), nullptr);
    state()->m_curMode = 42;
    EXPECT_EQ(GameModeConfig::getCurModeScene(), nullptr);
    // The recorders refer to the local list, so they are removed while it still exists. Then
    // restore, declared before the list and destroyed after it, puts the saved builders back.
    for (int mode : {100010, 100011, 100012, 100013}) GameModeConfig::registerModeScene(mode, nullptr);
}

TEST_F(GameModeConfigTest, Heroes) {
    state()->m_curMode = 100001;
    std::vector<tagHeroSt> list = GameModeConfig::getHeroList();
    // 100001 offers the Mix entry first and then five pairs, while 100002 has the pairs alone. The
    // same pair therefore sits one index lower there, and code must go by the ids and not by the
    // position.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].idA, kMixHeroId);
    EXPECT_EQ(list[0].nameA, "Mix");
    EXPECT_EQ(list[1].idA, 1);
    EXPECT_EQ(list[1].priceA, 0);
    EXPECT_EQ(list[5].idB, 10);
    EXPECT_EQ(list[5].priceB, 7750);
    state()->m_curMode = 100002;
    list = GameModeConfig::getHeroList();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].idA, 1);
    EXPECT_EQ(list[0].idB, 5);
    EXPECT_EQ(list[0].priceB, 1360);

    GameModeConfig::unlockHeroByIndex(7);
    // The second unlock must leave the list alone, or the id would stand in it twice.
    GameModeConfig::unlockHeroByIndex(7);
    EXPECT_EQ(store()->getStringForKey(kKeyHeroUnlockedList), ",7");
    // "17" contains the digit 7, so a plain substring search would take hero 7 for unlocked. Ids
    // are compared as whole parts between commas, and the 7 is appended.
    store()->setStringForKey(kKeyHeroUnlockedList, "1,17");
    GameModeConfig::unlockHeroByIndex(7);
    EXPECT_EQ(store()->getStringForKey(kKeyHeroUnlockedList), "1,17,7");

    EXPECT_FALSE(GameModeConfig::isHaveStr("0,3,12", ",", "1"));
    EXPECT_TRUE(GameModeConfig::isHaveStr("0,3,12", ",", "12"));
    EXPECT_TRUE(GameModeConfig::isHaveStr("0,3,12", ",", "0"));
    // An empty list has no parts, so even "0" is not found.
    EXPECT_FALSE(GameModeConfig::isHaveStr("", ",", "0"));
    for (int id = 1; id <= 10; ++id)
        EXPECT_EQ(GameModeConfig::isCanRateGetHero(id), id == 2 || id == 6 || id == 7) << id;
}

TEST_F(GameModeConfigTest, Themes) {
    std::vector<tagColorSt> list = GameModeConfig::getColorsList();
    ASSERT_EQ(list.size(), 13u);
    EXPECT_EQ(list[0].fgColor, eng::Color3B(33, 33, 33));
    EXPECT_EQ(list[0].price, 0);
    // Theme 0 is free and promotes no app, so callers must expect an empty name and id.
    EXPECT_EQ(list[0].appName, "");
    EXPECT_EQ(list[0].appId, "");
    EXPECT_EQ(list[0].name, "BLACK");
    EXPECT_EQ(list[7].fgColor, eng::Color3B(211, 168, 9));
    EXPECT_EQ(list[12].bgColor, eng::Color3B(244, 243, 241));
    EXPECT_EQ(list[12].appId.size(), 9u);
    // The 13 themes have indexes 0 to 12. Both neighbours of that range give theme 0 instead of
    // reading outside the list.
    EXPECT_EQ(GameModeConfig::getColorByIndex(13).fgColor, eng::Color3B(33, 33, 33));
    EXPECT_EQ(GameModeConfig::getColorByIndex(-1).fgColor, eng::Color3B(33, 33, 33));
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    EXPECT_EQ(GameModeConfig::getColorsList()[0].name, "经典黑");
}

TEST_F(GameModeConfigTest, HolidayWindowsAtTheirEdges) {
    struct Case {
        int month, day, hour;
        bool holiday;
    };
    // The season runs over New Year, from the first hour of 22 December to the last of 23
    // February. A single check for start <= now <= end within one year would fail, as the start
    // month is greater than the end month.
    const std::vector<Case> cases = {
        {12, 21, 23, false}, {12, 22, 0, true}, {12, 31, 23, true}, {1, 1, 0, true},
        {2, 23, 23, true},   {2, 24, 0, false}, {6, 1, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "-" << c.day << " " << c.hour << "h");
        eng::Device::pinClock(localDate(2026, c.month, c.day, c.hour));
        EXPECT_EQ(GameModeConfig::isHolidayTime(), c.holiday);
    }
    eng::Device::pinClock(localDate(2026, 12, 31, 23));
    EXPECT_TRUE(state()->isBettwenTime("12-22 00:00:00", "12-31 12:59:59"));
    // The bounds carry no year. Half an hour into January the December window is closed, so the
    // season needs a second window for the new year.
    eng::Device::pinClock(localDate(2027, 1, 1, 0, 30));
    EXPECT_FALSE(state()->isBettwenTime("12-22 00:00:00", "12-31 12:59:59"));
    // Text that is no date gives false and no exception.
    EXPECT_FALSE(state()->isBettwenTime("garbage", "12-31 12:59:59"));
}

TEST_F(GameModeConfigTest, ShareAModePromptAndItsReward) {
    // Both hooks write to one list, so their order is visible. A prompt leaves amount at 0, and a
    // reward leaves the text empty and mode at 0.
    struct Shown {
        eng::Node* parent;
        int z;
        std::string text;
        int mode, kind, amount;
    };
    std::vector<Shown> shown;
    CoreHooks::get().showMessageView = [&shown](eng::Node* p, int z, const std::string& t, int mode, int kind) {
        shown.push_back({p, z, t, mode, kind, 0});
    };
    CoreHooks::get().showReward = [&shown](eng::Node* p, int z, int amount, int kind) {
        shown.push_back({p, z, "", 0, kind, amount});
    };
    m_harness->writeAsset("string_en.plist",
                          "<plist><dict><key>IS_SHARED_THIS_MODE_100005</key><string>Share it?</string></dict></plist>");
    // A scene must be running first, because it is the parent handed to the hooks.
    m_harness->runScene(eng::Scene::create());

    // True means that the prompt was shown. The text is looked up under the same name as the
    // stored flag, IS_SHARED_THIS_MODE_ plus the mode id.
    EXPECT_TRUE(GameModeConfig::checkShareGameMode(100005));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].parent, m_harness->runningScene());
    EXPECT_EQ(shown[0].z, 99);
    EXPECT_EQ(shown[0].text, "Share it?");
    EXPECT_EQ(shown[0].mode, 100005);
    EXPECT_EQ(shown[0].kind, 3);

    GameModeConfig::setToShareModeSuccess(100005);
    EXPECT_TRUE(store()->getBoolForKey("IS_SHARED_THIS_MODE_100005"));
    // The flag is stored at once but the reward follows later: not yet at 0.5 s, and there by 0.65
    // s.
    m_harness->advance(0.5);
    EXPECT_EQ(shown.size(), 1u);
    m_harness->advance(0.15);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].z, 999999);
    EXPECT_EQ(shown[1].amount, 100);
    EXPECT_EQ(shown[1].kind, 4);

    // The stored flag ends the prompt for this mode, so the answer is false and no hook runs.
    EXPECT_FALSE(GameModeConfig::checkShareGameMode(100005));
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(GameModeConfigTest, PromotedAppLinkFromTheAdConfiguration) {
    m_harness->writeAsset("AdRes/AdConfig.plist",
                          "<plist><dict><key>Apps</key><array>"
                          "<dict><key>app_id</key><string>731204001</string>"
                          "<key>app_android_url_cn</key><string>http://cn.example/1</string>"
                          "<key>app_android_url_en</key><string>http://en.example/1</string>"
                          "<key>app_ios_url</key><string>http://ios.example/1</string></dict>"
                          "</array></dict></plist>");
    eng::FileUtils::getInstance()->setSearchPaths({"AdRes"});
    // The entry is found by app_id, then the language picks between the two Android links; the iOS
    // link is not used. An unknown id gives an empty string.
    EXPECT_EQ(GameModeConfig::getUrlByColorID("731204001"), "http://en.example/1");
    EXPECT_EQ(GameModeConfig::getUrlByColorID("999999999"), "");
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    EXPECT_EQ(GameModeConfig::getUrlByColorID("731204001"), "http://cn.example/1");
}
