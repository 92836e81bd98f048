#pragma once
// Runs the actions of every node, once per frame, in the order the nodes
// first got an action. Owned by the Director; nodes reach it through
// runAction() and friends.
//
// A node with actions is retained until its last action ends or is removed
// (Node::cleanup removes them all), so targets never dangle. Actions added
// while update() runs start stepping on the next frame; actions removed
// while it runs (a call-back stopping its own node) are stopped at once and
// never stepped again. Pause is per node and stays with the node while it
// has actions.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"

namespace eng {

class Action;
class Node;

class ActionManager : public Object {
public:
    static ActionManager* create();
    ActionManager() = default;
    ~ActionManager() override;

    // `paused` applies when the node has no actions yet; otherwise the node
    // keeps its current pause state.
    void addAction(Action* action, Node* target, bool paused);

    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getTargetCount() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Slot {
        Ref<Action> action;     // null once removed
        bool fresh = false;     // added during the running update
    };
    struct Element {
        Ref<Node> target;
        std::vector<Slot> slots;
        size_t live = 0;
        bool paused = false;
    };
    using Graveyard = std::vector<Ref<Object>>;

    Element* find(const Node* target) const;
    // Stops the action in `slot` and moves the references into `graveyard`,
    // released by the caller once the containers are consistent again.
    void detach(Element& element, Slot& slot, Graveyard& graveyard);
    // Drops emptied slots and elements; only outside update().
    void compact(Graveyard& graveyard);

    std::vector<std::unique_ptr<Element>> m_elements;
    std::unordered_map<const Node*, Element*> m_byTarget;
    bool m_updating = false;
};

} // namespace eng
