// The main menu: its buttons and gate, the two mode menus and their stored
// style, the overlays it opens, and ToGame's routes.
#include "engine/base/Boxed.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Button.h"
#include "engine/ui/MenuItemLabel.h"
#include "game/core/GameModeConfig.h"
#include "game/menus/MenuKit.h"
#include "game/menus/MenuListLayer.h"
#include "game/menus/MenuPageLayer.h"
#include "game/run/OnlineChooseHeroScene.h"
#include "game/screens/ScreenHooks.h"
#include "game/screens/GameUpgradeLayer.h"
#include "game/screens/MessageLayer.h"
#include "game/screens/MoyuModelLockUI.h"
#include "game/screens/ShopScene.h"
#include "tests/game/menus/MenuTestEnv.h"
#include "tests/harness/NodeSearch.h"

namespace {

// Drives a main menu on the headless engine with taps, keys, notifications and clock steps, then
// reads the menu's fields, its child nodes and the stored values. State that shapes the menu
// (mode, style, coins, remote switches) is set before openMainMenu(), because it is picked up
// while the scene is built. The helpers look the menu up on the running scene at each call, so
// they follow a rebuilt menu, while pointers kept from before a rebuild go stale. They do not
// check for a missing menu, so button() and modeMenu() need one on screen.
class MainMenuTest : public MenuTestEnv {
protected:
    // The base set-up has to come first: it sets the asset root and search paths that loadSheets()
    // needs to find Assets.plist.
    void SetUp() override {
        MenuTestEnv::SetUp();
        loadSheets();
        paintFirstRunTheme();
    }
    eng::Button* button(int tag) const { return dynamic_cast<eng::Button*>(mainMenu()->getChildByTag(tag)); }
    eng::Node* modeMenu() const { return mainMenu()->getChildByName(HelloWorld::kModeMenuName); }
    int storedStyle() const { return DynamicData::getInstance()->getLastMenuModeState(); }
};

} // namespace

TEST_F(MainMenuTest, FreshInstallShowsThePagedMenuAndTheSwitchShowsTheWheel) {
    HelloWorld* menu = openMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(dynamic_cast<MenuPageLayer*>(modeMenu()), nullptr);
    EXPECT_EQ(storedStyle(), 1);
    // The text has 23 characters, the line feed makes 24, which is three blocks of 8 with nothing
    // left over. saveFileSize() gives 0 when the file cannot be read, so a save that was not
    // written fails here too.
    EXPECT_EQ(saveFileSize(), 24u);   // {"MENUE_MODE_UI_KEY":1} and its line feed, in three blocks
    ASSERT_NE(button(HelloWorld::kTagMenuStyle), nullptr);
    EXPECT_TRUE(shows(button(HelloWorld::kTagMenuStyle)->getRendererNormal(), "menu_page_icon.png"));

    tapNode(button(HelloWorld::kTagMenuStyle));
    EXPECT_NE(dynamic_cast<MenuListLayer*>(modeMenu()), nullptr);
    EXPECT_EQ(storedStyle(), 2);
    EXPECT_TRUE(shows(button(HelloWorld::kTagMenuStyle)->getRendererNormal(), "menu_list_icon.png"));
    // Only one mode menu at a time.
    int modeMenus = 0;
    // Counted by hand because getChildByName() returns a single node and would not reveal a second
    // mode menu left behind by the switch.
    for (const eng::Ref<eng::Node>& child : menu->eng::Node::getChildren())
        if (child->getName() == HelloWorld::kModeMenuName) ++modeMenus;
    EXPECT_EQ(modeMenus, 1);

    // The next main menu keeps the wheel.
    openMainMenu();
    EXPECT_NE(dynamic_cast<MenuListLayer*>(modeMenu()), nullptr);
}

TEST_F(MainMenuTest, StoredStyleOutsideOneAndTwoShowsPagesAndIsStoredAsOne) {
    // 7 is neither the paged style (1) nor the wheel (2). It is stored before the menu is built,
    // since building is when the value is read and put right; the icon has to agree with the
    // corrected value.
    DynamicData::getInstance()->setLastMenuModeState(7);
    openMainMenu();
    EXPECT_NE(dynamic_cast<MenuPageLayer*>(modeMenu()), nullptr);
    EXPECT_EQ(storedStyle(), 1);
    EXPECT_TRUE(shows(button(HelloWorld::kTagMenuStyle)->getRendererNormal(), "menu_page_icon.png"));
}

