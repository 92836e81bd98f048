/*
 * Shows a modal offer to bring the player back into a finished run, in exchange for coins or, on
 * the first offer, for a watched video. The arguments given at creation settle the price and
 * whether the video button appears; the panel is then built and its buttons all report to one
 * touch handler, which tells them apart by tag. Paying or finishing a video calls doResurrection()
 * on the game layer, while cancelling hands it the score through doGameOver(). Each of these
 * outcomes ends in close(); a lack of coins only opens the shop on top, and the offer stays.
 */
#include "game/run/ResurrectionUI.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/platform/AdsMgr.h"
#include "game/run/BaseGameLayer.h"
#include "game/run/RunArt.h"
#include "game/screens/ShopScene.h"

namespace {

constexpr const char* kFont = "Helvetica-Light";
// Also the base for placing the icons and the price inside the buttons, so a change here moves
// them along.
const eng::Size kButtonSize(390.f, 90.f);
const eng::Color3B kOfferRed(255, 78, 80);

std::string text(const char* key) { return CfgMgr::getInstance()->getValue(key); }

} // namespace

// The fields are filled before init() runs, because init() already needs the resurrection number
// for the video offer and the price label.
ResurrectionUI* ResurrectionUI::create(BaseGameLayer* gameLayer, float score, int resurrectionNo) {
    return eng::makeObject<ResurrectionUI>([&](ResurrectionUI* ui) {
        ui->m_gameLayer = gameLayer;
        ui->m_score = score;
        ui->m_resurrectionNo = resurrectionNo;
        return ui->init();
    });
}

// Covers a layer destroyed without passing through close(): the registered observer holds a bare
// pointer to it.
ResurrectionUI::~ResurrectionUI() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// Used for both the label and the charge, so the price shown is the price taken. With 500 coins
// the first offer goes through and leaves 300; the second, at 600, opens the shop instead.
int ResurrectionUI::resurrectNeedCoins() const {
    switch (m_resurrectionNo) {
    case 1: return 200;
    case 2: return 600;
    case 3: return 800;
    default: return 0;
    }
}

bool ResurrectionUI::init() {
    if (!BaseLayer::init()) return false;
    eng::Director* director = eng::Director::getInstance();
    const eng::Size vis = director->getVisibleSize();
    SingletonState* state = SingletonState::getInstance();

    // Asked once: a video that becomes ready later adds no button.
    m_isVideoOffered = m_resurrectionNo == 1 && AdsMgr::getInstance()->isVideoReady();
    GameModeConfig::addHolidayScene(this, false);
    if (eng::LayerColor* dimmer = eng::LayerColor::create(eng::Color4B(0, 0, 0, 100), vis.width, vis.height))
        addChild(dimmer, -1);

    // A frame already loaded from a sprite sheet is preferred; otherwise the name is tried as a
    // picture file.
    if (eng::SpriteFrameCache::getInstance()->hasSpriteFrame("rBox.png"))
        m_panel = eng::Scale9Sprite::createWithSpriteFrameName("rBox.png");
    else
        m_panel = eng::Scale9Sprite::create("rBox.png");
    if (!m_panel) {
        eng::logWarning("\"rBox.png\" is missing; the offer's panel is bare");
        // The title and buttons still need a parent, so an empty panel stands in for the missing
        // picture.
        m_panel = eng::Scale9Sprite::create();
        if (!m_panel) return false;
    }
    // Keeps the background tint on the panel itself; the title and buttons set their own colours.
    m_panel->setCascadeColorEnabled(false);
    m_panel->setColor(state->m_curColor.bgColor);
    // Must be set before initData(), which places everything by fractions of this size. A visible
    // area of 1000 by 1000 gives a panel of 850 by 650 and puts the pay button's centre at (425,
    // 227.5).
    m_panel->setPreferredSize(eng::Size(0.85f * vis.width, 0.65f * vis.height));
    m_panel->setPosition(eng::Vec2(vis.width / 2.f, vis.height / 2.f));
    addChild(m_panel, 0);
    initData();

    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claiming every touch, with swallowing on, keeps taps from reaching the game beneath the
    // offer.
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    eng::NotificationCenter::getInstance()->addObserver(this, kNotifyVideoCompleted,
                                                        [this](eng::Object* o) { videoCompleted(o); });
    return true;
}

// Needs m_panel, which becomes the button's parent. Returns null when the button can't be built,
// and callers then skip its decorations. All three states use one frame, since a press is shown by
// scaling in btTouchCallback().
eng::Button* ResurrectionUI::createBT(const std::string& caption, const eng::Vec2& position, int tag) {
    const char* frame = "btnFrame.png";
    eng::Button* button = eng::Button::create(frame, frame, frame, eng::Widget::TextureResType::PLIST);
    if (!button) {
        eng::logWarning("the offer's button \"%s\" could not be built", caption.c_str());
        return nullptr;
    }
    button->setScale9Enabled(true);
    button->setCascadeColorEnabled(true);
    button->setColor(SingletonState::getInstance()->m_curColor.fgColor);
    button->setContentSize(kButtonSize);
    button->setTitleFontName(kFont);
    button->setTitleFontSize(40);
    button->setTitleText(caption);
    button->setPosition(position);
    button->setTag(tag);
    button->addTouchEventListener(
        [this](eng::Object* sender, eng::Widget::TouchEventType type) { btTouchCallback(sender, type); });
    m_panel->addChild(button);
    return button;
}

