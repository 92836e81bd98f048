#pragma once
// Hands the ad-network settings to the Java platform object at start-up,
// opens the host activity's share view, and wraps the calls of a dozen ad
// networks (kept for builds that use them; this one calls none). Every
// identifier comes from the build settings and goes only to the Java side.
#include <string>

class AdHandle {
public:
    // The loading scene's second stage, once.
    static void initAndroidAds();
    static void showShareView(const std::string& title, const std::string& text, const std::string& imageFile,
                              const std::string& link);

    static void initAiPai();
    static void showAdMobFullAd(bool);
    static void bufferAdMobInterstitial();
    static void showAdMobBannerView(int position);
    static void hiddenAdmobBannerView();
    static void showWithChartBoostAD();
    static void bufferChartBoost();
    static void showDuoMengBannerView(int position);
    static void hiddenAdDuoMengBannerView();
    static void showDuoMengInterstitialAd(bool);
    static void UpdateAppRemind();
    static void showMOGObBannerView(int position);
    static void hiddenMOGObBannerView();
    static void initMOGOInterstitial();
    static void cancelshowMOGOInterstitial();
    static void showMOGOInterstitial(bool flag);
    static void showHandleByPosition(float, float, float);
    static void hiddenAdALiMaMa();
    static void showGDTWall();
    static void bufferGDTInterstitial();
    static void showGDTBannerView(int position);
    static void hiddenGDTBannerView();
    static void showGDTInterstitial(bool);
    static void showBaiDuBannerView(int position);
    static void hiddenBaiDuBannerView();
    static void showBaiDuInterstitial(int value);
    static void bufferBaiDuInterstitial();
    static void show360BannerView(int position);
    static void hidden360BannerView();
    static void show360Interstitial(int value);
    static void buffer360Interstitial();
    static bool isVungleCanShow(bool);
    static bool showVungleVideo(bool);
    static bool isUnityCanShow(bool);
    static bool showUnityVideo(bool flag);
    static bool isYeZiCanShow(bool flag);
    static void showYeZiVideo(bool flag);
    static bool isMiDieCanShow(bool flag);
    static void showMiDieVideo(bool flag);

    // Networks without a Java side in this app: no call, no effect.
    static void showiAdBannerView(int) {}
    static void showiAdFullAd() {}
    static void initAdInMobi() {}
    static void bufferInMobiInterstitial() {}
    static void showIMInterstitial(bool) {}
    static void showInMobiBannerView(int) {}
    static void hiddenInMobiBannerView() {}
    static void showYouMiAdWall(bool) {}
    static void pointsRemained() {}
    static void showYouMiBannerView(int) {}
    static void hiddenYouMiBannerView() {}
    static void bufferYouMiInterstitial() {}
    static void showYouMiInterstitial(bool) {}
    static void showAdMobiSageBannerView(int) {}
    static void hiddenAdMobiSageBannerView() {}
    static void showAdMobiSageMobiSageFloatWindow(bool) {}
    static void showAdMobiSageFullAd(bool) {}
    static void bufferMobiSageInterstitial() {}
    static void showAdBOADMobiBannerView(int) {}
    static void hiddenBOADBannerView() {}
    static void showBOADInterstitial(bool) {}
    static void showFullAd(bool) {}
    static void showBOADKaiPingAd(bool) {}
    static void initGDTInterstitial() {}
    static void initBaiDuInterstitial() {}
};
