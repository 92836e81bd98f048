#pragma once
// Package queries and launches, downloaded package files and the clipboard,
// through the Java side's package class. Missing methods answer -1, false or
// the empty text.
#include <string>

class PackageUtil {
public:
    // The app's own version code; -1 when the Java side cannot tell.
    static int versionCode();
    static std::string version();
    static std::string packageName();
    static std::string getGamePackageName();
    static bool installed(const std::string& packageName);
    // Whether the downloaded package file "<name>.apk" is present.
    static bool isExistApk(const std::string& name);
    static void openApp(const std::string& packageName);
    static void clearupDownloadCache(const std::string& name);
    // Puts the text on the clipboard for the player to paste elsewhere.
    static void copyMgr(const std::string& text);
};
