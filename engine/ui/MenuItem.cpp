/*
 * Builds a menu item anchored at its middle and runs its stored call-back on activation, unless it
 * is disabled or has none.
 */
#include "engine/ui/MenuItem.h"

namespace eng {

MenuItem* MenuItem::create(const Callback& callback) {
    return makeObject<MenuItem>([&](MenuItem* m) { return m->initWithCallback(callback); });
}

bool MenuItem::init() { return initWithCallback({}); }

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    m_callback = callback;
    return true;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback) return;
    Ref<MenuItem> keep(this);   // the call-back may remove the item's menu
    // Run from a copy, since the call-back may replace m_callback through setCallback while still
    // executing.
    Callback callback = m_callback;
    callback(this);
}

} // namespace eng
