/*
 * Loads the promoted-app records, caches their pictures and decides which app to offer next.
 * load() turns remote parameters into entries of m_allAppInfos, and loadJsonConfig asks for an
 * icon and a brand picture for each entry; the answers come back through onImage, which writes the
 * file and steers the rotation through m_jumpIndex. haveTovakAds does the picking: it sets
 * m_curAppInfo, insists on a cached icon and moves m_curIndex on, so callers read getCurAppInfo
 * after it has returned true. Screens and the native side reach the manager through the hooks
 * installed here.
 */
#include "game/platform/TovakAdsMgr.h"

#include <cstdint>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "game/core/SingletonState.h"
#include "game/platform/AdsBridge.h"
#include "game/platform/NativeEntryPoints.h"
#include "game/platform/PackageUtil.h"
#include "game/platform/Platform.h"
#include "game/platform/RemoteText.h"
#include "game/platform/TovakAdsUI.h"
#include "game/platform/TovakGameEntrance.h"
#include "game/platform/UmengConfigMgr.h"
#include "game/screens/ScreenHooks.h"

namespace {

TovakAdsMgr* g_instance = nullptr;
// Bumped by resetInstance so that a picture answering after the reset finds
// no manager to write into.
uint64_t g_generation = 0;

bool isCN() { return SingletonState::getInstance()->isCN(); }

// A remote parameter that is empty or exactly "1" was not delivered.
bool delivered(const std::string& text) { return !text.empty() && text != "1"; }

// A record's text member: texts as they are, null and absent as "", a
// boolean as "true"/"false"; a number, array or object makes the record unusable.
bool recordText(const Json::Value& record, const char* key, std::string& out) {
    const Json::Value& v = remotetext::member(record, key);
    switch (v.type()) {
    case Json::nullValue: out.clear(); return true;
    case Json::stringValue: out = v.asString(); return true;
    case Json::booleanValue: out = v.asBool() ? "true" : "false"; return true;
    default: return false;
    }
}

std::vector<std::string> recordMessages(const Json::Value& record, const char* key) {
    std::vector<std::string> out;
    const Json::Value& v = remotetext::member(record, key);
    if (v.isNull()) return out;
    if (!v.isArray()) {
        eng::logWarning("promoted app: \"%s\" is not a list of texts; no messages", key);
        return out;
    }
    // Elements that are not texts are dropped; the others keep their order.
    for (const Json::Value& m : v)
        if (m.isString()) out.push_back(m.asString());
    return out;
}

// The result screen's view of an app.
PromoApp toPromoApp(TovakAdsMgr* mgr, const TovakAdsMgr::AppInfo& app) {
    // Two calls for one app may give different messages, because getAdsMsg draws one at random
    // each time.
    PromoApp out;
    out.packageName = app.pkg;
    out.iconFile = mgr->getIconFile(app, false);
    out.message = mgr->getAdsMsg(app);
    out.isEmpty = app.isEmpty;
    return out;
}

void setScreenHooks() {
    ScreenHooks& hooks = ScreenHooks::get();
    // haveTovakAds both answers and chooses, so it has to run before getCurAppInfo. It moves the
    // index past the chosen app but leaves m_curAppInfo on it, which is why the right app is read
    // here.
    hooks.nextPromoApp = [](PromoApp& out) {
        TovakAdsMgr* mgr = TovakAdsMgr::getInstance();
        if (!mgr->haveTovakAds()) return false;
        out = toPromoApp(mgr, mgr->getCurAppInfo());
        return true;
    };
    hooks.createPromoPopup = [](const PromoApp& app) -> eng::Node* {
        // The record of the panel's app; the empty record (the current app)
        // when it is not in the list.
        TovakAdsMgr::AppInfo record;
        for (const TovakAdsMgr::AppInfo& a : TovakAdsMgr::getInstance()->getAllAppInfos())
            if (!app.isEmpty && !a.pkg.empty() && a.pkg == app.packageName) {
                record = a;
                break;
            }
        return TovakAdsUI::create(record, false);
    };
    hooks.showTovakGameList = [](eng::Node* parent, const eng::Vec2& pos) {
        TovakAdsMgr::getInstance()->showTovakGameList(parent, pos);
    };
}

// Runs setScreenHooks during static initialisation. The lambdas capture nothing and fetch the
// manager when called, so installing them does not create it.
const bool g_hooksInstalled = (setScreenHooks(), true);

void installNativeHook() {
    // Starts from the hooks already in place and replaces one of them; installing a fresh set
    // would lose the others.
    NativeHooks hooks = NativeHooks::current();
    hooks.setDownloadInfo = [](int progress, int state, const std::string& package) {
        TovakAdsMgr::getInstance()->setDownloadInfo(progress, state, package);
    };
    NativeHooks::install(std::move(hooks));
}

} // namespace

