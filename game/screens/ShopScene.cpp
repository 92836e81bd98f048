/*
 * Runs the coin overlay, where a finished rewarded video is turned into coins. init builds the
 * background, title, balance, close button and table, and the table then calls back into this
 * object for cells made from m_shopList. A press on the first row's button starts a video, but the
 * coins are added when the video-completed notification arrives, after which the balance is
 * redrawn. The constructor registers the notification observers and the destructor removes them,
 * so a payment can arrive as long as the object lives.
 */
#include "game/screens/ShopScene.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/platform/AdsMgr.h"
#include "game/platform/UmengConfigMgr.h"
#include "game/screens/ScreenHooks.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/TipMsgUI.h"

using namespace screenkit;

namespace {

constexpr const char* kKeyLastPlayVideoTime = "LAST_PLAYVIDEO_TIME";
constexpr const char* kRefreshKey = "ShopScene.refresh";

eng::Sprite* frameSprite(const std::string& name) { return eng::Sprite::createWithSpriteFrameName(name); }

}   // namespace

ShopScene* ShopScene::create() { return eng::makeInitialised<ShopScene>(); }

eng::Scene* ShopScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (scene)
        if (ShopScene* shop = create()) scene->addChild(shop);
    return scene;
}

ShopScene::ShopScene() {
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    // Both observers are registered under `this`, which lets the destructor drop them with one
    // call. Their lambdas hold a plain pointer and must not outlive the screen.
    centre->addObserver(this, kNotifyBuy, [this](eng::Object* o) { buyCallBack(o); });
    centre->addObserver(this, kNotifyVideoCompleted, [this](eng::Object* o) { videoToSuccess(o); });
}

ShopScene::~ShopScene() {
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    // Sent from the destructor, so the notice goes out however the screen ends: by the button, by
    // a key or together with its parent.
    centre->postNotification(kNotifyMenuOtherUiBack);
    centre->removeAllObservers(this);
}

bool ShopScene::init() {
    if (!BaseLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, false);
    initData();
    SingletonState::getInstance()->showAdByTag(2, false);
    swallowTouches(this);

    // Any released key closes the screen (the device's back key among them).
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode, eng::Event* event) {
        // Keeps the same key release from reaching listeners further down, which could otherwise
        // close the screen underneath as well.
        if (event) event->stopPropagation();
        // Removal may drop the last reference to the screen, and this lambda belongs to a listener
        // bound to it. `keep` puts the destruction off until the handler is done.
        eng::Ref<ShopScene> keep(this);
        removeFromParent();
        SingletonState::getInstance()->playEffect("click.mp3");
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    refreshBTText(0.f);
    // The direct call above covers the time before the first tick. Later passes put the row back
    // into its ready state, also when the table has rebuilt the cell in between.
    schedule([this](float dt) { refreshBTText(dt); }, 0.2f, kRefreshKey);
    ScreenHooks::callShowTovakGameList(this, eng::Vec2(0.f, 0.f));
    return true;
}

void ShopScene::initData() {
    const Visible v = visible();
    m_winSize = eng::Size(v.w, v.h);

    // At z -1 the background stays behind the table and the labels, which are added at 0.
    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), -1, kTagBackground);

    eng::Label* title = fgLabel(CfgMgr::getInstance()->getValue("SHOP"), 70.f);
    title->setPosition(v.cx, v.top - 0.08f * v.h);
    addChild(title, 2, kTagTitle);

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1, kTagMenu);

    eng::Label* tip = fgLabel(pick("tips:解锁成就可以获得额外金币奖励, 越厉害的成就金币越多", "tips: unlock achievements, get extra coins"), 20.f);
    tip->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    tip->setPosition(v.cx, v.bottom + 60.f);
    addChild(tip, 0);

    // The list has to be filled before initScrollView, whose reloadData asks for the row count.
    // With videos disabled it stays empty and the table shows no rows.
    m_shopList.clear();
    if (UmengConfigMgr::getInstance()->isVideoEnabled())
        m_shopList.push_back(tagShopSt{eng::Color3B(255, 255, 255), "200", kVideoCoins, ""});

    initScrollView();

    // A node can have one parent only, so the two states need a sprite each although the picture
    // is the same.
    eng::Sprite* normal = frameSprite("cancel.png");
    eng::Sprite* pressed = frameSprite("cancel.png");
    if (normal && pressed) {
        pressed->setOpacity(200);
        pressed->setScale(1.05f);
        auto* close = eng::MenuItemSprite::create(normal, pressed, [this](eng::Object* s) { menuCallback(s); });
        close->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        // The button is anchored at its centre and set one picture width in from the right edge,
        // which leaves half a width free beside it.
        close->setPosition(v.right - normal->getContentSize().width, v.top - 0.05f * v.h);
        close->setColor(fg());
        menu->addChild(close);
    } else {
        eng::logWarning("coin screen: cancel.png is missing; close it with a key");
    }

    // Finds its nodes by tag, so it has to run after the background, the title and the menu were
    // added.
    reSetColor();
    showCoins();
}

