#pragma once
// The cross-promotion overlay, in one of two forms: the single-app pop-up
// (one promoted app with its brand picture, name and message, and a button
// to download, install or play it) and the list of the maker's games (one
// row per app with icon, name, message, progress bar and an open, install
// or download button). Everything about the apps comes from TovakAdsMgr.
// Posts "NOTIFICATION_IS_OPEN_TOVAKGAMEUI" with true when it opens and with
// false when one of its buttons closes it. Engine thread only.
#include <string>
#include <vector>

#include "engine/ui/Widget.h"
#include "game/core/BaseLayer.h"
#include "game/platform/TovakAdsMgr.h"

#include <functional>

namespace eng {
class Button;
class Layout;
class ListView;
class Object;
}

class TovakAdsUI : public BaseLayer {
public:
    static constexpr int kTagNotNow = 10;
    static constexpr int kTagCloseList = 11;
    static constexpr int kTagDownload = 12;
    static constexpr int kTagMaker = 13;
    static constexpr int kTagRowBackground = 255;
    static constexpr int kTagRowProgress = 256;
    static constexpr int kTagFromEntrance = 1888;
    static constexpr const char* kRowButtonName = "itemBtn";
    static constexpr const char* kFont = "Arial";
    // Setting: the maker's games web page.
    static constexpr const char* kSettingGamesPage = "tovak.games.url";
    static constexpr const char* kDefaultGamesPage = "http://www.tovakgame.com/games/";

    using TouchType = eng::Widget::TouchEventType;

    // `app` empty: the manager's current app. `isList`: the list form.
    static TovakAdsUI* create(const TovakAdsMgr::AppInfo& app, bool isList);
    ~TovakAdsUI() override;
    bool init() override;

    void btnCallBack(eng::Object* sender, TouchType type);
    void setupOneGameCallBack(eng::Object* sender, TouchType type);
    void openOneGameCallBack(eng::Object* sender, TouchType type);
    void openAppCallBack(eng::Object* sender, TouchType type);
    void setupAppCallBack(eng::Object* sender, TouchType type);
    void downloadCallBack(eng::Object* sender, TouchType type);
    void moreGameCallBack(eng::Object* sender, TouchType type);

    void updateDownloadInfo(eng::Object* sender);
    void updateItem(eng::Object* sender);

    void showTovakAds();
    void showTovakGameList();
    void getNotInstalledGame();
    eng::Widget* createListItem(const TovakAdsMgr::AppInfo& app, int index);
    TovakAdsMgr::DownloadInfo getDownLoadAppInfo(const TovakAdsMgr::AppInfo& app) const;
    void setDownloadBtnText(const TovakAdsMgr::AppInfo& app);
    void clearupDownloadCache();
    void initTovakGameListView();
    bool isDownloadFinish(const TovakAdsMgr::AppInfo& app) const;

    eng::ListView* getListView() const { return m_listView; }
    eng::Layout* getAppPanel() const { return m_appPanel; }
    eng::Layout* getListPanel() const { return m_listPanel; }
    const std::vector<TovakAdsMgr::AppInfo>& getListApps() const { return m_listApps; }
    // The single-app panel's button 12, or null.
    eng::Button* getAppButton() const;

private:
    TovakAdsUI() = default;
    void close();
    // A row's record by its button's tag; null when the tag indexes nothing.
    const TovakAdsMgr::AppInfo* rowApp(eng::Button* button) const;
    static eng::Button* rowButton(eng::Node* row);
    // Runs `work` 0.01 s later on this layer (it stops with the layer).
    void later(std::function<void()> work);
    const std::string& appPkg() const;

    eng::Size m_visibleSize;
    eng::Size m_listSize;
    eng::ListView* m_listView = nullptr;
    eng::Layout* m_appPanel = nullptr;
    eng::Layout* m_listPanel = nullptr;
    std::vector<TovakAdsMgr::AppInfo> m_listApps;
    TovakAdsMgr::AppInfo m_appInfo;
    bool m_isList = false;
};
