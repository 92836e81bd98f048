#pragma once
// The one place screens ask for ads: sorts the ad networks of the priority
// table into a list per kind (banner, interstitial, splash, rewarded video)
// plus substitutes, answers whether a rewarded video is ready and plays one.
// Banner, interstitial and splash requests show nothing; hiding the banner
// reaches the Java side. Every getInstance polls the ad configuration, so it
// belongs to user actions and screen changes, never to a frame update.
// Created on first use, never destroyed; engine thread only.
#include <string>
#include <vector>

#include "game/platform/AVOSConfigMgr.h"

class AdsMgr {
public:
    enum class Ads_Type : int { Interstitial = 0, Banner = 1, Video = 2, Splash = 3 };
    struct ADConfig {
        std::string name;
    };

    static AdsMgr* getInstance();
    // Tests and scripted runs: the next getInstance builds a fresh manager.
    static void resetInstance();

    void loadAds();
    void initAds();

    bool isVideoReady();
    bool showVideo();
    void hiddenBanner();
    void showBannner(bool flag) {}
    void showInterstitial() {}
    void showSplash() {}

    bool isInterstitialReady(const std::string& name);
    bool isInterstitialReady();
    int loopShowInterstitial();
    bool loopShowVideo();
    void loopShowSplash();
    bool playSubstituteAds(Ads_Type kind, bool flag);
    AVOSConfigMgr::Ads_Info getSubstituteAdsInfo(Ads_Type kind) const;

    bool isVideoReady(const std::string& name);
    bool isSplashReady(const std::string& name);
    bool showVideo(const std::string& name) { return false; }
    bool priorityShowVideo(const std::string& name) { return false; }
    bool isInitKTPlay() { return true; }
    bool playVedioGetGifts() { return true; }
    void setCurTypeIndex(const std::string& name) {}
    void initVedio() {}
    void addCurVedioIndex() {}
    std::string getShowType(const std::vector<ADConfig>& configs, int index, bool flag) { return ""; }

    // The run state's ad requests by tag: 0 shows the banner, 1 hides it,
    // 2 asks for an interstitial, any other tag does nothing. The flag is
    // not read.
    static void showAdByTag(int tag, bool flag);

    const std::vector<AVOSConfigMgr::Ads_Info>& getBannerList() const { return m_banners; }
    const std::vector<AVOSConfigMgr::Ads_Info>& getInterstitialList() const { return m_interstitials; }
    const std::vector<AVOSConfigMgr::Ads_Info>& getSplashList() const { return m_splashes; }
    const std::vector<AVOSConfigMgr::Ads_Info>& getVideoList() const { return m_videos; }
    const std::vector<AVOSConfigMgr::Ads_Info>& getSubstituteList() const { return m_substitutes; }

private:
    AdsMgr() = default;

    std::vector<AVOSConfigMgr::Ads_Info> m_banners;
    std::vector<AVOSConfigMgr::Ads_Info> m_interstitials;
    std::vector<AVOSConfigMgr::Ads_Info> m_splashes;
    std::vector<AVOSConfigMgr::Ads_Info> m_videos;
    std::vector<AVOSConfigMgr::Ads_Info> m_substitutes;
};