TovakAdsMgr* TovakAdsMgr::getInstance() {
    (void)g_hooksInstalled;
    if (!g_instance) {
        g_instance = new TovakAdsMgr();
        // Only after construction: load() may already ask for pictures.
        g_instance->load();
        g_instance->m_curAppInfo = g_instance->getShowAppInfo();
    }
    return g_instance;
}

void TovakAdsMgr::resetInstance() {
    delete g_instance;
    g_instance = nullptr;
    ++g_generation;
}

void TovakAdsMgr::installHooks() {
    (void)g_hooksInstalled;
    setScreenHooks();
    installNativeHook();
}

// The download-progress native reaches the manager once it exists; every
// download starts through it, so no progress comes earlier.
TovakAdsMgr::TovakAdsMgr() { installNativeHook(); }

// ---- Reading the list ------------------------------------------------------

void TovakAdsMgr::load() {
    // Must be set before the records are read, since loadJsonConfig compares each package with it
    // to leave the game itself out. load() appends and does not clear, so a second call on a
    // filled list would double the entries; haveTovakAds calls it again only while the list is
    // empty.
    m_gamePackageName = PackageUtil::getGamePackageName();
    const std::string listText = AdsBridge::getMTATencentConfig(kRemoteList);
    if (!delivered(listText)) return;

    bool ok = false;
    const Json::Value list = remotetext::parseJson(listText, &ok);
    std::vector<std::string> names;
    if (list.isArray()) {
        for (const Json::Value& v : list)
            if (v.isString()) names.push_back(v.asString());
    } else {
        eng::logWarning("%s is not a JSON list of names; no promoted apps", kRemoteList);
    }

    for (const std::string& name : names) {
        const std::string text = AdsBridge::getMTATencentConfig(name);
        if (!delivered(text)) continue;
        const Json::Value record = remotetext::parseJson(text, &ok);
        // One bad record costs only itself: the loop goes on with the next name.
        if (!record.isObject()) {
            eng::logWarning("promoted app \"%s\" is not a JSON object; skipped", name.c_str());
            continue;
        }
        loadJsonConfig(record);
    }
    if (!names.empty()) eng::log("--------------------m_allAppInfos-size: %ld", static_cast<long>(m_allAppInfos.size()));
}

void TovakAdsMgr::loadJsonConfig(const Json::Value& record) {
    AppInfo info;
    std::string nC, nE;
    // Maps each key to its destination. info and the two names are locals until the record is
    // accepted, so leaving halfway through the table puts nothing half-filled into the list.
    const struct {
        const char* key;
        std::string* out;
    } texts[] = {{"pkg", &info.pkg},   {"id", &info.id},     {"nC", &nC},          {"nE", &nE},
                 {"iL", &info.iL},     {"gL", &info.gL},     {"cL", &info.cL},     {"sch", &info.sch},
                 {"icoC", &info.icoC}, {"icoE", &info.icoE}, {"imgC", &info.imgC}, {"imgE", &info.imgE}};
    for (const auto& t : texts) {
        if (!recordText(record, t.key, *t.out)) {
            eng::logWarning("promoted app: \"%s\" is not a text; the record is skipped", t.key);
            return;
        }
    }
    if (info.id == kOwnStoreId || info.pkg == m_gamePackageName) return;   // the game itself
    // The package name becomes the pictures' file names and reaches the Java
    // side's package calls: only a plain name may.
    if (!info.pkg.empty() && !remotetext::isPlainPackageName(info.pkg)) {
        eng::logWarning("promoted app %s: the package name is not a plain name; the record is skipped",
                        info.id.c_str());
        return;
    }
    // The name is settled now for the device language, while both message lists are kept and
    // getAdsMsg chooses between them at each call.
    info.name = isCN() ? nC : nE;
    info.msgC = recordMessages(record, "msgC");
    info.msgE = recordMessages(record, "msgE");
    // Has to be cleared before info is passed on: resolve() would otherwise replace this record by
    // the current app, and the requests below would ask for the wrong pictures.
    info.isEmpty = false;
    // Added before the requests, because onImage finds the app by searching this list for the tag.
    // A record without a package also gets in, but getIconFile gives it no file and
    // isAppInfoHaveUrl turns it down.
    m_allAppInfos.push_back(info);

    doHttpRequest(info, &TovakAdsMgr::onHttpRequestImageCompleted, false);
    doHttpRequest(info, &TovakAdsMgr::onHttpRequestImageCompletedByBrand, true);
}

