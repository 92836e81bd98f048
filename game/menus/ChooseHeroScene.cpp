/*
 * Sets up the last choices before a run and then starts it. init() puts the hero picker behind the
 * controls, has initData() measure the screen and build the title, and only then lays out the
 * buttons from that size. Mode and difficulty are read from the shared SingletonState, while the
 * piano sub-level lives in the user store and is read again whenever it is needed. Taps pass
 * through menuCallback(), which leaves for the main menu, steps the sub-level or calls start().
 * placeTitle() can run a second time, once the more-games tab is there to be avoided.
 */
#include "game/menus/ChooseHeroScene.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/CfgMgr.h"
#include "game/core/CoreHooks.h"
#include "game/core/DynamicData.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/TextFit.h"
#include "game/core/SingletonState.h"
#include "game/menus/HelloWorld.h"
#include "game/menus/HeroLayer.h"
#include "game/menus/MenuKit.h"
#include "game/platform/Platform.h"
#include "game/platform/TovakAdsMgr.h"
#include "game/platform/TovakGameEntrance.h"

using namespace menukit;

namespace {

constexpr float kTitleMargin = 12.f;   // what BACK and START keep clear of their frames

constexpr const char* kGameBoxPackage = "com.tovak.hubbo";
constexpr const char* kGameBoxText = "下载'拓瓦克游戏盒子'体验最好玩的独立游戏, 享受最纯净的游戏天堂~";
// Half the width of the 180-wide START frame; the arrows and the caption are placed from it.
constexpr float kFrameHalfWidth = 90.f;

SingletonState* state() { return SingletonState::getInstance(); }
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

// Both an empty value and the text "0" count as no address, and the game-box prompt is then left
// out.
bool isRemoteAddressSet(const std::string& value) { return !value.empty() && value != "0"; }

// If the main menu cannot be built, the current scene stays on screen.
void goToMainMenu() {
    if (eng::Scene* menu = HelloWorld::createScene()) eng::Director::getInstance()->replaceScene(menu);
}

} // namespace

bool ChooseHeroScene::s_isTovakBoxShown = false;

eng::Scene* ChooseHeroScene::createScene() { return menukit::sceneWith(create()); }

ChooseHeroScene* ChooseHeroScene::create() { return eng::makeInitialised<ChooseHeroScene>(); }

