/*
 * Draws a table of five difficulty rows for one mode at a time and asks the bridge for the boards
 * behind them. m_modeId drives the page: the arrows change it through paged, and the header title,
 * the rows and the requests are then made from it. Rows read the bridge's board map each time they
 * are built, so data that arrives later shows only after refresh reloads the table. Touching a row
 * hides this page and hands the board's key to the ranking page, which is found through the screen
 * registered with the bridge.
 */
#include "game/screens/LeaderboardPage.h"

#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/platform/Platform.h"
#include "game/screens/LeaderboardScene.h"
#include "game/screens/RankPage.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

namespace {

void click() { SingletonState::getInstance()->playEffect("click.mp3"); }

std::string rowTitle(int modeId, int difficulty) {
    return GameModeConfig::getGameModeTitle(modeId) + "-" + GameModeConfig::getGameHardChooseTitle(modeId, difficulty);
}

} // namespace

// Answers null when the image can't be loaded, so callers check before use. The piece is white,
// which lets setColor give it the exact colour wanted.
eng::Sprite* createTextureSprite(const eng::Size& size) {
    eng::Sprite* sprite = eng::Sprite::create("white_node.png");
    if (!sprite) return nullptr;
    sprite->setTextureRect(eng::Rect(0.f, 0.f, size.width, size.height));
    sprite->setContentSize(size);
    return sprite;
}

// Measures the node at the time of the call, so its size must be set before. The pieces are
// centred on the edges, and the extra t closes the corners: with t 3 on a node 600 high, an
// upright side is 603 long and reaches 1.5 past each end.
void addFrame(eng::Node* node, const eng::Color3B& color, bool withBar, float t) {
    if (!node) return;
    const eng::Size s = node->getContentSize();
    // The same 0.14 of the visible height that init keeps free above the table, so the bar falls
    // on the table's upper edge.
    const float bandHeight = 0.14f * eng::Director::getInstance()->getVisibleSize().height;
    auto side = [&](const eng::Size& size, const eng::Vec2& at) {
        if (eng::Sprite* piece = createTextureSprite(size)) {
            piece->setColor(color);
            piece->setPosition(at);
            node->addChild(piece);
        }
    };
    if (withBar) side(eng::Size(0.9f * s.width, t), eng::Vec2(s.width / 2.f, s.height - bandHeight));
    side(eng::Size(t, s.height + t), eng::Vec2(0.f, s.height / 2.f));
    side(eng::Size(t, s.height + t), eng::Vec2(s.width, s.height / 2.f));
    side(eng::Size(s.width + t, t), eng::Vec2(s.width / 2.f, s.height));
    side(eng::Size(s.width + t, t), eng::Vec2(s.width / 2.f, 0.f));
}

LeaderboardPage* LeaderboardPage::create() { return eng::makeInitialised<LeaderboardPage>(); }

bool LeaderboardPage::init() {
    if (!eng::Node::init()) return false;
    m_winSize = eng::Director::getInstance()->getVisibleSize();
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Comes before the table is made, because the row sizes and positions are worked out from the
    // page's own size.
    setContentSize(eng::Size(0.8f * m_winSize.width, 0.7f * m_winSize.height));
    const eng::Size page = getContentSize();
    // The middle of the header band: with a visible height of 1000 the page is 700 high, the band
    // runs from 560 to 700, and 630 is halfway.
    const float bandY = 0.63f * m_winSize.height;

    // Set before reloadData, since the rows take their titles and board keys from it.
    m_modeId = kFirstMode;
    m_tableView = eng::TableView::create(this, eng::Size(page.width, page.height - 0.14f * m_winSize.height));
    m_tableView->setDirection(eng::ScrollView::Direction::VERTICAL);
    m_tableView->setPosition(eng::Vec2(0.f, 0.f));
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
    addChild(m_tableView);
    // Requests the first mode's boards; later modes are requested as they are paged to.
    modeChged();

    eng::Sprite* box = createTextureSprite(eng::Size(0.45f * page.width, 0.1f * page.height));
    // A plain node of the same size stands in when the image is missing, because the title and
    // both arrows are placed from the header's size.
    eng::Node* header = box ? static_cast<eng::Node*>(box) : eng::Node::create();
    if (!box) header->setContentSize(eng::Size(0.45f * page.width, 0.1f * page.height));
    header->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    addFrame(header, fg(), false, 3.f);
    header->setColor(fg());
    const eng::Size bs = header->getContentSize();
    m_modeTitle = label(GameModeConfig::getGameModeTitle(m_modeId), 0.6f * bs.height);
    m_modeTitle->setColor(bg());
    m_modeTitle->setPosition(bs.width / 2.f, bs.height / 2.f);
    header->addChild(m_modeTitle);
    header->setPosition(page.width / 2.f, bandY);
    addChild(header);

    eng::Sprite* leftImage = eng::Sprite::createWithSpriteFrameName("back.png");
    eng::Sprite* rightImage = eng::Sprite::createWithSpriteFrameName("back.png");
    if (rightImage) rightImage->setFlippedX(true);
    auto* left = eng::MenuItemSprite::create(leftImage, nullptr, [this](eng::Object* s) { leftClick(s); });
    auto* right = eng::MenuItemSprite::create(rightImage, nullptr, [this](eng::Object* s) { rightClick(s); });
    left->setTag(0);
    right->setTag(1);
    for (eng::MenuItemSprite* arrow : {left, right}) {
        arrow->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        arrow->setColor(fg());
    }
    left->setPosition(header->getPositionX() - 0.7f * bs.width, bandY);
    right->setPosition(header->getPositionX() + 0.7f * bs.width, bandY);
    eng::Menu* menu = eng::Menu::create(left, right);
    menu->setPosition(0.f, 0.f);
    addChild(menu);
    return true;
}