void ShopScene::initScrollView() {
    const Visible v = visible();
    eng::Sprite* white = eng::Sprite::create("white_node.png");
    // A row is 5.5 times as high as white_node.png; without the picture a height of 16 is assumed,
    // which gives rows of 88.
    m_cellHeight = 5.5f * (white ? white->getContentSize().height : 16.f);
    if (!white) eng::logWarning("coin screen: white_node.png is missing; rows take a default height");

    const eng::Size tableSize(v.w, 9.5f * m_cellHeight);
    m_tableView = eng::TableView::create(this, tableSize);
    if (!m_tableView) return;
    m_tableView->setDirection(eng::ScrollView::Direction::VERTICAL);
    m_tableView->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TOP_DOWN);
    m_tableView->setDelegate(this);
    // The lower edge lies 13% of the height above the visible bottom, less half a row. With a
    // height of 1000, a bottom of 0 and rows of 88 that is 130 - 44 = 86.
    m_tableView->setPosition(0.f, v.bottom + 0.13f * v.h - 0.5f * m_cellHeight);
    addChild(m_tableView);
    // Calls back into this object for the count, the size and the cells, so m_shopList and
    // m_cellHeight must be set by now.
    m_tableView->reloadData();

    const float tableY = m_tableView->getPositionY();
    // Pass 0 draws the line under the table and pass 1 the one over it. Each is moved outwards by
    // half its own height, so it touches the table's edge without covering a row.
    for (int above = 0; above < 2; ++above) {
        eng::Scale9Sprite* line = eng::Scale9Sprite::create("xian.png");
        if (!line) break;
        line->setPreferredSize(eng::Size(v.w, line->getOriginalSize().height * 0.5f));
        line->setColor(fg());
        const float half = line->getContentSize().height * 0.5f;
        line->setPosition(v.cx, above ? tableY + tableSize.height + half : tableY - half);
        addChild(line);
    }
}

void ShopScene::reSetColor() {
    if (eng::Node* background = getChildByTag(kTagBackground)) background->setColor(bg());
    if (eng::Node* title = getChildByTag(kTagTitle)) title->setColor(fg());
    if (eng::Node* menu = getChildByTag(kTagMenu))
        for (const eng::Ref<eng::Node>& item : menu->getChildren()) item->setColor(fg());
}

void ShopScene::showCoins() {
    // The icon and the number are rebuilt at each call, so the old pair has to go first or the two
    // balances would overlap.
    removeChildByTag(kTagCoinIcon);
    removeChildByTag(kTagBalance);
    const Visible v = visible();
    eng::Vec2 at(v.left, v.top - 0.05f * v.h);
    float iconWidth = 0.f;
    if (eng::Sprite* icon = coin()) {
        iconWidth = icon->getContentSize().width;
        icon->setColor(fg());
        at.x = v.left + 0.8f * iconWidth;
        icon->setPosition(at);
        addChild(icon, 0, kTagCoinIcon);
    }
    eng::Label* balance = fgLabel(std::to_string(coins()), 55.f);
    balance->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    // With an icon 50 wide, its centre is 40 from the left edge and the number starts at 70, just
    // past the icon's end at 65. Without an icon the number starts at the left edge itself.
    balance->setPosition(at.x + 0.6f * iconWidth, at.y);
    // Starts at nothing and springs to full size in 0.5 s, so a changed balance catches the eye.
    balance->setScale(0.f);
    balance->runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(0.5f, 1.f), 0.3f));
    addChild(balance, 0, kTagBalance);
}

