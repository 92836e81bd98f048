/*
 * Shows one leaderboard at a time as a table, with two tabs that choose between the all-players
 * and the friends data held by Platform. The page keeps only the board id and the tab; record
 * looks the data up again for each table call, so a reload is enough to show new content.
 * setLeaderboardid switches the board, reload refreshes it when new data comes in, and a tab press
 * goes through refreshPage. The rank line above the table depends on the board but not on the tab.
 */
#include "game/screens/RankPage.h"

#include "engine/actions/DisplayActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/TransformActions.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "game/core/SingletonState.h"
#include "game/screens/LeaderboardPage.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

namespace {

// A tab's box with its centred label; a plain node of the size when the
// white picture is missing.
eng::Node* tabBox(const eng::Size& size, const char* text) {
    eng::Node* box = createTextureSprite(size);
    if (!box) {
        box = eng::Node::create();
        box->setContentSize(size);
    }
    addFrame(box, fg(), false, 3.f);
    eng::Label* title = label(text, 0.6f * size.height);
    title->setPosition(size.width / 2.f, size.height / 2.f);
    // The tag lets refreshPage find the title again and recolour it with its box.
    box->addChild(title, 1, RankPage::kTagTabLabel);
    return box;
}

} // namespace

RankPage* RankPage::create() { return eng::makeInitialised<RankPage>(); }

bool RankPage::init() {
    if (!eng::Node::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();

    if (eng::Sprite* spinner = eng::Sprite::createWithSpriteFrameName("loading_wait.png")) {
        spinner->setPosition(0.4f * visible.width, 0.35f * visible.height);
        spinner->setColor(fg());
        spinner->setScale(0.6f);
        // Starts invisible for the fade-in, which runs side by side with the endless turn of 20
        // degrees every 0.3 s.
        spinner->setOpacity(0);
        spinner->runAction(eng::FadeIn::create(0.3f));
        spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.3f, 20.f)));
        addChild(spinner, 1, kTagSpinner);
    }

    m_tab = kTabAll;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setContentSize(eng::Size(0.8f * visible.width, 0.7f * visible.height));
    // Must be set before the table is loaded, since getCellHeight takes the row height from it.
    m_winSize = visible;
    const eng::Size page = getContentSize();

    const eng::Size boxSize(0.45f * page.width, 0.1f * page.height);
    m_allTab = eng::MenuItemSprite::create(tabBox(boxSize, pick("总榜", "All")), nullptr,
                                           [this](eng::Object* s) { menuCallback(s); });
    m_friendsTab = eng::MenuItemSprite::create(tabBox(boxSize, pick("好友榜", "Friends")), nullptr,
                                               [this](eng::Object* s) { menuCallback(s); });
    m_allTab->setTag(kTabAll);
    m_friendsTab->setTag(kTabFriends);
    m_allTab->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    m_friendsTab->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // The boxes meet at the middle of the page: each is 0.45 of its width, so they span 0.05 to
    // 0.5 and 0.5 to 0.95.
    m_allTab->setPosition(page.width / 2.f - boxSize.width / 2.f, 0.63f * visible.height);
    m_friendsTab->setPosition(page.width / 2.f + boxSize.width / 2.f, 0.63f * visible.height);
    eng::Menu* menu = eng::Menu::create(m_allTab, m_friendsTab);
    menu->setPosition(0.f, 0.f);
    addChild(menu);

    m_rankLabel = fgLabel("", 0.25f * boxSize.height);
    m_rankLabel->setPosition(page.width / 2.f, 0.825f * page.height);
    addChild(m_rankLabel);

    // The page is 0.7 of the visible height, which leaves the table 0.56, or eight rows of 0.07.
    // The rank line sits at about 0.58 and the tabs begin at about 0.6, so both stay above the
    // table.
    m_tableView = eng::TableView::create(this, eng::Size(page.width, page.height - 0.14f * visible.height));
    m_tableView->setDirection(eng::ScrollView::Direction::VERTICAL);
    m_tableView->setPosition(eng::Vec2(0.f, 0.f));
    m_tableView->setDelegate(this);
    addChild(m_tableView);
    // Comes last because it uses both tabs and the table.
    refreshPage();
    return true;
}

float RankPage::getCellHeight() const { return 0.07f * m_winSize.height; }

// ---- Tabs ---------------------------------------------------------------------------------

