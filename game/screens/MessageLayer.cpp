/*
 * Shows one of two pop-ups on an otherwise empty layer: a reward to collect or a notice with a
 * refusal and an action. The kind passed in picks the texts and also becomes the tag of the main
 * button, so menuCallback knows from the tag alone what to do. Collect tags go to pay, which adds
 * the amount kept in m_rewardCoins; the others open something outside, start a video or share a
 * mode. A share closes its notice only later, through a notification that each of these layers
 * observes. Destroying the layer announces that the pop-up is gone.
 */
#include "game/screens/MessageLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "game/core/CfgMgr.h"
#include "game/core/CoreHooks.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/GameSettings.h"
#include "game/core/SingletonState.h"
#include "game/platform/AdsMgr.h"
#include "game/platform/PackageUtil.h"
#include "game/platform/Platform.h"
#include "game/run/LoadingLayer.h"
#include "game/screens/ScreenHooks.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ShareLinks.h"

using namespace screenkit;

namespace {

constexpr const char* kFollowAccount = "拓瓦克独立游戏";

// The core opens reward pop-ups and share-a-mode notices through its hooks.
const bool g_hooksInstalled = (MessageLayer::installHooks(), true);

std::string text(const char* key) { return CfgMgr::getInstance()->getValue(key); }

// Every button of the pop-up shares one callback, and the tag is what tells them apart. The owner
// is captured as a bare pointer, so the item must stay below it in the tree and not outlive it.
eng::MenuItemLabel* textButton(const std::string& caption, const eng::Color3B& colour, int tag, MessageLayer* owner) {
    eng::Label* l = label(caption, isCN() ? 40.f : 49.f);
    if (!l) return nullptr;
    l->setColor(colour);
    auto* item = eng::MenuItemLabel::create(l, [owner](eng::Object* sender) { owner->menuCallback(sender); });
    if (item) item->setTag(tag);
    return item;
}

// The pop-up's box in the middle of the screen, on a dimmed backdrop above
// whatever `owner` holds.
eng::Scale9Sprite* dimmedBox(eng::Node* owner, const eng::Size& size) {
    const Visible v = visible();
    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 120));
    owner->addChild(dim, 99);
    eng::Scale9Sprite* box = popupBox(size, "pop-up");
    box->setPosition(v.cx, v.cy);
    dim->addChild(box);
    return box;
}

// The kinds whose button pays coins. 12 is missing although it is shown as a reward, because its
// button leads to another app instead.
bool isCollectTag(int tag) { return tag == 4 || tag == 8 || tag == 9 || tag == 10 || tag == 15; }

}   // namespace

MessageLayer* MessageLayer::create() { return eng::makeInitialised<MessageLayer>(); }

// Each hook adds the new layer to the parent before filling it, so its box and actions belong to a
// layer already in the tree. The parent must not be null.
void MessageLayer::installHooks() {
    (void)g_hooksInstalled;
    CoreHooks::get().showReward = [](eng::Node* parent, int z, int amount, int kind) {
        if (MessageLayer* m = create()) {
            parent->addChild(m, z);
            m->showReward(amount, kind);
        }
    };
    CoreHooks::get().showMessageView = [](eng::Node* parent, int z, const std::string& text, int modeId, int kind) {
        if (MessageLayer* m = create()) {
            parent->addChild(m, z);
            m->showMessageView(text.c_str(), modeId, kind);
        }
    };
}

// Every pop-up listens, whatever its kind; the handler itself picks out the share notice.
MessageLayer::MessageLayer() {
    eng::NotificationCenter::getInstance()->addObserver(
        this, kNotifyShareReward, [this](eng::Object* o) { shareToUnlockEscapeModeSuccess(o); });
}

MessageLayer::~MessageLayer() {
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    // Comes before the post, so that no notification can reach a layer that is being destroyed;
    // the observer captured this.
    centre->removeAllObservers(this);
    // Sent from the destructor, so it covers every way of closing, but goes out when the object is
    // freed, which can be later than its removal from the parent.
    centre->postNotification(kNotifyMenuOtherUiBack);
}

bool MessageLayer::init() {
    if (!eng::Layer::init()) return false;
    m_rewardCoins = 0;
    swallowLayerTouches(this);
    return true;
}

void MessageLayer::onExit() { eng::Layer::onExit(); }

