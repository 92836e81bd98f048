package com.tovak.platform;

import brisko.desktop.Host;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Paths;

/** Package queries, launches, APK files and the clipboard, as the desktop has them. */
public final class PackageUtil {
    private PackageUtil() {}

    public static int versionCode() {
        return Host.versionCode;
    }

    public static String versionName() {
        return Host.versionName;
    }

    public static String packageName() {
        return Host.packageName;
    }

    public static String getGamePackageName() {
        return Host.packageName;
    }

    public static boolean installed(String packageName) {
        return Host.isInstalled(packageName);
    }

    public static boolean isExistApk(String fileName) {
        if (!isSafeFileName(fileName)) {
            Host.warn("desktop: package file name '" + fileName + "' refused");
            return false;
        }
        return Files.isRegularFile(Paths.get(Host.downloadsDir).resolve(fileName));
    }

    public static void openThirdApp(String packageName) {
        Host.info("desktop: not launching '" + packageName + "'" + (Host.isInstalled(packageName) ? "" : " (not installed)"));
    }

    public static void clearupDownloadCache(String packageName) {
        if (!isSafeFileName(packageName)) {
            Host.warn("desktop: package name '" + packageName + "' refused");
            return;
        }
        try {
            Files.deleteIfExists(Paths.get(Host.downloadsDir).resolve(packageName + ".apk"));
            Files.deleteIfExists(Paths.get(Host.downloadsDir).resolve(packageName + ".apk.part"));
        } catch (IOException e) {
            Host.warn("desktop: cannot clear the download of '" + packageName + "': " + e.getMessage());
        }
    }

    public static void copyMgr(String text) {
        Host.copyText(text);
    }

    /** Letters, digits, '.', '_' and '-', not starting with '.': a name that stays in its folder. */
    public static boolean isSafeFileName(String name) {
        if (name == null || name.isEmpty() || name.length() > 200 || name.charAt(0) == '.') return false;
        for (int i = 0; i < name.length(); ++i) {
            char c = name.charAt(i);
            boolean ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                         || c == '_' || c == '-';
            if (!ok) return false;
        }
        return true;
    }
}