void ResurrectionUI::initData() {
    SingletonState* state = SingletonState::getInstance();
    const eng::Size P = m_panel->getContentSize();
    const eng::Size B = kButtonSize;

    if (eng::Label* title = eng::Label::createWithSystemFont(text("ResurrectTitle"), kFont, 40, eng::Size(),
                                                             eng::TextHAlignment::CENTER,
                                                             eng::TextVAlignment::CENTER)) {
        title->setColor(state->m_curColor.fgColor);
        title->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        title->setPosition(eng::Vec2(0.5f * P.width, 0.85f * P.height));
        m_panel->addChild(title);
    }

    if (eng::Button* pay = createBT(text("ResurrectBTMsg"), eng::Vec2(0.5f * P.width, 0.35f * P.height),
                                    kTagPayCoins)) {
        pay->setColor(kOfferRed);
        if (eng::Sprite* coin = runart::frameSprite("jinbi00_00.png")) {
            coin->setScale(0.6f);
            if (eng::Action* spin = state->addAnimations("jinbi00", 6, true, 0.05f)) coin->runAction(spin);
            coin->setPosition(eng::Vec2(0.92f * B.width, 0.5f * B.height));
            pay->addChild(coin);
        }
        if (eng::Label* price = eng::Label::createWithSystemFont(eng::formatString("%d", resurrectNeedCoins()), kFont,
                                                                 26, eng::Size(), eng::TextHAlignment::RIGHT,
                                                                 eng::TextVAlignment::CENTER)) {
            // Anchored at its right edge, so a longer price grows leftwards, away from the coin:
            // the text ends at 0.87 * 390 = 339.3 and the coin is centred at 358.8.
            price->setAnchorPoint(eng::Vec2(1.f, 0.5f));
            price->setPosition(eng::Vec2(0.87f * B.width, 0.5f * B.height));
            pay->addChild(price);
        }
    }

    if (eng::Button* cancel = createBT(text("Cancel Buy"), eng::Vec2(0.5f * P.width, 0.2f * P.height), kTagCancel))
        cancel->setOpacity(120);

    if (m_isVideoOffered) {
        if (eng::Button* video = createBT(text("VideoGetCoins"), eng::Vec2(0.5f * P.width, 0.5f * P.height),
                                          kTagVideo)) {
            video->setColor(kOfferRed);
            if (eng::Sprite* play = runart::frameSprite("play_video.png")) {
                const float h = play->getContentSize().height;
                // Brings the icon to half the button's height, 45 units: a picture 60 high is
                // scaled by 0.75. The check avoids dividing by zero.
                if (h > 0.f) play->setScale(0.5f * B.height / h);
                play->setAnchorPoint(eng::Vec2(1.f, 0.5f));
                play->setPosition(eng::Vec2(0.95f * B.width, 0.5f * B.height));
                video->addChild(play, 1);
            }
        }
    }
}

void ResurrectionUI::btTouchCallback(eng::Object* sender, eng::Widget::TouchEventType type) {
    eng::Node* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    switch (type) {
    case eng::Widget::TouchEventType::BEGAN: button->setScale(1.05f); return;
    case eng::Widget::TouchEventType::CANCELED: button->setScale(1.f); return;
    case eng::Widget::TouchEventType::MOVED: return;
    case eng::Widget::TouchEventType::ENDED: break;
    }
    button->setScale(1.f);
    // close() takes the layer off its parent, which may drop the last reference; this one keeps it
    // alive until the handler returns.
    eng::Ref<ResurrectionUI> self(this);
    SingletonState* state = SingletonState::getInstance();
    state->playEffect("click.mp3");
    switch (button->getTag()) {
    case kTagPayCoins: {
        eng::UserDefault* store = eng::UserDefault::getInstance();
        // Read afresh on each tap, so coins gained in the shop count at the next try. A balance
        // equal to the price is enough.
        const int balance = store->getIntegerForKey(kKeyCoins, 0);
        const int price = resurrectNeedCoins();
        if (balance < price) {
            // The offer stays behind the coin screen.
            if (ShopScene* shop = ShopScene::create()) addChild(shop, kZCoinScreen);
            return;
        }
        state->playEffect("COIN.mp3");
        store->setIntegerForKey(kKeyCoins, balance - price);
        // The payment is stored before the run goes on.
        store->flush();
        if (m_gameLayer) m_gameLayer->doResurrection();
        close();
        return;
    }
    case kTagVideo:
        // Only starts the video. The offer stays open until videoCompleted() is notified, so the
        // player can still pay or cancel if that never comes.
        AdsMgr::getInstance()->showVideo();
        return;
    case kTagCancel:
        if (m_gameLayer) m_gameLayer->doGameOver(m_score);
        close();
        return;
    default:
        return;
    }
}

// Resurrects without touching the coin balance.
void ResurrectionUI::videoCompleted(eng::Object*) {
    eng::Ref<ResurrectionUI> self(this);
    if (m_gameLayer) m_gameLayer->doResurrection();
    close();
}

void ResurrectionUI::close() {
    // Observing stops first, so a video that completes after the offer was paid or cancelled can't
    // resurrect the player through it.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    removeFromParentAndCleanup(true);
}