// Keeps the first row ready to press: blank caption, play picture shown, button enabled. The parts
// are found by the names given in tableCellAtIndex, so a name changed there has to change here; a
// part that is not found is passed over.
void ShopScene::refreshBTText(float) {
    if (!m_tableView) return;
    eng::TableViewCell* cell = m_tableView->cellAtIndex(0);
    if (!cell) return;
    if (auto* caption = dynamic_cast<eng::Label*>(getChild(cell, "BuyBTLabel"))) caption->setString("");
    if (eng::Node* play = getChild(cell, "VideoBTSprite")) play->setVisible(true);
    if (auto* button = dynamic_cast<eng::Widget*>(getChild(cell, "BuyBT"))) button->setTouchEnabled(true);
}

void ShopScene::menuCallback(eng::Object*) {
    // The calling menu item sits inside the tree being removed, so the screen is held until the
    // callback is done.
    eng::Ref<ShopScene> keep(this);
    removeFromParent();
    SingletonState::getInstance()->playEffect("click.mp3");
}

ssize_t ShopScene::numberOfCellsInTableView(eng::TableView*) { return static_cast<ssize_t>(m_shopList.size()); }

eng::Size ShopScene::cellSizeForTable(eng::TableView*) { return eng::Size(visible().w, m_cellHeight); }

eng::Size ShopScene::tableCellSizeForIndex(eng::TableView* table, ssize_t) { return cellSizeForTable(table); }

