/*
 * Builds the pieces the menu screens have in common and wires layers to the event dispatcher.
 * Pictures are looked up among the loaded sheet frames first and as files second, and the larger
 * helpers build on that lookup, so a missing picture mostly ends in a log line and a null or a
 * part left out. Colours and language come from SingletonState at the time of the call. The touch
 * helpers forward to the layer's own handlers, and two small functions fix the order and the
 * wrapping of difficulties and mode ids.
 */
#include "game/menus/MenuKit.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/menus/HelloWorld.h"

namespace menukit {

// Returned by value from the current theme, so a node tinted with it does not follow a later theme
// change by itself.
eng::Color3B fg() { return SingletonState::getInstance()->m_curColor.fgColor; }
eng::Color3B bg() { return SingletonState::getInstance()->m_curColor.bgColor; }
bool isCN() { return SingletonState::getInstance()->isCN(); }
void playEffect(const std::string& file) { SingletonState::getInstance()->playEffect(file); }

eng::Scene* sceneWith(eng::Node* layer) {
    eng::Scene* scene = eng::Scene::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

void goToMainMenu(const char* screen) {
    if (eng::Scene* menu = HelloWorld::createScene()) eng::Director::getInstance()->replaceScene(menu);
    else eng::logWarning("%s: the main menu could not be built; staying here", screen);
}

eng::Sprite* sprite(const std::string& name) {
    if (eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return eng::Sprite::createWithSpriteFrameName(name);
    eng::Sprite* s = eng::Sprite::create(name);
    if (!s) eng::logWarning("picture %s is neither a loaded frame nor a file", name.c_str());
    return s;
}

eng::Scale9Sprite* nineSlice(const std::string& name, const eng::Size& preferred) {
    eng::Scale9Sprite* s = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)
                               ? eng::Scale9Sprite::createWithSpriteFrameName(name)
                               : eng::Scale9Sprite::create(name);
    if (!s) {
        eng::logWarning("nine-slice picture %s is missing", name.c_str());
        return nullptr;
    }
    s->setPreferredSize(preferred);
    return s;
}

eng::Scale9Sprite* nineSliceOrBlank(const std::string& name, const eng::Size& size) {
    if (eng::Scale9Sprite* s = nineSlice(name, size)) return s;
    eng::Scale9Sprite* blank = eng::Scale9Sprite::create();
    // With no picture to stretch, the blank gets its content size directly, so code that lays out
    // by that size still works.
    if (blank) blank->setContentSize(size);
    return blank;
}

eng::MenuItemSprite* pressItem(const std::string& frame, std::function<void(eng::Object*)> callback) {
    eng::Sprite* normal = sprite(frame);
    // A second sprite of the same picture is needed because a node can have only one parent and
    // the two states look different.
    eng::Sprite* pressed = sprite(frame);
    if (!normal || !pressed) return nullptr;
    pressed->setOpacity(200);
    pressed->setScale(1.05f);
    auto* item = eng::MenuItemSprite::create(normal, pressed, std::move(callback));
    item->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    item->setColor(fg());
    return item;
}

void listenTouches(eng::Layer* layer, bool cancelEnds) {
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // The handlers hold the bare layer pointer. The answer of the layer's onTouchBegan decides
    // whether this listener claims the touch, and a claimed touch is kept from the listeners after
    // it.
    touches->onTouchBegan = [layer](eng::Touch* t, eng::Event* e) { return layer->onTouchBegan(t, e); };
    touches->onTouchMoved = [layer](eng::Touch* t, eng::Event* e) { layer->onTouchMoved(t, e); };
    touches->onTouchEnded = [layer](eng::Touch* t, eng::Event* e) { layer->onTouchEnded(t, e); };
    // Without cancelEnds a cancelled touch reaches no handler, so a layer that resets its state in
    // onTouchEnded needs it set.
    if (cancelEnds) touches->onTouchCancelled = [layer](eng::Touch* t, eng::Event* e) { layer->onTouchEnded(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
}

void addDrumFade(eng::Node* parent, float x, float y, float w, float h, bool flipped, const std::string& blockName) {
    eng::Sprite* cover = sprite("cover.png");
    // Without the cover the block is left out too, since its place is worked out from the cover's
    // height.
    if (!cover) return;
    const eng::Size cs = cover->getContentSize();
    cover->setColor(bg());
    cover->setFlippedY(flipped);
    // Only the width is stretched, and the guard avoids dividing by zero. The height stays as
    // drawn, which is why cs.height can be used unscaled for the block below.
    if (cs.width > 0.f) cover->setScaleX(w / cs.width);
    cover->setPosition(x, y);
    parent->addChild(cover);
    if (eng::Scale9Sprite* block = nineSlice("white_node.png", eng::Size(w, h))) {
        block->setColor(bg());
        // The block touches the outer edge of the cover. With y 100, a cover 60 high and h 80, the
        // top block is centred at 170 and begins at 130, where the cover ends; the flipped one is
        // centred at 30 and ends at 70.
        block->setPosition(x, flipped ? y - cs.height / 2.f - h / 2.f : y + cs.height / 2.f + h / 2.f);
        if (!blockName.empty()) block->setName(blockName);
        parent->addChild(block);
    }
}

eng::EventListenerTouchOneByOne* listenTouchesFixed(eng::Layer* layer, int priority) {
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(false);
    // These handlers also hold a bare layer pointer, and a fixed priority ties the listener to no
    // node, so it has to be removed before the layer is destroyed.
    touches->onTouchBegan = [layer](eng::Touch* t, eng::Event* e) { return layer->onTouchBegan(t, e); };
    touches->onTouchMoved = [layer](eng::Touch* t, eng::Event* e) { layer->onTouchMoved(t, e); };
    touches->onTouchEnded = [layer](eng::Touch* t, eng::Event* e) { layer->onTouchEnded(t, e); };
    touches->onTouchCancelled = [layer](eng::Touch* t, eng::Event* e) { layer->onTouchCancelled(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touches, priority);
    return touches;
}

void listenKeys(eng::Layer* layer) {
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [layer](eng::KeyCode code, eng::Event* e) { layer->onKeyReleased(code, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
}

eng::Label* label(const std::string& text, float size) {
    eng::Label* l = eng::Label::createWithSystemFont(text, kFont, size);
    if (l) l->setColor(fg());
    return l;
}

eng::Label* plainLabel(const std::string& text, float size) {
    return eng::Label::createWithSystemFont(text, kFont, size);
}

eng::Button* addBackButton(eng::Node* parent, eng::Widget::ccWidgetTouchCallback onTouch) {
    using Res = eng::Widget::TextureResType;
    // All three states use the same sheet frame; the pressed look comes from backButtonFeedback,
    // which the caller's onTouch has to call.
    eng::Button* back = eng::Button::create("btn_back.png", "btn_back.png", "btn_back.png", Res::PLIST);
    if (!back) {
        eng::logWarning("btn_back.png is missing; the mode menu shows no back button");
        return nullptr;
    }
    eng::Director* d = eng::Director::getInstance();
    const eng::Size v = d->getVisibleSize();
    const eng::Vec2 o = d->getVisibleOrigin();
    back->setPosition(o.x + v.width / 2.f, o.y + 0.11f * v.height);
    back->setTag(kBackButtonTag);
    back->setColor(fg());
    back->setCascadeOpacityEnabled(true);
    back->addTouchEventListener(std::move(onTouch));
    parent->addChild(back, 1);
    return back;
}

bool backButtonFeedback(eng::Object* sender, eng::Widget::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    // A null sender or one that is not a node also ends here, and the caller then treats the event
    // as no press.
    if (!node) return false;
    // Only a completed press answers true, so callers act on release. Moves fall to the default
    // and leave the pressed look as it is.
    switch (type) {
    case eng::Widget::TouchEventType::BEGAN:
        playEffect("click.mp3");
        node->setScale(1.1f);
        node->setOpacity(180);
        return false;
    case eng::Widget::TouchEventType::CANCELED:
        node->setScale(1.f);
        node->setOpacity(255);
        return false;
    case eng::Widget::TouchEventType::ENDED:
        node->setScale(1.f);
        node->setOpacity(255);
        return true;
    default:
        return false;
    }
}

void addAchievementMark(eng::Node* icon, const std::string& percent, float fontSize) {
    if (!icon) return;
    const eng::Size is = icon->getContentSize();
    eng::Sprite* line = sprite("pLine.png");
    if (!line) return;
    line->setAnchorPoint(eng::Vec2(1.f, 0.f));
    // The line hangs from its lower right corner at the middle of the icon's left edge, and the
    // text stands centred over its far end. For an icon 100 high and a line of 60 by 20, the line
    // covers x -60 to 0 and y 50 to 70, and the text's bottom centre is at (-60, 70).
    line->setPosition(0.f, 0.5f * is.height);
    icon->addChild(line);
    eng::Label* text = plainLabel(percent, fontSize);
    if (!text) return;
    text->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    text->setPosition(-line->getContentSize().width, 0.5f * is.height + line->getContentSize().height);
    icon->addChild(text);
}

std::vector<int> difficultyList(int modeId) {
    std::vector<int> list = {2, 3, 4, 5};
    // The hidden level goes last because the difficulty drum steps through this list by position:
    // after 6 comes 2 again.
    if (GameModeConfig::isHaveDEVILMode(modeId)) list.push_back(6);
    return list;
}

// The range holds exactly 14 ids, so each id has one place in it. 100015 becomes 100001, and 99997
// becomes 100011.
int wrapModeId(int modeId) {
    while (modeId > 100014) modeId -= 14;
    while (modeId < 100001) modeId += 14;
    return modeId;
}

} // namespace menukit
