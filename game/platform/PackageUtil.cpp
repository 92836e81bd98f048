/*
 * Wraps the Java package class in static calls that keep no state. Names that turn into file names
 * pass checkFileName before the bridge is reached, and a refused name ends the call with a
 * warning. The other calls hand their text over unchanged.
 */
#include "game/platform/PackageUtil.h"

#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "game/platform/JavaClasses.h"
#include "game/platform/RemoteText.h"

using eng::JavaBridge;

namespace {

// Names that become file names on the Java side come from the promoted-app
// list, an outside text: a name with a path in it must not reach the files.
bool checkFileName(const std::string& name, const char* what) {
    // The warning names the calling function through what but leaves out the refused text, which
    // comes from outside.
    if (remotetext::isPlainPackageName(name)) return true;
    eng::logWarning("%s: refusing a package name that is not a plain name", what);
    return false;
}

} // namespace

int PackageUtil::versionCode() {
    // The last argument is the fallback; -1 keeps a failed query apart from a real version code of
    // 0.
    return JavaBridge::callStaticInt(javaclass::kPackageUtil, "versionCode", "()I", {}, -1);
}

std::string PackageUtil::version() {
    return JavaBridge::callStaticString(javaclass::kPackageUtil, "versionName", "()Ljava/lang/String;");
}

std::string PackageUtil::packageName() {
    return JavaBridge::callStaticString(javaclass::kPackageUtil, "packageName", "()Ljava/lang/String;");
}

std::string PackageUtil::getGamePackageName() {
    std::string text =
        JavaBridge::callStaticString(javaclass::kPackageUtil, "getGamePackageName", "()Ljava/lang/String;");
    eng::log(" -----------------------stdStr:%s", text.c_str());
    return text;
}

bool PackageUtil::installed(const std::string& packageName) {
    // This name is only looked up as a package, not turned into a file name here, so it skips
    // checkFileName.
    return JavaBridge::callStaticBool(javaclass::kPackageUtil, "installed", "(Ljava/lang/String;)Z",
                                      {std::string(packageName)});
}

bool PackageUtil::isExistApk(const std::string& name) {
    // Checked before the suffix is added, since the rule is for the bare package name. A refused
    // name reads as a file that is not there.
    if (!checkFileName(name, "isExistApk")) return false;
    return JavaBridge::callStaticBool(javaclass::kPackageUtil, "isExistApk", "(Ljava/lang/String;)Z",
                                      {name + ".apk"});
}

void PackageUtil::openApp(const std::string& packageName) {
    JavaBridge::callStaticVoid(javaclass::kPackageUtil, "openThirdApp", "(Ljava/lang/String;)V",
                               {std::string(packageName)});
}

void PackageUtil::clearupDownloadCache(const std::string& name) {
    // This call removes files by name, so the check must stay ahead of it; a refused name leaves
    // the cache untouched.
    if (!checkFileName(name, "clearupDownloadCache")) return;
    JavaBridge::callStaticVoid(javaclass::kPackageUtil, "clearupDownloadCache", "(Ljava/lang/String;)V",
                               {std::string(name)});
}

void PackageUtil::copyMgr(const std::string& text) {
    JavaBridge::callStaticVoid(javaclass::kPackageUtil, "copyMgr", "(Ljava/lang/String;)V", {std::string(text)});
}
