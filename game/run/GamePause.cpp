/*
 * Builds the pause menu as one opaque sheet in the theme's background colour, with three tappable
 * bars, their captions and a walking hero on top. init assembles it once and adds the touch
 * listener. After that the code is driven by taps: a bar's callback passes the item to itemClick,
 * which reads its tag and either replaces the scene or detaches the layer and posts a
 * notification. m_isLeavingToMenu carries that choice over to the destructor, which decides from
 * it whether to ask for the tag 0 ad.
 */
#include "game/run/GamePause.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#if __has_include("game/menus/HelloWorld.h")
#include "game/menus/HelloWorld.h"
// Lets the file build without the main menu header. mainMenuScene then returns null, and itemClick
// makes no scene change.
#define BRISKO_RUN_HAVE_MAIN_MENU 1
#endif

namespace {

constexpr const char* kFont = "Helvetica-Light";

eng::Scene* mainMenuScene() {
#ifdef BRISKO_RUN_HAVE_MAIN_MENU
    return HelloWorld::createScene();
#else
    eng::logWarning("the main menu is not part of this build");
    return nullptr;
#endif
}

} // namespace

GamePause::~GamePause() {
    // A layer deleted after a failed init also passes here, so the request is not tied to a tap.
    if (!m_isLeavingToMenu) SingletonState::getInstance()->showAdByTag(0);
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool GamePause::init(int value) {
    if (!eng::Layer::init()) return false;
    m_initValue = value;
    SingletonState* state = SingletonState::getInstance();
    eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(state->m_curColor.bgColor, 255));
    if (back) addChild(back, -1);
    createMenuWithSingle();

    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    // onTouchBegan claims a touch by returning true, and swallowing then keeps it from the
    // listeners behind this layer, such as the run's own jump listener.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // Every pause asks for an interstitial, whatever the mode.
    state->showAdByTag(2, false);
    return true;
}

void GamePause::createMenuWithSingle() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const eng::Size vis = director->getVisibleSize();
    const float W = vis.width, H = vis.height;
    SingletonState* state = SingletonState::getInstance();

    eng::Menu* menu = eng::Menu::create();
    // The menu sits at the layer's origin so that one pos serves both the items, which are its
    // children, and the captions, which are children of the layer.
    menu->setPosition(eng::Vec2(0.f, 0.f));
    addChild(menu);

    const bool cn = state->isCN();
    // The order must follow the item tags, since the loop reads texts[t - 1]: tag 1 takes BACK TO
    // MENU and tag 3 CONTINUE.
    const char* texts[3] = {cn ? "返回主菜单" : "BACK TO MENU", cn ? "重新开始" : "RESTART",
                            cn ? "继续游戏" : "CONTINUE"};
    // A bar fills 70% of a slot one sixth of the height. With H = 1200 the slot is 200 and the bar
    // 140, leaving a gap of 60.
    const eng::Size barSize(W, H / 6.f * 0.7f);
    for (int t = kTagBackToMenu; t <= kTagContinue; ++t) {
        eng::Scale9Sprite* normal = createTextureNode(barSize, state->m_curColor.fgColor);
        eng::Scale9Sprite* selected = createTextureNode(barSize, eng::Color3B(166, 166, 166));
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(
            normal ? static_cast<eng::Node*>(normal) : eng::Node::create(), selected,
            [this](eng::Object* sender) { itemClick(sender); });
        if (!item) continue;
        // An empty node stands in for a missing bar image and has no extent of its own, so the
        // item is given the bar's size to remain tappable.
        if (!normal) item->setContentSize(barSize);
        // The centres come to H/3, H/2 and 2H/3 for tags 1 to 3, so CONTINUE is the highest bar.
        const eng::Vec2 pos(W * 0.5f, H * 0.25f + static_cast<float>(t) * H / 6.f - H / 12.f);
        item->setPosition(pos);
        item->setTag(t);
        menu->addChild(item);
        eng::Label* label = eng::Label::createWithSystemFont(texts[t - 1], kFont, 60);
        if (label) {
            label->setPosition(pos);
            label->setColor(state->m_curColor.bgColor);
            addChild(label);
        }
    }

    // A hero (any of the ten) walks along the top of the CONTINUE bar.
    const int k = static_cast<int>(eng::arc4random() % 10) + 1;
    eng::Sprite* hero = eng::Sprite::createWithSpriteFrameName(eng::formatString("role%d_00.png", k));
    if (!hero) return;
    addChild(hero, 0);
    const eng::Size hs = hero->getContentSize();
    // 0.725 H is the top edge of the CONTINUE bar: its centre at 2H/3 plus half its height, 0.0583
    // H. Half the hero's height on top of that puts the feet on the edge.
    const float y = origin.y + 0.725f * H + hs.height / 2.f;
    const float left = origin.x - hs.width, right = origin.x + W + hs.width;
    hero->setPosition(eng::Vec2(left, y));
    if (eng::Action* run = state->addAnimations(eng::formatString("role%d", k), 6, true, 0.06f)) hero->runAction(run);
    // One round takes 7 seconds: 2 across, 1.5 waiting, 2 back, 1.5 waiting. Both turns happen
    // beyond the screen edges, and the round ends at the starting place and facing, so it repeats
    // without a jump.
    hero->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveTo::create(2.f, eng::Vec2(right, y)), eng::FlipX::create(true), eng::DelayTime::create(1.5f),
        eng::MoveTo::create(2.f, eng::Vec2(left, y)), eng::FlipX::create(false), eng::DelayTime::create(1.5f))));
}

eng::Scale9Sprite* GamePause::createTextureNode(const eng::Size& size, const eng::Color3B& color) {
    eng::Scale9Sprite* box = nullptr;
    if (eng::SpriteFrameCache::getInstance()->hasSpriteFrame("rBox.png"))
        box = eng::Scale9Sprite::createWithSpriteFrameName("rBox.png");
    else
        box = eng::Scale9Sprite::create("rBox.png");
    // Neither the loaded frame nor the loose image file was usable. Callers must accept null.
    if (!box) {
        eng::logWarning("\"rBox.png\" is missing; the pause menu's bars are not drawn");
        return nullptr;
    }
    box->setPreferredSize(size);
    box->setContentSize(size);
    box->setColor(color);
    return box;
}

void GamePause::itemClick(eng::Object* sender) {
    eng::Ref<GamePause> self(this);   // CONTINUE removes this menu while it runs
    SingletonState* state = SingletonState::getInstance();
    state->playEffect("click.mp3");
    eng::Node* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    eng::Director* director = eng::Director::getInstance();
    switch (item->getTag()) {
    case kTagBackToMenu:
        // Set before the scene is replaced, because the destructor reads it when the old scene is
        // let go.
        m_isLeavingToMenu = true;
        if (eng::Scene* scene = mainMenuScene()) director->replaceScene(scene);
        break;
    case kTagRestart:
        // Online matches have no scene of their own to restart; the menu stays.
        if (eng::Scene* scene = GameModeConfig::getCurModeScene(state->m_curMode))
            director->replaceScene(scene);
        else
            eng::logWarning("mode %d cannot be restarted from the pause menu", state->m_curMode);
        break;
    case kTagContinue:
        removeFromParentAndCleanup(true);
        // Posted after the removal, so observers run with the menu already out of the scene.
        eng::NotificationCenter::getInstance()->postNotification(kNotifyPauseBackGame);
        break;
    default:
        break;
    }
}
