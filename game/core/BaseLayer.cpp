/*
 * Walks node trees recursively and builds name lookup, pause and resume on that one walk.
 * getChildren gathers a subtree into a flat list of references, which getChild scans and doPause
 * and doResume step through. setTouch stands apart: it queues its delayed change as an action of
 * the layer itself.
 */
#include "game/core/BaseLayer.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"

// Gathers the whole subtree before comparing names. The result is a bare pointer: the list's
// references are gone on return, so the tree must keep the node alive.
eng::Node* BaseLayer::getChild(eng::Node* node, const std::string& name) {
    std::vector<eng::Ref<eng::Node>> all;
    getChildren(node, all);
    for (const eng::Ref<eng::Node>& n : all)
        if (n->getName() == name) return n.get();
    return nullptr;
}

void BaseLayer::getChildren(eng::Node* node, std::vector<eng::Ref<eng::Node>>& list) {
    if (!node) return;
    // A snapshot: visiting may not see the tree change under it.
    const std::vector<eng::Ref<eng::Node>> children = node->getChildren();
    for (const eng::Ref<eng::Node>& child : children) {
        list.push_back(child);
        getChildren(child.get(), list);
    }
}

void BaseLayer::setTouch(bool& flag, bool value, bool restore, float delay) {
    flag = value;
    if (!restore) return;
    bool* target = &flag;
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([target] { *target = true; })));
}

void BaseLayer::doPause() {
    unscheduleUpdate();
    pause();
    std::vector<eng::Ref<eng::Node>> all;
    getChildren(this, all);
    for (const eng::Ref<eng::Node>& n : all) n->pause();
}

void BaseLayer::doResume() {
    resume();
    std::vector<eng::Ref<eng::Node>> all;
    getChildren(this, all);
    for (const eng::Ref<eng::Node>& n : all) n->resume();
    scheduleUpdate();
}
