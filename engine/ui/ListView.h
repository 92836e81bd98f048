#pragma once
// A scroll view that lays its items out in a column (or a row): the first
// item at the top (left), each next one below (right of) the one before,
// separated by the items margin and aligned across by the gravity. A list
// shorter than its view starts at the view's top. Vertical, no bounce by
// default.
#include <sys/types.h>

#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    const std::vector<Ref<Widget>>& getItems() const { return m_items; }
    ssize_t getIndex(Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_margin; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return m_gravity; }

    // Places the items again (done whenever items or settings change).
    void doLayout();
    void refreshView() { doLayout(); }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    void onSizeChanged() override;

private:
    std::vector<Ref<Widget>> m_items;
    float m_margin = 0.f;
    Gravity m_gravity = Gravity::CENTER_HORIZONTAL;
    std::vector<Size> m_laidOutSizes;   // to notice items that changed size
};

} // namespace eng