// The sound plays at once and the box follows 0.2 seconds later. Until then m_rewardCoins is still
// 0 and there is no button to tap.
void MessageLayer::showReward(int amount, int kind) {
    SingletonState::getInstance()->playEffect("sound-coin.mp3");
    runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                    eng::CallFunc::create([this, amount, kind] { showRewardEx(amount, kind); })));
}

// What is paid is always `amount`. The texts chosen by kind are display only: kind 8 shows "x6",
// but pay does no multiplying, so the caller must pass the final sum.
void MessageLayer::showRewardEx(int amount, int kind) {
    m_rewardCoins = amount;
    const Visible v = visible();

    // Both sides come from the visible width, which keeps the box at 4 to 3 on any screen shape.
    eng::Scale9Sprite* box = dimmedBox(this, eng::Size(0.8f * v.w, 0.6f * v.w));
    const float W = box->getContentSize().width, H = box->getContentSize().height;

    if (eng::Sprite* smile = eng::Sprite::createWithSpriteFrameName("smile.png")) {
        smile->setColor(fg());
        smile->setScale(0.5f);
        smile->setPosition(0.5f * W, 0.5f * H - 10.f);
        box->addChild(smile);
    }

    eng::Label* title = boxLabel(pick("恭喜获得金币奖励", "Rewards"), 38.f, eng::Size(0.9f * W, 0.4f * H));
    title->setColor(fg());
    title->setPosition(0.5f * W, 0.9f * H);
    box->addChild(title);

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    box->addChild(menu, 1);
    eng::MenuItemLabel* collect = textButton(text("Collect Rewards"), fg(), kind, this);
    collect->setPosition(0.5f * W, 0.15f * H);
    menu->addChild(collect, 0, kind);
    fitTitle(collect, eng::Size(200.f, 70.f));
    buttonFrame(eng::Size(200.f, 70.f), collect->getPosition(), box);

    // The row is laid out for the default texts; the kind's texts keep those places.
    eng::Sprite* coinSprite = coin();
    eng::Label* amountLabel = label(eng::formatString("+%d", amount), 50.f);
    amountLabel->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    amountLabel->setColor(fg());
    const float c = coinSprite ? coinSprite->getContentSize().width : 0.f;
    const float l = amountLabel->getContentSize().width;
    // Centres the coin and the text as one group. With W 400, a coin 40 wide and a text 60 wide,
    // the coin's centre is 200 - 50 + 20 = 170; it spans 150 to 190 and the text runs from there
    // to 250. Without a coin c is 0 and the text alone is centred.
    const float coinX = 0.5f * W - (c + l) / 2.f + c / 2.f;
    if (coinSprite) {
        coinSprite->setColor(fg());
        coinSprite->setPosition(coinX, 0.75f * H);
        box->addChild(coinSprite);
    }
    amountLabel->setPosition(coinX + c / 2.f, 0.75f * H);
    box->addChild(amountLabel);

    switch (kind) {
    case 8:
        title->setString(pick("金币6倍", "Coins X6"));
        amountLabel->setString("x6");
        break;
    case 9:
        title->setString(pick("金币+100", "Coins +100"));
        amountLabel->setString("+100");
        break;
    case 10:
        title->setString(pick("金币10倍", "Coins X10"));
        amountLabel->setString("x10");
        break;
    // The second step of following the account, opened by tag 11 with an amount of 0. The amount
    // label carries instructions here, so the coin is hidden and the label is anchored at its
    // centre instead of its left edge.
    case 12:
        title->setString("已复制‘拓瓦克独立游戏’");
        amountLabel->setString("去微信.粘贴.搜索.关注");
        collect->setString("前往关注");
        // Copied as the pop-up is built, not when its button is tapped, because the title already
        // says that it has been done.
        PackageUtil::copyMgr(kFollowAccount);
        if (coinSprite) coinSprite->setVisible(false);
        amountLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        amountLabel->setPositionX(0.5f * W);
        amountLabel->setSystemFontSize(35.f);
        break;
    case 15:
        title->setString(pick("800金币", "800 Coins"));
        amountLabel->setString("+800");
        break;
    // Other kinds, such as 4, keep the general title and the plain "+amount".
    default:
        break;
    }
}

