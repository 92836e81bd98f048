/*
 * Draws the manager's achievement list as table rows, last entry first, and moves between that
 * list and a detail page by sliding the two sideways. The board keeps no copy of the entries:
 * rows, counts and touches read the manager's list each time, so a list narrowed beforehand shows
 * up narrowed. A touched row goes through refreshDetail, which sets m_isShowDetail; back() reads
 * that flag to choose between returning to the list and removing the board. The pop-up for a fresh
 * unlock is the same board with its table parked off screen and the flag left false.
 */
#include "game/screens/AchievementBoard.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/MoveActions.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/screens/AchievementDetail.h"
#include "game/screens/ScreenHooks.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

namespace {

// A reloaded list holds every achievement; one this short was narrowed to a
// single mode and difficulty by the result screen.
constexpr size_t kNarrowedListSize = 9;

void click() { SingletonState::getInstance()->playEffect("click.mp3"); }

// The ease pulls back a little at the start and overshoots at the end, so a sliding page briefly
// passes its target before it settles.
eng::ActionInterval* slide(float seconds, const eng::Vec2& to) {
    return eng::EaseBackInOut::create(eng::MoveTo::create(seconds, to));
}

// The initialiser runs during static initialisation and fills the hooks, so the manager can open
// boards without including this class. Running installHooks again only assigns the same functions
// once more.
const bool g_hooksInstalled = (AchievementBoard::installHooks(), true);

} // namespace

void AchievementBoard::installHooks() {
    (void)g_hooksInstalled;
    ScreenHooks& hooks = ScreenHooks::get();
    hooks.createAchievementBoard = []() -> eng::Node* { return AchievementBoard::create(); };
    // Builds a whole board and replaces its counting title with the detail title. Passing false to
    // refreshDetail keeps the list out of reach, so the first step back closes the pop-up.
    hooks.createAchievementDetail = [](const AchmtInfo& entry) -> eng::Node* {
        AchievementBoard* board = AchievementBoard::create();
        if (!board) return nullptr;
        board->getTitleLabel()->setString(AchievementMgr::getInstance()->getDetailTitle());
        board->refreshDetail(entry, false);
        return board;
    };
}

AchievementBoard* AchievementBoard::create() { return eng::makeInitialised<AchievementBoard>(); }

AchievementBoard::~AchievementBoard() {
    AchievementMgr* mgr = AchievementMgr::getInstance();
    // A list of 9 entries or fewer counts as narrowed and is read again from the table and the
    // stored flags; one of 10 or more is left alone. Without this, later unlock checks and counts
    // would see only the narrowed entries.
    if (mgr->getList().size() <= kNarrowedListSize) mgr->initAchievementData();
    eng::NotificationCenter::getInstance()->postNotification(kNotifyMenuOtherUiBack);
}