void RankPage::menuCallback(eng::Object* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    // Pressing the tab already shown does nothing, not even a click sound. The tags of the two
    // items are the tab numbers, so the tag can be stored as it is.
    if (!item || item->getTag() == m_tab) return;
    SingletonState::getInstance()->playEffect("click.mp3");
    m_tab = item->getTag();
    refreshPage();
}

void RankPage::refreshPage() {
    for (eng::MenuItemSprite* tab : {m_allTab, m_friendsTab}) {
        const bool selected = tab->getTag() == m_tab;
        eng::Node* box = tab->getNormalImage();
        if (!box) continue;
        // The selected tab is drawn inverted: box in the foreground colour, title in the
        // background colour.
        box->setColor(selected ? fg() : bg());
        if (eng::Node* title = box->getChildByTag(kTagTabLabel)) title->setColor(selected ? bg() : fg());
    }
    m_tableView->reloadData();
}

// ---- Board content ------------------------------------------------------------------------

const Platform::KTLeaderboardInfo* RankPage::record() const {
    Platform* platform = Platform::getInstance();
    const Platform::Boards& boards = m_tab == kTabFriends ? platform->getFriendBoards() : platform->getAllBoards();
    auto found = boards.find(m_boardId);
    // Null means that the platform holds no record for this board on this tab. The pointer leads
    // into the platform's own map, so use it at once and do not store it.
    return found == boards.end() ? nullptr : &found->second;
}

void RankPage::refreshRankLabel() {
    // Reads the all-players boards even while the friends tab is open. If the board has no record
    // there, the label keeps its former text.
    const Platform::Boards& boards = Platform::getInstance()->getAllBoards();
    auto found = boards.find(m_boardId);
    if (found == boards.end()) return;
    m_rankLabel->setString(eng::formatString(pick("您在所有玩家中排名第%d，最好成绩为 %s", "#%d overall, best is %s"),
                                             found->second.rank, found->second.best.c_str()));
}

void RankPage::setLeaderboardid(const char* boardId) {
    // A null id is stored as an empty one, because a std::string must not be built from null.
    m_boardId = boardId ? boardId : "";
    m_tableView->reloadData();
    refreshRankLabel();
}

void RankPage::reload(const char* boardId) {
    // Data for a board other than the one shown is ignored, so a late answer cannot disturb the
    // page.
    if (!boardId || m_boardId != boardId) return;
    m_tableView->reloadData();
    refreshRankLabel();
}

eng::Size RankPage::cellSizeForTable(eng::TableView*) { return eng::Size(getContentSize().width, getCellHeight()); }

ssize_t RankPage::numberOfCellsInTableView(eng::TableView*) {
    const Platform::KTLeaderboardInfo* info = record();
    if (!info) return 0;
    // The spinner goes with the first count that finds entries; a missing record or an empty list
    // leaves it turning. Later calls find no child with the tag and skip this.
    if (!info->users.empty())
        if (eng::Node* spinner = getChildByTag(kTagSpinner)) spinner->removeFromParentAndCleanup(true);
    return static_cast<ssize_t>(info->users.size());
}

eng::TableViewCell* RankPage::tableCellAtIndex(eng::TableView* table, ssize_t idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    // A reused cell still carries the labels of its former row, which would otherwise show through
    // the new ones.
    cell->removeAllChildren();
    cell->setAnchorPoint(eng::Vec2(0.f, 0.f));
    const Platform::KTLeaderboardInfo* info = record();
    if (!info) return cell;
    const ssize_t n = static_cast<ssize_t>(info->users.size());
    // Table indices run against the record order: with 10 users, index 0 shows users[9] and index
    // 9 shows users[0]. The check below returns a blank cell for an index outside the list.
    const ssize_t e = n - 1 - idx;
    if (e < 0 || e >= n) return cell;
    const Platform::KTUserInfo& user = info->users[static_cast<size_t>(e)];
    const float h = getCellHeight(), tw = table->getViewSize().width;

    eng::Label* name = boxLabel(eng::formatString("%lld.%s", static_cast<long long>(user.rank), user.name.c_str()),
                                0.5f * h, eng::Size(0.7f * tw, h), false);
    name->setColor(fg());
    name->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    name->setPosition(10.f, h / 2.f);
    cell->addChild(name, 0, kTagRowName);

    // Anchored at its right edge, so scores of different lengths line up 5 units from the table's
    // edge.
    eng::Label* score = fgLabel(user.score, 0.4f * h);
    score->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    score->setPosition(tw - 5.f, h / 2.f);
    cell->addChild(score, 0, kTagRowScore);
    return cell;
}
