#pragma once
// The base layer of the game's screens, pop-ups and mode scenes: finds
// descendants by name, sets a touch gate now and opens it again later, and
// pauses or resumes a whole node tree.
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "game/core/BaseUI.h"

class BaseLayer : public BaseUI, public eng::Layer {
public:
    // The first descendant, depth first in pre-order, named exactly `name`.
    static eng::Node* getChild(eng::Node* node, const std::string& name);
    // Appends every descendant in depth-first pre-order (not the node itself);
    // the list holds a reference to each.
    static void getChildren(eng::Node* node, std::vector<eng::Ref<eng::Node>>& list);

    // flag := value now; with restore, flag := true after `delay` seconds
    // unless the layer goes away first. The flag must live as long as the layer.
    void setTouch(bool& flag, bool value, bool restore, float delay);

    // Stops the layer's per-frame update and pauses it and every descendant.
    void doPause();
    // Resumes the layer and every descendant, then restarts its per-frame update.
    void doResume();
};
