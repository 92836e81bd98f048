#pragma once
// What the desktop host's stand-ins and script commands look for in the
// running scene: the main menu, a run, the online lobby, a match scene and
// its match result. The game builds its screens as a scene holding one
// layer, so the layer is a child of the running scene; overlays (the match
// result) are children of that layer. Answers null when the screen is not
// showing. Engine thread only; nothing here is kept beyond the call.
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace host {

// The first child of `parent` (depth first, `depth` levels down) of type T.
template <class T>
T* findChild(eng::Node* parent, int depth = 1) {
    if (!parent || depth <= 0) return nullptr;
    for (const auto& child : parent->getChildren())
        if (T* found = dynamic_cast<T*>(child.get())) return found;
    for (const auto& child : parent->getChildren())
        if (T* found = findChild<T>(child.get(), depth - 1)) return found;
    return nullptr;
}

// The screen layer of type T in the running scene, or null.
template <class T>
T* runningLayer() {
    return findChild<T>(eng::Director::getInstance()->getRunningScene(), 2);
}

} // namespace host
