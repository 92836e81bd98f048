/*
 * Builds the main menu and sends the player on to the other screens. init lays out the title, the
 * coin balance, the buttons and the mode menu, then adds gifts and notices, observers and
 * listeners. Button taps pass through isTouchOpen, which needs both the m_isTouchEnabled flag and
 * a stage without overlays; code that opens something over the menu clears the flag, and a
 * notification or the hook installed here sets it again. The mode menu is a separate child that is
 * replaced whole when its style changes, and the chosen style is kept in the stored data.
 */
#include "game/menus/HelloWorld.h"

#include <algorithm>

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Device.h"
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
#include "game/core/SingletonState.h"
#include "game/menus/ChooseHeroScene.h"
#include "game/menus/ColorScene.h"
#include "game/menus/MenuKit.h"
#include "game/menus/MenuListLayer.h"
#include "game/menus/MenuOverlays.h"
#include "game/menus/MenuPageLayer.h"
#include "game/menus/SettingScene.h"
#include "game/platform/ExitBridge.h"
#include "game/platform/KTMgr.h"
#include "game/platform/Platform.h"
#include "game/platform/TovakAdsMgr.h"
#include "game/platform/UmengConfigMgr.h"
#include "game/run/OnlineChooseHeroScene.h"
#include "game/screens/AchievementMgr.h"
#include "game/screens/GameUpgradeLayer.h"
#include "game/screens/LeaderboardScene.h"
#include "game/screens/MoyuModelLockUI.h"
#include "game/screens/NoviceGiftUI.h"
#include "game/screens/ScreenHooks.h"
#include "game/screens/ShopScene.h"

using namespace menukit;

namespace {

constexpr const char* kGameBoxPackage = "com.tovak.hubbo";
constexpr eng::Color3B kRemindRed{255, 78, 80};

SingletonState* state() { return SingletonState::getInstance(); }
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
bool adsEnabled() { return UmengConfigMgr::getInstance()->isADEnabled(); }
// A configured "0" counts as unset, so it switches off the game box gift and the upgrade notice
// just as an empty value does.
bool isRemoteAddressSet(const std::string& value) { return !value.empty() && value != "0"; }

struct Visible {
    float w, h, left, right, bottom, top, cx;
};
// The edges include the visible origin, so positions built from them stay right when the visible
// area does not start at zero.
Visible visible() {
    eng::Director* d = eng::Director::getInstance();
    const eng::Size s = d->getVisibleSize();
    const eng::Vec2 o = d->getVisibleOrigin();
    return {s.width, s.height, o.x, o.x + s.width, o.y, o.y + s.height, o.x + s.width / 2.f};
}

// The size of a sheet frame (or picture file); zero when it is missing.
eng::Size pictureSize(const std::string& name) {
    eng::Sprite* probe = sprite(name);
    return probe ? probe->getContentSize() : eng::Size();
}

void replaceWith(eng::Scene* scene, const char* what) {
    if (scene) eng::Director::getInstance()->replaceScene(scene);
    else eng::logWarning("%s could not be built; the main menu stays", what);
}

// The main menu's factory and touch gate for the screens that return to it
// or close over it.
const bool g_hooksInstalled = [] {
    ScreenHooks::get().createMainMenuScene = [] { return HelloWorld::createScene(); };
    ScreenHooks::get().setMainMenuTouchGate = [](eng::Node* node, bool enabled) {
        // The search starts at the node itself and climbs its parents; false tells the caller that
        // no main menu stands above it.
        for (eng::Node* n = node; n; n = n->getParent()) {
            if (auto* menu = dynamic_cast<HelloWorld*>(n)) {
                menu->m_isTouchEnabled = enabled;
                return true;
            }
        }
        return false;
    };
    return true;
}();

} // namespace

// Static, so the value outlives one menu and is still there when the next is built. ToGame sets
// it; init and the style button clear it.
bool HelloWorld::m_isShowDifficult = false;

// Null comes back only when the scene itself cannot be made. A layer that fails is logged, and the
// scene is returned without it.
eng::Scene* HelloWorld::createScene() {
    (void)g_hooksInstalled;
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (HelloWorld* layer = create()) scene->addChild(layer);
    else eng::logError("the main menu could not be built");
    return scene;
}

HelloWorld* HelloWorld::create() { return eng::makeInitialised<HelloWorld>(); }

