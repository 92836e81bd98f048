/*
 * Runs the online lobby, where the player picks a hero and a lane count, asks for an opponent and
 * waits for the match. init builds the screen and restores the last lane choice; from then on taps
 * and three notifications drive it. One redraws the two heroes, one rewrites the text of the
 * waiting band, and one replaces the lobby with the match scene. The lane count goes into
 * SingletonState's m_curDifficulty, from which the result screen later picks its title. The band
 * is found by its tag, and its presence decides whether START adds one and whether match messages
 * are heeded.
 */
#include "game/run/OnlineChooseHeroScene.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/core/TextFormat.h"
#include "game/menus/HeroLayer.h"
#include "game/run/LoadingLayer.h"
#include "game/run/MatchMessages.h"
#include "game/run/MatchScenes.h"
#include "game/screens/ScreenHooks.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

namespace {

// Holds the lane count itself, 4 or 6, and not an index.
constexpr const char* kKeyMatchGameModeChoosed = "MATCH_GAME_MODE_CHOOSED";

SingletonState* state() { return SingletonState::getInstance(); }
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
std::string text(const char* key) { return CfgMgr::getInstance()->getValue(key); }

// Passes on a null label, so callers test the result before placing it.
eng::Label* themedLabel(const std::string& s, float size) {
    eng::Label* l = label(s, size);
    if (l) l->setColor(fg());
    return l;
}

void goToMainMenu() {
    if (eng::Scene* menu = ScreenHooks::callCreateMainMenuScene()) eng::Director::getInstance()->replaceScene(menu);
    else eng::logWarning("the main menu could not be built; the lobby stays");
}

// A hero of the lobby: its first run frame, its name above it and its run.
eng::Sprite* heroSprite(int hero, const char* nameKey) {
    // Picture numbers start at 1, so hero 0 uses "role1_00.png".
    const std::string frame = eng::formatString("role%d_00.png", hero + 1);
    if (!eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        eng::logWarning("lobby: the picture \"%s\" is missing", frame.c_str());
        return nullptr;
    }
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    const eng::Size size = sprite->getContentSize();
    // The name is a child of the sprite, so it goes away with the hero when matchHerosChange
    // removes the old pair.
    if (eng::Label* name = themedLabel(store()->getStringForKey(nameKey, ""), 20.f)) {
        name->setPosition(0.5f * size.width, 1.15f * size.height);
        sprite->addChild(name);
    }
    if (eng::Action* run = state()->addAnimations(eng::formatString("role%d", hero + 1), 6, true, 0.06f))
        sprite->runAction(run);
    return sprite;
}

} // namespace

// Returns null when the layer cannot be built; callers must test for it before replacing the
// running scene, as the result screen's BACK does.
eng::Scene* OnlineChooseHeroScene::createScene() {
    OnlineChooseHeroScene* layer = create();
    if (!layer) {
        eng::logError("the online lobby could not be built");
        return nullptr;
    }
    return GameModeConfig::sceneHolding(layer);
}

OnlineChooseHeroScene* OnlineChooseHeroScene::create() { return eng::makeInitialised<OnlineChooseHeroScene>(); }

// Observing begins before init has run, and the handlers hold a bare pointer to this layer, which
// is why the destructor removes each of the three again.
OnlineChooseHeroScene::OnlineChooseHeroScene() {
    eng::NotificationCenter* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(this, kNotifyMatchReady, [this](eng::Object* o) { MatchStarted(o); });
    nc->addObserver(this, kNotifyGetGameCenterName, [this](eng::Object* o) { matchHerosChange(o); });
    nc->addObserver(this, kNotifyMatchGameMessage, [this](eng::Object* o) { MatchMessage(o); });
}

OnlineChooseHeroScene::~OnlineChooseHeroScene() {
    eng::NotificationCenter* nc = eng::NotificationCenter::getInstance();
    nc->removeObserver(this, kNotifyMatchReady);
    nc->removeObserver(this, kNotifyGetGameCenterName);
    nc->removeObserver(this, kNotifyMatchGameMessage);
}

