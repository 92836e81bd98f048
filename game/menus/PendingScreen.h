#pragma once
// The stand-in for a screen this build does not have in full yet: the
// theme's background, the screen's title and a BACK button (and any key)
// that returns to the main menu. Lives until its scene is replaced.
#include <string>

#include "engine/scene/Layer.h"

namespace eng {
class Object;
class Scene;
}

class PendingScreen : public eng::Layer {
public:
    static constexpr int kTagBack = 0, kTagTitle = 1;

    static eng::Scene* createScene(const std::string& title);
    static PendingScreen* create(const std::string& title);
    bool init(const std::string& title);

    void menuCallback(eng::Object* sender);
    const std::string& getTitle() const { return m_title; }

private:
    std::string m_title;
};