TEST_F(MainMenuTest, BottomButtonsDotsAndCommunityVisibility) {
    HelloWorld* menu = openMainMenu();
    // Tags 0 to 4, 6 and 7 lie in the lower half; the style switch does not.
    EXPECT_EQ(menu->m_downBTs.size(), 7u);
    ASSERT_NE(button(HelloWorld::kTagCommunity), nullptr);
    EXPECT_FALSE(button(HelloWorld::kTagCommunity)->isVisible());   // ads are off
    ASSERT_NE(menu->m_ktRemind, nullptr);
    EXPECT_FALSE(menu->m_ktRemind->isVisible());                    // nothing stored
    // Hiding and showing the row must not reveal a button that is hidden for a reason of its own:
    // the more button comes back, the community button stays away.
    menu->setDownBTsVisible(false);
    EXPECT_FALSE(button(HelloWorld::kTagMore)->isVisible());
    menu->setDownBTsVisible(true);
    EXPECT_TRUE(button(HelloWorld::kTagMore)->isVisible());
    EXPECT_FALSE(button(HelloWorld::kTagCommunity)->isVisible());
    // The colour-theme button carries the red dot until the game was rated.
    EXPECT_EQ(button(HelloWorld::kTagThemes)->getChildrenCount(), 1u);
    // The dot is the theme button's only child, so the child count tells whether it is there. The
    // menu is opened again because the button checked next must be one built with the rating
    // stored.
    store()->setIntegerForKey(kKeyRateUsVersion, 150);
    openMainMenu();
    EXPECT_EQ(button(HelloWorld::kTagThemes)->getChildrenCount(), 0u);
}

TEST_F(MainMenuTest, CoinLabelFollowsABuyNotificationAfterAFifthOfASecond) {
    store()->setIntegerForKey(kKeyCoins, 40);
    openMainMenu();
    auto* coins = dynamic_cast<eng::MenuItemLabel*>(BaseLayer::getChild(mainMenu(), HelloWorld::kCoinsItemName));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getString(), "40");
    store()->setIntegerForKey(kKeyCoins, 90);
    eng::NotificationCenter::getInstance()->postNotification(kNotifyBuy);
    // The label lags the notification by 0.2 s: 0.1 s after it the old 40 still stands, and at 0.1
    // + 0.15 = 0.25 s the delay has passed and 90 shows.
    m_harness->advance(0.1);
    EXPECT_EQ(coins->getString(), "40");
    m_harness->advance(0.15);
    EXPECT_EQ(coins->getString(), "90");
}

TEST_F(MainMenuTest, MoreFanOpensAlongItsLinesAndIgnoresASecondTapWithinAFifthOfASecond) {
    HelloWorld* menu = openMainMenu();
    eng::Button* more = button(HelloWorld::kTagMore);
    // Copied before the first tap: the open positions are measured from this point, and the closed
    // fan has to return to exactly it.
    const eng::Vec2 at = more->getPosition();
    const float h = more->getContentSize().height;
    tapNode(more);
    EXPECT_TRUE(menu->m_isMoreOpen);
    // The first tap sets m_isMoreOpen at once, before the buttons have finished moving. Without
    // the 0.2 s pause between taps this one would fold the fan up again.
    tapNode(more);   // within 0.2 s
    EXPECT_TRUE(menu->m_isMoreOpen);
    m_harness->advance(0.3);
    EXPECT_EQ(button(HelloWorld::kTagShop)->getOpacity(), 255);
    const eng::Vec2 shop = button(HelloWorld::kTagShop)->getPosition();
    EXPECT_NEAR(shop.x - at.x, 0.8660254f * 2.4f * h, 0.01f);
    EXPECT_NEAR(shop.y - at.y, 1.2f * h, 0.01f);
    const eng::Vec2 achievements = button(HelloWorld::kTagAchievements)->getPosition();
    EXPECT_NEAR(achievements.x - at.x, -0.8660254f * 2.4f * h, 0.01f);
    EXPECT_NEAR(achievements.y - at.y, 1.2f * h, 0.01f);
    EXPECT_EQ(menu->m_bottomLine->getOpacity(), 0);
    tapNode(more);
    m_harness->advance(0.3);
    EXPECT_FALSE(menu->m_isMoreOpen);
    EXPECT_EQ(button(HelloWorld::kTagShop)->getOpacity(), 0);
    EXPECT_EQ(button(HelloWorld::kTagShop)->getPosition(), at);
}

