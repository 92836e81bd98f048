#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace eng {

Show* Show::create() { return makeObject<Show>([](Show*) { return true; }); }

void Show::update(float t) {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() { return makeObject<Hide>([](Hide*) { return true; }); }

void Hide::update(float t) {
    if (m_target) m_target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return makeObject<ToggleVisibility>([](ToggleVisibility*) { return true; });
}

void ToggleVisibility::update(float t) {
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

FlipX* FlipX::create(bool flipped) {
    return makeObject<FlipX>([&](FlipX* a) {
        a->m_flipped = flipped;
        return true;
    });
}

void FlipX::update(float t) {
    if (m_target) m_target->setFlippedX(m_flipped);
}

FlipY* FlipY::create(bool flipped) {
    return makeObject<FlipY>([&](FlipY* a) {
        a->m_flipped = flipped;
        return true;
    });
}

void FlipY::update(float t) {
    if (m_target) m_target->setFlippedY(m_flipped);
}

Place* Place::create(const Vec2& position) {
    return makeObject<Place>([&](Place* a) {
        a->m_position = position;
        return true;
    });
}

void Place::update(float t) {
    if (m_target) m_target->setPosition(m_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return makeObject<RemoveSelf>([&](RemoveSelf* a) {
        a->m_cleanup = cleanup;
        return true;
    });
}

void RemoveSelf::update(float t) {
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return makeObject<CallFunc>([&](CallFunc* a) {
        a->m_function = std::move(function);
        return true;
    });
}

void CallFunc::update(float t) {
    // The call-back may remove the node and with it this action; whoever
    // steps us holds a reference until we return.
    if (m_target && m_function) m_function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return makeObject<CallFuncN>([&](CallFuncN* a) {
        a->m_function = std::move(function);
        return true;
    });
}

void CallFuncN::update(float t) {
    if (m_target && m_function) m_function(m_target);
}

} // namespace eng
