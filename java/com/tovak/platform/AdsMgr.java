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
    private static double videoEnd;      // on the host's clock
    private static long videoNumber;     // which video a pending end belongs to

    static {
        Host.onReset(() -> {
            synchronized (AdsMgr.class) {
                videoPlaying = false;
            }
        });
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

    /** Seconds until the playing video ends, 0 when none plays (the bits of a double). */
    public static synchronized long videoSecondsLeftBits() {
        return Double.doubleToLongBits(videoPlaying ? Math.max(0.0, videoEnd - Host.now()) : 0.0);
    }

    /** The player closes the playing video early: it ends as not completed. */
    public static void closeVideo() {
        synchronized (AdsMgr.class) {
            if (!videoPlaying) return;
        }
        Host.info("desktop: the player closed the video early");
        endVideo(false);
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
        videoEnd = Host.now() + Host.videoSeconds;
        final long number = ++videoNumber;
        Host.later(Host.videoSeconds, () -> {
            synchronized (AdsMgr.class) {
                if (!videoPlaying || number != videoNumber) return;
            }
            endVideo(true);
        });
    }

    private static void endVideo(boolean completed) {
        synchronized (AdsMgr.class) {
            videoPlaying = false;
        }
        Host.enterForeground();
        Host.nativeCalled("nativeVideoClosed", completed ? "[true]" : "[false]");
        nativeVideoClosed(completed);
    }

    public static native void nativeVideoClosed(boolean completed);
}
