/*
 * Keeps an ordered set of items and places them one after another inside the scroll view's inner
 * container. The vector holds the order while the container holds the same widgets as children,
 * and doLayout drops entries for which the two disagree. Adding or removing items and changing
 * margin or gravity end in doLayout, which sizes the container first and positions the items
 * second. Before drawing, visit compares item sizes with those recorded by the last layout and
 * repeats it if they differ.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

ListView* ListView::create() {
    return makeObject<ListView>([](ListView* l) { return l->init(); });
}

bool ListView::init() {
    if (!ScrollView::init()) return false;
    m_direction = Direction::VERTICAL;
    return true;
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<ssize_t>(m_items.size())); }

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item) return;
    if (item->getParent()) {
        logError("ListView: the item already has a parent");
        return;
    }
    // An index out of range goes to the nearest end: with three items, -1 inserts at the front and
    // 10 at the back.
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(m_items.size()));
    m_items.insert(m_items.begin() + index, item);
    // This must come before doLayout, which throws out entries whose parent is not the container.
    m_container->addChild(item);
    doLayout();
}

void ListView::removeItem(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(m_items.size())) return;
    // The reference keeps the item alive once the vector has let go of it, so it can still be
    // detached.
    Ref<Widget> item = m_items[index];
    m_items.erase(m_items.begin() + index);
    item->removeFromParentAndCleanup(true);
    doLayout();
}

// On an empty list the index comes to -1, which removeItem ignores.
void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(m_items.size()) - 1); }

void ListView::removeAllItems() {
    std::vector<Ref<Widget>> items;
    items.swap(m_items);
    for (auto& item : items) item->removeFromParentAndCleanup(true);
    doLayout();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(m_items.size())) return nullptr;
    return m_items[index].get();
}

ssize_t ListView::getIndex(Widget* item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item) return static_cast<ssize_t>(i);
    return -1;
}

void ListView::setItemsMargin(float margin) {
    m_margin = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    m_gravity = gravity;
    doLayout();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    doLayout();
}

void ListView::doLayout() {
    if (!m_container) return;
    // Items removed behind the list's back leave it.
    std::erase_if(m_items, [this](const Ref<Widget>& w) { return w->getParent() != m_container; });
    bool vertical = m_direction != Direction::HORIZONTAL;
    float total = 0.f;
    // The margin counts only between neighbours: heights 40 and 60 with a margin of 10 make 110.
    // In a container of that height the cursor starts at 110 and the items' lower edges land at 70
    // and 0.
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Size s = m_items[i]->getBoundingBox().size;
        total += (vertical ? s.height : s.width) + (i ? m_margin : 0.f);
    }
    setInnerContainerSize(vertical ? Size(m_contentSize.width, total) : Size(total, m_contentSize.height));
    // Positions follow the size the container ended up with, not the total, so a column starts at
    // its top even when the two differ.
    const Size box = m_container->getContentSize();
    float cursor = vertical ? box.height : 0.f;
    m_laidOutSizes.clear();
    for (auto& item : m_items) {
        Size s = item->getBoundingBox().size;
        m_laidOutSizes.push_back(item->getContentSize());
        // Where the item's bounding box starts relative to its position.
        Rect bb = item->getBoundingBox();
        // This offset accounts for the anchor and scale: if the box starts at 20 for a position of
        // 50, the offset is 30, and a wanted edge of 100 needs position 130.
        Vec2 fromPos = item->getPosition() - bb.origin;
        Vec2 origin;
        if (vertical) {
            cursor -= s.height;
            float x = 0.f;
            // A gravity meant for the other direction centres the item, here and in the row case
            // below.
            if (m_gravity == Gravity::RIGHT) x = box.width - s.width;
            else if (m_gravity != Gravity::LEFT) x = (box.width - s.width) / 2.f;
            origin = {x, cursor};
            cursor -= m_margin;
        } else {
            float y = (box.height - s.height) / 2.f;
            if (m_gravity == Gravity::TOP) y = box.height - s.height;
            else if (m_gravity == Gravity::BOTTOM) y = 0.f;
            origin = {cursor, y};
            cursor += s.width + m_margin;
        }
        item->setPosition(origin + fromPos);
    }
}

void ListView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // An item that was resized since the last layout moves its neighbours.
    bool changed = m_laidOutSizes.size() != m_items.size();
    for (size_t i = 0; !changed && i < m_items.size(); ++i) changed = m_items[i]->getContentSize() != m_laidOutSizes[i];
    if (changed) doLayout();
    ScrollView::visit(renderer, parentToWorld);
}

} // namespace eng
