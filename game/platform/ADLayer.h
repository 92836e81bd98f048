#pragma once
// A full-screen campaign pop-up: the campaign picture and three buttons
// (learn more, share to win, do not remind again) and a close button. No
// screen opens it in this game. Swallows every touch below it.
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Object;
}

class ADLayer : public eng::Layer {
public:
    static constexpr int kTagClose = 0, kTagLearnMore = 1, kTagShare = 2, kTagNoRemind = 3;
    static constexpr const char* kKeyNoRemind = "AdActiveRemind";
    // Setting: the campaign's page on a video-sharing site.
    static constexpr const char* kSettingCampaignPage = "campaign.url";
    static constexpr const char* kDefaultCampaignPage = "http://www.tovakgame.com/campaign/";
    static constexpr const char* kShareImage = "Brisko.jpg";
    static constexpr float kShareDelay = 0.8f;

    static ADLayer* create();
    bool init() override;
    void initData();
    void menuCallback(eng::Object* item);

private:
    void share();

    eng::Size m_visibleSize;
};
