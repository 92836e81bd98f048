/*
 * Shows a label node as a menu item and answers a press by scaling the whole item. A press
 * remembers the current scale and zooms up from it, a release zooms back, and activation restores
 * it at once. The zooms share one action tag, so a new one replaces the one still running. The
 * item takes its size from the label.
 */
#include "engine/ui/MenuItemLabel.h"

#include "engine/actions/TransformActions.h"
#include "engine/scene/Label.h"

namespace eng {

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& callback) {
    return makeObject<MenuItemLabel>([&](MenuItemLabel* m) { return m->initWithLabel(label, callback); });
}

bool MenuItemLabel::initWithLabel(Node* label, const Callback& callback) {
    if (!initWithCallback(callback)) return false;
    m_originalScale = 1.f;
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label == m_label) return;
    if (m_label) removeChild(m_label, true);
    m_label = label;
    if (label) {
        label->setAnchorPoint({0.f, 0.f});
        label->setPosition(0.f, 0.f);
        addChild(label);
        m_colorBackup = label->getColor();
        setContentSize(label->getContentSize());
    }
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(m_label)) {
        label->setString(text);
        setContentSize(label->getContentSize());
    }
}

std::string MenuItemLabel::getString() const {
    if (auto* label = dynamic_cast<Label*>(m_label)) return label->getString();
    return {};
}

void MenuItemLabel::zoomTo(float scale) {
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(0.1f, scale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::activate() {
    if (!m_enabled) return;
    // A zoom still running would overwrite the scale restored below.
    stopActionByTag(kZoomActionTag);
    setScale(m_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!m_enabled) return;
    MenuItem::selected();
    // Zoom from the scale the item had before this press, not from a zoom
    // still running from the last one.
    if (!getActionByTag(kZoomActionTag)) m_originalScale = getScale();
    // With a scale of 0.5 the target is 0.5 * 1.2 = 0.6, and unselected goes back to 0.5 rather
    // than to 1.
    zoomTo(m_originalScale * kZoomFactor);
}

void MenuItemLabel::unselected() {
    if (!m_enabled) return;
    MenuItem::unselected();
    zoomTo(m_originalScale);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // A repeated disable must stop here, or the backup would be taken from a label already in the
    // disabled colour.
    if (m_enabled == enabled) return;
    if (m_label) {
        if (!enabled) {
            m_colorBackup = m_label->getColor();
            m_label->setColor(m_disabledColor);
        } else {
            m_label->setColor(m_colorBackup);
        }
    }
    MenuItem::setEnabled(enabled);
}

} // namespace eng
