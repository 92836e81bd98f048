/*
 * Plays children against one shared clock, and filters null entries out of action lists for
 * Sequence too. update() turns t into seconds once, then gives each unfinished child the fraction
 * of its own duration. The finished flag keeps a child from being updated or stopped again until
 * startWithTarget() clears it.
 */
#include "engine/actions/Spawn.h"

#include "engine/base/Log.h"

namespace eng {

std::vector<FiniteTimeAction*> compactActionList(const std::vector<FiniteTimeAction*>& actions, const char* who) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i]) {
            out.push_back(actions[i]);
        } else if (i + 1 != actions.size()) {
            // Positions count from 1: {a, null, b} logs action 2 of 3, while {a, b, null} logs
            // nothing.
            logWarning("%s: action %zu of %zu is null and is skipped", who, i + 1, actions.size());
        }
    }
    return out;
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeObject<Spawn>([&](Spawn* s) { return s->initWithActions(actions); });
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    m_children.clear();
    m_total = 0.0;
    for (FiniteTimeAction* a : compactActionList(actions, "Spawn")) {
        m_children.push_back({Ref<FiniteTimeAction>(a), false});
        if (a->getDuration() > m_total) m_total = a->getDuration();
    }
    return ActionInterval::initWithDuration(static_cast<float>(m_total));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Child& c : m_children) {
        c.finished = false;
        c.action->startWithTarget(target);
    }
}

void Spawn::update(float t) {
    const double time = static_cast<double>(t) * m_total;
    const double tolerance = actionTimeTolerance(m_total);
    for (size_t i = 0; i < m_children.size() && m_target; ++i) {
        if (m_children[i].finished) continue;
        Ref<FiniteTimeAction> child = m_children[i].action;
        double duration = child->getDuration();
        // With children of 0.5 s and 2 s, t = 0.25 gives 0.5 s: the first finishes and the second
        // gets 0.25. A child without length finishes here at time 0, so it does not reach the
        // division below.
        if (time >= duration - tolerance) {
            child->update(1.f);
            if (!m_target) return;   // a call-back ended this spawn
            m_children[i].finished = true;
            child->stop();
        } else {
            double local = time / duration;
            child->update(static_cast<float>(local < 0.0 ? 0.0 : local));
        }
    }
}

void Spawn::stop() {
    for (Child& c : m_children) {
        // The isStarted() test covers a stop() that comes before the children were started.
        if (!c.finished && c.action->isStarted()) c.action->stop();
        c.finished = true;
    }
    ActionInterval::stop();
}

} // namespace eng