// ---- Pictures ----------------------------------------------------------------

void TovakAdsMgr::doHttpRequest(const AppInfo& info, ImageHandler handler, bool brand) {
    const AppInfo& app = resolve(info);
    const std::string url = brand ? getResUrlbyBrand(app) : getResUrl(app);
    if (url.empty()) return;
    if (!remotetext::isWebAddress(url)) {
        eng::logWarning("promoted app %s: the picture address is not http or https; not fetched", app.id.c_str());
        return;
    }
    // The tag is what ties an answer to its app. For id "12" and package "com.a.b" the icon
    // request carries "12" and the brand request "12com.a.b"; getAppInfo understands both forms.
    const std::string tag = brand ? app.id + app.pkg : app.id;
    const uint64_t generation = g_generation;
    eng::HttpClient::getInstance()->get(url, tag, [handler, generation](const eng::HttpResponse& response) {
        // A non-null g_instance is not enough: after a reset a new manager may exist, and the
        // answer belongs to the old one. The generation captured at request time tells them apart.
        if (generation != g_generation || !g_instance) return;
        (g_instance->*handler)(response);
    });
}

void TovakAdsMgr::onHttpRequestImageCompleted(const eng::HttpResponse& response) { onImage(response, false); }

void TovakAdsMgr::onHttpRequestImageCompletedByBrand(const eng::HttpResponse& response) { onImage(response, true); }

void TovakAdsMgr::onImage(const eng::HttpResponse& response, bool brandHandler) {
    // A copy of the record. An unknown tag gives the empty record, whose empty package ends the
    // call on the next line.
    const AppInfo app = getAppInfo(response.tag);
    if (app.pkg.empty()) return;
    if (!response.succeeded) {
        eng::log("error buffer: %s", response.errorBuffer.c_str());
        return;
    }
    eng::Ref<eng::Image> image(eng::Image::create());
    const auto* bytes = reinterpret_cast<const uint8_t*>(response.responseData.data());
    // Decoded before anything is written, because the existence of the file later counts as proof
    // of a usable icon. Saving undecodable bytes would stop haveLocalIconFile from asking again.
    if (!image || !image->initWithImageData(bytes, response.responseData.size())) {
        eng::logWarning("promoted app %s: the picture does not decode; not stored", app.id.c_str());
        return;
    }
    const bool brandFile = brandHandler || response.tag == app.id + app.pkg;
    const std::string path = getIconFile(app, brandFile);
    if (path.empty()) return;
    if (!image->saveToFile(path, eng::Image::Format::PNG, true)) {
        eng::logWarning("promoted app %s: the picture could not be stored", app.id.c_str());
        return;
    }
    // Makes the next getShowAppInfo start at the app whose picture has just been stored. Brand
    // pictures set it as well, and when several answers arrive before that call the last one wins.
    m_jumpIndex = static_cast<long>(firstIndexWithId(app.id));
}

// ---- Rotation ------------------------------------------------------------------

size_t TovakAdsMgr::firstIndexWithId(const std::string& id) const {
    // With repeated ids the first entry wins. An unknown id gives 0, which a caller cannot tell
    // from a match on the first entry.
    for (size_t i = 0; i < m_allAppInfos.size(); ++i)
        if (m_allAppInfos[i].id == id) return i;
    return 0;
}

TovakAdsMgr::AppInfo TovakAdsMgr::getShowAppInfo() {
    // A pending jump is used once and then cleared to -1, after which the rotation continues from
    // there.
    if (m_jumpIndex != -1) {
        m_curIndex = static_cast<size_t>(m_jumpIndex);
        m_jumpIndex = -1;
    }
    const size_t n = m_allAppInfos.size();
    if (n == 0) return AppInfo();
    if (m_curIndex >= n) m_curIndex = 0;
    // Visits each entry once, starting at m_curIndex and wrapping round: with three apps and index
    // 2 the order is 2, 0, 1. The first app that is not installed is returned and m_curIndex moves
    // to it. When all are installed the result is the empty record and the index stays.
    for (size_t k = 0; k < n; ++k) {
        const AppInfo& a = m_allAppInfos[(m_curIndex + k) % n];
        if (!PackageUtil::installed(a.pkg)) {
            m_curIndex = firstIndexWithId(a.id);
            return a;
        }
    }
    return AppInfo();
}