bool ChooseHeroScene::init() {
    if (!eng::Layer::init()) return false;
    GameModeConfig::addHolidayScene(this, false);
    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), -2);
    if (HeroLayer* heroes = HeroLayer::create()) addChild(heroes, 0);
    else eng::logWarning("the hero picker could not be built; the chooser shows without it");

    // All conditions must hold: Chinese language, no prompt yet in this process, the app not
    // installed, its install reward not yet recorded, and an address in the remote configuration.
    // The flag is static because this scene is built anew on each visit; a member would let the
    // prompt return every time.
    if (isCN() && !s_isTovakBoxShown && !Platform::getInstance()->isInstalledApp(kGameBoxPackage) &&
        !store()->getBoolForKey(kKeyGetInstallTovakCoins, false) &&
        isRemoteAddressSet(Platform::getInstance()->umengGetConfigParam("TOVAKAPPURL"))) {
        s_isTovakBoxShown = true;
        showDTovakBox();
    }

    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto* touches = eng::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [](const std::vector<eng::Touch*>&, eng::Event*) {};
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);

    // Has to come before the layout below, since it fills m_visibleSize, from which the button
    // positions are computed.
    initData();

    const eng::Vec2 o = eng::Director::getInstance()->getVisibleOrigin();
    const float cx = o.x + m_visibleSize.width / 2.f;
    const float y = o.y + m_visibleSize.height - 0.9f * m_visibleSize.height;
    auto callback = [this](eng::Object* sender) { menuCallback(sender); };
    auto* back = eng::MenuItemLabel::create(label(CfgMgr::getInstance()->getValue("BACK"), 50.f), callback);
    back->setTag(kTagBack);
    back->setPosition(cx - 0.22f * m_visibleSize.width, y);
    auto* startItem = eng::MenuItemLabel::create(label(CfgMgr::getInstance()->getValue("START"), 50.f), callback);
    startItem->setTag(kTagStart);
    startItem->setPosition(cx + 0.22f * m_visibleSize.width, y);
    eng::Menu* menu = eng::Menu::create(back, startItem);
    menu->setPosition(0.f, 0.f);
    addChild(menu, 2);
    // Each frame is 180 by 90 and the margin of 12 applies on both sides, so a title gets at most
    // 156 by 66. Frames are added at z-order 1, below the menu at 2, so the words stay in front.
    for (eng::MenuItemLabel* item : {back, startItem}) {
        // The title keeps clear of its frame's edges.
        textfit::shrinkToBox(item, 180.f - 2.f * kTitleMargin, 90.f - 2.f * kTitleMargin);
        if (eng::Scale9Sprite* frame = nineSlice("btnFrame.png", eng::Size(180.f, 90.f))) {
            frame->setColor(fg());
            frame->setPosition(item->getPosition());
            addChild(frame, 1);
        }
    }

    SingletonState* s = state();
    if (s->m_curMode == kPianoMode) {
        m_subLevelNames = GameModeConfig::getGangQinModesMode(s->m_curDifficulty);
        // With fewer than two names there is nothing to step through, so neither arrows nor
        // caption are made. The check also guarantees that the index 0 which storedSubLevel()
        // falls back to is valid for the caption.
        if (m_subLevelNames.size() >= 2) {
            const eng::Vec2 sp = startItem->getPosition();
            auto arrow = [&](int tag, bool next) {
                eng::Sprite* normal = sprite("back.png");
                eng::Sprite* selected = sprite("back.png");
                if (!normal || !selected) return;
                selected->setOpacity(150);
                auto* item = eng::MenuItemSprite::create(normal, selected, callback);
                item->setTag(tag);
                item->setScale(0.65f);
                item->setColor(fg());
                const float w = item->getContentSize().width;
                // Both arrows use the same picture; the one for the next sub-level is turned half
                // round.
                if (next) item->setRotation(180.f);
                item->setPosition(next ? sp.x + kFrameHalfWidth + 0.15f * w : sp.x - kFrameHalfWidth - 0.15f * w,
                                  sp.y);
                menu->addChild(item);
            };
            arrow(kTagPrevious, false);
            arrow(kTagNext, true);
            eng::Label* caption =
                label(m_subLevelNames[static_cast<size_t>(storedSubLevel())], 20.f);
            caption->setPosition(sp.x, sp.y + 0.66f * kFrameHalfWidth);
            addChild(caption, 0, kTagCaption);
        }
    }

    auto* keys = eng::EventListenerKeyboard::create();
    // The key code is ignored: releasing any key leads to the main menu.
    keys->onKeyReleased = [](eng::KeyCode, eng::Event*) { goToMainMenu(); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);

    // Must run before the loop below, which looks for the entrance among this layer's children.
    TovakAdsMgr::getInstance()->showTovakGameList(this, eng::Vec2(0.9f * m_visibleSize.width, m_visibleSize.height + 20.f));
    // The more-games tab hangs at the top right: the title's icon keeps left of it.
    for (const eng::Ref<eng::Node>& child : getChildren())
        if (auto* entrance = dynamic_cast<TovakGameEntrance*>(child.get()); entrance && entrance->getButton() && m_titleIcon) {
            eng::Button* tab = entrance->getButton();
            const eng::Rect box = tab->getNodeToWorldTransform().apply(
                eng::Rect(0.f, 0.f, tab->getContentSize().width, tab->getContentSize().height));
            // Only the vertical overlap is tested. If the icon reaches higher than the tab's lower
            // edge, the title is laid out again with a right limit 4 left of the tab; otherwise
            // the first placement stands.
            if (m_titleIcon->getBoundingBox().getMaxY() > box.getMinY()) placeTitle(box.getMinX() - 4.f);
        }
    return true;
}

void ChooseHeroScene::initData() {
    eng::Director* d = eng::Director::getInstance();
    m_visibleSize = d->getVisibleSize();
    const eng::Vec2 o = d->getVisibleOrigin();
    SingletonState* s = state();
    std::string title = GameModeConfig::getGameHardChooseTitle(s->m_curMode, s->m_curDifficulty);
    // In Chinese the mode's name goes in front of the difficulty title, joined by a hyphen.
    if (isCN()) title = GameModeConfig::getGameModeTitle(s->m_curMode) + "-" + title;
    m_titleLabel = label(title, isCN() ? 78.f : 50.f);
    m_titleLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    m_titleLabel->setPosition(o.x + m_visibleSize.width / 2.f, o.y + m_visibleSize.height - 0.1f * m_visibleSize.height);
    addChild(m_titleLabel);

    if ((m_titleIcon = sprite(GameModeConfig::getGameModeIcon(s->m_curMode)))) {
        m_titleIcon->setColor(fg());
        m_titleIcon->setScale(isCN() ? 0.8f : 0.6f);
        addChild(m_titleIcon);
    }
    // The first placement may use the full width, as the more-games tab does not exist yet.
    placeTitle(o.x + m_visibleSize.width);
}

