#pragma once
// The detail page of one achievement: badge (a question mark while locked),
// name and description; an unlocked one offers SHARE in place of its
// description, which shares a screenshot with the achievement's name.
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "game/screens/AchievementMgr.h"

namespace eng {
class Object;
}

class AchievementDetail : public eng::Layer {
public:
    static constexpr int kTagBadge = 1, kTagName = 2, kTagDescription = 3, kTagShare = 4, kTagShareFrame = 5;
    static constexpr const char* kShareImage = "Brisko.jpg";
    static constexpr float kShareDelay = 0.5f;

    // Every caller passes false: the board's title shows above the page.
    static AchievementDetail* create(const AchievementMgr::AchmtInfo& info, bool withTitle);
    using eng::Layer::init;
    virtual bool init(const AchievementMgr::AchmtInfo& info, bool withTitle);
    void share(eng::Object* sender);

    const AchievementMgr::AchmtInfo& getInfo() const { return m_info; }

private:
    AchievementMgr::AchmtInfo m_info;
    eng::Size m_winSize;
};