HelloWorld::HelloWorld() {
    KTMgr::getInstance()->showInterstitialNotification();
    TovakAdsMgr::getInstance();
}

HelloWorld::~HelloWorld() {
    // The observers hold this menu as a bare pointer, so they must be gone before it is; a later
    // notification would otherwise call into a destroyed object.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    m_downBTs.clear();
}

bool HelloWorld::init() {
    if (!BaseLayer::init()) return false;
    // Raised while the parts are built, because they are handed this menu and may call shareModel
    // before it is on the stage. shareModel puts its question off while the flag is up.
    m_isBuilding = true;
    GameModeConfig::addHolidayScene(this, false);
    state()->showAdByTag(1, false);
    store()->setStringForKey(kKeyOtherPlayName, "???");

    // Static, so the upgrade layer comes up at most once in a run of the program, however often
    // the menu is rebuilt. The flag is set before the layer is made, so a failed attempt is not
    // repeated.
    static bool s_upgradeShown = false;
    if (!s_upgradeShown && UmengConfigMgr::getInstance()->isCanShowOfficialDown()) {
        s_upgradeShown = true;
        if (GameUpgradeLayer* upgrade = GameUpgradeLayer::create()) addChild(upgrade, 100);
    }

    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), -1);
    initUI();
    showGift();
    upgradePop();
    schedule([this](float dt) { updateGame(dt); }, "HelloWorld.updateGame");

    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, kNotifyBuy, [this](eng::Object* o) { buyCallBack(o); });
    centre->addObserver(this, kNotifyUpdateKtTips, [this](eng::Object* o) { updateKTTipsCallback(o); });
    centre->addObserver(this, kNotifyMenuOtherUiBack, [this](eng::Object* o) { otherUIBack(o); });

    const auto noticeTime = static_cast<long long>(store()->getDoubleForKey(kKeyKtNoticeTime, 0.0));
    const auto clickTime = static_cast<long long>(store()->getDoubleForKey(kKeyKtClickNoticeTime, 0.0));
    // Has to follow initUI, which creates the dot. A notice at 500 and a click at 700 hide it, a
    // notice newer than the click leaves it showing, and with neither time stored 0 >= 0 hides it.
    if (m_ktRemind && clickTime >= noticeTime) m_ktRemind->setVisible(false);

    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event* e) { onKeyReleased(code, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);

    // Cleared only after initUI, so the mode menu was built while the flag still had the value
    // left by the menu before.
    m_isShowDifficult = false;
    TovakAdsMgr::getInstance()->showTovakGameList(this, eng::Vec2(0.f, 0.f));
    // With the gift on screen the buttons stay dead until the flag is set again, for instance by
    // otherUIBack.
    if (NoviceGiftUI::show(this, 10)) m_isTouchEnabled = false;
    m_isBuilding = false;
    return true;
}

void HelloWorld::initUI() {
    const Visible v = visible();
    const bool cn = isCN();
    eng::Label* title = label(CfgMgr::getInstance()->getValue("Brisko"), 66.f);
    title->enableOutline(eng::Color4B(255, 255, 255, 255), 1);
    // Pushed right of the centre to leave room for the picture on its left; on a visible height of
    // 1000 that is 30 points in Chinese and 50 otherwise.
    title->setPosition(v.cx + (cn ? 0.03f : 0.05f) * v.h, v.top - 0.14f * v.h);
    addChild(title, 10);

    if (eng::Sprite* image = sprite("Brisko_title.png")) {
        const eng::Size is = image->getContentSize();
        image->setColor(fg());
        // Measured from the left edge of the title, so the title must have its text and position
        // before the picture is placed.
        image->setPosition(title->getPositionX() - 0.5f * title->getContentSize().width - 0.45f * is.width -
                               (cn ? 0.f : 5.f),
                           v.top - 0.125f * v.h);
        addChild(image, 10);
        SingletonState* s = state();
        // The season runs across New Year and the dates carry no year, so it takes two ranges.
        if (s->isBettwenTime("12-22 00:00:00", "12-31 12:59:59") || s->isBettwenTime("01-01 00:00:00", "02-23 12:59:59")) {
            if (eng::Sprite* hat = eng::Sprite::create("xmasH.png")) {
                hat->setRotation(-5.f);
                hat->setPosition(0.7f * is.width - 2.f, 1.1f * is.height);
                image->addChild(hat, 10);
            }
        }
    }

    auto divider = [&](float widthShare, float y) -> eng::Scale9Sprite* {
        eng::Scale9Sprite* line = nineSlice("xian.png", eng::Size(widthShare * v.w, 1.f));
        if (!line) return nullptr;
        // The line's thickness is half the picture's own height, which is known only once the
        // slice exists; the height of 1 given at creation is a placeholder.
        line->setPreferredSize(eng::Size(widthShare * v.w, 0.5f * line->getOriginalSize().height));
        line->setColor(fg());
        line->setPosition(v.cx, y);
        addChild(line, 2);
        return line;
    };
    divider(0.8f, v.bottom + 0.82f * v.h);
    // Kept because doMoreBT fades this line while the fan is open. It stays null when the picture
    // is missing, and doMoreBT checks for that.
    m_bottomLine = divider(0.65f, v.bottom + 0.18f * v.h);

    addCoins();
    addBTs();
    addGameModels(false);
}

