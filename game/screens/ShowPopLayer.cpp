/*
 * Offers one hero for unlocking, for coins or for a watched video, and carries out the player's
 * answer. showPopByTag has to follow creation, since it stores the hero and the price that the
 * handlers read and builds the page's contents. menuCallback then takes the presses and closes the
 * page, starts a video, spends the coins or opens the coin screen. A video hero is unlocked later,
 * in videoToSuccess, when the completion notification arrives. The shared m_pendingHeroUnlock
 * holds the hero last accepted, and declining sets it to -1.
 */
#include "game/screens/ShowPopLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/platform/AdsMgr.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ShopScene.h"
#include "game/screens/TipMsgUI.h"

using namespace screenkit;

namespace {

SingletonState* state() { return SingletonState::getInstance(); }

} // namespace

ShowPopLayer* ShowPopLayer::create() { return eng::makeInitialised<ShowPopLayer>(); }

ShowPopLayer::ShowPopLayer() {
    eng::NotificationCenter::getInstance()->addObserver(this, kNotifyBuy, [this](eng::Object* o) { buyCallBack(o); });
}

// Drops the observer from the constructor and the one from init together; the lambdas of both hold
// a plain `this`.
ShowPopLayer::~ShowPopLayer() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool ShowPopLayer::init() {
    if (!eng::Layer::init()) return false;
    swallowLayerTouches(this);
    eng::NotificationCenter::getInstance()->addObserver(this, kNotifyVideoCompleted,
                                                        [this](eng::Object* o) { videoToSuccess(o); });
    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), 0);
    return true;
}

// Reads m_heroIndex, so the answer counts only after showPopByTag has stored the hero.
bool ShowPopLayer::isVideoHero() const { return GameModeConfig::isCanRateGetHero(m_heroIndex); }

void ShowPopLayer::showPopByTag(int hero, int price, const std::string& name) {
    const Visible v = visible();
    float lineY = v.bottom + 0.8f * v.h;
    // The picture's own height is not known until it is loaded, so 0 is passed here and replaced
    // by the original height straight after.
    if (eng::Scale9Sprite* line = nineSlice("xian.png", eng::Size(0.9f * v.w, 0.f))) {
        line->setPreferredSize(eng::Size(0.9f * v.w, line->getOriginalSize().height));
        line->setColor(fg());
        line->setPosition(v.cx, lineY);
        addChild(line);
    }
    if (eng::Sprite* smile = eng::Sprite::createWithSpriteFrameName("smile.png")) {
        smile->setColor(fg());
        smile->setPosition(v.cx, v.bottom + 0.65f * v.h);
        addChild(smile);
    }
    // Hero 3 loads role3_win_00.png, while showWinAnimate below is given 2, one less than the
    // number in the name.
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(eng::formatString("role%d_win_00.png", hero))) {
        sprite->setPosition(v.cx, lineY + sprite->getContentSize().height / 2.f);
        addChild(sprite, 1);
        state()->showWinAnimate(sprite, hero - 1);
        eng::Label* nameLabel = fgLabel(name, 24.f);
        // The label becomes a child of the hero, so this is the top middle in the sprite's own
        // coordinates.
        nameLabel->setPosition(sprite->getContentSize().width / 2.f, sprite->getContentSize().height);
        // The two moves cancel out, 5 up and 5 down, so the name bobs without drifting however
        // long the page is open.
        nameLabel->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::EaseSineOut::create(eng::MoveBy::create(0.5f, eng::Vec2(0.f, 5.f))),
                                  eng::EaseSineOut::create(eng::MoveBy::create(0.5f, eng::Vec2(0.f, -5.f))))));
        sprite->addChild(nameLabel);
    } else {
        eng::logWarning("hero-unlock page: role%d_win_00.png is not loaded", hero);
    }
    // Has to be stored before isVideoHero is asked below, because that answer picks the wording
    // and decides whether the balance is shown.
    m_heroIndex = hero;
    m_price = price;

    std::string message, okText, noText;
    const bool video = isVideoHero();
    if (video) {
        message = "观看视频\n即可永久解锁此英雄哦！";
        okText = "立即观看";
        noText = "不，不看";
    } else if (isCN()) {
        message = eng::formatString("%d金币解锁此英雄", price);
        okText = "解锁英雄";
        noText = "不，谢谢";
    } else {
        message = eng::formatString("%d coins to unlock this hero", price);
        okText = "Ok, Sure";
        noText = "No, Thanks";
    }
    eng::Label* text = fgLabel(message, 40.f);
    text->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    text->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    text->setPosition(v.cx, v.top - 0.55f * v.h);
    addChild(text);

    const float by = v.top - 0.7f * v.h;
    auto callback = [this](eng::Object* sender) { menuCallback(sender); };
    auto* no = eng::MenuItemLabel::create(fgLabel(noText, 40.f), callback);
    no->setTag(kTagNo);
    no->setPosition(v.cx - 0.22f * v.w, by);
    eng::Label* okLabel = fgLabel(okText, 40.f);
    okLabel->setColor(themeIndex() != 0 ? fg() : kRed);
    auto* ok = eng::MenuItemLabel::create(okLabel, callback);
    ok->setTag(kTagOk);
    ok->setPosition(v.cx + 0.22f * v.w, by);
    m_okButton = ok;
    eng::Menu* menu = eng::Menu::create(no, ok);
    // With the menu at the origin, the items' positions are valid in the page's coordinates too,
    // and the frames below rely on that.
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1);
    for (eng::MenuItemLabel* item : {no, ok}) {
        fitTitle(item, eng::Size(240.f, 100.f));
        // The frame is added to the page beside the title and not inside it, so it keeps its 240 x
        // 100 when fitTitle shrinks a long title.
        buttonFrame(eng::Size(240.f, 100.f), item->getPosition(), this, 1);
    }
    if (!video) showCoins();
    AdsMgr::getInstance()->showBannner(false);
}

