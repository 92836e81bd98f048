/*
 * Feeds made-up remote configuration texts and canned Java answers to UmengConfigMgr, AdHandle and
 * KTMgr and checks the decisions that come out. The switches arrive through the online config
 * source under the key CFG_XIAOMI, and the game's own version code comes from the Java side.
 * UmengConfigMgr keeps its first real answer, so a test that wants a second text has to call
 * resetSingletons() before it. A remote version code above the game's own turns ads and following
 * on whatever their switches say, which is why many cases fix both versions.
 */
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "game/platform/AdHandle.h"
#include "tests/game/platform/PlatformFixture.h"

using RemoteSwitches = PlatformFixture;

// The empty text and "1" count as no answer and leave isLoaded() false. A text that does not parse
// still counts as an answer, one that leaves the switches at their defaults.
TEST_F(RemoteSwitches, SwitchRuleOverParameterTexts) {
    struct Case {
        const char* param;
        int ownVersion;
        bool loaded, ads, follow, mustUp;
    };
    // With own version 10, a remote 11 turns ads and following on despite "ad_enable":"0", while a
    // remote 10 is not newer and leaves them off. Switch texts go by their leading number: " 2abc"
    // and "-1" are on, "x" is off. "v12" gives no version above 10, and a JSON true does not turn
    // ads on.
    const std::vector<Case> cases = {
        {"", 10, false, false, false, false},
        {"1", 10, false, false, false, false},
        {"0", 10, true, false, false, false},   // valid JSON, not an object: defaults, but loaded
        {"not json", 10, true, false, false, false},
        {R"({"ad_enable":"1"})", 10, true, true, false, false},
        {R"({"ad_enable":"0","version_code":"11"})", 10, true, true, true, false},
        {R"({"ad_enable":"0","version_code":"10"})", 10, true, false, false, false},
        {R"({"ad_enable":" 2abc","follow_enable":"x","must_up":"-1"})", 10, true, true, false, true},
        {R"({"follow_enable":"1", /* comments allowed */ "ad_enable":0})", 10, true, false, true, false},
        {R"({"ad_enable":true,"version_code":"v12"})", 10, true, false, false, false},
        // Without the Java side's version code the own code counts as -1.
        {"", -1, false, true, true, false},
    };
    for (const Case& c : cases) {
        resetSingletons();
        // Drops the version code set for the previous case. The last case needs Java to give none,
        // and a leftover 10 would turn its ads off.
        java->forgetAll();
        if (c.ownVersion >= 0) ownVersionCode(c.ownVersion);
        remoteSwitches(c.param);
        UmengConfigMgr* m = UmengConfigMgr::getInstance();
        EXPECT_EQ(m->isADEnabled(), c.ads) << c.param;
        EXPECT_EQ(m->isFollowEnabled(), c.follow) << c.param;
        EXPECT_EQ(m->isMustUp(), c.mustUp) << c.param;
        EXPECT_EQ(m->isLoaded(), c.loaded) << c.param;
        // Video depends neither on a loaded text nor on the ad switch, so one expectation serves
        // all the cases.
        EXPECT_TRUE(m->isVideoEnabled()) << c.param;
    }
}

TEST_F(RemoteSwitches, EmptyOrOneAsksAgainUntilARealAnswerIsKeptForGood) {
    ownVersionCode(10);
    int asked = 0;
    std::string answer = "1";
    // Both variables are captured by reference, so assigning to answer below changes what the next
    // question gets.
    Platform::setOnlineConfigSource([&](const std::string& key) {
        if (key == "CFG_XIAOMI") ++asked;
        return key == "CFG_XIAOMI" ? answer : std::string();
    });
    UmengConfigMgr* m = UmengConfigMgr::getInstance();
    // Creating the manager already asks once. As "1" is no answer, isMustUp() has to ask again.
    const int afterCreation = asked;
    EXPECT_EQ(afterCreation, 1);
    m->isMustUp();
    EXPECT_EQ(asked, 2);
    answer = R"({"must_up":"1"})";
    EXPECT_TRUE(m->isMustUp());
    answer = R"({"must_up":"0"})";
    EXPECT_TRUE(m->isMustUp());   // the first answer stays
    // The three questions are the creation, the isMustUp() that met "1" and the one that met the
    // first object. The last isMustUp() asked nothing.
    EXPECT_EQ(asked, 3);
}