// The mode and kind are kept because the share path needs them after this method returns:
// shareMode for its text and the success handler to recognise its notice.
void MessageLayer::showMessageView(const char* message, int modeId, int kind) {
    m_modeId = modeId;
    m_noticeKind = kind;
    const Visible v = visible();

    eng::Scale9Sprite* box = dimmedBox(this, eng::Size(0.8f * v.w, 0.5f * v.h));
    const float W = box->getContentSize().width, H = box->getContentSize().height;

    // These defaults serve the share notice, kind 3, and any kind the switch doesn't name.
    std::string okText = text("Ok Share"), noText = text("No Share"), picture = "smile.png";
    // The sum shown above the action button; 0, as for kind 13, leaves the coin and the text out.
    int preview = 100;
    switch (kind) {
    case 5: okText = pick("看视频", "Watch"); noText = pick("不,谢谢", "No"); break;
    case 11: okText = pick("微信关注", "Follow"); noText = pick("不,谢谢", "No"); preview = 1000; break;
    case 13: okText = pick("立刻升级", "Upgrade"); noText = pick("不,谢谢", "No"); picture = "backMode.png"; preview = 0; break;
    case 14: okText = pick("立刻下载", "Download"); noText = pick("不,谢谢", "No"); picture = "Y_3_Achievement_1.png"; preview = 1000; break;
    default: break;
    }

    if (eng::Sprite* pic = eng::Sprite::createWithSpriteFrameName(picture)) {
        pic->setColor(fg());
        pic->setPosition(0.5f * W, 0.5f * H);
        box->addChild(pic);
        // Turns the back picture by a quarter and lets it pulse between 1.0 and 1.2 in a cycle of
        // 0.6 seconds.
        if (kind == 13) {
            pic->setRotation(90.f);
            pic->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.3f, 1.0f))));
        }
    }

    // A null message gives an empty label rather than being passed on.
    eng::Label* msg = boxLabel(message ? message : "", 38.f, eng::Size(0.9f * W, 0.4f * H));
    msg->setColor(fg());
    msg->setPosition(0.5f * W, 0.8f * H);
    box->addChild(msg);

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    box->addChild(menu, 1);
    eng::MenuItemLabel* no = textButton(noText, fg(), kTagNo, this);
    no->setPosition(0.27f * W, 0.15f * H);
    menu->addChild(no, 0, kTagNo);
    // The kind is the tag here, so a new kind also needs its case in menuCallback; without one, a
    // tap leaves the notice open.
    eng::MenuItemLabel* ok = textButton(okText, themeIndex() != 0 ? fg() : kRed, kind, this);
    ok->setPosition(0.73f * W, 0.15f * H);
    menu->addChild(ok, 0, kind);
    fitTitle(no, eng::Size(200.f, 100.f));
    buttonFrame(eng::Size(200.f, 100.f), no->getPosition(), box);
    fitTitle(ok, eng::Size(200.f, 100.f));
    // Kept, unlike the other frame, because the preview is placed against it.
    eng::Scale9Sprite* okFrame = buttonFrame(eng::Size(200.f, 100.f), ok->getPosition(), box);

    // The promised amount only; nothing is paid from the preview.
    if (preview > 0 && okFrame) {
        eng::Sprite* coinSprite = coin();
        eng::Label* amount = label(eng::formatString("+%d", preview), 35.f);
        amount->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        amount->setColor(fg());
        const float l = amount->getContentSize().width;
        const eng::Vec2 f = okFrame->getPosition();
        const float coinX = f.x - l / 2.f;
        // Puts the row on the frame's upper edge: with a frame 100 high and a coin 40 high, its
        // centre is 50 + 20 = 70 above the frame's. Without a coin the text is centred on the edge
        // itself.
        const float coinY = f.y + okFrame->getContentSize().height / 2.f +
                            (coinSprite ? coinSprite->getContentSize().height / 2.f : 0.f);
        if (coinSprite) {
            coinSprite->setScale(0.6f);
            coinSprite->setColor(fg());
            coinSprite->setPosition(coinX, coinY);
            box->addChild(coinSprite);
        }
        amount->setPosition(coinX + (coinSprite ? coinSprite->getContentSize().width / 2.f : 0.f) - 3.f, coinY);
        box->addChild(amount);
    }
}

