/*
 * Shows a boxed offer over a dimmed screen and turns its two buttons into either a plain close or
 * a rewarded video. Both buttons report to one touch callback, which tells them apart by tag. The
 * layer pays nothing itself: it only marks the offer on its parent, which therefore has to be the
 * result screen, and then removes itself.
 */
#include "game/screens/VideoGetCoinsUI.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/Button.h"
#include "game/core/SingletonState.h"
#include "game/platform/AdsMgr.h"
#include "game/run/GameOverLayer.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

VideoGetCoinsUI* VideoGetCoinsUI::create() { return eng::makeInitialised<VideoGetCoinsUI>(); }

bool VideoGetCoinsUI::init() {
    if (!BaseLayer::init()) return false;
    const Visible v = visible();
    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), v.w, v.h);
    dim->setOpacity(100);
    addChild(dim, -1);
    initData();
    swallowTouches(this);
    return true;
}

void VideoGetCoinsUI::initData() {
    const Visible v = visible();
    m_box = popupBox(eng::Size(0.85f * v.w, 0.4f * v.h), "video offer");
    m_box->setPosition(0.5f * v.w, 0.5f * v.h);
    addChild(m_box);
    const float bw = m_box->getContentSize().width, bh = m_box->getContentSize().height;
    centredText(pick("恭喜获得十倍金币", "Coins x10"), 34.f, m_box, eng::Vec2(0.5f * bw, 0.8f * bh));

    if (eng::Button* watchBt = createBT(pick("观看视频领取", "Watch Video"), eng::Vec2(0.5f * bw, 0.25f * bh), kTagWatch))
        watchBt->setColor(kRed);

    if (eng::Button* close = eng::Button::create("close_bt.png")) {
        close->setColor(eng::Color3B::BLACK);
        close->setScale(0.5f);
        const eng::Size c = close->getContentSize();
        // Puts the button's centre half its content size in from the box's top right corner.
        close->setPosition(bw - c.width / 2.f, bh - c.height / 2.f);
        close->setOpacity(60);
        close->setTag(kTagClose);
        close->addTouchEventListener([this](eng::Object* s, eng::Widget::TouchEventType t) { btTouchCallback(s, t); });
        m_box->addChild(close);
    }
}

eng::Button* VideoGetCoinsUI::createBT(const std::string& title, const eng::Vec2& pos, int tag) {
    return frameButton(title, pos, tag, m_box,
                       [this](eng::Object* s, eng::Widget::TouchEventType t) { btTouchCallback(s, t); });
}

void VideoGetCoinsUI::btTouchCallback(eng::Object* sender, eng::Widget::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    // The close button acts on ENDED alone and is handled before pressFeedback, so it gets none of
    // the press effect the other button has.
    if (node->getTag() == kTagClose) {
        if (type != eng::Widget::TouchEventType::ENDED) return;
        SingletonState::getInstance()->playEffect("click.mp3");
        removeFromParentAndCleanup(true);
        return;
    }
    if (!pressFeedback(sender, type)) return;
    SingletonState::getInstance()->playEffect("click.mp3");
    if (node->getTag() == kTagWatch) watch();
}

void VideoGetCoinsUI::watch() {
    // The offer is marked before the video is requested and while this layer still has its parent;
    // under another kind of parent the cast gives null and nothing is marked.
    if (auto* result = dynamic_cast<GameOverLayer*>(getParent())) result->m_videoOfferKind = GameOverLayer::kOfferTen;
    SingletonState::getInstance()->playEffect("click.mp3");
    AdsMgr::getInstance()->showVideo();
    removeFromParentAndCleanup(true);   // whether or not a video started
}