// Showing the download takes all three conditions, but downOfficial() goes by the address alone:
// in the second case can_update is absent, so nothing is shown, yet the call still reaches Java
// once. UP_OFFICIAL_URL fills in when up_url is absent and must pass the same scheme check.
TEST_F(RemoteSwitches, OfficialDownloadNeedsAWebAddressUpdateSwitchAndNewerCode) {
    struct Case {
        const char* param;
        const char* officialUrl;
        bool canShow;
        const char* upUrl;
    };
    const std::vector<Case> cases = {
        {R"({"can_update":"1","version_code":"11","up_url":"https://dl.example.com/up.apk"})", "", true,
         "https://dl.example.com/up.apk"},
        {R"({"version_code":"11","up_url":"https://dl.example.com/up.apk"})", "", false,
         "https://dl.example.com/up.apk"},
        {R"({"can_update":"1","version_code":"10","up_url":"https://dl.example.com/up.apk"})", "", false,
         "https://dl.example.com/up.apk"},
        {R"({"can_update":"1","version_code":"11","up_url":"ftp://dl.example.com/up.apk"})", "", false, ""},
        // "http" somewhere in the text is not enough: the scheme must be a web one.
        {R"({"can_update":"1","version_code":"11","up_url":"file:///sdcard/http.apk"})", "", false, ""},
        {R"({"can_update":"1","version_code":"11","up_url":" "})", "", false, ""},
        {R"({"can_update":"1","version_code":"11"})", "https://official.example.com/a.apk", true,
         "https://official.example.com/a.apk"},
        {R"({"can_update":"1","version_code":"11"})", "intent://x#http", false, ""},
    };
    for (const Case& c : cases) {
        resetSingletons();
        java->forgetAll();
        // The call count below is per case, so earlier downloads must not add to it.
        java->clearCalls();
        ownVersionCode(10);
        std::string param = c.param, official = c.officialUrl;
        Platform::setOnlineConfigSource([param, official](const std::string& key) {
            if (key == "CFG_XIAOMI") return param;
            if (key == "UP_OFFICIAL_URL") return official;
            return std::string();
        });
        UmengConfigMgr* m = UmengConfigMgr::getInstance();
        EXPECT_EQ(m->isCanShowOfficialDown(), c.canShow) << c.param;
        EXPECT_EQ(m->getUpUrl(), c.upUrl) << c.param;
        m->downOfficial();
        EXPECT_EQ(java->countCalls("downloadApk"), std::string(c.upUrl).empty() ? 0u : 1u) << c.param;
    }
}

// There is no falling back between languages: with only a Chinese text, an English device gets an
// empty description.
TEST_F(RemoteSwitches, DescriptionFollowsTheDeviceLanguage) {
    ownVersionCode(10);
    remoteSwitches(R"({"up_des_cn":"新版本"})");
    eng::Device::setLanguage(eng::LanguageType::English);
    EXPECT_EQ(UmengConfigMgr::getInstance()->getUpDes(), "");
    // The first text would otherwise be kept and the second one never read.
    resetSingletons();
    remoteSwitches(R"({"up_des_cn":"新版本","up_des_en":"New"})");
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    EXPECT_EQ(UmengConfigMgr::getInstance()->getUpDes(), "新版本");
    eng::Device::setLanguage(std::nullopt);
}

// A state of 1 lets Java's answer through; a state of 0 answers false without asking Java.
TEST_F(RemoteSwitches, VideoStatesDefaultToOneAndZeroSkipsTheJavaQuery) {
    java->answer(javaclass::kAdsMgr, "isYeZiCanShow", "(Z)Z", eng::JavaValue(true));
    java->answer(javaclass::kAdsMgr, "isMiDieCanShow", "(Z)Z", eng::JavaValue(true));
    EXPECT_TRUE(AdHandle::isYeZiCanShow(true));
    EXPECT_TRUE(AdHandle::isMiDieCanShow(true));

    resetSingletons();
    remoteSwitches(R"({"video_yezi_state":"0"})");
    UmengConfigMgr::getInstance()->isMustUp();   // loads
    // Forgets the calls recorded by the first half but not the canned answers, since the MiDie
    // check below still gets its true from Java.
    java->clearCalls();
    EXPECT_FALSE(AdHandle::isYeZiCanShow(true));
    EXPECT_EQ(java->countCalls("isYeZiCanShow"), 0u);
    EXPECT_TRUE(AdHandle::isMiDieCanShow(true));
}

// Channel names are matched with their case, and an unknown one gives an empty key. The fixture's
// own channel maps to CFG_XIAOMI, the key the other tests answer to.
TEST_F(RemoteSwitches, ConfigKeyByChannel) {
    EXPECT_EQ(UmengConfigMgr::configKeyForChannel("xiaomi"), "CFG_XIAOMI");
    EXPECT_EQ(UmengConfigMgr::configKeyForChannel("GP"), "CFG_GOOGLE_PLAY");
    EXPECT_EQ(UmengConfigMgr::configKeyForChannel("Xiaomi"), "");
    EXPECT_EQ(UmengConfigMgr::configKeyForChannel(""), "");
    EXPECT_EQ(UmengConfigMgr::getInstance()->getConfigKey(), "CFG_XIAOMI");
}

TEST_F(RemoteSwitches, InterstitialNoticeIndexRotatesWithinTheList) {
    ownVersionCode(-1);   // ads on by the version rule
    Platform::setOnlineConfigSource([](const std::string& key) {
        return key == "KT_INTERSTITIAL_LIST" ? std::string(R"(["a","b","c"])") : std::string();
    });
    auto* store = eng::UserDefault::getInstance();
    KTMgr* kt = KTMgr::getInstance();
    kt->showInterstitialNotification();
    ASSERT_EQ(kt->getList().size(), 3u);

    struct Case {
        int stored, current, next;
    };
    // A stored index is first brought into the list and then moved on by one with wrap-around.
    // With three entries, 7 becomes 2 and is followed by 0, while -4 becomes 0 and is followed by
    // 1.
    for (const Case& c : std::vector<Case>{{7, 2, 0}, {1, 1, 2}, {-4, 0, 1}}) {
        store->setIntegerForKey("KEY_KT_INTERSTITIAL_IDX", c.stored);
        EXPECT_EQ(kt->getCurInterstitialIndex(), c.current) << c.stored;
        kt->setCurInterstitialIndex();
        // The default of -99 is no possible index, so a key that was not written shows up as a
        // failure.
        EXPECT_EQ(store->getIntegerForKey("KEY_KT_INTERSTITIAL_IDX", -99), c.next) << c.stored;
    }

    // The last case left 1 in the store. With the list now empty, the index must still come out as
    // 0 and the ID as an empty text.
    Platform::setOnlineConfigSource({});
    kt->load();
    EXPECT_EQ(kt->getCurInterstitialIndex(), 0);
    EXPECT_EQ(kt->getCurInterstitialID(), "");
}

TEST_F(RemoteSwitches, ASwitchLeftOutOfAValidObjectTakesItsDefault) {
    using Check = std::function<std::string(UmengConfigMgr*)>;
    // Wraps a getter so that switches, numbers and texts can share one table and be compared as
    // strings.
    auto flag = [](bool (UmengConfigMgr::*f)()) -> Check { return [f](UmengConfigMgr* m) { return (m->*f)() ? "yes" : "no"; }; };
    auto number = [](int (UmengConfigMgr::*f)()) -> Check { return [f](UmengConfigMgr* m) { return std::to_string((m->*f)()); }; };
    struct Case {
        const char* member;
        int ownVersion;   // 30 keeps the remote version code (20) from overruling the switches
        Check check;
        std::string given, leftOut;
    };
    // isHaveVideoChannel runs with own version 10 and still turns to "no" without ad_enable, so
    // the newer remote version 20 does not overrule it as it does isADEnabled. The two video
    // states default to 1, hence their given value of 0.
    const std::vector<Case> cases = {
        {"ad_enable", 30, flag(&UmengConfigMgr::isADEnabled), "yes", "no"},
        {"ad_enable", 10, flag(&UmengConfigMgr::isHaveVideoChannel), "yes", "no"},
        {"follow_enable", 30, flag(&UmengConfigMgr::isFollowEnabled), "yes", "no"},
        {"can_update", 10, flag(&UmengConfigMgr::isCanShowOfficialDown), "yes", "no"},
        {"must_up", 10, flag(&UmengConfigMgr::isMustUp), "yes", "no"},
        {"show_gift", 10, flag(&UmengConfigMgr::isShowGift), "yes", "no"},
        {"version_code", 10, number(&UmengConfigMgr::getVersionCode), "20", "0"},
        {"video_yezi_state", 10, number(&UmengConfigMgr::videoYeziState), "0", "1"},
        {"video_midie_state", 10, number(&UmengConfigMgr::videoMidieState), "0", "1"},
        {"up_url", 10, [](UmengConfigMgr* m) { return m->getUpUrl(); }, "http://up.example/a.apk", ""},
        {"up_des_en", 10, [](UmengConfigMgr* m) { return m->getUpDes(); }, "New", ""},
    };
    // The value of a member under test has to differ from its default, or leaving it out would
    // change nothing.
    const std::map<std::string, std::string> every = {
        {"ad_enable", "1"},      {"follow_enable", "1"},    {"can_update", "1"},
        {"must_up", "1"},        {"show_gift", "1"},        {"version_code", "20"},
        {"video_yezi_state", "0"}, {"video_midie_state", "0"}, {"up_url", "http://up.example/a.apk"},
        {"up_des_en", "New"},    {"video_enable", "1"},
    };
    // Joins the members into a JSON object without one of them. An empty leaveOut matches no key
    // and gives the whole object; the comma is put in once the text is longer than the opening
    // brace.
    auto object = [&](const char* leaveOut) {
        std::string text = "{";
        for (const auto& [key, value] : every)
            if (key != leaveOut) text += (text.size() > 1 ? ",\"" : "\"") + key + "\":\"" + value + "\"";
        return text + "}";
    };
    eng::Device::setLanguage(eng::LanguageType::English);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // The complete object goes first, to show that the member has an effect at all before its
        // absence is judged.
        for (bool leftOut : {false, true}) {
            resetSingletons();
            java->forgetAll();
            ownVersionCode(c.ownVersion);
            remoteSwitches(object(leftOut ? c.member : ""));
            EXPECT_EQ(c.check(UmengConfigMgr::getInstance()), leftOut ? c.leftOut : c.given) << object(leftOut ? c.member : "");
        }
    }
    eng::Device::setLanguage(std::nullopt);
}
