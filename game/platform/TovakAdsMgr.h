#pragma once
// The keeper of the maker's other games that the game promotes. Reads the
// promoted-app records from the second remote-configuration service (the
// list "tovak_ads_list" names one parameter per record), leaves the game
// itself out, fetches each app's icon and brand picture once into the
// writable directory ("<package>_icon.png", "<package>_brand.png"), rotates
// over the apps that are not installed and whose icon is cached, and keeps
// the download progress the Java side reports. Created on first use, never
// destroyed; engine thread only (picture answers arrive there too).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
struct HttpResponse;
}

class TovakAdsMgr {
public:
    // One promoted app. The empty record (isEmpty) stands for the manager's
    // current app in every call that takes a record.
    struct AppInfo {
        std::string id;     // store id
        std::string name;   // in the device language
        std::string iL;
        std::string gL;     // the app's address off Chinese devices
        std::string cL;     // the package download address
        std::string sch;
        std::string pkg;    // Android package: names the cached pictures and the package file
        std::string icoC;   // icon off Chinese devices
        std::string icoE;   // icon on Chinese devices
        std::string imgC;   // brand picture off Chinese devices
        std::string imgE;   // brand picture on Chinese devices
        std::vector<std::string> msgE;
        std::vector<std::string> msgC;
        bool isEmpty = true;
    };
    struct DownloadInfo {
        std::string package;
        int32_t progress = 0;   // 0 to 100
        int32_t state = 0;      // as the Java side reports it; a negative state is a failed download
        bool failed() const { return state < 0; }
        bool running() const { return !package.empty() && progress < 100 && !failed(); }
    };
    using ImageHandler = void (TovakAdsMgr::*)(const eng::HttpResponse&);

    static constexpr const char* kRemoteList = "tovak_ads_list";
    static constexpr const char* kNotifyUpdateDownloadInfo = "NOTIFICATION_UPDATE_DOWNLOADINFO";
    // The game's own store id: its record is never promoted.
    static constexpr const char* kOwnStoreId = "731200001";
    static constexpr int kEntranceZ = 100;

    static TovakAdsMgr* getInstance();
    // Tests: drops the manager; picture answers still under way are ignored.
    static void resetInstance();
    // The screens' and the natives' ways in (the result screen's panel and
    // pop-up, the more-games entrance, the download progress).
    static void installHooks();

    void load();
    void loadJsonConfig(const Json::Value& record);
    bool haveTovakAds();
    void showTovakGameList(eng::Node* node, const eng::Vec2& position);
    AppInfo getShowAppInfo();
    AppInfo getAppInfo(const std::string& key) const;
    bool isHadInstallApp(const AppInfo& info) const;
    bool isHaveSameId() const;
    std::string getAppName(const AppInfo& info) const;
    // "" when the package is not a plain name (no picture can belong to it).
    std::string getIconFile(const AppInfo& info, bool brand) const;
    std::string getResUrl(const AppInfo& info) const;
    std::string getResUrlbyBrand(const AppInfo& info) const;
    std::string getDownloadUrl(const AppInfo& info) const;
    bool isAppInfoHaveUrl(const AppInfo& info) const;
    std::string getAdsMsg(const AppInfo& info) const;
    void downloadGame(const AppInfo& info);
    void setDownloadInfo(int progress, int state, const std::string& package);
    void doHttpRequest(const AppInfo& info, ImageHandler handler, bool brand);
    void onHttpRequestImageCompleted(const eng::HttpResponse& response);
    void onHttpRequestImageCompletedByBrand(const eng::HttpResponse& response);

    bool showTovakAdsUI(eng::Node* parent, eng::Node* other, int unused);
    bool loadNextIconFile();
    void addCurVedioIndex();
    size_t getAppIndex(const AppInfo& info) const;
    AppInfo getLastAppInfo() const;
    void doDownload();
    bool isCanGift();
    void setHaveGift();
    void clearDownloadInfo();

    const AppInfo& getCurAppInfo() const { return m_curAppInfo; }
    const std::vector<AppInfo>& getAllAppInfos() const { return m_allAppInfos; }
    const std::vector<DownloadInfo>& getDownloadInfos() const { return m_downloadInfos; }

private:
    TovakAdsMgr();
    const AppInfo& resolve(const AppInfo& info) const { return info.isEmpty ? m_curAppInfo : info; }
    bool haveLocalIconFile();
    void advance();
    void onImage(const eng::HttpResponse& response, bool brandHandler);
    size_t firstIndexWithId(const std::string& id) const;

    AppInfo m_curAppInfo;
    std::vector<AppInfo> m_allAppInfos;
    std::vector<DownloadInfo> m_downloadInfos;
    size_t m_curIndex = 0;
    size_t m_startIndex = 0;
    long m_jumpIndex = -1;
    std::string m_gamePackageName;
};
