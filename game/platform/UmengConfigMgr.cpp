/*
 * Fetches a JSON object of remote switches, turns it into one Switches value and answers questions
 * about ads, gifts and updates from it. load stores the value under m_mutex, and the getters work
 * on copies from snapshot or loadedSnapshot, so readers need no lock of their own. loadedSnapshot
 * tries again while nothing has been loaded, which lets a late remote answer still take effect.
 * The update questions also weigh the remote version code against the installed one and may take
 * the download address from a second parameter.
 */
#include "game/platform/UmengConfigMgr.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "game/platform/PackageUtil.h"
#include "game/platform/Platform.h"
#include "game/platform/RemoteText.h"

namespace {

std::mutex g_instanceMutex;
UmengConfigMgr* g_instance = nullptr;

struct ChannelKey {
    const char* channel;
    const char* key;
};
constexpr ChannelKey kChannelKeys[] = {
    {"AppStore", "CFG_APP_STORE"}, {"YYB", "CFG_TENCENT"},  {"TovakPay", "CFG_OFFICIAL"},
    {"GP", "CFG_GOOGLE_PLAY"},     {"TAPTAP", "CFG_TAPTAP"}, {"BaiDu", "CFG_BAIDU"},
    {"4399", "CFG_4399"},          {"xiaomi", "CFG_XIAOMI"}, {"UC", "CFG_UC"},
    {"OPPO", "CFG_OPPO"},          {"VIVO", "CFG_VIVO"},     {"HuaWei", "CFG_HUAWEI"},
    {"MeiZu", "CFG_MEIZU"},
};

} // namespace

UmengConfigMgr* UmengConfigMgr::getInstance() {
    UmengConfigMgr* created = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        if (g_instance) return g_instance;
        created = g_instance = new UmengConfigMgr();
    }
    // Runs after g_instanceMutex is released, so a slow fetch doesn't hold up other callers. They
    // may get the instance before its switches arrive.
    created->load();
    return created;
}

// Pointers from earlier getInstance calls dangle after this; the next call builds and loads a new
// instance.
void UmengConfigMgr::resetInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

// The match is exact and case-sensitive: "GP" gives "CFG_GOOGLE_PLAY", while "gp" gives an empty
// key.
std::string UmengConfigMgr::configKeyForChannel(const std::string& channel) {
    for (const auto& row : kChannelKeys)
        if (channel == row.channel) return row.key;
    return "";
}

void UmengConfigMgr::load() {
    const std::string key = getConfigKey();
    const std::string text = Platform::getInstance()->umengGetConfigParam(key);
    // Returning here leaves notLoaded as it was, so a later loadedSnapshot can retry. Malformed
    // text instead goes on with an empty document and counts as loaded.
    if (text.empty() || text == "1") return;

    bool parsed = false;
    Json::Value doc = remotetext::parseJson(text, &parsed);
    if (!parsed || !doc.isObject()) {
        eng::logWarning("remote switches %s are not a JSON object; every switch keeps its default", key.c_str());
        doc = Json::Value();
    }
    using remotetext::member;
    using remotetext::readIntText;

    Switches s;
    s.adEnable = readIntText(member(doc, "ad_enable"), "", "ad_enable");
    s.canUpdate = readIntText(member(doc, "can_update"), "0", "can_update");
    s.videoEnable = readIntText(member(doc, "video_enable"), "", "video_enable");
    s.followEnable = readIntText(member(doc, "follow_enable"), "", "follow_enable");
    eng::log(" ------------------- showGift:%s", remotetext::readText(member(doc, "show_gift")).c_str());
    s.showGift = readIntText(member(doc, "show_gift"), "", "show_gift");
    s.mustUp = readIntText(member(doc, "must_up"), "", "must_up");
    s.versionCode = readIntText(member(doc, "version_code"), "", "version_code");
    s.videoYeziState = readIntText(member(doc, "video_yezi_state"), "1", "video_yezi_state");
    s.videoMidieState = readIntText(member(doc, "video_midie_state"), "1", "video_midie_state");
    // The address is handed to the download manager: only a web address will do.
    std::string upUrl = remotetext::readText(member(doc, "up_url"));
    if (remotetext::isWebAddress(upUrl)) s.upUrl = upUrl;
    else if (!upUrl.empty()) eng::logWarning("remote up_url is not an http or https address; ignored");
    // The language is read once per load, so a later language change doesn't alter the stored
    // description.
    const bool chinese = eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese;
    s.upDes = remotetext::readText(member(doc, chinese ? "up_des_cn" : "up_des_en"));
    s.notLoaded = false;

    // Parsing fills a local value first, so the lock is brief and readers get either the old set
    // or the complete new one.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_switches = std::move(s);
}

UmengConfigMgr::Switches UmengConfigMgr::snapshot() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_switches;
}

UmengConfigMgr::Switches UmengConfigMgr::loadedSnapshot() {
    // snapshot has released m_mutex before load takes it; holding it across the call would
    // deadlock.
    if (snapshot().notLoaded) load();
    return snapshot();
}

bool UmengConfigMgr::isLoaded() { return !snapshot().notLoaded; }

// A remote version above the installed one overrides the switch. With 118 installed, remote 120
// gives true even if the field is 0; remote 118 leaves the decision to the field.
bool UmengConfigMgr::versionRule(int Switches::*field) {
    const int remote = loadedSnapshot().versionCode;
    if (remote > PackageUtil::versionCode()) return true;
    return loadedSnapshot().*field != 0;
}

bool UmengConfigMgr::isADEnabled() { return versionRule(&Switches::adEnable); }
bool UmengConfigMgr::isFollowEnabled() { return versionRule(&Switches::followEnable); }
bool UmengConfigMgr::isMustUp() { return loadedSnapshot().mustUp != 0; }
bool UmengConfigMgr::isShowGift() { return loadedSnapshot().showGift != 0; }
int UmengConfigMgr::getVersionCode() { return loadedSnapshot().versionCode; }
std::string UmengConfigMgr::getUpDes() { return loadedSnapshot().upDes; }
bool UmengConfigMgr::isHaveVideoChannel() { return snapshot().adEnable != 0; }
// Uses snapshot, so asking never starts a fetch.
int UmengConfigMgr::videoYeziState() { return snapshot().videoYeziState; }
int UmengConfigMgr::videoMidieState() { return snapshot().videoMidieState; }

// A loaded up_url wins; UP_OFFICIAL_URL is asked for only when that is empty, and must itself be a
// web address.
std::string UmengConfigMgr::upUrlRule() {
    Switches s = loadedSnapshot();
    if (s.notLoaded || !s.upUrl.empty()) return s.upUrl;
    std::string official = Platform::getInstance()->umengGetConfigParam("UP_OFFICIAL_URL");
    if (official.empty() || remotetext::isWebAddress(official)) return official;
    eng::logWarning("remote UP_OFFICIAL_URL is not an http or https address; ignored");
    return "";
}

std::string UmengConfigMgr::getUpUrl() { return upUrlRule(); }

bool UmengConfigMgr::isCanShowOfficialDown() {
    Switches s = loadedSnapshot();
    // An equal version is no update: installed 118 and remote 118 give false, before any address
    // is looked up.
    if (s.versionCode <= PackageUtil::versionCode() || s.canUpdate == 0) return false;
    const std::string address = upUrlRule();
    return !(address == "0" || address == "1" || address.empty() || address == " ");
}

void UmengConfigMgr::downOfficial() {
    Switches s = loadedSnapshot();
    Platform::getInstance()->doDownloadApk(upUrlRule(), s.versionCode);
}
