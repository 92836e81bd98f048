/*
 * Builds three pages of mode cells and, on a tap, replaces them with a panel of difficulty cells
 * for the chosen mode. m_isPageList says which of the two is showing, and the touch handlers and
 * the dots go by it. Cells carry their mode id or difficulty as their tag, so a lifted touch is
 * resolved by finding the cell under it and reading the tag. doTouchModelPanel parks the page view
 * off screen and btsEventCallback brings it back, so the pages are built only once.
 */
#include "game/menus/MenuPageLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/menus/HelloWorld.h"
#include "game/menus/MenuKit.h"
#include "game/screens/AchievementMgr.h"

using namespace menukit;

namespace {

SingletonState* state() { return SingletonState::getInstance(); }

eng::Size visibleSize() { return eng::Director::getInstance()->getVisibleSize(); }

// A label centred in its box.
eng::Label* centredLabel(const std::string& text, float size, const eng::Vec2& pos) {
    eng::Label* l = plainLabel(text, size);
    l->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    l->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    l->setPosition(pos);
    return l;
}

// The first cell whose box, in the space of the cell's own parent, holds the
// touch: a cell answers only where it is seen.
eng::Layout* cellUnder(const std::vector<eng::Ref<eng::Layout>>& cells, eng::Touch* touch) {
    // The touch is converted for each cell because the cells of different pages have different
    // parents, which move as the pages turn. A cell without a parent is passed over.
    for (const eng::Ref<eng::Layout>& cell : cells) {
        eng::Node* parent = cell->getParent();
        if (!parent) continue;
        if (cell->getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()))) return cell.get();
    }
    return nullptr;
}

} // namespace

MenuPageLayer* MenuPageLayer::create(HelloWorld* owner) {
    // The owner is set before init runs, since init fails without one and may already call it
    // through doTouchModelPanel.
    return eng::makeObject<MenuPageLayer>([owner](MenuPageLayer* l) {
        l->m_helloWorld = owner;
        return l->init();
    });
}

MenuPageLayer::~MenuPageLayer() {
    m_diffictList.clear();
    m_pagePoints.clear();
    m_modelCells.clear();
    m_diffictCells.clear();
}

bool MenuPageLayer::init() {
    if (!BaseLayer::init() || !m_helloWorld) return false;
    const eng::Size v = visibleSize();
    m_areaSize = eng::Size(v.width, 0.6f * v.height);
    // Three square cells fill nine tenths of the area's height. With a visible height of 1000 the
    // area is 600 high and a cell is 180, so the rows take 540 and leave 30 above and below.
    const float side = 0.9f * m_areaSize.height / 3.f;
    m_cellSize = eng::Size(side, side);
    initPages();
    // Goes straight to the current mode's difficulties. This must follow initPages, because
    // doTouchModelPanel moves the page view.
    if (HelloWorld::m_isShowDifficult) doTouchModelPanel(state()->m_curMode);

    listenAsModeMenu(kTouchPriority);
    return true;
}

void MenuPageLayer::initPages() {
    const eng::Size v = visibleSize();
    m_pageView = eng::PageView::create();
    m_pageView->setSwallowTouches(false);
    m_pageView->setCustomScrollThreshold(0.2f * m_areaSize.width);
    m_pageView->setContentSize(m_areaSize);
    m_pageView->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    m_pageView->setPosition(v.width / 2.f, v.height / 2.f);
    addChild(m_pageView);
    for (int p = 0; p < kPageCount; ++p) {
        addPagePanel(p);
        if (eng::Sprite* dot = sprite("page_point_normal.png")) {
            dot->setColor(fg());
            // The dots stand 26 points apart around the middle: at a width of 640 they are at 294,
            // 320 and 346.
            dot->setPosition(0.5f * v.width - 26.f + 26.f * static_cast<float>(p), 0.2f * v.height);
            addChild(dot);
            m_pagePoints.emplace_back(dot);
        }
    }
    // Opens on the page that holds the current mode: 100008 gives 7 / 6 = 1, the second page. The
    // clamp keeps a mode id outside the pages' range on the first or last page.
    const int page = std::clamp((state()->m_curMode - 100001) / kCellsPerPage, 0, kPageCount - 1);
    m_pageView->setCurrentPageIndex(page);
    // The dots are polled ten times a second, so they follow a page turn or a switch to the
    // difficulties without either having to tell them.
    schedule([this](float dt) { refreshPoints(dt); }, 0.1f, "MenuPageLayer.refreshPoints");
}

