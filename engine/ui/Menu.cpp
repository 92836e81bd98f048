/*
 * Serves all items of a menu with one touch listener and turns a touch into selecting, moving the
 * selection and activating. touchBegan claims a touch only if an item lies under it, touchMoved
 * hands the selection from item to item, and touchEnded clears the state before activating.
 * m_tracking marks a claimed touch; m_selectedItem is the item under it, null while the finger is
 * off them all. Leaving the scene drops both, and entering registers the listener again if needed.
 */
#include "engine/ui/Menu.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/UiUtils.h"

namespace eng {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return makeObject<Menu>([&](Menu* m) { return m->initWithArray(items); });
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    Size visible = Director::getInstance()->getVisibleSize();
    Vec2 origin = Director::getInstance()->getVisibleOrigin();
    // The menu's origin sits at the middle of the visible area, so the align methods can place
    // items around zero.
    setPosition(origin.x + visible.width / 2.f, origin.y + visible.height / 2.f);
    for (MenuItem* item : items)
        if (item) addChild(item);

    auto* listener = EventListenerTouchOneByOne::create();
    if (!listener) return false;
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    listener->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    m_listener = listener;
    return true;
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    std::vector<Node*> items;
    // Starting at minus one padding cancels the extra one added by the loop. Heights 40 and 60
    // with padding 5 make 105, so y starts at 52.5 and the items' middles land at 32.5 and -22.5.
    float height = -padding;
    for (const auto& child : getChildren()) {
        items.push_back(child);
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2.f;
    for (Node* item : items) {
        float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(0.f, y - h / 2.f);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    std::vector<Node*> items;
    // Works as in the vertical case but from the left edge: widths 40 and 60 with padding 5 put
    // the middles at -32.5 and 22.5.
    float width = -padding;
    for (const auto& child : getChildren()) {
        items.push_back(child);
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float x = -width / 2.f;
    for (Node* item : items) {
        float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(x + w / 2.f, 0.f);
        x += w + padding;
    }
}

MenuItem* Menu::getItemForTouch(Touch* touch) const {
    Vec2 local = convertToNodeSpace(touch->getLocation());
    const auto& children = getChildren();
    // Goes backwards so that the later child wins where items overlap. The index is unsigned,
    // hence the test on i and the access at i - 1.
    for (size_t i = children.size(); i > 0; --i) {
        auto* item = dynamic_cast<MenuItem*>(children[i - 1].get());
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // While one touch is being tracked a second finger is refused, so it cannot disturb the
    // selection.
    if (m_tracking || !m_enabled || !isVisibleInTree(this)) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    m_tracking = true;
    m_selectedItem = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!m_tracking) return;
    MenuItem* item = getItemForTouch(touch);
    // Staying on the same item, or staying off them all, changes nothing. Sliding off makes the
    // selection null but tracking goes on, so coming back onto an item selects it again.
    if (item == m_selectedItem.get()) return;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = item;
    if (item) item->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!m_tracking) return;
    // The state is cleared and the item moved to a local reference before activate, because the
    // call-back may change or remove the menu; no member is used after it.
    m_tracking = false;
    Ref<MenuItem> item = std::move(m_selectedItem);
    m_selectedItem = nullptr;
    if (!item) return;
    item->unselected();
    // The item may have been disabled or hidden while the finger was down.
    if (item->isEnabled() && item->isVisible() && item->getParent() == this) item->activate();
}

void Menu::touchCancelled(Touch* touch) { dropSelection(); }

// Also works with no touch in progress, as on leaving the scene. An end or move arriving later is
// ignored because tracking is off.
void Menu::dropSelection() {
    m_tracking = false;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
}

void Menu::onEnter() {
    // A clean-up on the way out drops the listener; coming back restores it.
    if (m_listener && !m_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
    Layer::onEnter();
}

void Menu::onExit() {
    dropSelection();
    Layer::onExit();
}

} // namespace eng
