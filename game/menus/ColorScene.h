#pragma once
// The colour-theme chooser. This build opens it as a titled screen with a
// BACK to the main menu; the theme drum is not part of it yet.
namespace eng {
class Scene;
}

class ColorScene {
public:
    static eng::Scene* createScene();
};