eng::Layout* MenuPageLayer::addUnitPagePanel() {
    eng::Layout* panel = eng::Layout::create();
    panel->setContentSize(m_areaSize);
    panel->setColor(fg());
    panel->setCascadeColorEnabled(true);
    const float aw = m_areaSize.width, ah = m_areaSize.height, ch = m_cellSize.height;
    auto divider = [&](float length, const eng::Vec2& pos, float rotation) {
        eng::Scale9Sprite* line = nineSlice("xian.png", eng::Size(length, 1.f));
        if (!line) return;
        // Replaces the height of 1 given above: the line is drawn at half its picture's own
        // height.
        line->setPreferredSize(eng::Size(length, 0.5f * line->getOriginalSize().height));
        line->setPosition(pos);
        line->setRotation(rotation);
        panel->addChild(line);
    };
    // The two level lines run between the rows. With an area 600 high and cells of 180 they lie at
    // 390 and 210, the edges of the middle row.
    divider(0.75f * aw, eng::Vec2(0.5f * aw, 0.5f * ah + 0.5f * ch), 0.f);
    divider(0.75f * aw, eng::Vec2(0.5f * aw, 0.5f * ah - 0.5f * ch), 0.f);
    // The same picture turned by 90 degrees, so its length runs along the area's height and parts
    // the two columns.
    divider(0.8f * ah, eng::Vec2(0.5f * aw, 0.5f * ah), 90.f);
    return panel;
}

eng::Vec2 MenuPageLayer::cellPosition(int index, float spread) const {
    const int row = index / 2;
    // Even indices go left and odd ones right. With an area 640 wide and cells of 180, a spread of
    // 0.5 gives 230 and 410, so the columns touch; 0.7 gives 194 and 446.
    const float x = 0.5f * m_areaSize.width + (index % 2 == 0 ? -spread : spread) * m_cellSize.width;
    // Counts down from 0.95 of the height, the top edge of the first row. With a height of 600 and
    // cells of 180 the row centres are 480, 300 and 120.
    return {x, 0.95f * m_areaSize.height - (static_cast<float>(row) + 0.5f) * m_cellSize.height};
}

void MenuPageLayer::addPagePanel(int page) {
    eng::Layout* panel = addUnitPagePanel();
    m_pageView->addPage(panel);
    for (int i = 0; i < kCellsPerPage; ++i) {
        const int mode = 100001 + kCellsPerPage * page + i;
        // The last page starts at 100013 and so gets two cells, 100013 and 100014.
        if (mode >= 100015) break;
        eng::Layout* cell = addUnitModel(mode);
        cell->setPosition(cellPosition(i, 0.5f));
        panel->addChild(cell, 1);
        // The cells of all the pages go into one list, which onTouchEnded searches as a whole.
        m_modelCells.emplace_back(cell);
    }
}

eng::Layout* MenuPageLayer::addUnitModel(int modeId) {
    eng::Layout* cell = eng::Layout::create();
    cell->setContentSize(m_cellSize);
    cell->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    cell->setCascadeColorEnabled(true);
    // onTouchEnded reads the mode id back from this tag.
    cell->setTag(modeId);
    const float w = m_cellSize.width, h = m_cellSize.height;
    if (eng::Sprite* icon = sprite(GameModeConfig::getGameModeIcon(modeId))) {
        icon->setCascadeColorEnabled(true);
        icon->setPosition(0.5f * w, 0.65f * h);
        cell->addChild(icon);
        addAchievementMark(icon, AchievementMgr::getCompletedAchievementPercentText(modeId, -1));
    }
    cell->addChild(centredLabel(GameModeConfig::getGameModeTitle(modeId), 32.f, eng::Vec2(0.5f * w, 0.25f * h)));
    return cell;
}

eng::Layout* MenuPageLayer::addUnitDifficult(int difficulty) {
    // The mode comes from the shared state, so m_curMode must be set before the cells are built,
    // as doTouchModelPanel does.
    const int mode = state()->m_curMode;
    eng::Layout* cell = eng::Layout::create();
    cell->setContentSize(m_cellSize);
    cell->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    cell->setCascadeColorEnabled(true);
    cell->setTag(difficulty);
    const float w = m_cellSize.width, h = m_cellSize.height;
    const std::string iconName = GameModeConfig::getGameDiffictIcon(difficulty);
    if (eng::Sprite* icon = sprite(iconName)) {
        icon->setCascadeColorEnabled(true);
        icon->setPosition(0.5f * w, 0.7f * h);
        cell->addChild(icon);
        // A difficulty that shows the lock picture gets no achievement mark while the hidden mode
        // is still locked.
        if (!(iconName == "moyu_lock.png" && !GameModeConfig::isUnlockHiddenMode(mode)))
            addAchievementMark(icon, AchievementMgr::getCompletedAchievementPercentText(mode, difficulty));
    }
    cell->addChild(centredLabel(GameModeConfig::getGameHardChooseTitle(mode, difficulty), 36.f,
                                eng::Vec2(0.5f * w, 0.35f * h)));
    const std::string key = GameModeConfig::getBestScoreKey(mode, difficulty, false);
    // Without a key the store is not asked and the score shown is 0.
    const float best = key.empty() ? 0.f : eng::UserDefault::getInstance()->getFloatForKey(key, 0.f);
    cell->addChild(centredLabel(GameModeConfig::getSocreTextFormat(best, true), 25.f, eng::Vec2(0.5f * w, 0.12f * h)));
    return cell;
}

void MenuPageLayer::refreshPoints(float) {
    // Without a page view the index is -1, which matches no dot.
    const ssize_t current = m_pageView ? m_pageView->getCurrentPageIndex() : -1;
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (size_t p = 0; p < m_pagePoints.size(); ++p) {
        const char* name = static_cast<ssize_t>(p) == current ? "page_point_select.png" : "page_point_normal.png";
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(name)) m_pagePoints[p]->setSpriteFrame(frame);
        m_pagePoints[p]->setVisible(m_isPageList);
    }
}