void HelloWorld::addCoins() {
    const Visible v = visible();
    eng::Label* balance = label(eng::formatString("%d", store()->getIntegerForKey(kKeyCoins, 0)), 40.f);
    // Coin and balance share a line under the top edge (and the holiday
    // garland), low enough for the taller of the two to stay whole.
    const float textHalf = 0.5f * balance->getContentSize().height;
    const float top = v.top - GameModeConfig::holidayTopBand();
    float iconY = top - textHalf;
    float iconW = 0.f;
    if (eng::Sprite* icon = sprite("jinbi00_00.png")) {
        const eng::Size is = icon->getContentSize();
        iconW = is.width;
        icon->setScale(0.8f);
        icon->setColor(fg());
        if (eng::Action* spin = state()->addAnimations("jinbi00", 6, true, 0.05f)) icon->runAction(spin);
        iconY = top - std::max(0.5f * is.height, textHalf);
        icon->setPosition(v.right - 0.5f * is.width, iconY);
        addChild(icon, 0);
    }
    auto* item = eng::MenuItemLabel::create(balance, [this](eng::Object* sender) { menuCallback(sender); });
    // buyCallBack finds the balance by this name when the coins change.
    item->setName(kCoinsItemName);
    item->setTag(kTagCoins);
    // Anchored on its right edge, so a longer number grows to the left, away from the coin.
    item->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    // 0.9 is the coin's centre at half its width plus half of its 0.8 scale. A coin 50 wide is
    // centred 25 from the edge and reaches 45 in, which is where the number ends.
    item->setPosition(v.right - 0.9f * iconW, iconY);
    eng::Menu* menu = eng::Menu::create(item);
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1);
}

// All three states use the same frame; the pressed look comes from the scale and opacity set in
// btsEventCallback. Returns null when the button cannot be made, so callers check before adding to
// it.
eng::Button* HelloWorld::createBT(const std::string& file, const eng::Vec2& pos, int tag, uint8_t opacity, int z) {
    using Res = eng::Widget::TextureResType;
    eng::Button* button = eng::Button::create(file, file, file, Res::PLIST);
    if (!button) return nullptr;
    button->addTouchEventListener([this](eng::Object* s, eng::Widget::TouchEventType t) { btsEventCallback(s, t); });
    button->setPosition(pos);
    // Lets children fade with their button, which the achievements button needs for its line and
    // percentage.
    button->setCascadeOpacityEnabled(true);
    button->setOpacity(opacity);
    button->setColor(fg());
    addChild(button, z, tag);
    // Buttons in the lower half are collected for setDownBTsVisible. The style button sits near
    // the top and stays out, so it remains on screen when the others are hidden.
    if (pos.y < 0.5f * visible().h) m_downBTs.emplace_back(button);
    return button;
}

