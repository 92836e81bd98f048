/*
 * Holds the mode page and the ranking page in the same spot and shows one of them at a time, with
 * a single back action that depends on m_isOverlay and on which page is visible. init builds both
 * pages and registers the screen with the bridge, through which the mode page reaches the ranking
 * page and the title. An overlay is made the same way and then switched by showLeaderboard, which
 * must come after init. Leaving by back, or being destroyed in another way, takes the registration
 * away again.
 */
#include "game/screens/LeaderboardScene.h"

#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/platform/Platform.h"
#include "game/screens/LeaderboardPage.h"
#include "game/screens/RankPage.h"
#include "game/screens/ScreenHooks.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

namespace {

const char* screenTitle() { return pick("排行榜", "LEADERBOARDS"); }
void click() { SingletonState::getInstance()->playEffect("click.mp3"); }

// Where a page stands: centred, 0.8 of the visible width and 0.7 of its height.
void placePage(eng::Node* page, const Visible& v) {
    page->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Must come before addFrame, which measures the page once and doesn't follow later changes of
    // size.
    page->setContentSize(eng::Size(0.8f * v.w, 0.7f * v.h));
    page->setPosition(v.cx, v.cy);
    addFrame(page, fg(), true, 3.f);
}

// Runs installHooks while the program's static objects are set up, so no other code has to call
// it. The comma supplies a value, as the call itself is only made for its effect.
const bool g_hooksInstalled = (LeaderboardScene::installHooks(), true);

// The screen this file registered with the bridge, so that a screen going
// away unregisters itself without asking for a bridge it never used.
const LeaderboardScene* g_registered = nullptr;

// The latest screen wins: registering a second one replaces the first, whose own unregistering
// then does nothing.
void registerScreen(LeaderboardScene* screen) {
    g_registered = screen;
    Platform::getInstance()->setLeaderboardScene(screen);
}

// Runs from menuCallback and again from the destructor; the second call finds the record already
// cleared and returns.
void unregisterScreen(const LeaderboardScene* screen) {
    if (g_registered != screen) return;
    g_registered = nullptr;
    Platform* platform = Platform::getInstance();
    // The bridge is cleared only if it still points at this screen, so another one set there
    // meanwhile is kept.
    if (platform->getLeaderboardScene() == screen) platform->setLeaderboardScene(nullptr);
}

} // namespace

void LeaderboardScene::installHooks() {
    (void)g_hooksInstalled;
    ScreenHooks& hooks = ScreenHooks::get();
    hooks.createLeaderboardLayer = []() -> eng::Node* { return LeaderboardScene::create(); };
    hooks.showLeaderboard = [](eng::Node* layer, int modeId, int difficulty) {
        // A layer of any other type, or null, is ignored.
        if (auto* screen = dynamic_cast<LeaderboardScene*>(layer)) screen->showLeaderboard(modeId, difficulty);
    };
}

eng::Scene* LeaderboardScene::createScene() { return GameModeConfig::sceneHolding(create()); }

LeaderboardScene* LeaderboardScene::create() { return eng::makeInitialised<LeaderboardScene>(); }

// However the screen goes, the bridge must not keep pointing at it.
LeaderboardScene::~LeaderboardScene() { unregisterScreen(this); }

bool LeaderboardScene::init() {
    if (!eng::Layer::init()) return false;
    GameModeConfig::addHolidayScene(this, false);
    m_isOverlay = false;
    // Done before the pages are made, because the mode page sends its first board requests from
    // its own init.
    registerScreen(this);
    m_winSize = eng::Director::getInstance()->getVisibleSize();
    const Visible v = visible();

    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), -1);

    m_titleLabel = fgLabel(screenTitle(), isCN() ? 60.f : 40.f);
    m_titleLabel->setPosition(v.cx, v.top - 0.1f * v.h);
    addChild(m_titleLabel);

    m_modePage = LeaderboardPage::create();
    placePage(m_modePage, v);
    addChild(m_modePage);

    m_rankPage = RankPage::create();
    placePage(m_rankPage, v);
    addChild(m_rankPage);
    // Both pages stand at the same place, so one has to be hidden; the mode page shows first.
    m_rankPage->setVisible(false);

    swallowLayerTouches(this);

    initMenu();
    ScreenHooks::callShowTovakGameList(this, eng::Vec2(0.f, 0.f));
    return true;
}

void LeaderboardScene::initMenu() {
    const Visible v = visible();
    eng::Sprite* normal = eng::Sprite::createWithSpriteFrameName("back.png");
    eng::Sprite* pressed = eng::Sprite::createWithSpriteFrameName("back.png");
    if (pressed) pressed->setOpacity(200);
    auto* back = eng::MenuItemSprite::create(normal, pressed, [this](eng::Object* s) { menuCallback(s); });
    back->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size s = back->getContentSize();
    back->setPosition(v.left + s.width / 2.f, v.top - s.height);
    back->setColor(fg());
    eng::Menu* menu = eng::Menu::create(back);
    menu->setPosition(0.f, 0.f);
    addChild(menu);

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event* e) { onKeyReleased(code, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void LeaderboardScene::setTitle(const std::string& title) {
    if (m_titleLabel) m_titleLabel->setString(title);
}

// touchMode stores the mode and switches to the ranking page; modeChged then requests that mode's
// boards, so the order matters. If it is still the first mode, init has already asked and nothing
// is sent.
void LeaderboardScene::showLeaderboard(int modeId, int difficulty) {
    m_isOverlay = true;
    m_modePage->touchMode(modeId, difficulty);
    m_modePage->modeChged();
}

void LeaderboardScene::menuCallback(eng::Object*) {
    // Removing or replacing the screen may drop its last reference while this method is still
    // running; the extra one keeps it alive to the end.
    eng::Ref<LeaderboardScene> keep(this);
    click();
    if (m_isOverlay) {
        unregisterScreen(this);
        removeFromParentAndCleanup(true);
        return;
    }
    // Outside an overlay, back from a board leads to the mode page first, and the heading replaces
    // the board's name in the title.
    if (m_rankPage->isVisible()) {
        m_rankPage->setVisible(false);
        m_modePage->setVisible(true);
        setTitle(screenTitle());
        return;
    }
    // If no menu scene can be made, the screen stays open and registered.
    if (eng::Scene* menu = ScreenHooks::callCreateMainMenuScene()) {
        eng::Director::getInstance()->replaceScene(menu);
        unregisterScreen(this);
    }
}

// The key code isn't looked at, so every released key acts as back. Stopping the event keeps it
// from listeners further on, such as those of a screen beneath the overlay.
void LeaderboardScene::onKeyReleased(eng::KeyCode, eng::Event* event) {
    if (event) event->stopPropagation();
    menuCallback(nullptr);
}

void LeaderboardScene::gameCenterCallback(eng::Object*) { click(); }