void MenuPageLayer::doTouchModelPanel(int modeId) {
    // Cleared first: from here on touches are matched against the difficulty cells, and
    // refreshPoints hides the dots.
    m_isPageList = false;
    m_helloWorld->setDownBTsVisible(false);
    state()->m_curMode = modeId;
    m_helloWorld->shareModel(modeId);
    // The glide back from an overscroll must not bring the pages back.
    m_pageView->stopAllActions();
    // Parked far outside the screen instead of removed, so the pages, their cells and the current
    // page index are still there for the back button.
    m_pageView->setPosition(10000.f, 10000.f);
    m_diffictList = difficultyList(modeId);

    // A panel left from an earlier call goes first, or two children would carry the same name and
    // the back button would remove just one.
    if (eng::Node* old = BaseLayer::getChild(this, kDifficultPanelName)) old->removeFromParentAndCleanup(true);
    const eng::Size v = visibleSize();
    eng::Layout* panel = addUnitPagePanel();
    panel->setName(kDifficultPanelName);
    panel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    panel->setPosition(v.width / 2.f, v.height / 2.f);
    addChild(panel);
    m_diffictCells.clear();
    for (size_t i = 0; i < m_diffictList.size(); ++i) {
        eng::Layout* cell = addUnitDifficult(m_diffictList[i]);
        cell->setPosition(cellPosition(static_cast<int>(i), 0.7f));
        panel->addChild(cell, 1);
        m_diffictCells.emplace_back(cell);
    }
    // The button is a child of this layer and not of the panel, so btsEventCallback has to remove
    // it separately.
    addBackButton(this, [this](eng::Object* s, eng::Widget::TouchEventType t) { btsEventCallback(s, t); });
}

// Undoes doTouchModelPanel: drops the panel, its cells and the button, then shows the main menu's
// lower buttons and the pages again. m_curMode keeps the mode last chosen.
void MenuPageLayer::btsEventCallback(eng::Object* sender, eng::Widget::TouchEventType type) {
    if (!backButtonFeedback(sender, type)) return;
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button || button->getTag() != kBackButtonTag) return;
    if (eng::Node* panel = BaseLayer::getChild(this, kDifficultPanelName)) panel->removeFromParentAndCleanup(true);
    m_diffictCells.clear();
    m_isPageList = true;
    button->removeFromParentAndCleanup(true);
    m_helloWorld->setDownBTsVisible(true);
    const eng::Size v = visibleSize();
    // Back from the off-screen spot to the middle, where initPages put it.
    m_pageView->setPosition(v.width / 2.f, v.height / 2.f);
}

bool MenuPageLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!m_pageView || !isRunning() || !m_helloWorld->isTouchOpen() || m_isOpenTovakGameUI) return false;
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    // On the difficulty panel a touch is taken wherever it lands; the cell is looked for when it
    // lifts.
    if (m_isPageList && !m_pageView->getBoundingBox().containsPoint(p)) return false;
    // The page and the x at the start of the touch are what onTouchMoved needs to tell an
    // overscroll from a normal page turn, and onTouchEnded to tell a tap from a drag.
    m_beganPageIndex = static_cast<int>(m_pageView->getCurrentPageIndex());
    m_beganX = p.x;
    return true;
}

void MenuPageLayer::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!m_isPageList) return;
    const float x = convertToNodeSpace(touch->getLocation()).x;
    const float half = 0.5f * visibleSize().width;
    const int last = static_cast<int>(m_pageView->getPages().size()) - 1;
    // Past either end the pages follow the finger at half its travel.
    if (m_beganPageIndex == 0 && x > m_beganX) m_pageView->setPositionX(half + 0.5f * (x - m_beganX));
    else if (m_beganPageIndex == last && x < m_beganX) m_pageView->setPositionX(half - 0.5f * (m_beganX - x));
}

void MenuPageLayer::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (m_isPageList) {
        const eng::Size v = visibleSize();
        // Runs after a plain tap as well as after an overscroll, and takes a tenth of a second.
        // When the tap opens a mode, doTouchModelPanel stops it again.
        m_pageView->runAction(
            eng::EaseIn::create(eng::MoveTo::create(0.1f, eng::Vec2(v.width / 2.f, v.height / 2.f)), 1.8f));
        const float x = convertToNodeSpace(touch->getLocation()).x;
        // Only sideways travel counts: 30 points is still a tap, 31 is not.
        if (std::fabs(x - m_beganX) > kTapSlide) return;
        if (eng::Layout* cell = cellUnder(m_modelCells, touch)) {
            state()->playEffect("click.mp3");
            doTouchModelPanel(cell->getTag());
        }
        return;
    }
    // The cell under the lifting point decides, wherever the touch began; between the cells
    // nothing happens.
    if (eng::Layout* cell = cellUnder(m_diffictCells, touch)) m_helloWorld->ToGame(cell->getTag());
}
