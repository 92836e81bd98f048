/*
 * Keeps up to three image children in step with the item's state, with at most one of them
 * visible. The setters go through replaceImage, which swaps the child and its slot; state changes
 * go to the base class first. Both paths end in updateImagesVisibility, which reads the enabled
 * and selected flags, so these must be up to date before it runs.
 */
#include "engine/ui/MenuItemSprite.h"

namespace eng {

namespace {
constexpr int kNormalTag = 0x1e1;
constexpr int kSelectedTag = 0x1e2;
constexpr int kDisabledTag = 0x1e3;
} // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const Callback& callback) {
    return makeObject<MenuItemSprite>(
        [&](MenuItemSprite* m) { return m->initWithNormalSprite(normal, selected, disabled, callback); });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback) {
    if (!initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The slot is a reference to the member, so the assignment below changes the item's own pointer.
// Null empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (image == slot) return;
    if (image) {
        image->setAnchorPoint({0.f, 0.f});
        addChild(image, 0, tag);
    }
    if (slot) removeChild(slot, true);
    slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normal, image, kNormalTag);
    // Clearing the normal image leaves the item at its last size.
    if (m_normal) setContentSize(m_normal->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(m_selectedImage, image, kSelectedTag); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(m_disabled, image, kDisabledTag); }

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // Missing images fall back to the normal one.
    Node* shown = m_normal;
    // Disabled wins over selected: an item that is both shows the disabled image, or the normal
    // one if that is missing.
    if (!m_enabled && m_disabled) shown = m_disabled;
    else if (m_enabled && m_selected && m_selectedImage) shown = m_selectedImage;
    for (Node* n : {m_normal, m_selectedImage, m_disabled})
        if (n) n->setVisible(n == shown);
}

} // namespace eng