void TovakAdsMgr::advance() {
    const size_t n = m_allAppInfos.size();
    // The empty list is tested first because n - 1 would wrap round to a huge value. With three
    // apps 1 goes to 2, and 2 goes back to 0.
    m_curIndex = (n == 0 || m_curIndex + 1 > n - 1) ? 0 : m_curIndex + 1;
}

// Not a plain question: each successful call moves the rotation. On true, m_curAppInfo is the app
// to show and m_curIndex already stands one past it.
bool TovakAdsMgr::haveTovakAds() {
    if (!UmengConfigMgr::getInstance()->isADEnabled()) return false;
    if (m_allAppInfos.empty()) load();
    m_curAppInfo = getShowAppInfo();
    if (m_curAppInfo.isEmpty) return false;
    // Where haveLocalIconFile began, so that it can notice a full round. It must be stored before
    // that call, which moves m_curIndex.
    m_startIndex = m_curIndex;
    if (!haveLocalIconFile()) return false;
    advance();
    return true;
}

bool TovakAdsMgr::haveLocalIconFile() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // One pass over the list at most, whatever the package queries answer.
    for (size_t pass = 0; pass <= m_allAppInfos.size(); ++pass) {
        // An app passes with both addresses and an icon on disk; otherwise its icon is requested
        // for a later call and the next app is tried. With three uninstalled apps, no icons and a
        // start at 0, icons 0, 1 and 2 are requested, then the index is back at 0 and the answer
        // is false.
        const bool haveUrl = isAppInfoHaveUrl(m_curAppInfo);
        const std::string icon = getIconFile(m_curAppInfo, false);
        if (haveUrl && !icon.empty() && files->isFileExist(icon)) return true;
        if (haveUrl) doHttpRequest(m_curAppInfo, &TovakAdsMgr::onHttpRequestImageCompleted, false);
        advance();
        m_curAppInfo = getShowAppInfo();
        // Repeated ids also end the search: getShowAppInfo sets the index through
        // firstIndexWithId, so a duplicate can throw it back to an earlier entry and the start
        // might not come up again.
        if (m_curIndex == m_startIndex || isHaveSameId()) return false;
    }
    return false;
}

// ---- Questions about one app -------------------------------------------------------

TovakAdsMgr::AppInfo TovakAdsMgr::getAppInfo(const std::string& key) const {
    for (const AppInfo& a : m_allAppInfos)
        if (a.id == key || a.id + a.pkg == key) return a;
    return AppInfo();
}

bool TovakAdsMgr::isHadInstallApp(const AppInfo& info) const { return PackageUtil::installed(resolve(info).pkg); }

bool TovakAdsMgr::isHaveSameId() const {
    for (size_t i = 0; i < m_allAppInfos.size(); ++i)
        for (size_t j = i + 1; j < m_allAppInfos.size(); ++j)
            if (m_allAppInfos[i].id == m_allAppInfos[j].id) return true;
    return false;
}

std::string TovakAdsMgr::getAppName(const AppInfo& info) const { return resolve(info).name; }

std::string TovakAdsMgr::getIconFile(const AppInfo& info, bool brand) const {
    const std::string& pkg = resolve(info).pkg;
    // An empty package fails this check as well, so "" means that there is no file to look for or
    // write. Package "com.a.b" gives "com.a.b_icon.png" or "com.a.b_brand.png" in the writable
    // directory.
    if (!remotetext::isPlainPackageName(pkg)) return "";
    return eng::FileUtils::getInstance()->getWritablePath() + pkg + (brand ? "_brand" : "_icon") + ".png";
}

std::string TovakAdsMgr::getResUrl(const AppInfo& info) const {
    const AppInfo& a = resolve(info);
    return isCN() ? a.icoE : a.icoC;
}

std::string TovakAdsMgr::getResUrlbyBrand(const AppInfo& info) const {
    const AppInfo& a = resolve(info);
    return isCN() ? a.imgE : a.imgC;
}

std::string TovakAdsMgr::getDownloadUrl(const AppInfo& info) const {
    const AppInfo& a = resolve(info);
    return isCN() ? a.cL : a.gL;
}

bool TovakAdsMgr::isAppInfoHaveUrl(const AppInfo& info) const {
    const AppInfo& a = resolve(info);
    const std::string res = getResUrl(a);
    const std::string download = getDownloadUrl(a);
    // Looks only for "://" somewhere in both addresses. The scheme itself is checked where an
    // address is used, in doHttpRequest and doDownload.
    return !a.pkg.empty() && res.find("://") != std::string::npos && download.find("://") != std::string::npos;
}