TEST_F(MainMenuTest, ShopOpensWithTheGateClosedAndItsClosingOpensIt) {
    HelloWorld* menu = openMainMenu();
    tapNode(button(HelloWorld::kTagMore));
    // The shop button starts folded onto the more button, so the fan must be fully open before a
    // tap at its drawn place can reach it.
    m_harness->advance(0.3);
    tapNode(button(HelloWorld::kTagShop));
    ShopScene* shop = find<ShopScene>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), menu);
    EXPECT_EQ(shop->getLocalZOrder(), 100);
    EXPECT_FALSE(menu->m_isTouchEnabled);
    // Nothing here calls the menu: taking the shop off its parent is enough to get the gate opened
    // again. A frame runs before the flag is read.
    shop->removeFromParent();
    m_harness->frame();
    EXPECT_TRUE(menu->m_isTouchEnabled);
}

TEST_F(MainMenuTest, AchievementsOpenTheBoardOverTheScene) {
    HelloWorld* menu = openMainMenu();
    tapNode(button(HelloWorld::kTagMore));
    m_harness->advance(0.3);
    tapNode(button(HelloWorld::kTagAchievements));
    EXPECT_FALSE(menu->m_isTouchEnabled);
    EXPECT_TRUE(menu->hasOpenOverlay());
}

TEST_F(MainMenuTest, ToGameRoutesEveryDifficulty) {
    HelloWorld* menu = openMainMenu();
    // A locked hidden level: the lock notice, nothing else changes.
    state()->m_curMode = 100001;
    // 3 serves as a marker: a refused ToGame(6) must leave it alone, while an accepted one stores
    // the new difficulty.
    state()->m_curDifficulty = 3;
    menu->ToGame(6);
    auto* lock = find<MoyuModelLockUI>();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getParent(), menu);
    EXPECT_EQ(lock->getLocalZOrder(), 100);
    EXPECT_FALSE(menu->m_isTouchEnabled);
    // The flag is raised although the level was refused, so a menu built while it is still set
    // would start at the difficulties.
    EXPECT_TRUE(HelloWorld::m_isShowDifficult);
    EXPECT_EQ(state()->m_curDifficulty, 3);
    // A scene change only shows after a frame, so one has to run before the same menu can be said
    // to have stayed.
    m_harness->frame();
    EXPECT_EQ(mainMenu(), menu);
    lock->removeFromParent();
    m_harness->frame();
    EXPECT_TRUE(menu->m_isTouchEnabled);

    // The online variants open the lobby.
    menu->ToGame(7);
    // The mode was still 100001 when ToGame(7) was called and becomes 0; from 100005 it becomes
    // 100. Both are read before a frame runs, so the change is made inside the call itself.
    EXPECT_EQ(state()->m_curMode, 0);
    EXPECT_EQ(state()->m_curDifficulty, 4) << "the lobby replaces the menu's 7 with its lane count";
    m_harness->frame();
    EXPECT_NE(layerOf<OnlineChooseHeroScene>(), nullptr);
    // The lobby has replaced the menu's scene, so the old pointer must not be used again. Each
    // further route starts from a menu of its own.
    menu = openMainMenu();
    state()->m_curMode = 100005;
    menu->ToGame(7);
    EXPECT_EQ(state()->m_curMode, 100);
    m_harness->frame();
    EXPECT_NE(layerOf<OnlineChooseHeroScene>(), nullptr);
    menu = openMainMenu();

    // Shuttle's difficulty 6 is never checked.
    state()->m_curMode = 100008;
    menu->ToGame(6);
    m_harness->frame();
    EXPECT_NE(layerOf<ChooseHeroScene>(), nullptr);
    EXPECT_EQ(state()->m_curDifficulty, 6);
    EXPECT_EQ(store()->getIntegerForKey("IS_SHOW_NEW_MODE_STR", 0), 100008);
}

TEST_F(MainMenuTest, AnyKeyOpensTheExitDialog) {
    openMainMenu();
    m_harness->key(eng::KeyCode::BACK);
    // The count is exact, so a key press handled twice would fail as well as one that is ignored.
    EXPECT_EQ(m_java->countCalls("exitGame"), 1u);
}

