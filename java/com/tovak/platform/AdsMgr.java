package com.tovak.platform;

import brisko.desktop.Host;

/**
 * The Java ad manager as the desktop plays it: rewarded videos are always
 * ready and "play" for the configured time with the game in the background;
 * banners, interstitials and splash ads have nothing to show. Remote
 * parameters come from the host.
 */
public final class AdsMgr {
    private AdsMgr() {}

    private static boolean videoPlaying;

    static {
        Host.onReset(() -> videoPlaying = false);
    }

    public static void showBanner(boolean show, String position) {}

    public static void hideBanner(String position) {}

    public static boolean interstitialReady(String position) {
        return false;
    }

    public static void showInterstitial(String position) {}

    public static boolean isVideoReady(String position) {
        return true;
    }

    public static void showVideo(String network, boolean rewarded) {
        playVideo(network);
    }

    public static void showSplash(String position) {}

    public static boolean isSplashReady(String position) {
        return false;
    }

    public static String getMTATencentConfig(String name) {
        return Host.remoteParameter(name);
    }

    public static boolean isVungleCanShow() {
        return true;
    }

    public static boolean isUnityCanShow() {
        return true;
    }

    public static boolean isYeZiCanShow(boolean rewarded) {
        return true;
    }

    public static boolean isMiDieCanShow(boolean rewarded) {
        return true;
    }

    public static boolean showVungleVideo() {
        playVideo("Vungle");
        return true;
    }

    public static boolean showUnityVideo(boolean rewarded) {
        playVideo("Unity");
        return true;
    }

    public static void showYeZiVideo(boolean rewarded) {
        playVideo("YeZi");
    }

    public static void showMiDieVideo(boolean rewarded) {
        playVideo("MiDie");
    }

    public static synchronized boolean isVideoPlaying() {
        return videoPlaying;
    }

    private static synchronized void playVideo(String network) {
        if (videoPlaying) {
            Host.warn("desktop: a video is already playing; '" + network + "' not started");
            return;
        }
        videoPlaying = true;
        Host.info(Host.format("desktop: playing a rewarded video (%s) for %.1f s", network, Host.videoSeconds));
        // The video's activity covers the game: it goes to the background, and
        // comes back before the ad network reports the closed video.
        Host.later(0, Host::enterBackground);
        Host.later(Host.videoSeconds, () -> {
            synchronized (AdsMgr.class) {
                videoPlaying = false;
            }
            Host.enterForeground();
            Host.nativeCalled("nativeVideoClosed", "[true]");
            nativeVideoClosed(true);
        });
    }

    public static native void nativeVideoClosed(boolean completed);
}
