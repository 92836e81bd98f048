#pragma once
// The splash: one picture covering the screen for 2 s, then the loading
// scene. Cannot be skipped.
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

class LuanchScene : public eng::Layer {
public:
    static constexpr float kShowSeconds = 2.f;

    static eng::Scene* createScene();
    static LuanchScene* create();
    bool init() override;

private:
    void showLoadingScene();

    eng::Size m_visibleSize;
};
