/*
 * Keeps two pieces of remote configuration: the table of ad networks for this build's channel, and
 * a shuffled list of redpack messages. loadAdsConfig drives both, asking AdsBridge for the texts
 * and falling back to a bundled JSON table while no remote ad table has come. A table that is
 * accepted ends in AdsMgr::initAds. The redpack getters read what was loaded, and getIsShowRedpack
 * also starts a load when it has nothing to show, so polling it is enough to get the data in.
 */
#include "game/platform/AVOSConfigMgr.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "game/platform/AdsBridge.h"
#include "game/platform/AdsMgr.h"
#include "game/platform/JavaClasses.h"
#include "game/platform/RemoteText.h"

namespace {

constexpr const char* kAssetTable = "json/ads_config.json";
// Every diagnostic of the ad configuration starts so.
constexpr const char* kP = " -------------------------- ";
constexpr const char* kRedpackText =
    "快来领取支付宝跨年红包！1月1日起还有机会额外获得专享红包哦！复制此消息，打开最新版支付宝就能领取！";
constexpr const char* kClaimCodeSetting = "REDPACK_CLAIM_CODE";
constexpr const char* kClaimCodeDefault = "a0b1c2d3e4";

AVOSConfigMgr* g_instance = nullptr;

// The load flag is cleared however the load ends.
struct LoadingScope {
    // Held by reference, so the manager's own flag is switched, also on an early return.
    bool& flag;
    explicit LoadingScope(bool& f) : flag(f) { flag = true; }
    ~LoadingScope() { flag = false; }
};

} // namespace

AVOSConfigMgr* AVOSConfigMgr::getInstance() {
    if (!g_instance) g_instance = new AVOSConfigMgr();
    return g_instance;
}

// Pointers obtained from getInstance before this call are dead afterwards; the next getInstance
// builds a fresh manager with nothing loaded.
void AVOSConfigMgr::resetInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// The result is the top-level key looked up in the ad table. The match is exact and
// case-sensitive, and a channel other than the two named gets android_channel.
const char* AVOSConfigMgr::channelNode(const std::string& channel) {
    if (channel == "AppStore") return "ios";
    if (channel == "GP") return "android_gp";
    return "android_channel";
}

Json::Value AVOSConfigMgr::readAssetTable() const {
    auto* files = eng::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(kAssetTable);
    if (path.empty()) {
        eng::logWarning("%sno %s among the assets", kP, kAssetTable);
        return Json::Value();
    }
    bool ok = false;
    Json::Value doc = remotetext::parseJson(files->getStringFromFile(path), &ok);
    if (!ok) eng::logWarning("%s%s is not valid JSON", kP, kAssetTable);
    return doc;
}

void AVOSConfigMgr::loadAdsConfig() {
    // An empty text means nothing has arrived, so each call asks again. A "0" is not empty and
    // therefore ends the asking.
    if (m_RedpackStr.empty()) {
        loadRedpackInfo();
        eng::log("%sm_RedpackStr:%s", kP, m_RedpackStr.c_str());
    }
    // Once a remote table text has been taken, later calls stop here and do no more than the
    // redpack part above.
    if (!m_remotePending) return;

    LoadingScope scope(m_loading);
    const std::string text = AdsBridge::getMTATencentConfig("ad_config");
    // Both an empty text and "1" count as no answer. The pending flag stays set, so the next call
    // asks again; the asset table is read again too, but loadAdsJson ignores it once the table is
    // filled.
    if (text.empty() || text == "1") {
        loadAdsJson(readAssetTable());
        eng::log("%s没拉倒数据", kP);
        return;
    }
    // The first real answer is the one in force for good, even a bad one;
    // the lists then keep what the asset gave them.
    m_remotePending = false;
    eng::log("%s拉倒了数据:%s", kP, text.c_str());
    // loadAdsJson refuses to touch a filled table, so entries from the asset have to go before the
    // remote document can be taken.
    m_adsTable.clear();
    bool ok = false;
    Json::Value doc = remotetext::parseJson(text, &ok);
    if (!ok) eng::logWarning("%sad_config is not valid JSON; the ad lists stay as they were", kP);
    loadAdsJson(doc);
}