void ShowPopLayer::showCoins() {
    removeChildByTag(kTagCoinSprite);
    removeChildByTag(kTagBalanceMenu);
    // Both pointers referred to children that were just removed. m_coinSprite stays null if the
    // coin's picture is missing.
    m_coinsItem = nullptr;
    m_coinSprite = nullptr;
    const Visible v = visible();
    eng::Sprite* coinSprite = coin();
    const float coinW = coinSprite ? coinSprite->getContentSize().width : 0.f;
    eng::Label* balance = fgLabel(eng::formatString("%d", coins()), 50.f);
    m_coinsItem = eng::MenuItemLabel::create(balance, [this](eng::Object* sender) { menuCallback(sender); });
    m_coinsItem->setTag(kTagBalance);
    // Shifting the number by half a coin centres the pair. With a coin 40 wide and a number 100
    // wide, the number spans -30 to 70 around the middle and the coin -70 to -30.
    m_coinsItem->setPosition(v.cx + coinW / 2.f, v.bottom + 3.f * m_coinsItem->getContentSize().height);
    eng::Menu* menu = eng::Menu::create(m_coinsItem);
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1, kTagBalanceMenu);
    if (coinSprite) {
        coinSprite->setColor(fg());
        coinSprite->setPosition(m_coinsItem->getPositionX() - m_coinsItem->getContentSize().width / 2.f - coinW / 2.f,
                                m_coinsItem->getPositionY());
        addChild(coinSprite, 0, kTagCoinSprite);
        m_coinSprite = coinSprite;
    }
}

void ShowPopLayer::buyCallBack(eng::Object*) {
    runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([this] { showCoins(); })));
}

void ShowPopLayer::menuCallback(eng::Object* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    eng::Ref<ShowPopLayer> keep(this);   // closing removes the page
    SingletonState* s = state();
    s->playEffect("click.mp3");
    switch (node->getTag()) {
    case kTagNo:
        AdsMgr::getInstance()->hiddenBanner();
        s->m_pendingHeroUnlock = -1;
        removeFromParentAndCleanup(true);
        // Posted after the removal, so observers run with the page already out of its parent.
        eng::NotificationCenter::getInstance()->postNotification(kNotifyCloseRestRemind);
        break;
    case kTagOk:
        // Set before the video and the price are looked at, so the hero is also marked when no
        // video plays or the coins fall short.
        s->m_pendingHeroUnlock = m_heroIndex;
        if (isVideoHero()) {
            // The page stays open whatever the answer; videoToSuccess unlocks the hero and closes
            // it.
            if (AdsMgr::getInstance()->showVideo()) {
                s->playEffect("click.mp3");
            } else if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
                if (TipMsgUI* tip = TipMsgUI::create(pick("当前没广告可展示", "No Ads Shows"))) scene->addChild(tip, 100);
            }
            break;
        }
        // Having exactly the price is enough: 500 coins against a price of 500 pass and leave 0.
        if (coins() < m_price) {
            // The label lives for 0.5 + 5 + 0.5 = 6 s, so another press within that time would
            // stack a second one on it.
            removeChildByTag(kTagShortLabel);
            eng::Label* shortLabel = fgLabel(pick("没有足够的金币", "Not Enough Coins"), 28.f);
            const float okY = m_okButton ? m_okButton->getPositionY() : 0.f;
            shortLabel->setPosition(visible().cx, okY + 3.5f * shortLabel->getContentSize().height);
            shortLabel->setOpacity(0);
            shortLabel->runAction(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::DelayTime::create(5.f),
                                                        eng::FadeOut::create(0.5f), eng::RemoveSelf::create()));
            addChild(shortLabel, 1, kTagShortLabel);
            s->playEffect("crash.mp3");
            // Opened as a child above the page, so closing the coin screen leads back to the same
            // offer.
            if (ShopScene* shop = ShopScene::create()) addChild(shop, 10);
            break;
        }
        // The wallet and the unlock are changed before the notification goes out, so observers
        // already read the new state.
        setCoins(coins() - m_price);
        GameModeConfig::unlockHeroByIndex(m_heroIndex);
        eng::NotificationCenter::getInstance()->postNotification(kNotifyShareReward);
        AdsMgr::getInstance()->hiddenBanner();
        removeFromParentAndCleanup(true);
        s->playEffect("COIN.mp3");
        break;
    default:
        // A tap on the balance ends here, having done no more than play the click.
        break;
    }
}

void ShowPopLayer::videoToSuccess(eng::Object*) {
    // The notification also arrives when the video was started from the coin screen lying over
    // this page. This test keeps such a video from unlocking a hero that is sold for coins.
    if (!isVideoHero()) return;
    // Holds the page until the method ends, even if an observer or the removal below drops the
    // last other reference.
    eng::Ref<ShowPopLayer> keep(this);
    state()->m_pendingHeroUnlock = m_heroIndex;
    GameModeConfig::unlockHeroByIndex(m_heroIndex);
    eng::NotificationCenter::getInstance()->postNotification(kNotifyShareReward);
    AdsMgr::getInstance()->hiddenBanner();
    removeFromParentAndCleanup(true);
}
