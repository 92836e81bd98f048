#pragma once
// The about screen: the game's title, three buttons (rate, share, more
// games) and under them a credits roll that slides up into view with the
// credits, the maker's social pages and contact lines. Laid over the
// settings screen, which adds it itself; it closes itself with its close
// button or any released key. A touch that no button takes ends the slide.
// Every page it opens is a setting of the build.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Event;
class Node;
class Object;
class Scene;
class Touch;
}

class AboutScene : public eng::Layer {
public:
    // The roll's tag and the buttons' tags.
    enum Tag {
        kTagRoll = 0, kTagClose = 1, kTagRate = 2, kTagShare = 3, kTagMoreGames = 4, kTagFacebook = 5,
        kTagTwitter = 6, kTagWeibo = 7, kTagWebsite = 8,
    };
    static constexpr int kZWaiting = 10;
    static constexpr float kSlideSeconds = 6.8f;
    static constexpr float kJumpSeconds = 0.3f;
    static constexpr float kShareDelay = 0.8f;
    static constexpr float kRollEndRise = 80.f;   // the roll ends this far above the centre
    static constexpr const char* kShareImage = "Brisko.jpg";

    // Settings: the maker's pages.
    static constexpr const char* kSettingFacebook = "about.facebook.url";
    static constexpr const char* kSettingTwitter = "about.twitter.url";
    static constexpr const char* kSettingWeibo = "about.weibo.url";
    static constexpr const char* kSettingSiteCn = "about.site.cn.url";
    static constexpr const char* kSettingSiteEn = "about.site.en.url";

    static eng::Scene* createScene();
    static AboutScene* create();

    ~AboutScene() override;
    bool init() override;

    void initData();
    void loadAboutView();
    void menuCallback(eng::Object* sender);
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override {}
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override {}

    // The page a button opens ("" for the others).
    static std::string pageOf(int tag);
    // Where the roll comes to rest, in this layer's space.
    eng::Vec2 rollEnd() const;
    eng::Node* roll() const { return getChildByTag(kTagRoll); }

    eng::Size m_visibleSize;

private:
    void share();
};
