/*
 * Checks how the ad table gets from its sources into the ad manager's lists, and what the manager
 * then asks of Java. AVOSConfigMgr takes the table from the remote parameter ad_config or from the
 * asset json/ads_config.json, and AdsMgr sorts its entries by their four values. The asset and the
 * remote answer are set before AdsMgr::getInstance(), since that call loads the table and, while
 * the remote one is pending, asks for it again. Both managers are singletons, so a second load
 * within a test needs a reset. Results are read from the lists, the recorded Java calls and the
 * log.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "game/platform/AdsBridge.h"
#include "tests/game/platform/PlatformFixture.h"

using eng::JavaValue;

namespace {

constexpr const char* kConfigSig = "(Ljava/lang/String;)Ljava/lang/String;";

// Keeps the order of the list, so comparing the names checks the sorting as well as the selection.
std::vector<std::string> names(const std::vector<AVOSConfigMgr::Ads_Info>& list) {
    std::vector<std::string> out;
    for (const auto& info : list) out.push_back(info.name);
    return out;
}

} // namespace

class AdTable : public PlatformFixture {
protected:
    // The Java ad manager's remote parameters.
    void remote(const std::string& adConfig, const std::string& redpack = "") {
        // One Java method serves every key, so the answer is picked by its first argument, and
        // unknown keys get an empty string. The lambda copies both texts because it is called
        // after remote() has returned.
        java->answer(javaclass::kAdsMgr, "getMTATencentConfig", kConfigSig, [=](const eng::test::JavaCall& call) {
            const std::string& key = std::get<std::string>(call.args.at(0));
            return JavaValue(key == "ad_config" ? adConfig : key == "zfb_redpack" ? redpack : std::string());
        });
    }
    // Requests for the red packet go through the same Java method, so only those for ad_config are
    // counted.
    size_t askedForAdConfig() const {
        size_t n = 0;
        for (const auto& call : java->callsTo("getMTATencentConfig"))
            if (std::get<std::string>(call.args.at(0)) == "ad_config") ++n;
        return n;
    }
    void asset(const std::string& json) { harness().writeAsset("json/ads_config.json", json); }
};

TEST_F(AdTable, AssetTableSortsNetworksIntoListsAndSubstitutes) {
    asset(R"({
        // shipped with the app
        "android_channel": {
            "A": {"b_s": "3", "i_s": "1", "s_s": "0", "v_s": "2"},
            "B": {},
            "C": {"b_s": "0", "i_s": "0", "s_s": "0", "v_s": "-5"},
            "D": {"b_s": "0", "i_s": "4", "s_s": "0", "v_s": "9"},
            "E": null
        },
        "ios": {"Z": {"b_s": "5"}}
    })");
    remote("1");
    AdsMgr* m = AdsMgr::getInstance();
    // The comment line in the asset does not stop the parsing, the null entry E is dropped, and
    // the ios section is not read.
    EXPECT_EQ(names(AVOSConfigMgr::getInstance()->getAdsTable()), (std::vector<std::string>{"A", "B", "C", "D"}));
    // Values above 1 put an entry into the list of their kind: A with b_s 3 is a banner network,
    // while B, whose values count as 1, is not.
    EXPECT_EQ(names(m->getBannerList()), (std::vector<std::string>{"A"}));
    EXPECT_EQ(names(m->getInterstitialList()), (std::vector<std::string>{"D"}));
    EXPECT_TRUE(m->getSplashList().empty());
    // -5 read unsigned is large, so it enters the list; it sorts after every value of 0 or more.
    EXPECT_EQ(names(m->getVideoList()), (std::vector<std::string>{"D", "A", "C"}));
    // A value of 1 marks a substitute instead: A has i_s 1 and B has 1 throughout, while C and D
    // have no 1 at all.
    EXPECT_EQ(names(m->getSubstituteList()), (std::vector<std::string>{"A", "B"}));
    // B has no members: all four values are 1.
    const auto& b = m->getSubstituteList()[1];
    EXPECT_EQ(b.b_s + b.i_s + b.s_s + b.v_s, 4);

    // "1" is no answer: the next manager call asks again (and the asset changes nothing).
    const size_t asked = askedForAdConfig();
    AdsMgr::getInstance();
    // Exactly one more request per call, so asking again does not turn into a loop.
    EXPECT_EQ(askedForAdConfig(), asked + 1);
    EXPECT_TRUE(AVOSConfigMgr::getInstance()->isRemotePending());
    EXPECT_EQ(AVOSConfigMgr::getInstance()->getAdsTable().size(), 4u);
}

TEST_F(AdTable, FirstRemoteTableReplacesTheAssetAndEndsTheAsking) {
    asset(R"({"android_channel": {"Asset": {"v_s": "3"}}})");
    remote("");
    AdsMgr* m = AdsMgr::getInstance();
    EXPECT_EQ(names(m->getVideoList()), (std::vector<std::string>{"Asset"}));

    // The zeros are written out because members missing from an entry can count as 1, which would
    // make R1 a substitute as well.
    remote(R"({"android_channel": {"R1": {"v_s": "2", "b_s": "0", "i_s": "0", "s_s": "0"}}})");
    AdsMgr::getInstance();
    EXPECT_EQ(names(m->getVideoList()), (std::vector<std::string>{"R1"}));
    EXPECT_TRUE(m->getSubstituteList().empty());
    EXPECT_FALSE(AVOSConfigMgr::getInstance()->isRemotePending());

    remote(R"({"android_channel": {"R2": {"v_s": "7"}}})");
    const size_t asked = askedForAdConfig();
    AdsMgr::getInstance();
    // Once a table has come, the remote side is not asked again, so R2 is never seen and R1 stays.
    EXPECT_EQ(askedForAdConfig(), asked);
    EXPECT_EQ(names(m->getVideoList()), (std::vector<std::string>{"R1"}));
}

TEST_F(AdTable, BadRemoteTableIsLoggedAndTheListsStayAsTheyWere) {
    asset(R"({"android_channel": {"Asset": {"b_s": "2", "v_s": "3"}}})");
    remote("1");
    AdsMgr* m = AdsMgr::getInstance();
    ASSERT_EQ(names(m->getVideoList()), (std::vector<std::string>{"Asset"}));

    struct Bad {
        const char* text;
        const char* logged;
    };
    for (const Bad& bad : std::vector<Bad>{
             {"{not json", " -------------------------- ad_config is not valid JSON"},
             {R"(["android_channel"])", " -------------------------- the ad table is not a JSON object"},
             {R"({"ios": {}})", " -------------------------- the ad table has no android_channel"},
             {R"({"android_channel": "text"})", " -------------------------- the ad table's android_channel is not"},
         }) {
        // Only the config manager is reset. AdsMgr keeps the lists built from the asset, and those
        // are what must survive the bad text.
        AVOSConfigMgr::resetInstance();
        harness().clearLog();
        remote(bad.text);
        AdsMgr::getInstance();
        // Bad text still counts as an answer: the asking ends and the new table is empty, although
        // the lists keep their networks.
        EXPECT_FALSE(AVOSConfigMgr::getInstance()->isRemotePending()) << bad.text;
        EXPECT_TRUE(AVOSConfigMgr::getInstance()->getAdsTable().empty()) << bad.text;
        EXPECT_EQ(names(m->getVideoList()), (std::vector<std::string>{"Asset"})) << bad.text;
        EXPECT_EQ(names(m->getBannerList()), (std::vector<std::string>{"Asset"})) << bad.text;
        EXPECT_TRUE(harness().logContains(bad.logged)) << bad.text;
    }
}

TEST_F(AdTable, MissingOrEmptyAssetLeavesEveryListEmptyWithoutReentry) {
    remote("");
    AdsMgr* m = AdsMgr::getInstance();
    EXPECT_TRUE(m->getVideoList().empty());
    EXPECT_TRUE(harness().logContains(" -------------------------- no json/ads_config.json among the assets"));

    // Both managers start afresh for the second case, a table that is present but has no networks
    // in it.
    AdsMgr::resetInstance();
    AVOSConfigMgr::resetInstance();
    asset(R"({"android_channel": {}})");
    harness().clearLog();
    AdsMgr::getInstance();
    // Counts the log line written when the initialisation starts. More than one would mean that
    // loading an empty table had entered it again.
    size_t inits = 0;
    for (const std::string& line : harness().logLines())
        if (line.find("解析完数据开始初始化广告") != std::string::npos) ++inits;
    EXPECT_EQ(inits, 1u);
    EXPECT_FALSE(AVOSConfigMgr::getInstance()->isLoading());
}

TEST_F(AdTable, SubstitutesAnswerPerKind) {
    asset(R"({"android_channel": {
        "A": {"b_s": "0", "i_s": "1", "s_s": "0", "v_s": "0"},
        "B": {"b_s": "0", "i_s": "0", "s_s": "0", "v_s": "1"}}})");
    remote("");
    AdsMgr* m = AdsMgr::getInstance();
    // The substitute for a kind is an entry with a 1 for that kind: v_s leads to B and i_s to A.
    EXPECT_EQ(m->getSubstituteAdsInfo(AdsMgr::Ads_Type::Video).name, "B");
    EXPECT_EQ(m->getSubstituteAdsInfo(AdsMgr::Ads_Type::Interstitial).name, "A");
    const auto splash = m->getSubstituteAdsInfo(AdsMgr::Ads_Type::Splash);
    EXPECT_EQ(splash.name, "");
    // No entry has s_s 1, so an info with an empty name and four zeros comes back, not the ones
    // that an empty entry gets.
    EXPECT_EQ(splash.b_s + splash.i_s + splash.s_s + splash.v_s, 0);

    java->answer(javaclass::kAdsMgr, "isVideoReady", "(Ljava/lang/String;)Z",
                 [](const eng::test::JavaCall& c) { return JavaValue(std::get<std::string>(c.args[0]) == "B"); });
    // No v_s is above 1, so the video list is empty and the video comes from the substitute B, the
    // only one that Java calls ready.
    EXPECT_TRUE(m->loopShowVideo());
    auto shown = java->callsTo("showVideo");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(std::get<std::string>(shown[0].args[0]), "B");
    // On this channel no interstitial is ever ready, substitute or not.
    EXPECT_FALSE(m->isInterstitialReady());
    EXPECT_EQ(m->loopShowInterstitial(), 0);
    EXPECT_EQ(java->countCalls("showInterstitial"), 0u);
    // A kind outside the enum is refused with false.
    EXPECT_FALSE(m->playSubstituteAds(static_cast<AdsMgr::Ads_Type>(9), false));
}

TEST_F(AdTable, VideoReadinessAndPlayAskAboutDifferentNames) {
    remote("");
    java->answer(javaclass::kAdsMgr, "isVideoReady", "(Ljava/lang/String;)Z",
                 [](const eng::test::JavaCall& c) { return JavaValue(std::get<std::string>(c.args[0]) == "UC"); });
    AdsMgr* m = AdsMgr::getInstance();
    // The readiness check finds "UC", but showVideo() asks about the empty name, which is not
    // ready here, and so plays nothing.
    EXPECT_TRUE(m->isVideoReady());
    EXPECT_FALSE(m->showVideo());
    EXPECT_EQ(java->countCalls("showVideo"), 0u);

    java->answer(javaclass::kAdsMgr, "isVideoReady", "(Ljava/lang/String;)Z", JavaValue(true));
    // Clears the record so that only the calls made by showVideo() enter the order checked below.
    java->clearCalls();
    EXPECT_TRUE(m->showVideo());
    std::vector<std::string> order;
    for (const auto& c : java->calls()) order.push_back(c.method + "(" + std::get<std::string>(c.args[0]) + ")");
    // The banner is hidden after the readiness check and before the video starts.
    EXPECT_EQ(order, (std::vector<std::string>{"isVideoReady()", "hideBanner()", "showVideo()"}));
}

TEST_F(AdTable, RequestsByTag) {
    remote("");
    AdsMgr::getInstance();
    java->clearCalls();
    AdsMgr::showAdByTag(7, true);
    AdsMgr::showAdByTag(3, false);
    AdsMgr::showAdByTag(0, false);   // banners show nothing
    AdsMgr::showAdByTag(2, false);   // nor do interstitials
    // None of the four requests so far, tags 7, 3, 0 and 2, may reach a banner or interstitial
    // call.
    EXPECT_EQ(java->countCalls("hideBanner") + java->countCalls("showBanner") + java->countCalls("showInterstitial"),
              0u);
    EXPECT_TRUE(harness().logContains(" ----------------------------- 显示横幅！Singleton"));
    AdsMgr::showAdByTag(1, false);
    auto hides = java->callsTo("hideBanner");
    ASSERT_EQ(hides.size(), 1u);
    // Tag 1 hides the banner, and the network name passed along is empty.
    EXPECT_EQ(std::get<std::string>(hides[0].args[0]), "");
}

TEST_F(AdTable, RedPacketIsReadButTheBuiltInTextStandsWithoutMessages) {
    remote("", R"({"config": {"time": "30", "pkg_name": "com.example.pay"}, "accounts": ["x", "", "y", "z"]})");
    AVOSConfigMgr* c = AVOSConfigMgr::getInstance();
    c->loadAdsConfig();
    EXPECT_EQ(c->getRedpackInfo().time, 30);
    EXPECT_EQ(c->getRedPackPkgeName(), "com.example.pay");
    auto messages = c->getRedpackInfo().messages;
    // The order of the messages is not part of the check, so they are sorted first. The empty
    // account is left out, and three remain.
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_TRUE(c->getIsShowRedpack());

    AVOSConfigMgr::resetInstance();
    eng::Settings::getInstance()->set("REDPACK_CLAIM_CODE", "abcde12345");
    // The answer "0" turns the red packet off, yet the text can still be asked for.
    remote("", "0");
    c = AVOSConfigMgr::getInstance();
    EXPECT_FALSE(c->getIsShowRedpack());
    const std::string text = c->getRedpackStr();
    // The claim code from the settings is ten characters long and must close the text.
    EXPECT_EQ(text.substr(text.size() - 10), "abcde12345");
    // rfind() with position 0 can match only at the very start, so this tests how the text begins.
    EXPECT_EQ(text.rfind("快来领取支付宝跨年红包！", 0), 0u);
}
