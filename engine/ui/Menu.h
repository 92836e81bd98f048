#pragma once
// A full-screen container of menu items with one touch handler for all of
// them. A touch is claimed (and swallowed) when it begins on an enabled,
// visible item, tested against each item's bounding box in the menu's space,
// front-most first; that item shows as selected while the finger is on it,
// the selection follows the finger onto other items and is dropped when it
// slides off all of them, and lifting the finger on an item activates it.
// A disabled or hidden menu claims nothing.
#include <vector>

#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"

namespace eng {

class MenuItem;
class Touch;

class Menu : public Layer {
public:
    static constexpr float kDefaultPadding = 5.f;

    static Menu* create() { return createWithArray({}); }
    template <class... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray({first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }

    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Lays the items out in a column (first on top) or a row (first on the
    // left) centred on the menu's origin.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    // The item under a touch, or null.
    MenuItem* getItemForTouch(Touch* touch) const;
    MenuItem* getSelectedItem() const { return m_selectedItem; }

    void onEnter() override;
    void onExit() override;

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);
    void dropSelection();

    bool m_enabled = true;
    bool m_tracking = false;
    Ref<MenuItem> m_selectedItem;
    Ref<EventListenerTouchOneByOne> m_listener;
};

} // namespace eng
