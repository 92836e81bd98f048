#pragma once
// The Java classes the game calls and the build's distribution channel, kept
// in one place. The host activity's natives are exported under a JNI prefix
// made from its class path; the check below keeps the two in step.
#include <string_view>

namespace javaclass {

// The app's main activity.
inline constexpr const char* kHostActivity = "com/tovak/brisko/AppActivity";
// The platform object of the Java side (reached through getAppPlatform).
inline constexpr const char* kAppPlatform = "com/tovak/platform/AppPlatform";
// The Java ad manager.
inline constexpr const char* kAdsMgr = "com/tovak/platform/AdsMgr";
inline constexpr const char* kPackageUtil = "com/tovak/platform/PackageUtil";
inline constexpr const char* kCommon = "com/tovak/platform/Common";
// Spelled so on the Java side.
inline constexpr const char* kDownloadManager = "com/tovak/download/DownloadManger";
// Leaving the game and the more-games offer.
inline constexpr const char* kExit = "com/tovak/platform/ExitBridge";

} // namespace javaclass

// The distribution channel, fixed at build time.
inline constexpr const char* kBuildChannel = "xiaomi";

// JNI prefix of the host activity's natives: "Java_" + the class path with
// '/' turned into '_' + '_'.
#define BRISKO_HOST_NATIVE(name) Java_com_tovak_brisko_AppActivity_##name
#define BRISKO_HOST_NATIVE_PREFIX "Java_com_tovak_brisko_AppActivity_"

namespace javaclass::detail {
constexpr bool prefixMatches(std::string_view classPath, std::string_view prefix) {
    std::string_view head = "Java_";
    if (prefix.size() != head.size() + classPath.size() + 1) return false;
    if (prefix.substr(0, head.size()) != head || prefix.back() != '_') return false;
    for (size_t i = 0; i < classPath.size(); ++i) {
        char c = classPath[i] == '/' ? '_' : classPath[i];
        if (prefix[head.size() + i] != c) return false;
    }
    return true;
}
static_assert(prefixMatches(kHostActivity, BRISKO_HOST_NATIVE_PREFIX),
              "the host natives' prefix must follow the host activity's class path");
} // namespace javaclass::detail

// The exported class-path strings the Java side's loader reads.
extern "C" {
extern const char* const NativeActivityClassName;
extern const char* const AppPlatformActivityClassName;
}
