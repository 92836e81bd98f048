#pragma once
// Finding nodes of a kind in a test's scene graph, depth first.
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Node.h"
#include "game/core/BaseLayer.h"

namespace eng::test {

// Every node of type T under `root`.
template <class T>
std::vector<T*> allUnder(eng::Node* root) {
    std::vector<eng::Ref<eng::Node>> nodes;
    BaseLayer::getChildren(root, nodes);
    std::vector<T*> out;
    for (const eng::Ref<eng::Node>& n : nodes)
        if (T* t = dynamic_cast<T*>(n.get())) out.push_back(t);
    return out;
}

// The first node of type T under `root` with this tag; null when none.
template <class T>
T* taggedUnder(eng::Node* root, int tag) {
    for (T* t : allUnder<T>(root))
        if (t->getTag() == tag) return t;
    return nullptr;
}

} // namespace eng::test