eng::TableViewCell* ShopScene::tableCellAtIndex(eng::TableView* table, ssize_t idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    // A reused cell still carries the parts of its former row, which would pile up under the new
    // ones.
    if (cell) cell->removeAllChildren();
    else cell = eng::TableViewCell::create();
    const int i = static_cast<int>(idx);
    cell->setTag(i);
    // An index outside the list gets an empty cell, so the table receives a valid pointer in this
    // case too.
    if (idx < 0 || idx >= static_cast<ssize_t>(m_shopList.size())) return cell;
    const tagShopSt& row = m_shopList[static_cast<size_t>(idx)];
    const Visible v = visible();
    const float h = m_cellHeight;

    if (eng::Scale9Sprite* backing = eng::Scale9Sprite::create("white_node.png")) {
        backing->setPreferredSize(eng::Size(v.w, h));
        backing->setColor(eng::Color3B::WHITE);
        backing->setOpacity(0);
        // The backing itself is fully transparent. Were its opacity passed down, the stripe inside
        // it would vanish as well.
        backing->setCascadeOpacityEnabled(false);
        backing->setPosition(v.w / 2.f, h / 2.f);
        // Shares the row index with the button's tag below; btTouchCallback uses that to get from
        // the button to its row.
        backing->setTag(i);
        cell->addChild(backing);
        // Rows 0, 2, 4 and so on get a faint stripe in the foreground colour.
        if (i % 2 == 0)
            if (eng::Scale9Sprite* stripe = eng::Scale9Sprite::create("white_node.png")) {
                stripe->setPreferredSize(eng::Size(v.w, h));
                stripe->setColor(fg());
                stripe->setOpacity(15);
                stripe->setPosition(v.w / 2.f, h / 2.f);
                backing->addChild(stripe);
            }
    }

    // In a row 88 high the button is 140.8 x 52.8. Its centre lies 78.4 in from the right edge,
    // which leaves a gap of 8.
    const eng::Size buttonSize(1.6f * h, 0.6f * h);
    const eng::Vec2 buttonAt(v.right - 8.f - buttonSize.width / 2.f, h / 2.f);
    eng::Label* buttonCaption = label(row.buttonCaption, 25.f);
    buttonCaption->setColor(eng::Color3B::WHITE);
    buttonCaption->setName("BuyBTLabel");
    buttonCaption->setPosition(buttonAt);
    cell->addChild(buttonCaption, 1);

    using Res = eng::Widget::TextureResType;
    // The button has to be told whether the name is a cached frame or an image file, so the cache
    // is asked first.
    const Res res = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("rBox.png") ? Res::PLIST : Res::LOCAL;
    if (eng::Button* button = eng::Button::create("rBox.png", "rBox.png", "rBox.png", res)) {
        button->setName("BuyBT");
        button->setTouchEnabled(true);
        button->setScale9Enabled(true);
        button->setContentSize(buttonSize);
        button->setPosition(buttonAt);
        button->setTag(i);
        button->setColor(fg());
        button->addTouchEventListener([this](eng::Object* s, eng::Widget::TouchEventType t) { btTouchCallback(s, t); });
        // Goes in at z 0, below the caption and the play picture at z 1, so both stay visible on
        // it although the caption was added earlier.
        cell->addChild(button, 0);
    }

    if (i == 0) {
        if (eng::Sprite* play = frameSprite("play_video.png")) {
            play->setName("VideoBTSprite");
            const float ph = play->getContentSize().height;
            // Scales the picture to half the button's height, 26.4 on a button of 52.8. The test
            // avoids dividing by a height of zero.
            if (ph > 0.f) play->setScale(buttonSize.height * 0.5f / ph);
            play->setPosition(buttonAt);
            cell->addChild(play, 1);
        }
        eng::Label* videoText = fgLabel(CfgMgr::getInstance()->getValue("VideoGetCoins"), 25.f);
        // Taking off half of both widths ends the text 10 before the button's left edge, whatever
        // its length in the current language.
        videoText->setPosition(buttonAt.x - 10.f - (buttonSize.width + videoText->getContentSize().width) / 2.f, buttonAt.y);
        cell->addChild(videoText);
    }

    eng::Label* caption = fgLabel(row.caption, 30.f);
    caption->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    caption->setPosition(8.f, h / 2.f);
    cell->addChild(caption, 0, kTagCaption);

    if (row.coins >= 1)
        if (eng::Sprite* icon = coin()) {
            icon->setColor(fg());
            // The coin's centre lies 0.6 of its width past the caption's end, so a tenth of its
            // width stays free between them.
            icon->setPosition(caption->getPositionX() + caption->getContentSize().width + 0.6f * icon->getContentSize().width,
                              caption->getPositionY());
            cell->addChild(icon, 0, kTagRowCoin);
        }
    return cell;
}

void ShopScene::btTouchCallback(eng::Object* sender, eng::Widget::TouchEventType type) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    // pressFeedback comes before the row test so that the button scales on any row; events other
    // than the end of a press stop here.
    if (!button || !pressFeedback(sender, type)) return;
    eng::Node* cell = button->getParent();
    eng::Node* backing = cell ? cell->getChildByTag(button->getTag()) : nullptr;
    if (!backing || backing->getTag() != 0) return;   // only the video row plays
    // A started video stores the time and plays the click but pays nothing yet; the coins follow
    // in videoToSuccess.
    if (AdsMgr::getInstance()->showVideo()) {
        eng::UserDefault::getInstance()->setDoubleForKey(kKeyLastPlayVideoTime, static_cast<double>(eng::Device::now()));
        SingletonState::getInstance()->playEffect("click.mp3");
        return;
    }
    // The tip hangs on the running scene and not on this screen, so closing the screen does not
    // take it away.
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        if (TipMsgUI* tip = TipMsgUI::create(pick("当前没广告可展示", "No Ads Shows"))) scene->addChild(tip, 100);
}

void ShopScene::videoToSuccess(eng::Object*) {
    SingletonState::getInstance()->playEffect("COIN.mp3");
    // The amount is read from the first row, which keeps the payment equal to what the table
    // offers. kVideoCoins covers a completion that arrives while the list is empty.
    addCoins(m_shopList.empty() ? kVideoCoins : m_shopList.front().coins);
    showCoins();
}

void ShopScene::buyCallBack(eng::Object*) {
    // Adds nothing to the wallet; after 0.2 s it reads the stored balance again and redraws it.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([this] { showCoins(); })));
}
