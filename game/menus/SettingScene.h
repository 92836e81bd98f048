#pragma once
// The settings screen. This build opens it as a titled screen with a BACK to
// the main menu; the settings drum is not part of it yet.
namespace eng {
class Scene;
}

class SettingScene {
public:
    static eng::Scene* createScene();
};
