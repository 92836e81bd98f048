/*
 * Lays pages out in a row inside the scroll container and settles on one of them after a drag.
 * Changes to the page list or the view size go through layoutPages, which puts the current page
 * back in view without an event. Turns go through turnTo, which records the target in
 * m_pendingPage and starts the slide; m_currentPage follows when onAutoScrollEnded runs. A slide
 * stopped by a new touch therefore leaves m_currentPage at the old page.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

PageView* PageView::create() {
    return makeObject<PageView>([](PageView* p) { return p->init(); });
}

bool PageView::init() {
    if (!ScrollView::init()) return false;
    m_direction = Direction::HORIZONTAL;
    m_inertia = false;
    return true;
}

void PageView::addPage(Widget* page) { insertPage(page, static_cast<ssize_t>(m_pages.size())); }

void PageView::insertPage(Widget* page, ssize_t index) {
    if (!page) return;
    if (page->getParent()) {
        logError("PageView: the page already has a parent");
        return;
    }
    // With 3 pages, an index of 9 appends and -2 inserts in front.
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(m_pages.size()));
    m_pages.insert(m_pages.begin() + index, page);
    m_container->addChild(page);
    layoutPages();
}

void PageView::removePage(Widget* page) {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == page) {
            removePageAtIndex(static_cast<ssize_t>(i));
            return;
        }
}

void PageView::removePageAtIndex(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(m_pages.size())) return;
    Ref<Widget> page = m_pages[index];
    m_pages.erase(m_pages.begin() + index);
    page->removeFromParentAndCleanup(true);
    layoutPages();
}

void PageView::removeAllPages() {
    std::vector<Ref<Widget>> pages;
    pages.swap(m_pages);
    for (auto& p : pages) p->removeFromParentAndCleanup(true);
    layoutPages();
}

Widget* PageView::getPage(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(m_pages.size())) return nullptr;
    return m_pages[index].get();
}

void PageView::setCustomScrollThreshold(float threshold) {
    m_customThreshold = threshold;
    m_usingCustomThreshold = true;
}

void PageView::onSizeChanged() {
    ScrollView::onSizeChanged();
    layoutPages();
}

void PageView::layoutPages() {
    if (!m_container) return;
    const float w = m_contentSize.width;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        Widget* page = m_pages[i];
        page->setContentSize(m_contentSize);
        // The page's bottom-left at its slot, whatever its anchor.
        Vec2 fromPos = page->getPosition() - page->getBoundingBox().origin;
        // With w = 400, a page whose position lies 200 to the right of its box's left edge goes to
        // x = 2 * 400 + 200 = 1000 in slot 2.
        page->setPosition(Vec2(w * static_cast<float>(i), 0.f) + fromPos);
    }
    setInnerContainerSize(Size(w * static_cast<float>(std::max<size_t>(m_pages.size(), 1)), m_contentSize.height));
    ssize_t last = std::max<ssize_t>(0, static_cast<ssize_t>(m_pages.size()) - 1);
    // The index is kept, not the page; an index of 2 with two pages left becomes 1.
    m_currentPage = std::clamp<ssize_t>(m_currentPage, 0, last);
    moveContainerTo({pageOffset(m_currentPage), 0.f});
}

void PageView::setCurrentPageIndex(ssize_t index) { turnTo(index, 0.f); }

void PageView::scrollToPage(ssize_t index, float seconds) { turnTo(index, seconds); }

void PageView::turnTo(ssize_t index, float seconds) {
    if (m_pages.empty()) return;
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(m_pages.size()) - 1);
    // Must be set before the call below, which runs onAutoScrollEnded before returning when
    // seconds is 0 or less.
    m_pendingPage = index;
    startAutoScroll({pageOffset(index), 0.f}, seconds);
}

void PageView::endScroll() {
    if (!m_dragging) return;
    m_dragging = false;
    if (m_pages.empty()) return;
    float dragged = getContentOffset().x - pageOffset(m_currentPage);   // > 0: dragged right
    float threshold = m_usingCustomThreshold ? m_customThreshold : m_contentSize.width / 2.f;
    ssize_t target = m_currentPage;
    // At width 400 on page 1 the resting offset is -400; a release at -650 gives -250, past the
    // threshold of 200, so the target is page 2. At either end the target may be out of range, and
    // turnTo clamps it back.
    if (std::fabs(dragged) > threshold) target += dragged < 0.f ? 1 : -1;
    turnTo(target, kTurnDuration);
}

void PageView::onAutoScrollEnded() {
    if (m_pendingPage < 0) return;
    ssize_t page = m_pendingPage;
    // Cleared before the callback, which may start another turn and set it anew.
    m_pendingPage = -1;
    bool turned = page != m_currentPage;
    m_currentPage = page;
    if (turned && m_callback) {
        Ref<PageView> keep(this);
        // The copy stays valid if the listener is replaced during the call.
        ccPageViewCallback callback = m_callback;
        callback(this, EventType::TURNING);
    }
}

} // namespace eng
