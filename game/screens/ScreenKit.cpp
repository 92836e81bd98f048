/*
 * Supplies the colours, coin wallet, labels, pictures and touch listeners from which the coin
 * screen and the hero-unlock page are put together. Colours come from the shared game state, the
 * theme index and the balance from stored settings, and both are read again at each call. A node
 * therefore keeps the colour or number it was built with until its screen recolours or redraws it.
 * The picture helpers ask the sprite frame cache before they try a file, and several answer null
 * for a missing picture, so their callers test the result.
 */
#include "game/screens/ScreenKit.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "game/core/TextFit.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"

namespace screenkit {

eng::Color3B fg() { return SingletonState::getInstance()->m_curColor.fgColor; }
eng::Color3B bg() { return SingletonState::getInstance()->m_curColor.bgColor; }
// An entry that was not stored yet reads as theme 0.
int themeIndex() { return eng::UserDefault::getInstance()->getIntegerForKey(kKeyColorCurChoosed, 0); }
bool isCN() { return SingletonState::getInstance()->isCN(); }
const char* pick(const char* cn, const char* en) { return isCN() ? cn : en; }

int coins() { return eng::UserDefault::getInstance()->getIntegerForKey(kKeyCoins, 0); }
// Stores the value as given, so a caller that spends coins compares the price with coins() first,
// as the hero-unlock page does.
void setCoins(int value) { eng::UserDefault::getInstance()->setIntegerForKey(kKeyCoins, value); }
void addCoins(int amount) { setCoins(coins() + amount); }

Visible visible() {
    eng::Director* d = eng::Director::getInstance();
    const eng::Size s = d->getVisibleSize();
    const eng::Vec2 o = d->getVisibleOrigin();
    // The values follow the field order of Visible, so a field moved there has to move here too.
    // An origin of (0, 40) with a size of 640 x 1000 gives left 0, right 640, bottom 40, top 1040
    // and the centre (320, 540).
    return {s.width, s.height, o.x, o.x + s.width, o.y, o.y + s.height, o.x + s.width / 2.f, o.y + s.height / 2.f};
}

eng::Label* label(const std::string& text, float size) { return eng::Label::createWithSystemFont(text, kFont, size); }

eng::Label* fgLabel(const std::string& text, float size) {
    eng::Label* l = label(text, size);
    if (l) l->setColor(fg());
    return l;
}

eng::Label* boxLabel(const std::string& text, float size, const eng::Size& box, bool centred) {
    return eng::Label::createWithSystemFont(text, kFont, size, box,
                                            centred ? eng::TextHAlignment::CENTER : eng::TextHAlignment::LEFT,
                                            eng::TextVAlignment::CENTER);
}

eng::Sprite* coin() {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("jinbi00_00.png");
    if (!sprite) return nullptr;
    // Six frames at 0.05 s make a turn of 0.3 s. If no action comes back, the coin is still
    // returned and stands still on its first frame.
    if (eng::Action* spin = SingletonState::getInstance()->addAnimations("jinbi00", 6, true, 0.05f))
        sprite->runAction(spin);
    return sprite;
}

eng::Sprite* sprite(const std::string& name) {
    if (name.empty()) return nullptr;
    if (eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return eng::Sprite::createWithSpriteFrameName(name);
    return eng::Sprite::create(name);
}

eng::Scale9Sprite* nineSlice(const std::string& name, const eng::Size& preferred) {
    eng::Scale9Sprite* s = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)
                               ? eng::Scale9Sprite::createWithSpriteFrameName(name)
                               : eng::Scale9Sprite::create(name);
    // A null is handed on unchanged, which lets popupBox put an empty box in its place and
    // buttonFrame leave the frame out.
    if (s) s->setPreferredSize(preferred);
    return s;
}

eng::Scale9Sprite* popupBox(const eng::Size& size, const char* who) {
    eng::Scale9Sprite* box = nineSlice("rBox.png", size);
    if (!box) {
        eng::logWarning("%s: rBox.png is missing; the box is drawn without its picture", who);
        box = eng::Scale9Sprite::create();
        // With no picture to stretch, the size goes straight into the content size, so children
        // laid out by the box's size land in the same places either way.
        box->setContentSize(size);
    }
    box->setCascadeColorEnabled(false);   // the texts on it keep their own colours
    box->setColor(bg());
    return box;
}

eng::Label* centredText(const std::string& text, float size, eng::Node* parent, const eng::Vec2& pos) {
    eng::Label* l = fgLabel(text, size);
    l->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    l->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    l->setPosition(pos);
    parent->addChild(l);
    return l;
}

eng::Scale9Sprite* buttonFrame(const eng::Size& size, const eng::Vec2& pos, eng::Node* parent, int z, int tag) {
    eng::Scale9Sprite* frame = nineSlice("btnFrame.png", size);
    if (!frame) return nullptr;
    frame->setColor(fg());
    frame->setPosition(pos);
    parent->addChild(frame, z, tag);
    return frame;
}

void fitTitle(eng::Node* title, const eng::Size& frame) {
    constexpr float kMarginX = 12.f, kMarginY = 4.f;
    // The margin comes off both sides: a 240 x 100 frame leaves 216 x 92 for the title.
    textfit::shrinkToBox(title, frame.width - 2.f * kMarginX, frame.height - 2.f * kMarginY);
}

eng::Button* frameButton(const std::string& title, const eng::Vec2& pos, int tag, eng::Node* parent,
                         eng::Widget::ccWidgetTouchCallback onTouch) {
    using Res = eng::Widget::TextureResType;
    // All three states share one picture, so a press shows no change of its own; the visible
    // response comes from pressFeedback when `onTouch` calls it.
    eng::Button* button = eng::Button::create("btnFrame.png", "btnFrame.png", "btnFrame.png", Res::PLIST);
    if (!button) return nullptr;
    button->setScale9Enabled(true);
    button->setContentSize(eng::Size(260.f, 80.f));
    button->setTitleFontName(kFont);
    button->setTitleFontSize(30.f);
    button->setTitleText(title);
    button->setColor(fg());
    button->setPosition(pos);
    button->setTag(tag);
    button->addTouchEventListener(std::move(onTouch));
    // Without a parent the button is returned unattached, and the caller has to add it.
    if (parent) parent->addChild(button);
    return button;
}

// The scales are absolute values, so this suits nodes that rest at scale 1. Other events, such as
// a move, leave the scale alone and answer false, so one completed press yields a single true.
bool pressFeedback(eng::Object* sender, eng::Widget::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return false;
    switch (type) {
    case eng::Widget::TouchEventType::BEGAN: node->setScale(1.05f); return false;
    case eng::Widget::TouchEventType::CANCELED: node->setScale(1.f); return false;
    case eng::Widget::TouchEventType::ENDED: node->setScale(1.f); return true;
    default: return false;
    }
}

void swallowTouches(eng::Node* node) {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claims the touch wherever it falls, without testing the node's bounds. Scene-graph priority
    // asks the nodes drawn on top first, so buttons inside `node` still get their touches.
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

void swallowLayerTouches(eng::Layer* layer) {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The layer's own answer decides: false lets the touch pass on to listeners below. The
    // callbacks hold a plain pointer, which relies on the listener being bound to this same layer.
    listener->onTouchBegan = [layer](eng::Touch* t, eng::Event* e) { return layer->onTouchBegan(t, e); };
    listener->onTouchMoved = [layer](eng::Touch* t, eng::Event* e) { layer->onTouchMoved(t, e); };
    listener->onTouchEnded = [layer](eng::Touch* t, eng::Event* e) { layer->onTouchEnded(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
}

}   // namespace screenkit
