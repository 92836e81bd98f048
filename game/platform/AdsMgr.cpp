/*
 * Sorts the ad networks of the config table into one list per kind of ad and shows the first that
 * is ready, falling back to a substitute. getInstance triggers a config load, and initAds rebuilds
 * the lists from the loaded table. The loopShow methods walk a list from the highest value down,
 * then hand over to playSubstituteAds.
 */
#include "game/platform/AdsMgr.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/Log.h"
#include "game/platform/AdsBridge.h"
#include "game/platform/JavaClasses.h"

namespace {

AdsMgr* g_instance = nullptr;

using Info = AVOSConfigMgr::Ads_Info;

// Read unsigned, a negative value counts as a priority too: -1 becomes 4294967295. sortByValue
// compares signed, so 5, -1 and 2 end up as 5, 2, -1.
bool isPriority(int32_t value) { return static_cast<uint32_t>(value) >= 2; }

// Stable, so networks with equal values keep their table order.
void sortByValue(std::vector<Info>& list, int32_t Info::*field) {
    std::stable_sort(list.begin(), list.end(), [field](const Info& a, const Info& b) { return a.*field > b.*field; });
}

} // namespace

AdsMgr* AdsMgr::getInstance() {
    if (!g_instance) g_instance = new AdsMgr();
    // A load asks for the manager itself (to rebuild the lists); that nested
    // call must not start a second load.
    AVOSConfigMgr* config = AVOSConfigMgr::getInstance();
    // Runs on every call outside a load, not just the first; g_instance is already set, so the
    // nested call finds it instead of creating a second manager.
    if (!config->isLoading()) config->loadAdsConfig();
    return g_instance;
}

void AdsMgr::resetInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void AdsMgr::loadAds() { AVOSConfigMgr::getInstance()->loadAdsConfig(); }

void AdsMgr::initAds() {
    // Clearing first lets a repeated load rebuild the lists without duplicates.
    m_banners.clear();
    m_interstitials.clear();
    m_splashes.clear();
    m_videos.clear();
    m_substitutes.clear();

    const std::vector<Info> table = AVOSConfigMgr::getInstance()->getAdsTable();
    for (const Info& info : table) {
        if (info.name.empty()) continue;
        if (isPriority(info.b_s)) m_banners.push_back(info);
        if (isPriority(info.i_s)) m_interstitials.push_back(info);
        if (isPriority(info.s_s)) m_splashes.push_back(info);
        if (isPriority(info.v_s)) m_videos.push_back(info);
        // One entry however many values are 1. A network with b_s 5, i_s 1, s_s 0 and v_s 1 joins
        // m_banners above and appears here once, to stand in for interstitials and videos.
        if (info.b_s == 1 || info.i_s == 1 || info.s_s == 1 || info.v_s == 1) m_substitutes.push_back(info);
    }
    sortByValue(m_banners, &Info::b_s);
    sortByValue(m_interstitials, &Info::i_s);
    sortByValue(m_splashes, &Info::s_s);
    sortByValue(m_videos, &Info::v_s);

    for (const Info& info : m_interstitials) AdsBridge::init(info.name);
    showSplash();
    AdsBridge::initVideo();
}

bool AdsMgr::isVideoReady() { return AdsBridge::isVideoReady("UC"); }

bool AdsMgr::showVideo() {
    if (!AdsBridge::isVideoReady("")) return false;
    // Reached only once a video is ready, so a false result leaves the banner alone.
    AdsBridge::hideBanner("");
    AdsBridge::showVideo("", true);
    return true;
}

void AdsMgr::hiddenBanner() { AdsBridge::hideBanner(""); }

bool AdsMgr::isInterstitialReady(const std::string& name) {
    // Only the OPPO channel asks the Java side; elsewhere none is offered.
    if (std::string(kBuildChannel) == "OPPO") return AdsBridge::interstitialReady(name);
    return false;
}

