// Every reader of remote JSON given texts no real service would send: nested
// past the parser's limit, huge, broken UTF-8, the wrong shape. The game
// keeps running on its defaults.
#include <string>
#include <vector>

#include "tests/game/platform/TovakTestEnv.h"

namespace {

// With the default inner text the result is well formed, so depth is the one thing a parser can
// object to: nested(2, '[', ']') gives [[1]].
std::string nested(int depth, char open, char close, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), open) + inner + std::string(static_cast<size_t>(depth), close);
}

// Takes the depth from objects instead of arrays: deepObjects(2) gives {"a":{"a":1}}, each level
// being the only member of the one around it.
std::string deepObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "1" + std::string(static_cast<size_t>(depth), '}');
}

// Joins two extremes in one text: a string of 4 MiB (4 << 20 is 4194304 characters), then 200000
// opening brackets with a single closing one, which leaves the text malformed as well.
std::string huge() {
    std::string text = "{\"android_channel\": {\"A\": {\"b_s\": \"";
    text += std::string(4 << 20, '7');
    return text + "\"}}, \"accounts\": [" + std::string(200000, '[') + "]}";
}

struct Hostile {
    const char* what;
    std::string text;
};

const std::vector<Hostile>& hostileTexts() {
    // Built on the first call and kept until the program ends, so the lambdas in the test can
    // refer to an entry's text after the loop has moved on.
    static const std::vector<Hostile> texts = {
        {"arrays 1000 deep", nested(1000, '[', ']')},
        {"arrays 100000 deep", nested(100000, '[', ']')},
        {"objects 1200 deep", deepObjects(1200)},
        {"deep inside a valid member", "{\"android_channel\": " + nested(5000, '[', ']') + "}"},
        {"huge", huge()},
        {"broken UTF-8", "{\"android_channel\": {\"\xff\": \"\xfe\"}, \"accounts\": \"\xc3\", \"up\xed\xa0\x80\": 1}"},
        {"a text", "\"just text\""},
        {"a list of objects", "[{\"id\": 1}, {\"pkg\": []}]"},
        {"members of the wrong kind", R"({"android_channel": [1], "accounts": {"a": 1}, "config": [2],
                                         "ad_enable": {"x": 1}, "version_code": [], "up_url": {}})"},
    };
    return texts;
}

} // namespace

using HostileRemoteText = TovakTestEnv;

TEST_F(HostileRemoteText, EveryReaderKeepsItsDefaults) {
    for (const Hostile& h : hostileTexts()) {
        SCOPED_TRACE(h.what);
        // Without new instances a later text would meet managers already built from an earlier
        // one. TovakAdsMgr is reset apart because resetSingletons does not cover it.
        resetSingletons();
        TovakAdsMgr::resetInstance();
        java->forgetAll();
        java->answer(javaclass::kAdsMgr, "getMTATencentConfig", kConfigSignature,
                     [&](const eng::test::JavaCall&) { return eng::JavaValue(h.text); });
        remoteSwitches(h.text);
        // Answers every key with the hostile text, not just CFG_XIAOMI.
        Platform::setOnlineConfigSource([&](const std::string&) { return h.text; });

        // The ad table ("ad_config") and the red packets ("zfb_redpack").
        ASSERT_NO_THROW(AdsMgr::getInstance());
        AVOSConfigMgr* ads = AVOSConfigMgr::getInstance();
        EXPECT_TRUE(ads->getAdsTable().empty());
        ASSERT_NO_THROW(ads->getIsShowRedpack());
        EXPECT_FALSE(ads->getIsShowRedpack());
        EXPECT_EQ(ads->getRedPackPkgeName(), "");

        // The promoted games ("tovak_ads_list" and the records it names).
        ASSERT_NO_THROW(TovakAdsMgr::getInstance());
        EXPECT_TRUE(TovakAdsMgr::getInstance()->getAllAppInfos().empty());

        // The remote switches and the interstitial list.
        UmengConfigMgr* switches = nullptr;
        // The assignment sits inside the macro so that building the instance is what gets checked.
        ASSERT_NO_THROW(switches = UmengConfigMgr::getInstance());
        EXPECT_FALSE(switches->isMustUp());
        EXPECT_TRUE(switches->isVideoEnabled());
        ASSERT_NO_THROW(KTMgr::getInstance()->load());
        // The list may have entries, but each of them has to be empty.
        for (const std::string& id : KTMgr::getInstance()->getList()) EXPECT_EQ(id, "") << "no id from a non-text";
    }
}