// Needs m_visibleSize and both nodes; without an icon the title keeps the centred position from
// initData().
void ChooseHeroScene::placeTitle(float right) {
    if (!m_titleLabel || !m_titleIcon) return;
    // The icon stands just past the title's top-right corner, clear of its
    // last letter. Title and icon are centred together between the screen's
    // left edge and `right` as far as the title stays centred on the
    // screen; a title too long for the room is shrunk.
    const float left = eng::Director::getInstance()->getVisibleOrigin().x;
    const float screenCentre = left + 0.5f * m_visibleSize.width;
    const float iconWidth = m_titleIcon->getContentSize().width * m_titleIcon->getScaleX();
    const float room = right - left - 2.f * kTitleMargin;
    // The limit leaves room for the icon, the gap of 4 and a margin of 12 at both ends. With left
    // 0, right 720 and an icon 80 wide, the title may be 612 wide.
    textfit::shrinkToWidth(m_titleLabel, room - iconWidth - 4.f);
    const float titleWidth = m_titleLabel->getContentSize().width * m_titleLabel->getScaleX();
    // Centred on the screen when the icon still ends left of `right`.
    float centre = screenCentre;
    // Example with a screen 720 wide, a title of 400 and an icon of 80: centred at 360, the icon
    // ends at 644, which fits when `right` is 720. With `right` at 600 the limit is 588, so the
    // centre moves to 304 and the icon ends exactly at 588.
    if (centre + 0.5f * titleWidth + 4.f + iconWidth > right - kTitleMargin)
        centre = right - kTitleMargin - iconWidth - 4.f - 0.5f * titleWidth;
    m_titleLabel->setPositionX(centre);
    // The icon's centre is level with the title's upper edge, so half of it rises above the title.
    m_titleIcon->setPosition(centre + 0.5f * titleWidth + 0.5f * iconWidth + 4.f,
                             m_titleLabel->getPositionY() +
                                 0.5f * m_titleLabel->getContentSize().height * m_titleLabel->getScaleY());
}

// Mode and difficulty are both part of the key, so each difficulty remembers its own sub-level.
std::string ChooseHeroScene::subLevelKey() const {
    return eng::formatString(kKeyPianoOptionFormat, state()->m_curMode, state()->m_curDifficulty);
}

// The result is a valid index only while m_subLevelNames is not empty; an empty list also gives 0,
// so callers check the list first.
int ChooseHeroScene::storedSubLevel() const {
    const int stored = store()->getIntegerForKey(subLevelKey(), 0);
    if (stored < 0 || stored >= static_cast<int>(m_subLevelNames.size())) {
        eng::logWarning("stored piano sub-level %d of %s is outside its %zu names; the first is shown", stored,
                        subLevelKey().c_str(), m_subLevelNames.size());
        return 0;
    }
    return stored;
}

void ChooseHeroScene::menuCallback(eng::Object* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    state()->playEffect("click.mp3");
    const int tag = node->getTag();
    switch (tag) {
    case kTagBack:
        goToMainMenu();
        return;
    case kTagStart:
        start();
        return;
    case kTagPrevious:
    case kTagNext: {
        const int count = static_cast<int>(m_subLevelNames.size());
        if (count == 0) return;
        // The stored value is the only record of the position, so each step starts from it and
        // writes the result back. Stepping wraps at both ends: with three names, previous from 0
        // goes to 2 and next from 2 goes to 0.
        int i = storedSubLevel();
        if (tag == kTagPrevious) {
            if (i < 1) i = count;
            i -= 1;
        } else {
            i += 1;
            if (i >= count) i = 0;
        }
        if (auto* caption = dynamic_cast<eng::Label*>(getChildByTag(kTagCaption)))
            caption->setString(m_subLevelNames[static_cast<size_t>(i)]);
        store()->setIntegerForKey(subLevelKey(), i);
        return;
    }
    default:
        return;
    }
}

void ChooseHeroScene::start() {
    SingletonState* s = state();
    // Built first: a mode without a scene keeps the chooser and counts nothing.
    eng::Scene* scene = GameModeConfig::getCurModeScene(s->m_curMode);
    if (!scene) {
        eng::logWarning("mode %d at difficulty %d has no scene; the hero chooser stays", s->m_curMode,
                        s->m_curDifficulty);
        return;
    }
    // Reached only with a scene in hand, so a failed start does not raise the mode's play count.
    DynamicData::getInstance()->addInGameNums(s->m_curMode);
    // Recording needs both settings switched on; each counts as off until it has been stored.
    if (store()->getBoolForKey(kKeyVideoShowBar, false) && store()->getBoolForKey(kKeyVideoAutoRecord, false)) {
        Platform::getInstance()->AiPaiHideToolbar();
        eng::log("开始录像^.....");
        Platform::getInstance()->AiPaiStartRecord();
    }
    eng::Director::getInstance()->replaceScene(scene);
    s->showAdByTag(3, false);
}

void ChooseHeroScene::showDTovakBox() {
    CoreHooks::callShowMessageView(this, 99, kGameBoxText, state()->m_curMode, 14);
}