bool AchievementBoard::init() {
    if (!eng::Layer::init()) return false;
    GameModeConfig::addHolidayScene(this, false);
    m_isShowDetail = false;
    // Must be set before getCellHeight is used, here and by the table's callbacks: the row height
    // is a seventh of this height, and a zero size would give rows of no height.
    m_winSize = eng::Director::getInstance()->getVisibleSize();
    const float W = m_winSize.width, H = m_winSize.height, h = getCellHeight();
    AchievementMgr* mgr = AchievementMgr::getInstance();

    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), -1);

    swallowLayerTouches(this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event* e) { onKeyReleased(code, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // Counts over the list as it is now, so a list narrowed to five entries with two unlocked
    // reads "(2/5)" after the board title.
    int unlocked = 0;
    for (const AchmtInfo& a : mgr->getList())
        if (!a.locked) ++unlocked;
    m_titleLabel = label(mgr->getBoardTitle() + eng::formatString("(%d/%lu)", unlocked,
                                                                  static_cast<unsigned long>(mgr->getList().size())),
                         isCN() ? 60.f : 50.f);
    m_titleLabel->setColor(fg());
    m_titleLabel->setPosition(0.5f * W, H - 0.5f * h);
    addChild(m_titleLabel, 10, kTagTitle);

    if (eng::Sprite* divider = mgr->createTextureSprite(eng::Size(0.9f * W, 1.f))) {
        divider->setColor(fg());
        divider->setPosition(0.5f * W, H - h + 1.f);
        addChild(divider, 10);
    }

    eng::Sprite* backNormal = eng::Sprite::createWithSpriteFrameName("back.png");
    eng::Sprite* backPressed = eng::Sprite::createWithSpriteFrameName("back.png");
    // Both states use the same picture; the lower opacity is the only sign that the button is
    // pressed.
    if (backPressed) backPressed->setOpacity(200);
    auto* back = eng::MenuItemSprite::create(backNormal, backPressed, [this](eng::Object* s) { menuCallback(s); });
    back->setTag(kTagBack);
    back->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    back->setPosition(0.1f * W, m_titleLabel->getPositionY());
    back->setColor(fg());
    eng::Menu* menu = eng::Menu::create(back);
    // With the menu at the origin, the button's position is in the layer's own coordinates and
    // lines up with the title.
    menu->setPosition(0.f, 0.f);
    addChild(menu, 10);

    // The title strip takes one seventh of the height, which leaves the table room for six full
    // rows.
    m_tableView = eng::TableView::create(this, eng::Size(W, H - h));
    m_tableView->setDirection(eng::ScrollView::Direction::VERTICAL);
    m_tableView->setPosition(eng::Vec2(0.f, 0.f));
    m_tableView->setDelegate(this);
    // Calls back into this object for the row count, sizes and cells, so the window size has to be
    // known by now.
    m_tableView->reloadData();
    addChild(m_tableView);

    m_detail = nullptr;
    ScreenHooks::callShowTovakGameList(this, eng::Vec2(0.8f * W, H + 20.f));
    return true;
}

void AchievementBoard::setTittle(const char* title) {
    if (m_titleLabel) m_titleLabel->setString(title ? title : "");
}

float AchievementBoard::getCellHeight() const { return m_winSize.height / 7.f; }

// ---- Rows ------------------------------------------------------------------------------

ssize_t AchievementBoard::numberOfCellsInTableView(eng::TableView*) {
    // Read afresh on each call; if the manager's list changes while the board is open, the table
    // needs reloadData to match it.
    return static_cast<ssize_t>(AchievementMgr::getInstance()->getList().size());
}

eng::Size AchievementBoard::cellSizeForTable(eng::TableView*) { return eng::Size(getContentSize().width, getCellHeight()); }

eng::TableViewCell* AchievementBoard::tableCellAtIndex(eng::TableView* table, ssize_t idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    // A recycled cell still carries the children of the row it showed before; they would pile up
    // under the new ones.
    cell->removeAllChildren();

    AchievementMgr* mgr = AchievementMgr::getInstance();
    const std::vector<AchmtInfo>& list = mgr->getList();
    // Rows run against the list: with 350 entries row 0 shows entry 349 and row 349 shows entry 0.
    // tableCellTouched repeats this sum, so both have to change together.
    const ssize_t e = static_cast<ssize_t>(list.size()) - 1 - idx;
    // Catches an empty list and a row number out of range; the table then gets a blank cell rather
    // than null.
    if (e < 0 || e >= static_cast<ssize_t>(list.size())) return cell;
    const AchmtInfo& entry = list[static_cast<size_t>(e)];
    const float W = m_winSize.width, h = getCellHeight();
    const bool cn = isCN();

    if (eng::Sprite* background = mgr->createTextureSprite(eng::Size(W, h))) {
        background->setColor(bg());
        background->setPosition(0.5f * W, 0.5f * h);
        cell->addChild(background, 0, kTagRowBackground);
    }
    if (eng::Sprite* divider = mgr->createTextureSprite(eng::Size(0.9f * W, 1.f))) {
        divider->setColor(fg());
        divider->setPosition(0.5f * W, 0.5f);
        cell->addChild(divider);
    }
    const float badgeX = 0.8f * h;
    if (eng::Sprite* badge = eng::Sprite::createWithSpriteFrameName(entry.locked ? kLockedBadge : entry.res_name)) {
        badge->setPosition(badgeX, 0.5f * h);
        const float bh = badge->getContentSize().height;
        // Fits the badge to 80% of the row: at a row height of 160, a badge 200 high is scaled by
        // 128 / 200 = 0.64. A height of zero would divide by zero, so it is left unscaled.
        if (bh > 0.f) badge->setScale(0.8f * h / bh);
        badge->setColor(fg());
        cell->addChild(badge, 0, kTagRowBadge);
    }

    eng::Label* name = label(cn ? entry.name_cn : entry.name_en, cn ? 50.f : 40.f);
    name->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    name->setHorizontalAlignment(eng::TextHAlignment::LEFT);
    name->setColor(fg());
    // The text starts at 1.36 row heights. A square badge, centred at 0.8 and 0.8 wide, ends at
    // 1.2, which leaves a gap between them.
    name->setPosition(badgeX + 0.56f * h, 0.63f * h);
    cell->addChild(name, 0, kTagRowName);

    // A locked row tells what to do to earn it; an unlocked one shows the "HaveGot" text instead.
    const std::string second = entry.locked ? (cn ? entry.description_cn : entry.description_en)
                                            : CfgMgr::getInstance()->getValue("HaveGot");
    eng::Label* text = label(second, cn ? 25.f : 20.f);
    text->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    text->setHorizontalAlignment(eng::TextHAlignment::LEFT);
    text->setColor(fg());
    text->setPosition(badgeX + 0.56f * h, 0.33f * h);
    cell->addChild(text, 0, kTagRowText);
    return cell;
}

void AchievementBoard::tableCellHighlight(eng::TableView*, eng::TableViewCell* cell) {
    // The background is found by its tag, so a blank cell without one is left as it is. Only the
    // background changes; badge and texts keep their colour.
    if (eng::Node* background = cell ? cell->getChildByTag(kTagRowBackground) : nullptr) {
        background->setColor(fg());
        background->setOpacity(160);
    }
}

void AchievementBoard::tableCellUnhighlight(eng::TableView*, eng::TableViewCell* cell) {
    if (eng::Node* background = cell ? cell->getChildByTag(kTagRowBackground) : nullptr) {
        // Puts back both the colour and the full opacity that tableCellAtIndex gave the row;
        // resetting just one would leave a trace of the touch.
        background->setColor(bg());
        background->setOpacity(255);
    }
}

void AchievementBoard::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
    const std::vector<AchmtInfo>& list = AchievementMgr::getInstance()->getList();
    if (cell) {
        // The same reversal as in tableCellAtIndex, so the page shows the entry the row displays.
        // The range check covers a list that has shrunk since the rows were built.
        const ssize_t e = static_cast<ssize_t>(list.size()) - 1 - cell->getIdx();
        if (e >= 0 && e < static_cast<ssize_t>(list.size())) refreshDetail(list[static_cast<size_t>(e)], true);
    }
    click();
}