// Five rows of 0.112 make 0.56 of the visible height, exactly the table's share: 0.7 for the page
// less 0.14 for the band.
float LeaderboardPage::getCellHeight() const { return 0.112f * m_winSize.height; }

// The centre of a row in page coordinates, counted down from under the header band. At a visible
// height of 1000, row 0 is at 700 - 140 - 56 = 504 and row 1 at 392.
eng::Vec2 LeaderboardPage::getCellPosition(int index) const {
    const eng::Size page = getContentSize();
    const float h = getCellHeight();
    return eng::Vec2(page.width / 2.f, page.height - 0.14f * m_winSize.height - h / 2.f - index * h);
}

// ---- Paging and requests -----------------------------------------------------------------

void LeaderboardPage::leftClick(eng::Object*) { paged(m_modeId < kFirstMode + 1 ? kFirstMode : m_modeId - 1); }

// The pager stops at its ends instead of wrapping: at 100014 the mode stays 100014, and paged
// still clicks and redraws. leftClick does the same at 100001.
void LeaderboardPage::rightClick(eng::Object*) { paged(m_modeId >= kLastMode ? kLastMode : m_modeId + 1); }

// The mode is stored first because every later step reads it. The reload shows what the bridge
// already holds, or the placeholders, without waiting for the requests sent after it.
void LeaderboardPage::paged(int modeId) {
    m_modeId = modeId;
    click();
    if (m_modeTitle) m_modeTitle->setString(GameModeConfig::getGameModeTitle(m_modeId));
    m_tableView->reloadData();
    modeChged();
}

// A mode is noted when it is asked for, not when its answer comes, so paging back and forth sends
// nothing twice, even for a board that never arrives.
void LeaderboardPage::modeChged() {
    for (int requested : m_requestedModes)
        if (requested == m_modeId) return;
    m_requestedModes.push_back(m_modeId);
    Platform* platform = Platform::getInstance();
    // Ten requests per mode: the all-players board and the friends board for each of five
    // difficulties.
    for (int d = 2; d <= 6; ++d) {
        const std::string board = GameModeConfig::getBestScoreKey(m_modeId, d);
        platform->getKTPlayLeaboardInfo(board);
        platform->getKTPlayFriendLeaboardInfo(board);
    }
}

// The whole table is rebuilt whichever board came in; only the ranking page gets the id. No screen
// may be registered at that moment, hence the checks.
void LeaderboardPage::refresh(const char* boardId) {
    m_tableView->reloadData();
    if (LeaderboardScene* screen = Platform::getInstance()->getLeaderboardScene())
        if (RankPage* rank = screen->getRankPage()) rank->reload(boardId);
}

// ---- Rows --------------------------------------------------------------------------------

eng::Size LeaderboardPage::cellSizeForTable(eng::TableView*) {
    return eng::Size(getContentSize().width, getCellHeight());
}

eng::TableViewCell* LeaderboardPage::tableCellAtIndex(eng::TableView* table, ssize_t idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    // A reused cell still carries the children of the row it showed before, and everything below
    // is added anew.
    cell->removeAllChildren();
    // The hardest comes first: row 0 is difficulty 6 and row 4 is difficulty 2. tableCellTouched
    // turns the index back with the same formula, so the two must change together.
    const int d = 6 - static_cast<int>(idx);
    const float w = getContentSize().width, h = getCellHeight();

    if (eng::Sprite* backing = createTextureSprite(eng::Size(w, h))) {
        backing->setColor(bg());
        backing->setPosition(w / 2.f, h / 2.f);
        cell->addChild(backing);
    }

    eng::Label* name = fgLabel(rowTitle(m_modeId, d), (isCN() ? 0.4f : 0.35f) * h);
    name->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    name->setPosition(0.05f * w, 0.5f * h);
    cell->addChild(name, 0, kTagRowName);

    std::string place = pick("第?名,共?人", "#? overall ?");
    const Platform::Boards& boards = Platform::getInstance()->getAllBoards();
    auto found = boards.find(GameModeConfig::getBestScoreKey(m_modeId, d));
    // Without an entry in the map the question marks stay, which is how a board not yet delivered
    // looks.
    if (found != boards.end())
        place = eng::formatString(pick("第%d名,共%d人", "#%d overall %d"), found->second.rank, found->second.players);
    eng::Label* placeLabel = fgLabel(place, 0.2f * h);
    placeLabel->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    placeLabel->setPosition(0.05f * w, 0.2f * h);
    cell->addChild(placeLabel, 0, kTagPlace);
    return cell;
}

void LeaderboardPage::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
    // A negative index belongs to no row and would give a difficulty above 6, such as 7 for -1.
    if (!cell || cell->getIdx() < 0) return;
    touchMode(m_modeId, 6 - static_cast<int>(cell->getIdx()));
}

// Reached from a touched row and also from the screen's showLeaderboard, so the mode may differ
// from the one being paged and is stored here.
void LeaderboardPage::touchMode(int modeId, int difficulty) {
    m_modeId = modeId;
    setVisible(false);
    if (LeaderboardScene* screen = Platform::getInstance()->getLeaderboardScene()) {
        if (RankPage* rank = screen->getRankPage()) {
            rank->setVisible(true);
            // The id is set before the reload and the label refresh, so that both run with the new
            // board in place.
            rank->setBoardId(GameModeConfig::getBestScoreKey(modeId, difficulty));
            rank->getTableView()->reloadData();
            rank->refreshRankLabel();
        }
        screen->setTitle(rowTitle(modeId, difficulty));
    }
    click();
}