// Tries the channel's own name before the listed networks. Off OPPO each query gives false,
// however long the list is.
bool AdsMgr::isInterstitialReady() {
    if (isInterstitialReady(std::string(kBuildChannel))) return true;
    for (const Info& info : m_interstitials)
        if (isInterstitialReady(info.name)) return true;
    return false;
}

// Returns the list index of the interstitial shown: with A and B listed and just B ready, 1. A
// result of 0 means the first entry, or that no listed one was ready, whether or not a substitute
// played.
int AdsMgr::loopShowInterstitial() {
    for (size_t i = 0; i < m_interstitials.size(); ++i) {
        if (isInterstitialReady(m_interstitials[i].name)) {
            AdsBridge::showInterstitial(m_interstitials[i].name);
            return static_cast<int>(i);
        }
    }
    playSubstituteAds(Ads_Type::Interstitial, false);
    return 0;
}

bool AdsMgr::loopShowVideo() {
    for (const Info& info : m_videos) {
        if (AdsBridge::isVideoReady(info.name)) {
            AdsBridge::showVideo(info.name, true);
            return true;
        }
    }
    return playSubstituteAds(Ads_Type::Video, false);
}

void AdsMgr::loopShowSplash() {
    for (const Info& info : m_splashes) {
        if (AdsBridge::isSplashReady(info.name)) {
            AdsBridge::showSplash(info.name);
            return;
        }
    }
    playSubstituteAds(Ads_Type::Splash, false);
}

AVOSConfigMgr::Ads_Info AdsMgr::getSubstituteAdsInfo(Ads_Type kind) const {
    int32_t Info::*field = nullptr;
    switch (kind) {
    case Ads_Type::Interstitial: field = &Info::i_s; break;
    case Ads_Type::Banner: field = &Info::b_s; break;
    case Ads_Type::Video: field = &Info::v_s; break;
    case Ads_Type::Splash: field = &Info::s_s; break;
    }
    if (field) {
        for (const Info& info : m_substitutes)
            if (info.*field == 1) return info;
    }
    // This record has 0 in all four values, so the tests for 1 in playSubstituteAds reject it.
    return Info{};
}

// The flag matters for banners alone, which are also shown without a readiness query; the other
// kinds need a ready ad.
bool AdsMgr::playSubstituteAds(Ads_Type kind, bool flag) {
    const Info entry = getSubstituteAdsInfo(kind);
    switch (kind) {
    case Ads_Type::Interstitial:
        if (entry.i_s == 1 && isInterstitialReady(entry.name)) {
            AdsBridge::showInterstitial(entry.name);
            return true;
        }
        return false;
    case Ads_Type::Banner:
        if (entry.b_s == 1) {
            AdsBridge::showBanner(flag, entry.name);
            return true;
        }
        return false;
    case Ads_Type::Video:
        if (entry.v_s == 1 && AdsBridge::isVideoReady(entry.name)) {
            AdsBridge::showVideo(entry.name, true);
            return true;
        }
        return false;
    case Ads_Type::Splash:
        if (entry.s_s == 1 && AdsBridge::isSplashReady(entry.name)) {
            AdsBridge::showSplash(entry.name);
            return true;
        }
        return false;
    }
    return false;
}

bool AdsMgr::isVideoReady(const std::string& name) { return AdsBridge::isVideoReady(name); }
bool AdsMgr::isSplashReady(const std::string& name) { return AdsBridge::isSplashReady(name); }

// Goes through getInstance, so a tag of 0, 1 or 2 also asks for a config load unless one is
// running; other tags do nothing.
void AdsMgr::showAdByTag(int tag, bool flag) {
    switch (tag) {
    case 0:
        eng::log(" ----------------------------- 显示横幅！Singleton");
        AdsMgr::getInstance()->showBannner(false);
        break;
    case 1: AdsMgr::getInstance()->hiddenBanner(); break;
    case 2: AdsMgr::getInstance()->showInterstitial(); break;
    default: break;
    }
}