void HelloWorld::addBTs() {
    const Visible v = visible();
    const eng::Vec2 morePos(v.cx, v.bottom + 0.11f * v.h);
    createBT("gengduo.png", morePos, kTagMore, 255, 2);
    // The fan starts closed: hidden under the more button, taking no touches.
    for (auto [file, tag] : {std::pair<const char*, int>{"shop_btn.png", kTagShop}, {"settings.png", kTagSettings},
                             {"paihang.png", kTagLeaderboards}, {"chengjiu.png", kTagAchievements}}) {
        eng::Button* fan = createBT(file, morePos, tag, 0, 1);
        if (fan) fan->setTouchEnabled(false);
    }
    if (auto* achievements = dynamic_cast<eng::Button*>(getChildByTag(kTagAchievements))) {
        const eng::Size bs = achievements->getContentSize();
        if (eng::Sprite* line = sprite("pLine.png")) {
            line->setAnchorPoint(eng::Vec2(1.f, 0.f));
            // The line runs left from the button's side and the percentage stands centred over its
            // far end. Both are children of the button, so they travel and fade with it when the
            // fan moves.
            line->setPosition(0.f, 0.5f * bs.height);
            line->setColor(fg());
            achievements->addChild(line);
            eng::Label* percent = label(AchievementMgr::getCompletedAchievementPercentText(-1, -1), 32.f);
            percent->setAnchorPoint(eng::Vec2(0.5f, 0.f));
            percent->setPosition(-line->getContentSize().width, 0.5f * bs.height + line->getContentSize().height);
            achievements->addChild(percent);
        }
    }

    const eng::Size communitySize = pictureSize("shequ.png");
    // Half a picture in from the edge puts the button flush with it. The picture is measured
    // beforehand because the position is needed to create the button.
    if (eng::Button* community = createBT("shequ.png", eng::Vec2(v.right - 0.5f * communitySize.width, v.bottom + 0.11f * v.h),
                                          kTagCommunity, 255, 1)) {
        if ((m_ktRemind = sprite("remind.png"))) {
            m_ktRemind->setColor(kRemindRed);
            const eng::Size ds = m_ktRemind->getContentSize();
            m_ktRemind->setPosition(0.5f * ds.width, 1.5f * ds.height);
            community->addChild(m_ktRemind);
        }
        community->setVisible(adsEnabled());
    }

    const eng::Size themesSize = pictureSize("yanse.png");
    if (eng::Button* themes = createBT("yanse.png", eng::Vec2(v.left + 0.5f * themesSize.width, v.bottom + 0.11f * v.h),
                                       kTagThemes, 255, 1)) {
        // Any stored value other than 150 brings the dot, including the 0 read when nothing is
        // stored.
        if (store()->getIntegerForKey(kKeyRateUsVersion, 0) != 150) {
            if (eng::Sprite* dot = sprite("remind.png")) {
                dot->setColor(kRemindRed);
                const eng::Size bs = themes->getContentSize(), ds = dot->getContentSize();
                dot->setPosition(0.5f * bs.width + 0.6f * ds.width, 0.5f * bs.height + 0.8f * ds.height);
                themes->addChild(dot);
            }
        }
    }

    // Read before addGameModels has settled the style; storedMenuStyle falls back to the paged
    // menu by the same rule, so icon and menu agree.
    const std::string styleIcon = getChgModelFile();
    const eng::Size iconSize = pictureSize(styleIcon);
    createBT(styleIcon, eng::Vec2(0.9f * v.w - 0.5f * iconSize.width, 0.82f * v.h - 0.7f * iconSize.height),
             kTagMenuStyle, 255, 1);
}

std::string HelloWorld::getChgModelFile() const {
    return storedMenuStyle() == kStylePaged ? "menu_page_icon.png" : "menu_list_icon.png";
}

int HelloWorld::storedMenuStyle() {
    const int style = DynamicData::getInstance()->getLastMenuModeState();
    return style == kStyleWheel ? kStyleWheel : kStylePaged;
}

// Replaces the mode menu, first switching to the other style when toggle is set. A stored value
// that is not a known style counts as paged, so toggling from 0 gives the wheel.
void HelloWorld::addGameModels(bool toggle) {
    if (eng::Node* old = BaseLayer::getChild(this, kModeMenuName)) old->removeFromParentAndCleanup(true);
    DynamicData* data = DynamicData::getInstance();
    const int stored = data->getLastMenuModeState();
    if (stored != 0 && stored != kStylePaged && stored != kStyleWheel)
        eng::logWarning("stored menu style %d is neither 1 nor 2; the paged menu is used", stored);
    int style = stored == kStyleWheel ? kStyleWheel : kStylePaged;
    if (toggle) style = style == kStylePaged ? kStyleWheel : kStylePaged;
    // Stored before the menu is built, so getChgModelFile already names the new style when this
    // call returns.
    data->setLastMenuModeState(style);
    eng::Node* menu = nullptr;
    if (style == kStyleWheel) menu = MenuListLayer::create(this);
    else menu = MenuPageLayer::create(this);
    if (!menu) {
        eng::logError("the mode menu of style %d could not be built", style);
        return;
    }
    addChild(menu, 1, kModeMenuName);
}

