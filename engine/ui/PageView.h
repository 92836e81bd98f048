#pragma once
// Pages side by side, one view wide each, turned by dragging sideways. On
// release a drag longer than the turn threshold (half the page width unless
// a custom threshold is set) turns one page in its direction and springs
// back otherwise; arriving on another page sends a TURNING event. The ends do not
// overscroll unless bounce is on. Pages are sized to the view.
#include <sys/types.h>

#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng {

class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Object*, EventType)>;
    static constexpr float kTurnDuration = 0.3f;

    static PageView* create();
    bool init() override;

    void addPage(Widget* page);
    void insertPage(Widget* page, ssize_t index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    const std::vector<Ref<Widget>>& getPages() const { return m_pages; }
    Widget* getPage(ssize_t index) const;
    Widget* getItem(ssize_t index) const { return getPage(index); }

    ssize_t getCurrentPageIndex() const { return m_currentPage; }
    // At once.
    void setCurrentPageIndex(ssize_t index);
    // Slides there (seconds <= 0: at once).
    void scrollToPage(ssize_t index, float seconds = kTurnDuration);

    void setCustomScrollThreshold(float threshold);
    float getCustomScrollThreshold() const { return m_customThreshold; }
    void setUsingCustomScrollThreshold(bool on) { m_usingCustomThreshold = on; }
    bool isUsingCustomScrollThreshold() const { return m_usingCustomThreshold; }

    void addEventListener(const ccPageViewCallback& callback) { m_callback = callback; }

protected:
    void onSizeChanged() override;
    void endScroll() override;
    void onAutoScrollEnded() override;

private:
    void layoutPages();
    float pageOffset(ssize_t index) const { return -static_cast<float>(index) * m_contentSize.width; }
    void turnTo(ssize_t index, float seconds);

    std::vector<Ref<Widget>> m_pages;
    ssize_t m_currentPage = 0;
    ssize_t m_pendingPage = -1;   // where a slide is heading
    float m_customThreshold = 0.f;
    bool m_usingCustomThreshold = false;
    ccPageViewCallback m_callback;
};

} // namespace eng
