#pragma once
// The dialog of AdMgr: the app's picture with a close button at its
// bottom-left corner and a yes button at its bottom-right. Yes (or the
// picture) opens the app's page and counts the click; close or any released
// key removes the dialog. Swallows every touch below it.
#include "engine/events/KeyCode.h"
#include "engine/scene/Layer.h"
#include "game/platform/AdMgr.h"

namespace eng {
class Object;
}

class AdUI : public eng::Layer {
public:
    static constexpr const char* kClickTimeSuffix = "AD_LAST_CLICK_TIME_KEY";
    static constexpr const char* kClickCountSuffix = "AD_CLICK_TIMES_KEY";
    static constexpr int kTagPicture = 1, kTagClose = 2, kTagYes = 3;

    // Null when the app's picture cannot be shown.
    static AdUI* create(const AdMgr::AppInfo& app);
    using eng::Layer::init;
    virtual bool init(const AdMgr::AppInfo& app);

    void yesClick(eng::Object* sender);
    void noClick(eng::Object* sender);
    using eng::Layer::onKeyReleased;
    void onKeyReleased();

    const AdMgr::AppInfo& getAppInfo() const { return m_appInfo; }

private:
    void dismiss();

    AdMgr::AppInfo m_appInfo;
};