void AVOSConfigMgr::loadAdsJson(const Json::Value& doc) {
    // The first table to fill m_adsTable wins until it is cleared, which also keeps repeated
    // fallback loads from initialising the ads again.
    if (!m_adsTable.empty() || doc.isNull()) return;
    if (!doc.isObject()) {
        eng::logWarning("%sthe ad table is not a JSON object", kP);
        return;
    }
    const Json::Value& node = remotetext::member(doc, channelNode(kBuildChannel));
    if (node.isNull()) {
        eng::logWarning("%sthe ad table has no %s", kP, channelNode(kBuildChannel));
        return;
    }
    if (!node.isObject()) {
        eng::logWarning("%sthe ad table's %s is not an object", kP, channelNode(kBuildChannel));
        return;
    }
    // Member names come sorted, so the table is in ascending name order.
    for (const std::string& name : node.getMemberNames()) {
        const Json::Value& entry = node[name];
        // A null entry is passed over silently, while one of another wrong type is logged. With
        // {"a": null, "b": {...}, "c": 5} the table gets b alone.
        if (entry.isNull()) continue;
        if (!entry.isObject()) {
            eng::logWarning("%sad network %s is not an object; skipped", kP, name.c_str());
            continue;
        }
        Ads_Info info;
        info.name = name;
        info.b_s = remotetext::readIntText(remotetext::member(entry, "b_s"), "1", "b_s");
        info.i_s = remotetext::readIntText(remotetext::member(entry, "i_s"), "1", "i_s");
        info.s_s = remotetext::readIntText(remotetext::member(entry, "s_s"), "1", "s_s");
        info.v_s = remotetext::readIntText(remotetext::member(entry, "v_s"), "1", "v_s");
        m_adsTable.push_back(std::move(info));
    }
    eng::log("%s解析完数据开始初始化广告", kP);
    // Called after the loop so that the table is complete, and reached even when each entry was
    // skipped. m_loading is still set during this call when it comes from loadAdsConfig.
    AdsMgr::getInstance()->initAds();
}

// The raw text is stored before it is checked. A "0" or malformed text therefore stays in
// m_RedpackStr, and loadAdsConfig does not fetch it again.
void AVOSConfigMgr::loadRedpackInfo() {
    m_RedpackStr = AdsBridge::getMTATencentConfig("zfb_redpack");
    if (m_RedpackStr.empty() || m_RedpackStr == "0") {
        eng::log("%s没拉到红包数据", kP);
        return;
    }
    if (!m_redpack.messages.empty()) {
        eng::log("%s拉到了红包数据", kP);
        return;
    }
    Json::Value root = remotetext::parseJson(m_RedpackStr);
    if (root.isNull() || !root.isObject()) {
        eng::log("%sroot 转换json格式失败", kP);
        return;
    }
    // The messages are taken before config is looked at, so a text without a usable config still
    // supplies them and leaves time and pkgName as they were.
    loadRedpackJson(remotetext::member(root, "accounts"));
    const Json::Value& config = remotetext::member(root, "config");
    if (!config.isObject()) {
        eng::log("%sconfig 转换json格式失败", kP);
        return;
    }
    const Json::Value& time = remotetext::member(config, "time");
    m_redpack.time = remotetext::readIntText(time, "60", "time");
    m_redpack.pkgName = remotetext::readText(remotetext::member(config, "pkg_name"));
}

void AVOSConfigMgr::loadRedpackJson(const Json::Value& list) {
    if (list.isNull()) {
        eng::log("%s没有读到key", kP);
        return;
    }
    // A null list has returned above and keeps the old messages; a non-null list that is not an
    // array leaves them empty.
    m_redpack.messages.clear();
    eng::log("%s开始转数据", kP);
    std::vector<std::string> pool;
    if (list.isArray()) {
        for (const Json::Value& v : list) {
            std::string text = remotetext::readText(v);
            if (!text.empty()) pool.push_back(std::move(text));
        }
    }
    // Shuffles by drawing from the pool without putting back. With A, B, C and picks 1, 0, 0 the
    // order becomes B, A, C. The loop condition keeps the modulo from dividing by zero, and
    // duplicate texts survive as separate messages.
    while (!pool.empty()) {
        size_t pick = eng::arc4random() % pool.size();
        m_redpack.messages.push_back(std::move(pool[pick]));
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

// The call that triggers a load answers false even if the load succeeds; the messages count from
// the next call on.
bool AVOSConfigMgr::getIsShowRedpack() {
    if (!m_redpack.messages.empty() && m_RedpackStr != "0") return true;
    loadAdsConfig();
    return false;
}

std::string AVOSConfigMgr::getRedPackPkgeName() {
    eng::log("%s包名：%s", kP, m_redpack.pkgName.c_str());
    return m_redpack.pkgName;
}

std::string AVOSConfigMgr::getRedpackStr() {
    // With no messages loaded, the built-in text is used with the claim code from the settings
    // appended. This branch also guards the modulo below against an empty list.
    if (m_redpack.messages.empty())
        return std::string(kRedpackText) +
               eng::Settings::getInstance()->getString(kClaimCodeSetting, kClaimCodeDefault);
    // Each call draws anew, so the same message can come twice in a row.
    return m_redpack.messages[eng::arc4random() % m_redpack.messages.size()];
}
