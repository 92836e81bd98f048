#pragma once
// The live path to the Java ad manager: readiness and display of banners,
// interstitials, splash ads and rewarded videos by network name (the empty
// name leaves the choice to the Java side), and its remote configuration.
#include <string>

class AdsBridge {
public:
    static void showBanner(bool flag, const std::string& name);
    static void hideBanner(const std::string& name);
    static bool interstitialReady(const std::string& name);
    static void showInterstitial(const std::string& name);
    static bool isVideoReady(const std::string& name);
    // The video's end comes back through the video-closed native.
    static void showVideo(const std::string& name, bool flag);
    static void showSplash(const std::string& name);
    static bool isSplashReady(const std::string& name);
    // A remote parameter's text; "" when the method is missing or answers null.
    static std::string getMTATencentConfig(const std::string& key);
    static bool isInitKTPlay();
    static void init(const std::string& name) {}
    static void initVideo() {}
};