TEST_F(MainMenuTest, ShareNoticeOfARebuiltMenuOpensOnTheNewMenu) {
    // Set before the menu is opened: the helper drops the config manager, and the next use builds
    // it again with these switches.
    remoteSwitches(R"({"ad_enable":"1"})");
    ASSERT_TRUE(UmengConfigMgr::getInstance()->isADEnabled());
    HelloWorld* old = openMainMenu();
    eng::Scene* oldScene = m_harness->runningScene();
    // A run of a never shared mode ends; the main menu is built while the
    // old scene still runs and reopens that mode's difficulties.
    state()->m_curMode = 100003;
    state()->m_curDifficulty = 4;
    HelloWorld::m_isShowDifficult = true;
    // createScene() only builds the scene; oldScene is still the running one. A notice hung on the
    // running scene at this moment would land on the old scene and vanish with it, which the loop
    // below rules out.
    eng::Scene* next = HelloWorld::createScene();
    for (const eng::Ref<eng::Node>& child : oldScene->getChildren())
        EXPECT_EQ(dynamic_cast<MessageLayer*>(child.get()), nullptr);
    eng::Director::getInstance()->replaceScene(next);
    // The Director switches scenes in these frames; until then mainMenu() would still find the old
    // layer.
    m_harness->frames(2);
    EXPECT_EQ(m_harness->runningScene(), next);
    MessageLayer* notice = nullptr;
    for (const eng::Ref<eng::Node>& child : next->getChildren())
        if (auto* m = dynamic_cast<MessageLayer*>(child.get())) notice = m;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getLocalZOrder(), 99);
    EXPECT_FALSE(mainMenu()->m_isTouchEnabled);
    (void)old;
}

TEST_F(MainMenuTest, NoTapReachesAModeMenuUnderAnOverlayUntilTheLastOneCloses) {
    HelloWorld* menu = openMainMenu();
    auto* pages = dynamic_cast<MenuPageLayer*>(modeMenu());
    ASSERT_NE(pages, nullptr);
    eng::Node* classic = pages->m_modelCells[0].get();
    // The upgrade prompt leaves the gate open but covers the menu.
    GameUpgradeLayer* upgrade = GameUpgradeLayer::create();
    ASSERT_NE(upgrade, nullptr);
    menu->addChild(upgrade, 100);
    ShopScene* shop = ShopScene::create();
    menu->addChild(shop, 100);
    // The shop was added directly and not through its button, so the gate is closed by hand here.
    menu->m_isTouchEnabled = false;
    tapNode(classic);
    EXPECT_TRUE(pages->m_isPageList);
    // Closing the coin screen opens the gate; the prompt is still there.
    shop->removeFromParent();
    m_harness->frame();
    EXPECT_TRUE(menu->m_isTouchEnabled);
    // The gate is open now, so the flag alone would let this tap through. It is the prompt still
    // lying on the menu that has to stop it.
    tapNode(classic);
    EXPECT_TRUE(pages->m_isPageList);
    upgrade->removeFromParent();
    m_harness->frame();
    tapNode(classic);
    EXPECT_FALSE(pages->m_isPageList);
}

TEST_F(MainMenuTest, ANoticeOnTheSceneAlsoKeepsTheModeMenusStill) {
    openMainMenu();
    auto* pages = dynamic_cast<MenuPageLayer*>(modeMenu());
    ASSERT_NE(pages, nullptr);
    MessageLayer* reward = MessageLayer::create();
    // The notice hangs on the scene, beside the menu layer and not under it, so a search of the
    // menu's own children would miss it.
    m_harness->runningScene()->addChild(reward, 999999);
    tapNode(pages->m_modelCells[0].get());
    EXPECT_TRUE(pages->m_isPageList);
}

TEST_F(MainMenuTest, FollowGiftSlidesInAndItsNoticeClosesTheGate) {
    remoteSwitches(R"({"follow_enable":"1"})");
    HelloWorld* menu = openMainMenu();
    m_harness->advance(0.5);
    eng::Node* gift = nullptr;
    // The gift is not a direct child of the menu but sits one level lower, so each child is asked
    // for the tag.
    for (const eng::Ref<eng::Node>& child : menu->eng::Node::getChildren())
        if (eng::Node* item = child->getChildByTag(HelloWorld::kTagFollowGift)) gift = item;
    ASSERT_NE(gift, nullptr);
    EXPECT_NEAR(gift->getPositionX(), 0.5f * gift->getContentSize().width, 0.01f);
    EXPECT_EQ(findOf<MessageLayer>(menu), nullptr);
    tapNode(gift);
    auto* notice = findOf<MessageLayer>(menu);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getLocalZOrder(), 99);
    EXPECT_FALSE(menu->m_isTouchEnabled);
    m_harness->advance(0.5);
    EXPECT_LT(gift->getPositionX(), 0.f);
    // The pop-ups that pay the novice gift open the gate of the menu under them.
    EXPECT_TRUE(ScreenHooks::callSetMainMenuTouchGate(notice, true));
    EXPECT_TRUE(menu->m_isTouchEnabled);
}

