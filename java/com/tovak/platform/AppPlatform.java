package com.tovak.platform;

import brisko.desktop.Host;
import java.util.HashMap;

/**
 * The platform object of the Java side: the ad networks' settings and their
 * per-network calls, none of which has anything to show on the desktop.
 */
public final class AppPlatform {
    private static final AppPlatform platform = new AppPlatform();

    private AppPlatform() {}

    public static AppPlatform getAppPlatform() {
        return platform;
    }

    public static void showGDTWall(String appId, String placeId) {}

    public void initAds(HashMap<String, String> settings) {
        Host.info(Host.format("desktop: ad networks configured with %d settings", settings == null ? 0 : settings.size()));
    }

    public void showAdMobInterstitial() {}

    public void bufferAdMobInterstitial() {}

    public void hiddenAdmobBannerView() {}

    public void showWithChartBoostAD() {}

    public void bufferChartBoost() {}

    public void bufferGDTInterstitial() {}

    public void hiddenGDTBannerView() {}

    public void hiddenBaiDuBannerView() {}

    public void bufferBaiDuInterstitial() {}

    public void hidden360BannerView() {}

    public void buffer360Interstitial() {}

    public void showAdMobBannerView(int position) {}

    public void showGDTBannerView(int position) {}

    public void showBaiDuBannerView(int position) {}

    public void showBaiDuInterstitial(int position) {}

    public void show360BannerView(int position) {}

    public void show360Interstitial(int position) {}

    public void showGDTInterstitial(String appId, String placeId) {}

    public static native void nativeLoadNextAds(int isMust);

    public static native void nativeShowNextAds();
}
