/*
 * Builds a short-lived message over the current screen. Creation hands the text to init, which
 * lays a half-transparent black layer underneath, builds the content and then blocks touches.
 * Building the content also starts the timer that removes the whole layer, so nobody has to close
 * it.
 */
#include "game/screens/TipMsgUI.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

TipMsgUI* TipMsgUI::create(const std::string& text) {
    return eng::makeObject<TipMsgUI>([&text](TipMsgUI* t) { return t->init(text); });
}

bool TipMsgUI::init(const std::string& text) {
    if (!BaseLayer::init()) return false;
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 120)), -1);
    initData(text);
    swallowTouches(this);
    return true;
}

void TipMsgUI::initData(const std::string& text) {
    const Visible v = visible();
    eng::Label* message = fgLabel(text, 34.f);
    message->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    message->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    message->setVerticalAlignment(eng::TextVAlignment::CENTER);

    // The timer runs on the box when there is one, else on the toast itself.
    eng::Node* timer = this;
    if (eng::Scale9Sprite* box = nineSlice("rBox.png", eng::Size(0.85f * v.w, 0.3f * v.h))) {
        // Keeps the tint set next from passing down to the message, which becomes the box's child.
        box->setCascadeColorEnabled(false);
        box->setColor(bg());
        box->setPosition(v.w / 2.f, v.h / 2.f);
        addChild(box);
        message->setPosition(box->getContentSize().width / 2.f, box->getContentSize().height / 2.f);
        box->addChild(message);
        timer = box;
    } else {
        eng::logWarning("toast: rBox.png is missing; the text is shown without its box");
        message->setPosition(v.w / 2.f, v.h / 2.f);
        addChild(message);
    }
    // The callback removes the toast itself, not the node the timer runs on, so the dim layer goes
    // along with the box.
    timer->runAction(eng::Sequence::create(eng::DelayTime::create(kSeconds), eng::CallFunc::create([this] {
        removeFromParentAndCleanup(true);
    })));
}
