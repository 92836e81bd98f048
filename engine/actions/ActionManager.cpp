/*
 * Keeps one element per node, holding its action slots, and steps them in order each frame.
 * Removal only empties a slot and stops its action; compact() later erases empty slots and
 * elements, and does nothing while update() is running, so the loops there can go by index.
 * References taken out of the containers go into a caller's graveyard, which is released when that
 * caller returns, after the containers have been tidied. The element list owns the elements, and
 * the map beside it is only for lookup by node.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager* ActionManager::create() {
    return makeObject<ActionManager>([](ActionManager*) { return true; });
}

ActionManager::~ActionManager() {
    // Released at the end of this body, after both containers are cleared, so destructors of
    // actions and nodes do not run halfway through the clearing.
    Graveyard graveyard;
    for (auto& element : m_elements)
        for (Slot& slot : element->slots)
            if (slot.action) detach(*element, slot, graveyard);
    for (auto& element : m_elements) {
        graveyard.emplace_back(element->target.get());
        element->target = nullptr;
    }
    m_elements.clear();
    m_byTarget.clear();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logWarning("ActionManager: addAction needs an action and a target");
        return;
    }
    if (action->m_managed) {
        logWarning("ActionManager: the action is already running; run a new one instead");
        return;
    }
    // During update() an element whose last action has ended is still found here, so a new action
    // joins it and takes on its pause state instead of the argument.
    Element* element = find(target);
    if (!element) {
        auto created = std::make_unique<Element>();
        created->target = target;
        created->paused = paused;
        element = created.get();
        m_elements.push_back(std::move(created));
        m_byTarget[target] = element;
    }
    action->m_managed = true;
    action->m_originalTarget = target;
    // A slot added during update() is marked fresh, which makes the running pass skip it.
    element->slots.push_back({Ref<Action>(action), m_updating});
    ++element->live;
}

void ActionManager::detach(Element& element, Slot& slot, Graveyard& graveyard) {
    // The slot is emptied, the count lowered and the managed mark cleared before stop() runs, so
    // code called from stop() sees the action as removed already. The slot must not be touched
    // after stop(), since an action added there can move the slots in memory.
    Ref<Action> action = std::move(slot.action);
    slot.action = nullptr;
    --element.live;
    action->m_managed = false;
    if (action->isStarted()) action->stop();
    graveyard.emplace_back(action.get());
}

void ActionManager::compact(Graveyard& graveyard) {
    if (m_updating) return;
    for (auto& element : m_elements) {
        if (element->live == 0) {
            // The map key is the raw node pointer, so the entry has to go before the target is
            // cleared.
            m_byTarget.erase(element->target.get());
            graveyard.emplace_back(element->target.get());
            element->target = nullptr;
            element->slots.clear();
        } else if (element->live != element->slots.size()) {
            // Order is kept: slots A, B, C with B removed have live 2 against size 3 and become A,
            // C.
            auto& s = element->slots;
            s.erase(std::remove_if(s.begin(), s.end(), [](const Slot& x) { return !x.action; }), s.end());
        }
    }
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(),
                                    [](const std::unique_ptr<Element>& e) { return !e->target; }),
                     m_elements.end());
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->m_managed) return;
    // An action that has not had its first step has no target yet, so the lookup uses the original
    // target that addAction() stored.
    Element* element = find(action->m_originalTarget);
    if (!element) return;
    Graveyard graveyard;
    for (Slot& slot : element->slots) {
        if (slot.action.get() == action) {
            detach(*element, slot, graveyard);
            break;
        }
    }
    compact(graveyard);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    // Untagged actions carry kInvalidTag, so searching for it would match them; such a request is
    // refused.
    if (!element || tag == Action::kInvalidTag) return;
    Graveyard graveyard;
    for (Slot& slot : element->slots) {
        if (slot.action && slot.action->getTag() == tag) {
            detach(*element, slot, graveyard);
            break;
        }
    }
    compact(graveyard);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element || tag == Action::kInvalidTag) return;
    Graveyard graveyard;
    for (Slot& slot : element->slots)
        if (slot.action && slot.action->getTag() == tag) detach(*element, slot, graveyard);
    compact(graveyard);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    Graveyard graveyard;
    // Index loop: stop() of one action may not add to this node, but be safe.
    for (size_t i = 0; i < element->slots.size(); ++i)
        if (element->slots[i].action) detach(*element, element->slots[i], graveyard);
    compact(graveyard);
}

void ActionManager::removeAllActions() {
    Graveyard graveyard;
    for (size_t e = 0; e < m_elements.size(); ++e) {
        Element& element = *m_elements[e];
        for (size_t i = 0; i < element.slots.size(); ++i)
            if (element.slots[i].action) detach(element, element.slots[i], graveyard);
    }
    compact(graveyard);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    if (!element || tag == Action::kInvalidTag) return nullptr;
    for (const Slot& slot : element->slots)
        if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    return element ? element->live : 0;
}

// Elements emptied during update() stay in the list until compact(), so only those with live
// actions are counted.
size_t ActionManager::getTargetCount() const {
    size_t n = 0;
    for (const auto& element : m_elements)
        if (element->live > 0) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // Without an element there is nowhere to keep the flag, so pausing a node that has no actions
    // has no effect.
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    // A nested pass would step actions twice in one frame and clear the updating flag while the
    // outer pass still needs it.
    if (m_updating) {
        logWarning("ActionManager: update called from inside an action; ignored");
        return;
    }
    m_updating = true;
    Graveyard graveyard;
    // Elements and slots are only appended during the pass, never erased, so
    // indices stay valid; references into the vectors are not kept across steps.
    for (size_t e = 0; e < m_elements.size(); ++e) {
        Element* element = m_elements[e].get();
        if (element->paused || element->live == 0) continue;
        Ref<Node> keepTarget = element->target;
        // The size and the pause flag are read again for each slot, so a call-back that pauses the
        // node holds back its remaining actions in this same frame.
        for (size_t i = 0; i < element->slots.size() && !element->paused; ++i) {
            if (!element->slots[i].action || element->slots[i].fresh) continue;
            // A call-back may remove this action while it is stepping; this reference keeps it
            // alive until step() returns.
            Ref<Action> action = element->slots[i].action;
            if (!action->isStarted()) action->startWithTarget(keepTarget.get());
            action->step(dt);
            // Still ours (a call-back may have removed it) and finished?
            if (element->slots[i].action.get() == action.get() && action->isDone())
                detach(*element, element->slots[i], graveyard);
        }
    }
    // Must be cleared before compact(), which returns at once while it is set.
    m_updating = false;
    // Actions added during the pass become ordinary ones here and start on the next update.
    for (auto& element : m_elements)
        for (Slot& slot : element->slots) slot.fresh = false;
    compact(graveyard);
}

} // namespace eng