TEST_F(MainMenuTest, CommunityNoticeDot) {
    HelloWorld* menu = openMainMenu();
    eng::NotificationCenter::getInstance()->postNotification(kNotifyUpdateKtTips, eng::StringObject::create("true"));
    EXPECT_TRUE(menu->m_ktRemind->isVisible());
    // The clock is pinned in the fixture's SetUp, so the stored time can be compared with the
    // present one exactly.
    EXPECT_DOUBLE_EQ(store()->getDoubleForKey(kKeyKtNoticeTime, 0.0), static_cast<double>(eng::Device::now()));
    eng::NotificationCenter::getInstance()->postNotification(kNotifyUpdateKtTips, eng::StringObject::create("no"));
    EXPECT_FALSE(menu->m_ktRemind->isVisible());
    // A notice newer than the last click shows the dot on the next menu.
    store()->setDoubleForKey(kKeyKtClickNoticeTime, 100.0);
    // Notice at 200, last click at 100: the notice is the newer, so the dot shows without a new
    // notification.
    store()->setDoubleForKey(kKeyKtNoticeTime, 200.0);
    menu = openMainMenu();
    EXPECT_TRUE(menu->m_ktRemind->isVisible());
}

TEST_F(MainMenuTest, SettingsAndThemesReplaceTheMenuAndAnyKeyComesBack) {
    for (int tag : {static_cast<int>(HelloWorld::kTagSettings), static_cast<int>(HelloWorld::kTagThemes)}) {
        openMainMenu();
        // Settings sits in the fan and needs it open first; the theme button can be tapped
        // straight away.
        if (tag == HelloWorld::kTagSettings) {
            tapNode(button(HelloWorld::kTagMore));
            m_harness->advance(0.3);
        }
        tapNode(button(tag));
        // No menu is on screen from here until the key press, so button() must not be called in
        // between.
        EXPECT_EQ(mainMenu(), nullptr) << tag;
        EXPECT_NE(m_harness->runningScene(), nullptr) << tag;
        m_harness->key(eng::KeyCode::ESCAPE);
        EXPECT_NE(mainMenu(), nullptr) << tag;
    }
}

TEST_F(MainMenuTest, AfterALockNoticeTheStyleSwitchShowsTheModesAndBackStaysAway) {
    for (int style : {HelloWorld::kStylePaged, HelloWorld::kStyleWheel}) {
        SCOPED_TRACE(style);
        // Stored before opening, so that each pass starts from the other style and the switch is
        // tried in both directions.
        DynamicData::getInstance()->setLastMenuModeState(style);
        state()->m_curMode = 100001;
        HelloWorld* menu = openMainMenu();
        // The locked DEVIL level of the classic mode: its notice, closed.
        if (auto* pages = dynamic_cast<MenuPageLayer*>(modeMenu())) pages->doTouchModelPanel(100001);
        if (auto* wheel = dynamic_cast<MenuListLayer*>(modeMenu())) wheel->doTouchModelPanel(100001);
        // This also raises m_isShowDifficult. The menu built by the switch further down must still
        // start at its modes.
        menu->ToGame(6);
        auto* notice = find<MoyuModelLockUI>();
        ASSERT_NE(notice, nullptr);
        m_harness->advance(0.5);
        eng::Button* iSee = eng::test::taggedUnder<eng::Button>(notice, MoyuModelLockUI::kTagISee);
        ASSERT_NE(iSee, nullptr);
        tapNode(iSee);
        m_harness->advance(0.5);
        // The notice has to be gone before going on, as an overlay left open would keep later taps
        // from the menu.
        ASSERT_EQ(find<MoyuModelLockUI>(), nullptr);

        tapNode(button(HelloWorld::kTagMenuStyle));
        m_harness->advance(0.5);
        // The other menu at its modes: no back arrow, the more button alone at the bottom.
        eng::Node* other = modeMenu();
        ASSERT_NE(other, nullptr);
        if (auto* pages = dynamic_cast<MenuPageLayer*>(other)) {
            EXPECT_TRUE(pages->m_isPageList);
        }
        if (auto* wheel = dynamic_cast<MenuListLayer*>(other)) {
            EXPECT_TRUE(wheel->m_isModelList);
        }
        EXPECT_EQ(other->getChildByTag(menukit::kBackButtonTag), nullptr);
        EXPECT_TRUE(button(HelloWorld::kTagMore)->isVisible());
        // The more button opens the fan, as on any main menu.
        tapNode(button(HelloWorld::kTagMore));
        m_harness->advance(0.6);
        EXPECT_TRUE(mainMenu()->m_isMoreOpen);
    }
}