bool OnlineChooseHeroScene::init() {
    if (!eng::Layer::init()) return false;
    SingletonState* s = state();
    GameModeConfig::addHolidayScene(this, false);
    s->showAdByTag(1, false);
    // Cleared on entry so that the side held in an earlier match does not carry over. The result
    // screen reads it to tell who won and which side starts a rematch by timer.
    s->m_isPlayerOne = false;
    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(bg(), 255))) addChild(back, -2);
    if (HeroLayer* heroes = HeroLayer::create()) addChild(heroes, 0);
    else eng::logWarning("the hero picker could not be built; the lobby shows without it");

    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto* touches = eng::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [](const std::vector<eng::Touch*>&, eng::Event*) {};
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);

    initData();
    // Called directly to draw the first pair; the argument is not used, so null will do.
    matchHerosChange(nullptr);

    const Visible v = visible();
    const char* titleKey = s->m_curMode == MatchScenes::kClassicMatch   ? "C-ONLINE"
                           : s->m_curMode == MatchScenes::kSurviveMatch ? "S-ONLINE"
                                                                        : nullptr;
    // A mode that is neither of the two online ones has no key, and an empty text is used instead
    // of passing null to text().
    if (eng::Label* title = themedLabel(titleKey ? text(titleKey) : std::string(), 40.f)) {
        title->setPosition(v.cx, v.top - 0.16f * v.h);
        addChild(title, 0);
    }

    // The share of the visible width between the centre and the outer buttons: at 0.3 and a width
    // of 640, BACK is 192 to the left and START 192 to the right.
    const float k = isCN() ? 0.3f : 0.32f;
    const float y = v.top - 0.91f * v.h;
    struct Button {
        const char* key;
        int tag;
        float x;
    };
    const Button buttons[] = {
        {"BACK", kTagBack, v.cx - k * v.w}, {"START", kTagStart, v.cx + k * v.w}, {"INVITE", kTagInvite, v.cx}};
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    auto callback = [this](eng::Object* sender) { menuCallback(sender); };
    for (const Button& b : buttons) {
        // The frame lies on the layer and the caption in the menu, so either can be missing
        // without the other.
        if (eng::Scale9Sprite* frame = nineSlice("btnFrame.png", eng::Size(180.f, 90.f))) {
            frame->setColor(fg());
            frame->setPosition(b.x, y);
            addChild(frame, 0);
        }
        eng::Label* caption = themedLabel(text(b.key), 45.f);
        if (!caption) continue;
        eng::MenuItemLabel* item = eng::MenuItemLabel::create(caption, callback);
        item->setTag(b.tag);
        item->setPosition(b.x, y);
        menu->addChild(item);
    }
    // Has to come before chooseLanes, which tints the two buttons that are created here.
    addLaneButtons(menu);
    addChild(menu, kZMenu);
    // A match is played on four or six lanes: the player's last choice, four at first.
    const int stored = store()->getIntegerForKey(kKeyMatchGameModeChoosed, kDefaultLanes);
    // A stored value other than 4 or 6, such as 5, is replaced by the default. The call also sets
    // m_curDifficulty, so a match has its lane count even if the player never taps a lane button;
    // false keeps the click sound out.
    chooseLanes(stored == 4 || stored == 6 ? stored : kDefaultLanes, false);

    auto* keys = eng::EventListenerKeyboard::create();
    // The key code is not looked at, so releasing whichever key leads back to the main menu.
    keys->onKeyReleased = [](eng::KeyCode, eng::Event*) { goToMainMenu(); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void OnlineChooseHeroScene::initData() {
    const Visible v = visible();
    m_visibleSize = eng::Size(v.w, v.h);
    m_lineSprite = nineSlice("xian.png", eng::Size());
    if (m_lineSprite) {
        // The width becomes 90% of the visible width while the height stays that of the picture.
        m_lineSprite->setPreferredSize(eng::Size(0.9f * v.w, m_lineSprite->getOriginalSize().height));
        m_lineSprite->setPosition(v.cx, v.bottom + 0.88f * v.h);
        m_lineSprite->setColor(fg());
        addChild(m_lineSprite, 0);
    }
    if (eng::Label* vs = themedLabel("VS", 50.f)) {
        vs->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        vs->setPosition(v.cx, v.top - 0.1f * v.h);
        addChild(vs, 0);
    }
}

// Rebuilds both heroes from the stored choices and names. The old pair is removed by tag first,
// since this runs again with each name notification and each opponent found.
void OnlineChooseHeroScene::matchHerosChange(eng::Object*) {
    removeChildByTag(kTagLocalHero);
    removeChildByTag(kTagRivalHero);
    const Visible v = visible();
    const float y = v.top - 0.095f * v.h;
    if (eng::Sprite* local = heroSprite(MatchMessages::localHero(), kKeyOurPlayName)) {
        // The distance from the centre is taken from the height and not the width: at a height of
        // 1000 the heroes stand 80 to either side of "VS".
        local->setPosition(v.cx - 0.08f * v.h, y);
        addChild(local, 0, kTagLocalHero);
    }
    if (eng::Sprite* rival = heroSprite(MatchMessages::rivalHero(), kKeyOtherPlayName)) {
        // Mirrored, so that the two runners face opposite ways.
        rival->setFlippedX(true);
        rival->setPosition(v.cx + 0.08f * v.h, y);
        addChild(rival, 0, kTagRivalHero);
    }
}

LoadingLayer* OnlineChooseHeroScene::band() const {
    return dynamic_cast<LoadingLayer*>(getChildByTag(LoadingLayer::kTag));
}

void OnlineChooseHeroScene::MatchMessage(eng::Object* payload) {
    LoadingLayer* waiting = band();
    if (!waiting) return;   // nothing to tell while no band is up
    const std::optional<int> type = MatchMessages::readMessageType(payload);
    if (!type) return;
    std::string line;
    switch (*type) {
    case MatchMessages::kNoPlayers:
        line = text("Not found players");
        break;
    case MatchMessages::kNotLoggedIn:
        line = text("Please Login Gamecenter");
        break;
    case MatchMessages::kRivalReady: {
        // The opponent's hero and name are read from storage here and not from the payload, so the
        // service must have stored them before it sends this message.
        matchHerosChange(nullptr);
        const std::string name = store()->getStringForKey(kKeyOtherPlayName, "");
        line = TextFormat::format(text("player ready"), {name}, name);
        state()->playEffect("Launch.mp3");
        break;
    }
    default:
        // Leaves the method instead of the switch: going on would overwrite the band's text with
        // the empty line.
        return;
    }
    if (waiting->m_bandLabel) waiting->m_bandLabel->setString(line);
}

void OnlineChooseHeroScene::MatchStarted(eng::Object*) {
    // A second ready message must not replace the match that the first one has just started.
    if (m_isStartingMatch) return;
    const int mode = state()->m_curMode;
    if (mode != MatchScenes::kClassicMatch && mode != MatchScenes::kSurviveMatch) return;
    // The scene replacement can release this layer, and m_isStartingMatch is written after it. As
    // that happens only on success, a failed start leaves the lobby ready for another message.
    eng::Ref<OnlineChooseHeroScene> keep(this);
    if (MatchScenes::startMatch(mode)) m_isStartingMatch = true;
}

void OnlineChooseHeroScene::menuCallback(eng::Object* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SingletonState* s = state();
    // BACK replaces the scene that holds this layer, and the reference keeps it alive to the end
    // of the method.
    eng::Ref<OnlineChooseHeroScene> keep(this);
    switch (item->getTag()) {
    case kTagBack:
        goToMainMenu();
        s->playEffect("click.mp3");
        break;
    case kTagStart: {
        s->playEffect("click.mp3");
        // One band at a time: another START while waiting makes only its click.
        if (band()) break;
        LoadingLayer* waiting = eng::makeObject<LoadingLayer>([](LoadingLayer* l) { return l->init(); });
        if (!waiting) break;
        waiting->showMatchLoading(nullptr);
        // band() finds the layer by this tag; without it MatchMessage would ignore the service's
        // answers and START would stack bands.
        addChild(waiting, kZBand, LoadingLayer::kTag);
        break;
    }
    case kTagInvite:
        s->playEffect("click.mp3");
        break;
    case kTagFourLanes:
        chooseLanes(4, true);
        break;
    case kTagSixLanes:
        chooseLanes(6, true);
        break;
    default:
        break;
    }
}

void OnlineChooseHeroScene::addLaneButtons(eng::Menu* menu) {
    // The mode menus' lane icons, left and right of the title.
    const Visible v = visible();
    auto callback = [this](eng::Object* sender) { menuCallback(sender); };
    struct Choice {
        int lanes;
        int tag;
        float x;
        // Points at the member that is to hold the finished button, so one loop can fill both.
        eng::Node** button;
    };
    const Choice choices[] = {{4, kTagFourLanes, v.cx - 0.38f * v.w, &m_fourLaneButton},
                              {6, kTagSixLanes, v.cx + 0.38f * v.w, &m_sixLaneButton}};
    for (const Choice& c : choices) {
        const std::string frame = eng::formatString("difficult_%d.png", c.lanes);
        // Without its picture a lane button is left out and its member is not set. That lane count
        // can still be in force through the stored choice.
        if (!eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
            eng::logWarning("lobby: the picture \"%s\" is missing; no %d-lane button", frame.c_str(), c.lanes);
            continue;
        }
        eng::Sprite* normal = eng::Sprite::createWithSpriteFrameName(frame);
        // The pressed look needs a sprite of its own, made from the same frame and a little
        // see-through: opacity 200 of 255.
        eng::Sprite* pressed = eng::Sprite::createWithSpriteFrameName(frame);
        if (!normal || !pressed) continue;
        pressed->setOpacity(200);
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, callback);
        if (!item) continue;
        item->setTag(c.tag);
        item->setPosition(c.x, v.top - 0.16f * v.h);
        item->setScale(0.7f);   // clear of the line above the title
        item->setColor(fg());
        menu->addChild(item);
        *c.button = item;
    }
}

// Makes a lane count current: stores it for the next visit, colours the buttons and hands it to
// the match. Callers pass 4 or 6; it is not checked here.
void OnlineChooseHeroScene::chooseLanes(int lanes, bool byPlayer) {
    SingletonState* s = state();
    if (byPlayer) s->playEffect("click.mp3");
    store()->setIntegerForKey(kKeyMatchGameModeChoosed, lanes);
    const eng::Color3B red(255, 78, 80);
    // The chosen button turns red and the other goes back to the theme colour, so with 4 the
    // six-lane button loses its red. A button that was left out is skipped.
    if (m_fourLaneButton) m_fourLaneButton->setColor(lanes == 4 ? red : fg());
    if (m_sixLaneButton) m_sixLaneButton->setColor(lanes == 6 ? red : fg());
    // The result screen looks up its title by this number: a classic match on 6 lanes ends under
    // "C-DEVIL", one on 4 under "C-NORMAL".
    s->m_curDifficulty = lanes;
}