// Nothing happens until the finger lifts over the button: the earlier events only change its look,
// and a cancelled touch puts the look back without acting.
void HelloWorld::btsEventCallback(eng::Object* sender, eng::Widget::TouchEventType type) {
    if (!isTouchOpen()) return;
    auto* button = dynamic_cast<eng::Button*>(sender);
    if (!button) return;
    switch (type) {
    case eng::Widget::TouchEventType::BEGAN:
        state()->playEffect("click.mp3");
        button->setScale(1.1f);
        button->setOpacity(180);
        return;
    case eng::Widget::TouchEventType::CANCELED:
        button->setScale(1.f);
        button->setOpacity(255);
        return;
    case eng::Widget::TouchEventType::MOVED:
        return;
    case eng::Widget::TouchEventType::ENDED:
        break;
    }
    button->setScale(1.f);
    button->setOpacity(255);
    eng::Ref<HelloWorld> keep(this);   // some buttons replace the scene
    switch (button->getTag()) {
    case kTagMore:
        doMoreBT();
        break;
    case kTagShop:
        m_isTouchEnabled = false;
        if (ShopScene* shop = ShopScene::create()) addChild(shop, 100);
        break;
    case kTagSettings:
        replaceWith(SettingScene::createScene(), "the settings screen");
        break;
    case kTagLeaderboards:
        if (adsEnabled()) (void)Platform::getInstance()->isLoginedInKTPlay();
        replaceWith(LeaderboardScene::createScene(), "the leaderboard screen");
        break;
    case kTagAchievements:
        m_isTouchEnabled = false;
        AchievementMgr::getInstance()->showAchievementBoard();
        // The flag was cleared on the expectation that a board opens. If none did, nothing would
        // be there to close and set it again, and the buttons would stay dead.
        if (!hasOpenOverlay()) {
            eng::logWarning("the achievement board did not open; the main menu takes touches again");
            m_isTouchEnabled = true;
        }
        break;
    case kTagCommunity:
        Platform::getInstance()->showKTPlay();
        // init compares this time with that of the last notice to decide whether the red dot still
        // shows.
        store()->setDoubleForKey(kKeyKtClickNoticeTime, static_cast<double>(eng::Device::now()));
        break;
    case kTagThemes:
        replaceWith(ColorScene::createScene(), "the colour themes");
        break;
    case kTagMenuStyle: {
        using Res = eng::Widget::TextureResType;
        // The other menu comes up at its modes, where the bottom buttons
        // belong; a difficulty list left open (or a locked level's notice
        // after a difficulty tap) does not carry over.
        m_isShowDifficult = false;
        addGameModels(true);
        setDownBTsVisible(true);
        // The icon must be read after the toggle, because it follows the stored style.
        const std::string icon = getChgModelFile();
        button->loadTextures(icon, icon, icon, Res::PLIST);
        break;
    }
    default:
        break;
    }
}

// Opens or closes the fan of four buttons behind the more button. Buttons take touches only while
// the fan is open; closed, they lie invisible under the more button and must not catch its taps.
void HelloWorld::doMoreBT() {
    setTouch(m_isTouchEnabled, false, true, 0.2f);
    eng::Node* more = getChildByTag(kTagMore);
    if (!more) return;
    const float h = more->getContentSize().height;
    for (int tag : {kTagAchievements, kTagLeaderboards, kTagSettings, kTagShop}) {
        auto* fan = dynamic_cast<eng::Button*>(getChildByTag(tag));
        if (!fan) continue;
        // The place in the fan comes from the tag's number, so renumbering the tags moves the
        // buttons.
        const float k = static_cast<float>(tag - 2);
        fan->stopAllActions();
        if (!m_isMoreOpen) {
            const float d = 1.2f * h * k;
            fan->setTouchEnabled(true);
            fan->runAction(eng::FadeIn::create(0.2f));
            fan->runAction(eng::MoveBy::create(0.2f, eng::Vec2(0.8660254f * d, std::fabs(0.5f * d))));
        } else {
            fan->setTouchEnabled(false);
            fan->runAction(eng::FadeOut::create(0.2f));
            // Closing aims at a fixed point rather than undoing the opening move, so a button
            // stopped halfway still ends up under the more button.
            fan->runAction(eng::MoveTo::create(0.2f, more->getPosition()));
        }
    }
    if (m_bottomLine) {
        m_bottomLine->stopAllActions();
        if (!m_isMoreOpen) m_bottomLine->runAction(eng::FadeOut::create(0.15f));
        else m_bottomLine->runAction(eng::FadeIn::create(0.15f));
    }
    // Flipped last, because both the loop and the line above choose by the old state.
    m_isMoreOpen = !m_isMoreOpen;
}