// ---- Detail page and back --------------------------------------------------------------

void AchievementBoard::refreshDetail(const AchmtInfo& info, bool fromList) {
    // At most one page is kept. After a step back the old page still sits off screen to the right
    // as a child, and it is removed here before the next one is built.
    if (m_detail) {
        m_detail->removeFromParentAndCleanup(true);
        m_detail = nullptr;
    }
    const float W = m_winSize.width;
    if (AchievementDetail* detail = AchievementDetail::create(info, false)) {
        // Starts one screen width to the right, so the slide brings it in from outside the view.
        detail->setPosition(W, 0.f);
        addChild(detail);
        detail->runAction(slide(0.5f, eng::Vec2(0.f, 0.f)));
        m_detail = detail;
    }
    // The list moves out to the left faster than the page comes in. The flag is set even if no
    // page could be made, so back() can still bring the list home.
    if (fromList) {
        m_isShowDetail = true;
        m_tableView->runAction(slide(0.3f, eng::Vec2(-W, 0.f)));
    } else {
        // There is no list to return to: the table jumps out of view without a slide, and the
        // false flag makes back() remove the board at once.
        m_isShowDetail = false;
        m_tableView->stopAllActions();
        m_tableView->setPosition(eng::Vec2(-W, 0.f));
    }
}

void AchievementBoard::menuCallback(eng::Object*) { back(); }

void AchievementBoard::onKeyReleased(eng::KeyCode code, eng::Event* event) {
    if (code != eng::KeyCode::BACK && code != eng::KeyCode::ESCAPE) return;
    // Stops the key here, so a screen below does not take the same press as its own step back.
    if (event) event->stopPropagation();
    back();
}

void AchievementBoard::back() {
    // Removal below can drop the last reference to the board while this method is still running;
    // the extra reference keeps it alive until the end.
    eng::Ref<AchievementBoard> keep(this);
    click();
    if (m_isShowDetail) {
        // A slide still under way would go on setting the position against the new one, so it is
        // stopped first; the same holds for the page below.
        m_tableView->stopAllActions();
        m_tableView->runAction(slide(0.5f, eng::Vec2(0.f, 0.f)));
        if (m_detail) {
            m_detail->stopAllActions();
            m_detail->runAction(slide(0.3f, eng::Vec2(m_winSize.width, 0.f)));
        }
        // Cleared at once, not when the slides end, so a second press during the slide already
        // closes the board.
        m_isShowDetail = false;
        return;
    }
    removeFromParentAndCleanup(true);
}
