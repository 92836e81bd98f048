/*
 * Offers a coin gift in exchange for a watched video and hands the payment to MessageLayer. show
 * decides whether the offer may appear, builds it and adds it to the caller's node. Get starts the
 * video and, after a short wait, uncovers the close button. The way out with a reward is the
 * video-completed notification, which reaches videoToSuccess through the observer set in the
 * constructor; the close button leaves without one.
 */
#include "game/screens/NoviceGiftUI.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/Button.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"
#include "game/platform/AdsMgr.h"
#include "game/screens/MessageLayer.h"
#include "game/screens/ScreenHooks.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

bool NoviceGiftUI::isShowed = false;

bool NoviceGiftUI::show(eng::Node* parent, int zOrder) {
    if (!parent) return false;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const int entries = store->getIntegerForKey(kKeyEnterGameNumber, 0);
    // Three entries are too few and the fourth is enough. A refusal here or below leaves isShowed
    // alone, so a later call can still offer the gift, for instance once a video is ready.
    if (entries < 4 || isShowed) return false;
    store->setIntegerForKey(kKeyEnterGameNumber, entries);
    if (store->getBoolForKey(kKeyIsGetNoviceGift, false) || !AdsMgr::getInstance()->isVideoReady()) return false;
    NoviceGiftUI* gift = create();
    if (!gift) return false;
    // Set only after the layer was built, so that a failed create does not use up the one offer of
    // this process.
    isShowed = true;
    parent->addChild(gift, zOrder);
    return true;
}

NoviceGiftUI* NoviceGiftUI::create() { return eng::makeInitialised<NoviceGiftUI>(); }

NoviceGiftUI::NoviceGiftUI() {
    eng::NotificationCenter::getInstance()->addObserver(this, kNotifyVideoCompleted,
                                                        [this](eng::Object* o) { videoToSuccess(o); });
}

// The observer's callback captures a raw this, so it must be gone before the object is.
NoviceGiftUI::~NoviceGiftUI() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool NoviceGiftUI::init() {
    if (!BaseLayer::init()) return false;
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 120)), -1);
    initData();
    swallowTouches(this);
    return true;
}

void NoviceGiftUI::initData() {
    const Visible v = visible();
    m_box = popupBox(eng::Size(0.85f * v.w, 0.4f * v.h), "novice gift");
    m_box->setPosition(0.5f * v.w, 0.5f * v.h);
    addChild(m_box);
    const float bw = m_box->getContentSize().width, bh = m_box->getContentSize().height;
    centredText(pick("恭喜获得新手礼包800金币\n赶紧领取吧", "800 Coins - Novice Package \n Enjoy It!"), 34.f, m_box,
                eng::Vec2(0.5f * bw, 0.75f * bh));

    if (eng::Button* getBt = createBT(pick("点击领取", "Get"), eng::Vec2(0.5f * bw, 0.25f * bh), kTagGet))
        getBt->setColor(kRed);

    m_closeBt = eng::Button::create("close_bt.png");
    if (m_closeBt) {
        m_closeBt->setColor(eng::Color3B::BLACK);
        m_closeBt->setScale(0.8f);
        const eng::Size c = m_closeBt->getContentSize();
        m_closeBt->setPosition(bw - 0.7f * c.width, bh - 0.7f * c.height);
        m_closeBt->setVisible(false);   // until Get was pressed once
        m_closeBt->setTag(kTagClose);
        m_closeBt->addTouchEventListener([this](eng::Object* s, eng::Widget::TouchEventType t) { btTouchCallback(s, t); });
        m_box->addChild(m_closeBt);
    }
}

eng::Button* NoviceGiftUI::createBT(const std::string& title, const eng::Vec2& pos, int tag) {
    return frameButton(title, pos, tag, m_box,
                       [this](eng::Object* s, eng::Widget::TouchEventType t) { btTouchCallback(s, t); });
}

void NoviceGiftUI::btTouchCallback(eng::Object* sender, eng::Widget::TouchEventType type) {
    auto* button = dynamic_cast<eng::Button*>(sender);
    if (!button) return;
    // The close button is handled before pressFeedback and reacts to the end of a touch alone.
    if (button->getTag() == kTagClose) {
        if (type != eng::Widget::TouchEventType::ENDED) return;
        SingletonState::getInstance()->playEffect("click.mp3");
        // The parent has to be read before the removal, which detaches the layer from it.
        ScreenHooks::callSetMainMenuTouchGate(getParent(), true);
        removeFromParentAndCleanup(true);
        return;
    }
    if (!pressFeedback(sender, type)) return;
    SingletonState::getInstance()->playEffect("click.mp3");
    if (button->getTag() == kTagGet) get(button);
}

void NoviceGiftUI::get(eng::Button* button) {
    // Get stays dead for half a second, so a quick second tap cannot request another video. The
    // close button appears after the same delay, whether or not the video was watched to its end.
    button->setTouchEnabled(false);
    eng::Ref<eng::Button> keep(button);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::CallFunc::create([this, keep] {
        if (m_closeBt) m_closeBt->setVisible(true);
        keep->setTouchEnabled(true);
    })));
    AdsMgr::getInstance()->showVideo();
}

void NoviceGiftUI::videoToSuccess(eng::Object*) {
    runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([this] {
        // The parent is fetched and held first, because the removal detaches this layer and may
        // free it. From there on the callback uses only the local reference, constants and
        // singletons, never a member.
        eng::Ref<eng::Node> parent(getParent());
        removeFromParentAndCleanup(true);
        SingletonState::getInstance()->m_gameCoins = 0;
        if (!parent) return;
        if (MessageLayer* reward = MessageLayer::create()) {
            parent->addChild(reward, 999999);
            reward->showReward(kGiftCoins, kGiftKind);
        }
    })));
}
