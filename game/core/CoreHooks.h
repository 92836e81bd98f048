#pragma once
// Screens that the core opens but that are built elsewhere: the reward and
// notice pop-up and the loading scene. Their owners install these once at
// start-up (before the first scene runs); until then the core logs that the
// screen is missing and carries on without it. Engine thread only.
#include <functional>
#include <string>

namespace eng {
class Node;
class Scene;
}

struct CoreHooks {
    // A new reward pop-up (MessageLayer) added to `parent` at `z`, then
    // showReward(amount, kind) on it.
    std::function<void(eng::Node* parent, int z, int amount, int kind)> showReward;
    // A new notice pop-up (MessageLayer) added to `parent` at `z`, then
    // showMessageView(text, modeId, kind) on it.
    std::function<void(eng::Node* parent, int z, const std::string& text, int modeId, int kind)> showMessageView;
    // The loading scene the splash hands over to (AndroidDefault::createScene).
    std::function<eng::Scene*()> createLoadingScene;

    static CoreHooks& get();

    // Call-throughs that cope with a hook not yet installed (log, nothing shown).
    static bool callShowReward(eng::Node* parent, int z, int amount, int kind);
    static bool callShowMessageView(eng::Node* parent, int z, const std::string& text, int modeId, int kind);
    static eng::Scene* callCreateLoadingScene();
};