std::string TovakAdsMgr::getAdsMsg(const AppInfo& info) const {
    const AppInfo& a = resolve(info);
    const std::vector<std::string>& list = isCN() ? a.msgC : a.msgE;
    if (list.empty()) return "";
    // The remainder keeps the index inside the list: a fraction of 0.73 gives r = 7, and with
    // three texts list[1] is returned. The empty list has to leave earlier, since it would mean a
    // division by zero.
    const int r = static_cast<int>(eng::randomFraction() * 10.f);
    return list[static_cast<size_t>(r) % list.size()];
}

void TovakAdsMgr::downloadGame(const AppInfo& info) {
    const AppInfo& a = resolve(info);
    // Takes cL whatever the device, unlike getDownloadUrl, because this call fetches the package
    // file.
    Platform::getInstance()->downloadTovakGameApk(a.cL, a.pkg, true);
}

void TovakAdsMgr::setDownloadInfo(int progress, int state, const std::string& package) {
    bool found = false;
    // One entry per package: a later report overwrites the earlier one, and a finished or failed
    // entry stays until clearDownloadInfo.
    for (DownloadInfo& d : m_downloadInfos) {
        if (d.package == package) {
            d.progress = progress;
            d.state = state;
            found = true;
            break;
        }
    }
    if (!found) m_downloadInfos.push_back(DownloadInfo{package, progress, state});
    // Sent without a payload, so observers read getDownloadInfos again; the entry must therefore
    // be updated before this line.
    eng::NotificationCenter::getInstance()->postNotification(kNotifyUpdateDownloadInfo);
}

void TovakAdsMgr::showTovakGameList(eng::Node* node, const eng::Vec2& position) {
    if (!node || !UmengConfigMgr::getInstance()->isADEnabled() || m_allAppInfos.empty()) return;
    if (TovakGameEntrance* entrance = TovakGameEntrance::create(position)) node->addChild(entrance, kEntranceZ);
}

// ---- Operations kept for screens that would use them -------------------------------

bool TovakAdsMgr::showTovakAdsUI(eng::Node*, eng::Node*, int) { return haveTovakAds(); }

bool TovakAdsMgr::loadNextIconFile() {
    // Chooses without advancing and without looking for an icon file. Repeated calls stay on one
    // app until addCurVedioIndex moves the index or a picture arrives.
    m_curAppInfo = getShowAppInfo();
    return !m_curAppInfo.isEmpty;
}

void TovakAdsMgr::addCurVedioIndex() { advance(); }

size_t TovakAdsMgr::getAppIndex(const AppInfo& info) const { return firstIndexWithId(resolve(info).id); }

TovakAdsMgr::AppInfo TovakAdsMgr::getLastAppInfo() const {
    if (m_allAppInfos.empty()) return AppInfo();
    // haveTovakAds leaves the index one past the app it chose, so the entry before it is the last
    // one offered. With three apps index 2 gives entry 1, and index 0 wraps to entry 2.
    const size_t i = m_curIndex == 0 || m_curIndex > m_allAppInfos.size() ? m_allAppInfos.size() - 1 : m_curIndex - 1;
    return m_allAppInfos[i];
}

void TovakAdsMgr::doDownload() {
    const std::string url = getDownloadUrl(m_curAppInfo);
    // A remote address must not pick what the Java side opens.
    if (!remotetext::isWebAddress(url)) {
        eng::logWarning("promoted app %s: the download address is not http or https; not opened",
                        m_curAppInfo.id.c_str());
        return;
    }
    SingletonState::getInstance()->openURL(url);
}

bool TovakAdsMgr::isCanGift() {
    if (m_allAppInfos.empty()) return false;
    const AppInfo last = getLastAppInfo();
    // A gift is due when the last offered app is installed and its name has no flag in UserDefault
    // yet. The displayed name is the key, so an app without a name cannot qualify.
    return isHadInstallApp(last) && !last.name.empty() &&
           !eng::UserDefault::getInstance()->getBoolForKey(last.name, false);
}

void TovakAdsMgr::setHaveGift() {
    if (m_allAppInfos.empty()) return;
    const AppInfo last = getLastAppInfo();
    if (last.name.empty()) return;
    // Sets the same key that isCanGift reads, which ends the gift for this name.
    eng::UserDefault::getInstance()->setBoolForKey(last.name, true);
}

void TovakAdsMgr::clearDownloadInfo() { m_downloadInfos.clear(); }