void HelloWorld::setDownBTsVisible(bool show) {
    for (const eng::Ref<eng::Button>& button : m_downBTs) button->setVisible(show);
    // Showing the whole group would also bring back the community button, which stays hidden while
    // ads are off.
    if (show && !adsEnabled())
        if (eng::Node* community = getChildByTag(kTagCommunity)) community->setVisible(false);
}

void HelloWorld::menuCallback(eng::Object* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    state()->playEffect("click.mp3");
    switch (node->getTag()) {
    case kTagCoins:
        m_isTouchEnabled = false;
        if (ShopScene* shop = ShopScene::create()) addChild(shop, 100);
        break;
    case kTagFollowGift:
    case kTagGameBoxGift:
        m_isTouchEnabled = false;
        doGiftEvent(node);
        break;
    default:
        break;
    }
}

// At most one gift is offered. The follow gift comes first; the game box is considered only when
// that one is taken or switched off, and then needs Chinese, a configured address and a device
// without the app.
void HelloWorld::showGift() {
    std::string frame;
    int tag = 0;
    if (!store()->getBoolForKey(kKeyAlreadyFollow, false) && UmengConfigMgr::getInstance()->isFollowEnabled()) {
        frame = "shopwall.png";
        tag = kTagFollowGift;
    } else if (isCN() && isRemoteAddressSet(Platform::getInstance()->umengGetConfigParam("TOVAKAPPURL")) &&
               !Platform::getInstance()->isInstalledApp(kGameBoxPackage)) {
        frame = "showHeart.png";
        tag = kTagGameBoxGift;
    }
    if (frame.empty()) return;
    eng::Sprite* normal = sprite(frame);
    // The two states need a sprite each, since the pressed one carries its own opacity.
    eng::Sprite* pressed = sprite(frame);
    if (!normal || !pressed) return;
    pressed->setOpacity(150);
    auto* item = eng::MenuItemSprite::create(normal, pressed, [this](eng::Object* s) { menuCallback(s); });
    item->setTag(tag);
    eng::Menu* menu = eng::Menu::create(item);
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1);
    const Visible v = visible();
    const float w = item->getContentSize().width, y = v.bottom + 0.4f * v.h;
    // Starts wholly outside the left edge and slides in until it is flush with it: for a width of
    // 80 and a left edge at 0, the centre goes from -80 to 40.
    item->setPosition(v.left - w, y);
    item->runAction(eng::EaseElasticInOut::create(eng::MoveTo::create(0.4f, eng::Vec2(v.left + 0.5f * w, y)), 0.3f));
}

void HelloWorld::doGiftEvent(eng::Node* item) {
    if (!item) return;
    std::string text = isCN() ? "关注'拓瓦克独立游戏'微信公众号送1000金币" : "Follow us on facebook earn 1000 coins";
    int kind = 11;
    if (item->getTag() == kTagGameBoxGift) {
        // This text exists in Chinese only, which is enough because showGift offers the game box
        // in that language alone.
        text = "下载'拓瓦克游戏盒子'体验最好玩的独立游戏, 享受最纯净的游戏天堂~";
        kind = 14;
    }
    CoreHooks::callShowMessageView(this, 99, text, state()->m_curMode, kind);
    const Visible v = visible();
    const float w = item->getContentSize().width;
    // Ends with the right edge on the screen's left edge, just out of sight; the item itself stays
    // in its menu.
    item->runAction(eng::EaseElasticInOut::create(
        eng::MoveTo::create(0.4f, eng::Vec2(v.left - 0.5f * w, item->getPositionY())), 0.3f));
}

// Runs with each menu built, so the notice returns every time as long as the language is Chinese
// and the address is configured.
void HelloWorld::upgradePop() {
    if (!isCN()) return;
    if (!isRemoteAddressSet(Platform::getInstance()->umengGetConfigParam("UPURL"))) return;
    CoreHooks::callShowMessageView(this, 99, "是否升级到官方最新版本？可永久去除广告！小伙伴都升级了~",
                                   state()->m_curMode, 13);
}

