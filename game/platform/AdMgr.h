#pragma once
// Would pick one promoted app at random from its table, never the one shown
// last, and show it in an AdUI dialog on the running scene. Nothing in the
// game fills the table or asks it to show anything. Created on first use,
// never destroyed; engine thread only.
#include <map>
#include <string>

class AdMgr {
public:
    struct AppInfo {
        std::string id;
        std::string name;
        std::string type;
        std::string desc;
        std::string imageEn;   // picture off Chinese devices
        std::string imageCn;   // picture on Chinese devices
        std::string urlEn;     // page off Chinese devices
        std::string urlCn;     // page on Chinese devices
        std::string extra;
    };

    static constexpr const char* kKeyLastShownId = "AD_LAST_SHOW_APP_ID";
    static constexpr int kDialogZ = 10000;
    static constexpr float kRetryDelay = 0.1f;

    static AdMgr* getInstance();
    // Tests: the next getInstance builds an empty manager.
    static void resetInstance();

    void showAd();
    void showAdUI();

    std::map<std::string, AppInfo>& apps() { return m_apps; }
    const AppInfo& getCurAppInfo() const { return m_curAppInfo; }

private:
    AdMgr() = default;

    std::map<std::string, AppInfo> m_apps;
    AppInfo m_curAppInfo;
};