// A case that breaks closes the pop-up at the end; one that returns leaves it as it is. Collect
// tags are handled first and return, since pay removes the layer itself.
void MessageLayer::menuCallback(eng::Object* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    SingletonState* state = SingletonState::getInstance();
    state->playEffect("click.mp3");

    if (isCollectTag(tag)) {
        pay(tag);
        return;
    }
    switch (tag) {
    case kTagNo:
        state->showAdByTag(2, false);
        break;
    case 3:
        shareMode();
        return;   // stays open until the share succeeds or No
    case 5:
        // Nothing is paid here for the video; the notice just closes.
        AdsMgr::getInstance()->showVideo();
        break;
    case 11:
        if (isCN()) {
            if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
                if (MessageLayer* follow = create()) {
                    // Added to the running scene and not to this layer, which is removed right
                    // after the switch and would take the new pop-up with it.
                    scene->addChild(follow, 999999);
                    follow->showReward(0, 12);
                }
        } else {
            // The leave time and the pending flag are kept in the shared state because this pop-up
            // is gone by the time the player returns.
            state->m_leaveTime = eng::Device::now();
            state->openURL(GameSettings::socialPageUrl());
            state->m_isFollowRewardPending = true;
        }
        break;
    case 12:
        state->m_leaveTime = eng::Device::now();
        state->openURL("com.tencent.mm");
        state->m_isFollowRewardPending = true;
        break;
    case 13:
        state->openURL(Platform::getInstance()->umengGetConfigParam("UPURL"));
        break;
    case 14:
        state->m_isGameBoxInstallPending = true;
        state->openURL(Platform::getInstance()->umengGetConfigParam("TOVAKAPPURL"));
        break;
    // An unknown tag does nothing beyond the click and leaves the pop-up open.
    default:
        return;
    }
    removeFromParent();
}

// The coins are added before the notification goes out, so that observers who read the balance
// find the new one.
void MessageLayer::pay(int kind) {
    addCoins(m_rewardCoins);
    SingletonState::getInstance()->playEffect("COIN.mp3");
    eng::NotificationCenter::getInstance()->postNotification(kNotifyBuy);
    // The parent is asked for while the layer is still attached; after removeFromParent there
    // would be none. The flag is flushed at once so that the gift stays marked as taken even if
    // the process ends soon after.
    if (kind == 15) {
        ScreenHooks::callSetMainMenuTouchGate(getParent(), true);
        eng::UserDefault::getInstance()->setBoolForKey(kKeyIsGetNoviceGift, true);
        eng::UserDefault::getInstance()->flush();
    }
    // Cleared so that a further tap reaching this object would add 0.
    m_rewardCoins = 0;
    removeFromParent();
}

// Saves the picture, covers the pop-up with a waiting layer and shares 0.3 seconds later. A
// missing picture is only logged, and the share goes ahead with the same file name.
void MessageLayer::shareMode() {
    SingletonState* state = SingletonState::getInstance();
    if (eng::Sprite* picture = eng::Sprite::create("ShareNewMode.jpg"))
        state->saveSpriteToFile("Brisko.jpg", picture);
    else
        eng::logWarning("share notice: ShareNewMode.jpg is missing; sharing without a picture");
    LoadingLayer* waiting = eng::makeObject<LoadingLayer>([](LoadingLayer* l) { return l->init(); });
    // Without the waiting layer there is nothing to run the delayed step on, so no share is
    // started and the notice stays open.
    if (!waiting) return;
    addChild(waiting, 100);
    // Copied so that the delayed step carries the mode itself and needs nothing from this layer.
    const int modeId = m_modeId;
    waiting->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::CallFuncN::create([modeId](eng::Node* w) {
        w->removeFromParent();
        const std::string shareText = GameModeConfig::getShareModeText(modeId);
        Platform::getInstance()->shareToWeiXin(shareText, shareText, shareLink(), "Brisko.jpg");
    })));
}

void MessageLayer::shareToUnlockEscapeModeSuccess(eng::Object*) {
    // The notification reaches every open pop-up; only the share notice may close and unlock its
    // mode, so a reward shown at the same time is left alone.
    if (m_noticeKind != 3) return;
    const int modeId = m_modeId;
    eng::Ref<MessageLayer> keep(this);   // the post may hold the last reference elsewhere
    removeFromParent();
    // Runs after the removal, so the notice is already out of the tree when the mode is marked as
    // shared.
    GameModeConfig::setToShareModeSuccess(modeId);
}