// Expects m_curMode to hold the mode the player picked, and leads to the online lobby, the hero
// chooser or a lock notice.
void HelloWorld::ToGame(int difficulty) {
    m_isShowDifficult = true;
    SingletonState* s = state();
    s->playEffect("click.mp3");
    // Difficulty 7 swaps the picked mode for an online one: 100001 becomes 0 and any other becomes
    // 100. m is read after the swap, so both reach the lobby branch below.
    if (difficulty == 7) s->m_curMode = s->m_curMode == 100001 ? 0 : 100;
    const int m = s->m_curMode;
    // Difficulty 6 is locked in modes below 100007 and in 100014 until the mode is unlocked; modes
    // 100007 to 100013 pass without the check. The early return leaves the current difficulty and
    // the stored mode as they were.
    if (difficulty == 6 && (m < 100007 || m == 100014) && !GameModeConfig::isUnlockHiddenMode(m)) {
        m_isTouchEnabled = false;
        if (MoyuModelLockUI* lock = MoyuModelLockUI::create()) addChild(lock, 100);
        return;
    }
    s->m_curDifficulty = difficulty;
    store()->setIntegerForKey("IS_SHOW_NEW_MODE_STR", m);
    if (m == 0 || m == 100) {
        replaceWith(OnlineChooseHeroScene::createScene(), "the online lobby");
        return;
    }
    replaceWith(ChooseHeroScene::createScene(), "the hero chooser");
}

// Below mode 100003 the answer is simply whether ads are enabled. From there on checkShareGameMode
// decides, and a true answer also closes the menu to touches. With ads off the answer is false for
// any mode.
bool HelloWorld::shareModel(int modeId) {
    bool answer = adsEnabled();
    if (modeId >= 100003 && answer) {
        if (m_isBuilding || !isRunning()) {
            // The scene running now is the one this menu replaces: ask once
            // the menu is on the stage, so the notice opens over the menu.
            openAfterEntering(modeId);
            // The caller gets false for now. The answer to the later question reaches nobody; that
            // call is made for its effects alone.
            return false;
        }
        answer = GameModeConfig::checkShareGameMode(modeId);
        if (answer) m_isTouchEnabled = false;
    }
    return answer;
}

void HelloWorld::openAfterEntering(int modeId) {
    // The action belongs to this layer, so the captured pointer cannot outlive it. By the time it
    // runs the build is over and shareModel goes straight to the check.
    runAction(eng::CallFunc::create([this, modeId] { shareModel(modeId); }));
}

// An overlay may hang on the menu itself or beside it on the scene, so both sets of children are
// searched.
bool HelloWorld::hasOpenOverlay() const {
    if (MenuOverlays::hasOverlayAmong(this)) return true;
    return getParent() && MenuOverlays::hasOverlayAmong(getParent());
}

bool HelloWorld::isTouchOpen() const { return m_isTouchEnabled && !hasOpenOverlay(); }

// The key code is not looked at: any released key leads to the exit.
void HelloWorld::onKeyReleased(eng::KeyCode, eng::Event*) {
    state()->playEffect("click.mp3");
    ExitBridge::exitGame();
}

void HelloWorld::buyCallBack(eng::Object*) {
    // The balance is read when the delay ends, not when the notification arrives, so coins stored
    // within those 0.2 seconds are counted.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([this] {
        if (auto* item = dynamic_cast<eng::MenuItemLabel*>(BaseLayer::getChild(this, kCoinsItemName)))
            item->setString(eng::formatString("%d", store()->getIntegerForKey(kKeyCoins, 0)));
    })));
}

void HelloWorld::updateKTTipsCallback(eng::Object* sender) {
    auto* text = dynamic_cast<eng::StringObject*>(sender);
    // Only the text "true" shows the dot; any other text, a null or an object of another type
    // hides it.
    const bool show = text && text->getString() == "true";
    if (m_ktRemind) m_ktRemind->setVisible(show);
    // Stored only when the dot appears, so a message that hides it does not make the last notice
    // look newer than the player's click.
    if (show) store()->setDoubleForKey(kKeyKtNoticeTime, static_cast<double>(eng::Device::now()));
}

void HelloWorld::otherUIBack(eng::Object*) { m_isTouchEnabled = true; }
