package com.tovak.brisko;

import brisko.desktop.Host;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * The app's main activity as the desktop plays it: shares copy the image
 * into the shares folder and report success, analytics events and web pages
 * are logged, nothing is installed unless the settings say so, and the
 * banner and recorder calls of the old ad networks do nothing.
 */
public final class AppActivity {
    private AppActivity() {}

    private static int shareCount;

    static {
        Host.onReset(() -> shareCount = 0);
    }

    public static void shareToWXWithWebpage(String title, String description, String url, String image) {
        share(image);
    }

    public static void showShareView(String title, String description, String image, String url) {
        share(image);
    }

    public static void umengAnalysis(String eventId) {
        Host.info("desktop: analytics event '" + eventId + "'");
    }

    public static boolean isInstallApp(String packageName) {
        return Host.isInstalled(packageName);
    }

    public static boolean isConnectedToNetwork() {
        return Host.networkConnected;
    }

    public static void openURL(String url) {
        Host.info("desktop: not opening '" + url + "'");
    }

    public static void end() {
        Host.later(0, AppActivity::exitNow);
    }

    public static String versionName() {
        return Host.versionName;
    }

    public static boolean isInitKTPlay() {
        return false;
    }

    public static void initAiPai() {}

    public static void hiddenDuoMengBannerView() {}

    public static void hiddenMOGObBannerView() {}

    public static void cancelshowMOGOInterstitial() {}

    public static void hiddenAdALiMaMa() {}

    public static void showDuoMengBannerView(String appId, String placeId, int position) {}

    public static void showDuoMengInterstitialAd(String appId, String placeId) {}

    public static void UpdateAppRemind(String text) {}

    public static void showMOGObBannerView(String id, int position) {}

    public static void initMOGOInterstitial(String id) {}

    public static void showMOGOInterstitial(boolean show) {}

    public static void showHandleByPosition(String position) {}

    /** Leaves the game through the native, as the activity's finish does. */
    public static void exitNow() {
        Host.nativeCalled("nativeExitGame", "[]");
        nativeExitGame();
    }

    private static void share(String imageName) {
        if (imageName != null && !imageName.isEmpty()) {
            Path src = Paths.get(imageName);
            if (!src.isAbsolute()) src = Paths.get(Host.writablePath).resolve(src);
            if (!Files.isRegularFile(src)) {
                Host.warn("desktop: share failed: no image '" + src + "'");
                return;
            }
            Path dst;
            try {
                Files.createDirectories(Paths.get(Host.sharesDir));
                do {
                    dst = Paths.get(Host.sharesDir)
                              .resolve(Host.format("share_%03d_", ++shareCount) + src.getFileName());
                } while (Files.exists(dst));
            } catch (IOException e) {
                Host.warn("desktop: share failed: cannot make '" + Host.sharesDir + "': " + e.getMessage());
                return;
            }
            try {
                Files.copy(src, dst);
            } catch (IOException e) {
                Host.warn("desktop: share failed: cannot copy '" + src + "' to '" + dst + "': " + e.getMessage());
                return;
            }
            Host.info("desktop: shared '" + dst + "'");
        } else {
            Host.info("desktop: shared a page without an image");
        }
        Host.later(0, () -> {
            Host.nativeCalled("nativeShareSuccessNotification", "[]");
            nativeShareSuccessNotification();
        });
    }

    public static native boolean nativeIsShowAiPaiVideoBar();

    public static native boolean nativeIsUseAiPai();

    public static native String nativeGetWritablePath();

    public static native void nativeShareSuccessNotification();

    public static native void nativeExitGame();
}
