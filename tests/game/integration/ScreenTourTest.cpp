// The screen tour: every screen and pop-up the game builds, in English and
// Chinese, on the first-run theme, a strong theme and a holiday date, on the
// game's real assets. Each stop is checked from the scene graph (texts and
// their marks on the screen, titles inside their frames, no button hidden
// under a touch-swallowing node, nothing under the holiday decoration) and
// drawn to one folder of screenshots (see ScreenTour.h) for a person to look
// through. A case is one group of stops in one language and one look.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/HttpClient.h"
#include "engine/scene/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/MenuItem.h"
#include "game/core/GameModeConfig.h"
#include "game/core/LuanchScene.h"
#include "game/menus/AboutScene.h"
#include "game/menus/AndroidDefault.h"
#include "game/menus/AskLayer.h"
#include "game/menus/HeroLayer.h"
#include "game/menus/ColorScene.h"
#include "game/menus/MenuKit.h"
#include "game/menus/MenuListLayer.h"
#include "game/menus/MenuPageLayer.h"
#include "game/menus/SettingScene.h"
#include "game/modes/g2048/G2048Play.h"
#include "game/platform/ADLayer.h"
#include "game/platform/JavaClasses.h"
#include "game/platform/TovakAdsMgr.h"
#include "game/platform/AdUI.h"
#include "game/platform/TovakAdsUI.h"
#include "game/platform/TovakGameEntrance.h"
#include "game/run/BaseGameLayer.h"
#include "game/run/GameOverLayer.h"
#include "game/run/GamePause.h"
#include "game/run/MatchEnding.h"
#include "game/run/MatchScenes.h"
#include "game/run/OnlineChooseHeroScene.h"
#include "game/run/ResurrectionUI.h"
#include "game/screens/AchievementBoard.h"
#include "game/screens/AchievementDetail.h"
#include "game/screens/AchievementMgr.h"
#include "game/screens/GameUpgradeLayer.h"
#include "game/screens/LeaderboardScene.h"
#include "game/screens/MessageLayer.h"
#include "game/screens/MoyuModelLockUI.h"
#include "game/screens/NoviceGiftUI.h"
#include "game/screens/RateUs.h"
#include "game/screens/ScreenHooks.h"
#include "game/screens/ShopScene.h"
#include "game/screens/ShowPopLayer.h"
#include "game/screens/TipMsgUI.h"
#include "game/screens/VideoGetCoinsUI.h"
#include "tests/game/integration/ScreenTour.h"
#include "tests/game/menus/MenuTestEnv.h"
#include "tests/harness/LocalHttpServer.h"

namespace {

// Picks theme and date in setUpCase: FirstRun and Holiday both stand on theme 0 with the first-run
// paint, Strong on kStrongTheme, and Holiday alone pins the clock.
enum class Look { FirstRun, Strong, Holiday };

// `group` is matched by text against the names in TourEnv::groups(). The findings tests fill it
// with "findings", which is no entry there, because they run their own bodies and not a group.
struct TourCase {
    const char* group;
    bool chinese;
    Look look;
};

// The words go into screenshot names and into gtest case names, so they keep to letters.
const char* lookName(Look look) {
    switch (look) {
    case Look::FirstRun: return "firstrun";
    case Look::Strong: return "strong";
    case Look::Holiday: return "holiday";
    }
    // Reached only by a value outside the three enumerators. With no default in the switch, a
    // compiler can warn when a new look has no word here.
    return "";
}

// gtest finds this by argument-dependent lookup and prints a failing parameter as, say, "boards zh
// holiday". Without it the parameter would be shown as raw bytes.
void PrintTo(const TourCase& c, std::ostream* os) {
    *os << c.group << " " << (c.chinese ? "zh" : "en") << " " << lookName(c.look);
}

// The tour's fixture: the menu fixture on the game's real assets, a
// returning player, the language and the look of one case.
class TourEnv : public MenuTestEnv {
public:
    using Group = void (TourEnv::*)();
    // Public, as is Group, because the free function allCases reads the table. The stops it points
    // to stay protected, since the table is built inside a member of the class.
    static const std::vector<std::pair<const char*, Group>>& groups();

protected:
    static constexpr int kStrongTheme = 11;   // the darkest background of the table

    // Installs the screens and hooks but chooses no language or look. That is left to setUpCase,
    // which a test may then call several times.
    void SetUp() override {
        MenuTestEnv::SetUp();
        ASSERT_NO_FATAL_FAILURE(installGameScreens());
        AchievementBoard::installHooks();
        LeaderboardScene::installHooks();
    }
    // May run more than once in a test, as the findings do for each language. It must come before
    // the scene under test is built. Nothing here releases a pinned clock, so a test that goes
    // through several looks takes Holiday last.
    void setUpCase(const TourCase& c) {
        m_case = c;
        eng::Device::setLanguage(c.chinese ? eng::LanguageType::Chinese : eng::LanguageType::English);
        // Follows the language change, so a configuration object made from here on is made under
        // the language of the case.
        CfgMgr::resetInstance();
        // A returning player who has seen the tutorials and owns most things.
        store()->setStringForKey(kKeyHeroUnlockedList, ",2,3,4,5,6,7,8,9,10");
        // The list includes 11, kStrongTheme, so the strong look wears a theme this player owns.
        store()->setStringForKey(kKeyColorUnlockedList, "0,1,2,3,4,5,6,7,8,9,10,11,12");
        store()->setIntegerForKey(kKeySurviveModeHelp, 2);
        store()->setIntegerForKey(kKeyCoins, 1234);
        const int theme = c.look == Look::Strong ? kStrongTheme : 0;
        // The theme is written both to the store and to the live state, so a screen that reads the
        // saved index and one that reads m_curColor agree.
        store()->setIntegerForKey(kKeyColorCurChoosed, theme);
        state()->m_curColor = GameModeConfig::getColorByIndex(theme);
        if (c.look != Look::Strong) paintFirstRunTheme();
        if (c.look == Look::Holiday) eng::Device::pinClock(holidayDate());
        // Starting values for screens that set none of their own. startMode and heroChooser write
        // both fields again.
        state()->m_curMode = 100001;
        state()->m_curDifficulty = 2;
    }
    // The HTTP client is shut down only if promotedGames started a server. The hooks are put back
    // because promoteAnApp overwrites one reached through the static ScreenHooks::get(), which the
    // next test would otherwise inherit. The base fixture goes last, as the steps above still lean
    // on it.
    void TearDown() override {
        if (m_pictures) eng::HttpClient::getInstance()->shutdown();   // before the server goes
        m_pictures.reset();
        restoreScreenHooks();
        MenuTestEnv::TearDown();
    }

    // 24 December 2026, 10:00 local time.
    static std::time_t holidayDate() { return localTime(2026, 12, 24, 10); }

    // One stop: the screenshot first (the checks run touch handlers), then the checks.
    void stop(const std::string& name) {
        const TourCase& c = m_case;
        // For example "menu-wheel_zh_holiday.png" in the shot folder. Two stops with the same name
        // in one language and look would write the same file, so a stop name has to be unique
        // across the groups.
        const std::string file = tour::shotFolder() + "/" + name + "_" + (c.chinese ? "zh" : "en") + "_" + lookName(c.look) + ".png";
        // EXPECT and not ASSERT, so a picture that could not be written still leaves the scene to
        // be checked.
        EXPECT_TRUE(tour::shoot(file)) << file;
        // Each fault becomes a non-fatal failure of its own, headed by the stop's name, and the
        // tour goes on to the next stop. With no running scene, checkScene answers one line saying
        // so.
        for (const std::string& fault : tour::checkScene(m_harness->runningScene())) ADD_FAILURE() << name << ": " << fault;
    }

    // Asked anew at each call, because runScene replaces the scene; a pointer kept across that
    // change may no longer be the one on show.
    eng::Scene* scene() const { return m_harness->runningScene(); }
    // Null when no main menu is up or when it has no child with this tag.
    eng::Node* mainButton(int tag) const { return mainMenu() ? mainMenu()->getChildByTag(tag) : nullptr; }
    // Depth-first search that tries the root itself before its children. Type and tag must both
    // match: a node with the right tag but another type is passed over, and its children are still
    // searched. A null root gives null.
    template <class T>
    static T* taggedUnder(eng::Node* root, int tag) {
        if (!root) return nullptr;
        if (auto* t = dynamic_cast<T*>(root); t && t->getTag() == tag) return t;
        for (const eng::Ref<eng::Node>& child : root->getChildren())
            if (T* t = taggedUnder<T>(child.get(), tag)) return t;
        return nullptr;
    }
    // A run of the mode started from the hero chooser, as the player starts it.
    void startMode(int mode, int difficulty, double seconds) {
        // Mode and difficulty are set before the chooser is created, so it is built for them.
        state()->m_curMode = mode;
        state()->m_curDifficulty = difficulty;
        m_harness->runScene(ChooseHeroScene::createScene());
        // One frame for the new scene to start before its START item is looked up and tapped.
        m_harness->frame();
        eng::MenuItem* start = taggedUnder<eng::MenuItem>(scene(), ChooseHeroScene::kTagStart);
        // A missing START ends startMode alone, not the test body. Callers that need the run look
        // for its layer and assert on that, as runScreens does.
        ASSERT_NE(start, nullptr);
        tapNode(start);
        // The time has to cover the change from chooser to run as well as the play itself; callers
        // pass 0.5 to 1.2 seconds.
        m_harness->advance(seconds);
    }
    // A classic run at two lanes, played for a moment.
    BaseGameLayer* startClassic() {
        // Answers null when no BaseGameLayer is found after the start, so callers assert on the
        // result before using it.
        startMode(100001, 2, 1.0);
        return find<BaseGameLayer>();
    }

    // ---- the groups ---------------------------------------------------------

    // Each stop builds its screen afresh: the checks' probes may have acted on the last one.
    HelloWorld* freshMenu(int style) {
        // This flag is static and so outlives the menu scene. It is cleared, and the style
        // written, before openMainMenu, so that a difficulty choice left open by an earlier stop
        // does not carry over into the new menu.
        HelloWorld::m_isShowDifficult = false;
        DynamicData::getInstance()->setLastMenuModeState(style);
        HelloWorld* menu = openMainMenu();
        m_harness->advance(1.0);
        return menu;
    }
    // Five stops, three on the paged style and two on the wheel. Each calls freshMenu again
    // instead of going on from the last one.
    void mainMenus() {
        freshMenu(HelloWorld::kStylePaged);
        stop("menu-pages");
        freshMenu(HelloWorld::kStylePaged);
        tapNode(mainButton(HelloWorld::kTagMore));
        m_harness->advance(0.6);
        stop("menu-more");
        freshMenu(HelloWorld::kStylePaged);
        // The cast also confirms that the style set by freshMenu gave the paged menu; any other
        // layer under this name stops the group here.
        auto* pages = dynamic_cast<MenuPageLayer*>(mainMenu()->getChildByName(HelloWorld::kModeMenuName));
        ASSERT_NE(pages, nullptr);
        // Calls the page's own handler for mode 100001, so no panel position is needed. The wheel
        // further down is tapped by coordinates instead.
        pages->doTouchModelPanel(100001);
        m_harness->advance(0.6);
        stop("menu-pages-difficulty");

        freshMenu(HelloWorld::kStyleWheel);
        stop("menu-wheel");
        freshMenu(HelloWorld::kStyleWheel);
        // The middle of the 680 by 1136 design area: 680 / 2 = 340 and 1136 / 2 = 568.
        m_harness->tap(340.f, 568.f);
        m_harness->advance(0.6);
        stop("menu-wheel-difficulty");
    }

    void heroChooser() {
        // Gives the files "chooser-100001" and "chooser-100003". The second is also the mode
        // ChooserTitleIconKeepsClearOfTheMoreGamesTab uses for its long Chinese title.
        for (int mode : {100001, 100003}) {
            state()->m_curMode = mode;
            state()->m_curDifficulty = 2;
            m_harness->runScene(ChooseHeroScene::createScene());
            m_harness->advance(1.0);
            stop("chooser-" + std::to_string(mode));
        }
    }

    // Both ends are included: modes(100001, 100007) makes seven stops.
    void modes(int first, int last) {
        for (int mode = first; mode <= last; ++mode) {
            // Mode 100010 is started at difficulty 3, the others at 2.
            startMode(mode, mode == 100010 ? 3 : 2, 1.2);
            stop("mode-" + std::to_string(mode));
        }
    }
    // The fourteen modes are split into two groups of seven, and each group is a test case of its
    // own in every language and look.
    void modesA() { modes(100001, 100007); }
    void modesB() { modes(100008, 100014); }

    void runScreens() {
        store()->setIntegerForKey(kKeyRateUsVersion, 150);   // the rate prompt has a stop of its own
        BaseGameLayer* game = startClassic();
        ASSERT_NE(game, nullptr);
        // Made with new so that the flag can be set between construction and init. autorelease
        // then hands the first reference to the pool, and the scene keeps the layer alive once it
        // is added.
        auto* pause = new GamePause();
        pause->m_isLeavingToMenu = false;
        ASSERT_TRUE(pause->init(1));
        pause->autorelease();
        scene()->addChild(pause, 10);
        m_harness->advance(0.6);
        stop("pause");

        // Starts another run because the checks of the last stop may have pressed something on the
        // pause layer.
        startClassic();
        scene()->addChild(ResurrectionUI::create(find<BaseGameLayer>(), 12.5f, 1), 10);
        m_harness->advance(0.6);
        stop("offer");

        // The classic result, once plain and once with a promoted app cached.
        for (bool promo : {false, true}) {
            // The promotion comes on the second pass because nothing in the loop turns it off
            // again; the plain result has to be taken first. It is switched on before
            // startClassic, so the whole run and its result see it.
            if (promo) promoteAnApp();
            game = startClassic();
            ASSERT_NE(game, nullptr);
            state()->m_curDifficulty = 2;
            // Written after the moment of play and just before doGameOver, so the result is laid
            // with 12 coins whatever the run left there.
            state()->m_gameCoins = 12;
            game->doGameOver(35.5f);
            m_harness->advance(2.0);
            // Taken while the pop-ups still lie over the result, and on the first pass only.
            // closeUnlockPopups returns at once when there are none.
            if (!promo) stop("achievement-unlocked");
            closeUnlockPopups();
            stop(promo ? "result-promo" : "result");
        }

        // The 2048 result, as the mode lays it.
        startMode(G2048Play::kModeId, 2, 0.5);
        G2048Play* board = find<G2048Play>();
        ASSERT_NE(board, nullptr);
        // Ends the mode by a direct call, so the board need not be played out.
        board->gameEnd(false);
        m_harness->advance(3.0);
        closeUnlockPopups();
        stop("result-2048");
    }

    // The achievement pop-ups a result screen opens over itself, closed with their back buttons.
    void closeUnlockPopups() {
        // Looks the pop-up up again on each turn, since closing one may bring the next into reach,
        // and returns as soon as none is left. The limit of five keeps a pop-up that will not
        // close from looping for ever.
        for (int i = 0; i < 5; ++i) {
            eng::Node* popup = scene()->getChildByTag(AchievementMgr::kUnlockPopupTag);
            if (!popup) return;
            eng::MenuItem* back = taggedUnder<eng::MenuItem>(popup, AchievementBoard::kTagBack);
            ASSERT_NE(back, nullptr);
            tapNode(back);
            // Half a second for the pop-up to go, so that the next lookup does not meet the one
            // just closed.
            m_harness->advance(0.5);
        }
    }

    // Ads on, and the next promoted app has its picture in the cache.
    void promoteAnApp() {
        remoteSwitches(R"({"ad_enable":"1"})");
        // Stands in for the real choice of app until TearDown restores the hooks. Each call
        // answers true with the same app, and its picture is ShareNewMode.jpg, the same file the
        // "promo-ad" stop shows.
        ScreenHooks::get().nextPromoApp = [](PromoApp& app) {
            app.iconFile = "ShareNewMode.jpg";
            app.message = "Play Tovak Dash";
            return true;
        };
    }

    void online() {
        m_harness->runScene(OnlineChooseHeroScene::createScene());
        m_harness->advance(1.0);
        stop("lobby");
        // The two names are stored before layResult is called, so the result is laid out with both
        // players named.
        store()->setStringForKey(kKeyOurPlayName, "Ann");
        store()->setStringForKey(kKeyOtherPlayName, "Bob");
        state()->m_curMode = MatchScenes::kClassicMatch;
        state()->m_curDifficulty = 4;
        // An empty scene with one layer is enough, because layResult lays the ending on the layer
        // it is given. No match has to be played or connected.
        eng::Scene* s = eng::Scene::create();
        eng::Layer* match = eng::Layer::create();
        s->addChild(match);
        m_harness->runScene(s);
        MatchEnding::layResult(match, 21.25);
        m_harness->advance(1.5);
        stop("match-result");
    }

    void settingScreens() {
        m_harness->runScene(ColorScene::createScene());
        m_harness->advance(1.0);
        stop("themes");
        m_harness->runScene(SettingScene::createScene());
        m_harness->advance(1.0);
        stop("settings");
        // The longest caption on the centre line, at its full size.
        store()->setBoolForKey(kKeyShowCoinsInGame, false);
        // Built again after the key is written, so that its rows are made with the coins option
        // off.
        m_harness->runScene(SettingScene::createScene());
        m_harness->frame();
        SettingScene* settings = find<SettingScene>();
        ASSERT_NE(settings, nullptr);
        // The wording has to follow both the language and the false value stored above, as the row
        // is found by this text.
        const std::string coinsOff = menukit::isCN() ? "游戏中是否出现金币: 关" : "show coins in game scene:OFF";
        for (const eng::Ref<eng::Node>& row : settings->rows())
            if (hasText(row.get(), coinsOff)) {
                settings->m_drum.centreRow(row.get());
                break;
            }
        // Time for the drum to come to rest with the row at its centre before the picture is
        // taken.
        m_harness->advance(0.5);
        stop("settings-coins");
        m_harness->runScene(AboutScene::createScene());
        m_harness->advance(8.0);   // the page has rolled up
        stop("about");
        openMainMenu();
        // The question is hung on the main menu itself, above its other children, and not on the
        // scene as most pop-ups in this tour are.
        mainMenu()->addChild(AskLayer::create(), 100);
        m_harness->advance(1.0);
        stop("exit");
    }

    void loading() {
        m_harness->runScene(AndroidDefault::createScene());
        m_harness->advance(0.5);
        stop("loading");
    }

    void popups() {
        // The fields stand in the reverse order of showReward's arguments: Reward{4, 25} is shown
        // by showReward(25, 4) and saved as "reward-4". The kind alone names the file, so each
        // kind is listed once.
        struct Reward {
            int kind, amount;
        };
        for (Reward r : {Reward{4, 25}, Reward{8, 40}, Reward{9, 100}, Reward{10, 40}, Reward{12, 0}, Reward{15, 800}}) {
            // A new main menu for each reward, so that one pop-up never lies over the last.
            openMainMenu();
            MessageLayer* m = MessageLayer::create();
            scene()->addChild(m, 100);
            m->showReward(r.amount, r.kind);
            m_harness->advance(0.8);
            stop("reward-" + std::to_string(r.kind));
        }
        // Only the kind changes between these stops; message and mode stay the same. None of these
        // kinds is in the reward list above.
        for (int kind : {3, 5, 11, 13, 14}) {
            openMainMenu();
            MessageLayer* m = MessageLayer::create();
            scene()->addChild(m, 100);
            m->showMessageView("Share this mode with your friends?", 100003, kind);
            m_harness->advance(0.8);
            stop("notice-" + std::to_string(kind));
        }
        // Takes a function and not a finished node, so the pop-up is created after the new menu is
        // up. An autoreleased node made earlier could be freed before the scene takes hold of it.
        // The ASSERT returns from this lambda only, so the pop-ups after a failed one are still
        // visited.
        auto over = [this](const std::function<eng::Node*()>& create, const std::string& name) {
            openMainMenu();
            eng::Node* popup = create();
            ASSERT_NE(popup, nullptr) << name;
            scene()->addChild(popup, 100);
            m_harness->advance(0.8);
            stop(name);
        };
        over([] { return RateUs::create(); }, "rate-us");
        over([] { return MoyuModelLockUI::create(); }, "devil-lock");
        over([] { return NoviceGiftUI::create(); }, "novice-gift");
        over([] { return VideoGetCoinsUI::create(); }, "video-coins");
        over([] { return TipMsgUI::create(menukit::isCN() ? "金币不足" : "Not enough coins"); }, "tip");
        {
            openMainMenu();
            scene()->addChild(GameUpgradeLayer::create(), 100);
            m_harness->advance(0.8);
            stop("upgrade");
        }
        {
            // This pop-up is shown over the hero chooser instead of the main menu, and is filled
            // by showPopByTag once it is in the scene.
            m_harness->runScene(ChooseHeroScene::createScene());
            m_harness->advance(0.5);
            ShowPopLayer* pop = ShowPopLayer::create();
            scene()->addChild(pop, 100);
            pop->showPopByTag(7, 3360, menukit::isCN() ? "忍者" : "NINJA");
            m_harness->advance(0.8);
            stop("hero-price");
        }
    }

    void boards() {
        openMainMenu();
        mainMenu()->addChild(ShopScene::create(), 100);
        m_harness->advance(1.0);
        stop("coins");

        openMainMenu();
        scene()->addChild(AchievementBoard::create(), 100);
        m_harness->advance(1.0);
        stop("achievements");
        const auto& list = AchievementMgr::getInstance()->getList();
        // list.front() below is undefined on an empty list, so the group stops here if no
        // achievements were loaded.
        ASSERT_FALSE(list.empty());
        // A row's detail, as a tap on the row shows it.
        openMainMenu();
        AchievementBoard* board = AchievementBoard::create();
        scene()->addChild(board, 100);
        board->refreshDetail(list.front(), true);
        m_harness->advance(1.0);
        stop("achievement-detail");

        m_harness->runScene(LeaderboardScene::createScene());
        m_harness->advance(1.0);
        stop("leaderboards");
    }

    // The maker's other games as the remote configuration lists them, each
    // with its icon and brand picture already in the picture cache.
    void promotedGames() {
        remoteSwitches(R"({"ad_enable":"1"})");
        // Held in a member because the picture addresses must go on answering after this function
        // returns, until TearDown. A second call in the same test replaces the server, and the
        // local `remote` table is then built anew from the new server's addresses.
        m_pictures = std::make_unique<eng::test::LocalHttpServer>();
        struct Game {
            const char *pkg, *nameEn, *nameCn, *message;
            eng::Color4B colour;
        };
        const Game games[] = {
            {"com.tovak.dash", "Tovak Dash", "托瓦冲刺", "Run, jump and dash through a hundred rooms", {220, 70, 60, 255}},
            {"com.tovak.tiles", "Tovak Tiles", "托瓦方块", "Slide the tiles into place", {60, 140, 220, 255}},
            {"com.tovak.rope", "Tovak Rope", "托瓦绳索", "Swing from rope to rope", {70, 170, 90, 255}},
        };
        // Maps a configuration key to its JSON text, one entry per game plus the list of their
        // names. The strings are joined without escaping, so names and messages in the table above
        // must hold no quotes or backslashes.
        std::map<std::string, std::string> remote;
        std::string list = "[";
        for (size_t i = 0; i < std::size(games); ++i) {
            const Game& g = games[i];
            const std::string name = "app" + std::to_string(i);
            // The comma is put before each name but the first, so the finished list reads
            // ["app0","app1","app2"].
            list += (i ? ",\"" : "\"") + name + "\"";
            // The object is left open here: the picture keys are appended in the loop below and
            // the brace is closed after it. The index ends the id, so app0 gets 73120400 and app1
            // gets 73120401.
            remote[name] = std::string("{\"id\":\"7312040") + std::to_string(i) + "\",\"pkg\":\"" + g.pkg + "\",\"nE\":\"" +
                           g.nameEn + "\",\"nC\":\"" + g.nameCn + "\",\"gL\":\"http://store.example/" + g.pkg +
                           "\",\"cL\":\"http://dl.example/" + g.pkg + ".apk\",\"msgE\":[\"" + g.message +
                           "\"],\"msgC\":[\"" + g.nameCn + "\"]";
            // Icon first, then brand picture. Each is written to the cache and served from the
            // local server with the same bytes, so a screen gets the same image whichever way it
            // asks.
            for (bool brand : {false, true}) {
                const std::string path = std::string("/") + g.pkg + (brand ? "_brand" : "_icon");
                const std::string bytes = brand ? cachePicture(g.pkg, true, 520, 260, g.colour)
                                                : cachePicture(g.pkg, false, 120, 120, g.colour);
                m_pictures->route(path, {"200 OK", bytes, "Content-Type: image/png\r\n"});
                // The first row names the icon keys and the second the brand keys. Both keys of a
                // row get the same address, so the picture does not depend on the language.
                static const char* const kKeys[2][2] = {{"icoC", "icoE"}, {"imgC", "imgE"}};
                for (const char* key : kKeys[brand ? 1 : 0])
                    remote[name] += std::string(",\"") + key + "\":\"" + m_pictures->url(path) + "\"";
            }
            remote[name] += "}";
        }
        remote[TovakAdsMgr::kRemoteList] = list + "]";
        // The lambda copies `remote`, since it is called long after this function has returned. A
        // key that is not in the table answers an empty string.
        m_java->answer(javaclass::kAdsMgr, "getMTATencentConfig", "(Ljava/lang/String;)Ljava/lang/String;",
                       [remote](const eng::test::JavaCall& c) {
                           auto it = remote.find(std::get<std::string>(c.args.at(0)));
                           return eng::JavaValue(it == remote.end() ? std::string() : it->second);
                       });
        // Comes last, so a manager created from here on reads the answers set above and none that
        // an earlier one kept.
        TovakAdsMgr::resetInstance();
    }
    // A picture as the promotion fetched it, a coloured card with a white
    // band, in the cache; answers its bytes.
    static std::string cachePicture(const std::string& pkg, bool brand, int w, int h, eng::Color4B colour) {
        std::vector<uint8_t> pixels;
        // Four bytes per pixel: a 120 by 120 icon takes 57,600 and a 520 by 260 brand picture
        // 540,800.
        pixels.reserve(static_cast<size_t>(w * h * 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Both limits are left out of the band. At height 120 they are 48 and 72, so rows
                // 49 to 71 are white; at height 260 they are 104 and 156, so rows 105 to 155 are.
                const bool band = y > h * 2 / 5 && y < h * 3 / 5;
                const eng::Color4B c = band ? eng::Color4B(255, 255, 255, 255) : colour;
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        eng::Ref<eng::Image> image(eng::Image::create());
        image->initWithRawData(pixels.data(), w, h);
        eng::FileUtils* files = eng::FileUtils::getInstance();
        const std::vector<uint8_t> bytes = image->encode(eng::Image::Format::PNG, true);
        // For com.tovak.dash this writes com.tovak.dash_icon.png or com.tovak.dash_brand.png. The
        // server path has the same stem without the ending.
        files->writeDataToFile(bytes, files->getWritablePath() + pkg + (brand ? "_brand" : "_icon") + ".png");
        return std::string(bytes.begin(), bytes.end());
    }

    void promotion() {
        // Must run before any screen here is built, because it sets the remote answers and resets
        // the manager the screens draw from.
        promotedGames();
        openMainMenu();
        // Both stops pass an empty AppInfo; the flag alone tells the single app from the list.
        scene()->addChild(TovakAdsUI::create(TovakAdsMgr::AppInfo(), false), 100);
        m_harness->advance(1.0);
        stop("promo-app");
        openMainMenu();
        scene()->addChild(TovakAdsUI::create(TovakAdsMgr::AppInfo(), true), 100);
        m_harness->advance(1.0);
        stop("promo-list");

        // Filled by hand, apart from the games of promotedGames. Both languages get the same
        // picture.
        AdMgr::AppInfo ad;
        ad.id = "a";
        ad.name = "Tovak Tiles";
        ad.imageEn = ad.imageCn = "ShareNewMode.jpg";
        openMainMenu();
        if (AdUI* dialog = AdUI::create(ad)) {
            scene()->addChild(dialog, 100);
            m_harness->advance(1.0);
            stop("promo-ad");
        }
        // The more-games tab where the game hangs it: the main menu has it in
        // every stop above, the hero chooser at its own place.
        m_harness->runScene(ChooseHeroScene::createScene());
        m_harness->advance(1.0);
        stop("promo-entrance");
    }

    // Null unless promotedGames has run, which TearDown uses to tell whether the HTTP client must
    // be shut down.
    std::unique_ptr<eng::test::LocalHttpServer> m_pictures;   // the promoted games' pictures
    // A placeholder until setUpCase stores the real case; stop reads language and look from it for
    // the file name.
    TourCase m_case{"", false, Look::FirstRun};
};

class ScreenTourTest : public TourEnv, public testing::WithParamInterface<TourCase> {
protected:
    // The parameter is applied here and not in TourEnv, so that TourFindings can share that
    // fixture with plain TEST_F tests.
    void SetUp() override {
        TourEnv::SetUp();
        setUpCase(GetParam());
    }
};

// Built once, on the first call. A new group needs only a line here: allCases makes its six cases
// and the test body finds it by name. The name becomes part of a gtest case name, so it may hold
// only letters, digits and underscores.
const std::vector<std::pair<const char*, TourEnv::Group>>& TourEnv::groups() {
    static const std::vector<std::pair<const char*, Group>> table = {
        {"loading", &TourEnv::loading},
        {"menus", &TourEnv::mainMenus},
        {"chooser", &TourEnv::heroChooser},
        {"modesA", &TourEnv::modesA},
        {"modesB", &TourEnv::modesB},
        {"run", &TourEnv::runScreens},
        {"online", &TourEnv::online},
        {"settings", &TourEnv::settingScreens},
        {"popups", &TourEnv::popups},
        {"boards", &TourEnv::boards},
        {"promotion", &TourEnv::promotion},
    };
    return table;
}

// Eleven groups, two languages and three looks give 66 cases. The group pointer is copied as it
// is, which holds because the table's names are string literals.
std::vector<TourCase> allCases() {
    std::vector<TourCase> cases;
    for (const auto& [group, run] : TourEnv::groups())
        for (bool chinese : {false, true})
            for (Look look : {Look::FirstRun, Look::Strong, Look::Holiday}) cases.push_back({group, chinese, look});
    return cases;
}

// Gives, for example, "boards_zh_holiday". gtest wants these names unique and made of letters,
// digits and underscores, which is why the parts are joined with "_".
std::string caseName(const testing::TestParamInfo<TourCase>& info) {
    return std::string(info.param.group) + "_" + (info.param.chinese ? "zh" : "en") + "_" + lookName(info.param.look);
}

TEST_P(ScreenTourTest, EveryStopLooksFinished) {
    // Names are compared as std::string because two const char pointers would be compared by
    // address. The table's names are distinct, so one group runs per case.
    for (const auto& [group, run] : groups())
        if (std::string(group) == GetParam().group) (this->*run)();
}

INSTANTIATE_TEST_SUITE_P(Tour, ScreenTourTest, testing::ValuesIn(allCases()), caseName);

} // namespace

namespace {

// Faults the tour found, each on the screen a player meets it on.
class TourFindings : public TourEnv {
protected:
    // English and first-run by default. Tests that cover both languages or another look call
    // setUpCase again before they build a scene.
    void SetUp() override {
        TourEnv::SetUp();
        setUpCase({"findings", false, Look::FirstRun});
    }
};

TEST_F(TourFindings, BackOnTheResultScreenWithAPromotedAppGoesToTheMainMenu) {
    store()->setIntegerForKey(kKeyRateUsVersion, 150);
    // Before the run starts, so that the result screen is laid with the promotion on.
    promoteAnApp();
    BaseGameLayer* game = startClassic();
    ASSERT_NE(game, nullptr);
    game->doGameOver(35.5f);
    m_harness->advance(2.0);
    // A pop-up left open would lie over the result and could take the tap meant for BACK.
    closeUnlockPopups();
    auto* result = dynamic_cast<GameOverLayer*>(m_harness->findByTag(BaseGameLayer::kTagResultScreen));
    ASSERT_NE(result, nullptr);
    // The finding is about a result with the panel on it, so its absence ends the test; otherwise
    // BACK would be tried on the plain screen.
    ASSERT_NE(taggedUnder<eng::MenuItem>(result, GameOverLayer::kTagPromo), nullptr) << "no promotion panel";
    eng::MenuItem* back = taggedUnder<eng::MenuItem>(result, GameOverLayer::kTagBack);
    ASSERT_NE(back, nullptr);
    tapNode(back);
    m_harness->advance(0.5);
    EXPECT_NE(layerOf<HelloWorld>(), nullptr) << "BACK did not reach the main menu";
    // Both halves are needed: the menu has to be up and the result has to be gone.
    EXPECT_EQ(m_harness->findByTag(BaseGameLayer::kTagResultScreen), nullptr);
}

// The hero chooser: the rows the drum has wrapped round stay out of sight
// behind the fades (none shows inside BACK and START), and the hint above
// the chosen hero leaves its name clear.
TEST_F(TourFindings, ChooserHidesTheWrappedRowsAndKeepsTheHintOffTheName) {
    store()->setIntegerForKey(kKeyUserLikeHero, 1);
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "zh" : "en");
        setUpCase({"findings", chinese, Look::FirstRun});
        m_harness->runScene(ChooseHeroScene::createScene());
        m_harness->advance(1.0);
        HeroLayer* heroes = find<HeroLayer>();
        ASSERT_NE(heroes, nullptr);
        // Read from the drum itself, so the limits below follow a change of row height.
        const float h = heroes->m_drum.getParams().rowHeight;
        int shown = 0;
        for (const eng::Ref<eng::Node>& row : heroes->rows()) {
            const float y = row->getPositionY();
            // A row may show only while h < y < 1136 - h. With a height of 200, say, a row at 200
            // or at 936 must be hidden and one at 201 shown.
            const bool pastAFade = y >= 1136.f - h || y <= h;
            EXPECT_EQ(row->isVisible(), !pastAFade) << "row at " << y;
            shown += row->isVisible() ? 1 : 0;
        }
        EXPECT_EQ(shown, 5);
        // Nothing of a row inside the frames of BACK and START.
        for (int tag : {ChooseHeroScene::kTagBack, ChooseHeroScene::kTagStart}) {
            eng::MenuItem* item = taggedUnder<eng::MenuItem>(scene(), tag);
            ASSERT_NE(item, nullptr);
            const eng::Rect frame = item->getNodeToWorldTransform().apply(
                eng::Rect(0.f, 0.f, item->getContentSize().width, item->getContentSize().height));
            // The row's children are judged, not the row's own box, which may reach over a button
            // where nothing is drawn. Hidden children do not count.
            for (const eng::Ref<eng::Node>& row : heroes->rows()) {
                if (!row->isVisible()) continue;
                for (const eng::Ref<eng::Node>& child : row->getChildren())
                    EXPECT_FALSE(child->isVisible() && frame.intersectsRect(child->getNodeToWorldTransform().apply(
                                     eng::Rect(0.f, 0.f, child->getContentSize().width, child->getContentSize().height))))
                        << "a row shows inside frame " << tag;
            }
        }
        // The hint and the chosen hero's name.
        eng::Node* hint = heroes->getChildByTag(HeroLayer::kTagHintText);
        ASSERT_NE(hint, nullptr);
        const eng::Rect hintBox = hint->getNodeToWorldTransform().apply(
            eng::Rect(0.f, 0.f, hint->getContentSize().width, hint->getContentSize().height));
        // Counts the labels found directly under the heroes of visible rows. Without the check
        // after the loop, a chooser that showed no name at all would pass.
        int names = 0;
        for (const eng::Ref<eng::Node>& row : heroes->rows())
            for (int side : {HeroLayer::kTagHeroA, HeroLayer::kTagHeroB})
                if (eng::Node* hero = row->isVisible() ? row->getChildByTag(side) : nullptr)
                    for (const eng::Ref<eng::Node>& child : hero->getChildren())
                        if (auto* name = dynamic_cast<eng::Label*>(child.get())) {
                            ++names;
                            const eng::Rect nameBox = name->getNodeToWorldTransform().apply(
                                eng::Rect(0.f, 0.f, name->getContentSize().width, name->getContentSize().height));
                            EXPECT_FALSE(hintBox.intersectsRect(nameBox)) << name->getString() << " " << nameBox.getMinY() << ".." << nameBox.getMaxY() << " hint " << hintBox.getMinY() << ".." << hintBox.getMaxY();
                        }
        EXPECT_GE(names, 1) << "no chosen hero carries its name";
    }
}

// A record on the result screen: the blinking NEW mark, the title and its
// mode icon stay on the screen in both languages, with the garland up.
TEST_F(TourFindings, ResultScreenMarksStayOnTheScreen) {
    store()->setIntegerForKey(kKeyRateUsVersion, 150);
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "zh" : "en");
        setUpCase({"findings", chinese, Look::Holiday});
        BaseGameLayer* game = startClassic();
        ASSERT_NE(game, nullptr);
        state()->m_gameCoins = 12;
        // The store is shared by both passes, so the Chinese run needs a longer time than the
        // English one to beat it.
        game->doGameOver(chinese ? 235.5f : 135.5f);   // a record each time
        m_harness->advance(2.0);
        closeUnlockPopups();
        auto* result = dynamic_cast<GameOverLayer*>(m_harness->findByTag(BaseGameLayer::kTagResultScreen));
        ASSERT_NE(result, nullptr);
        const eng::Rect screen(0.f, 0.f, 680.f, 1136.f);
        int seen = 0;
        // The qualified call reads the engine's own child list, even where GameOverLayer declares
        // a getChildren of its own.
        for (const eng::Ref<eng::Node>& child : result->eng::Node::getChildren()) {
            const bool mark = dynamic_cast<eng::Label*>(child.get()) || dynamic_cast<eng::Sprite*>(child.get());
            // A hidden label is still judged, because the blinking mark may be in its off phase at
            // this moment. A hidden picture is skipped.
            if (!mark || (!child->isVisible() && !dynamic_cast<eng::Label*>(child.get()))) continue;
            const eng::Rect box = child->getNodeToWorldTransform().apply(
                eng::Rect(0.f, 0.f, child->getContentSize().width, child->getContentSize().height));
            if (box.size.width >= screen.size.width) continue;   // backgrounds and bands
            ++seen;
            EXPECT_TRUE(box.getMinX() >= screen.getMinX() - 1.f && box.getMaxX() <= screen.getMaxX() + 1.f &&
                        box.getMinY() >= screen.getMinY() - 1.f && box.getMaxY() <= screen.getMaxY() + 1.f)
                << (dynamic_cast<eng::Label*>(child.get()) ? dynamic_cast<eng::Label*>(child.get())->getString() : "a picture")
                << " at " << box.getMinX() << ".." << box.getMaxX() << " x " << box.getMinY() << ".." << box.getMaxY();
        }
        // Guards against an empty loop: with too few marks found, the position checks above would
        // prove little.
        EXPECT_GT(seen, 5);
        EXPECT_TRUE(hasText(result, chinese ? "新纪录！" : "NEW HIGH SCORE!"));
    }
}

// A fresh install's chooser: every price and lock beside a hero on the
// rows in sight lies whole on the screen, in both languages.
TEST_F(TourFindings, ChooserShowsEveryPriceAndLockWhole) {
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "zh" : "en");
        setUpCase({"findings", chinese, Look::FirstRun});
        // Must follow setUpCase, which stores a nearly full list, and come before the chooser is
        // created, so that its heroes are built as locked.
        store()->setStringForKey(kKeyHeroUnlockedList, "");
        m_harness->runScene(ChooseHeroScene::createScene());
        m_harness->advance(1.0);
        HeroLayer* heroes = find<HeroLayer>();
        ASSERT_NE(heroes, nullptr);
        int marks = 0;
        for (const eng::Ref<eng::Node>& row : heroes->rows()) {
            if (!row->isVisible()) continue;
            for (int side : {HeroLayer::kTagHeroA, HeroLayer::kTagHeroB}) {
                eng::Node* hero = row->getChildByTag(side);
                if (!hero) continue;
                for (const eng::Ref<eng::Node>& mark : hero->getChildren()) {
                    if (!mark->isVisible()) continue;
                    const eng::Rect box = mark->getNodeToWorldTransform().apply(
                        eng::Rect(0.f, 0.f, mark->getContentSize().width, mark->getContentSize().height));
                    ++marks;
                    // Only the sides are judged here: from 0 to 680 with one point of slack, hence
                    // -1 and 681.
                    EXPECT_TRUE(box.getMinX() >= -1.f && box.getMaxX() <= 681.f)
                        << (dynamic_cast<eng::Label*>(mark.get()) ? dynamic_cast<eng::Label*>(mark.get())->getString() : "a mark")
                        << " at " << box.getMinX() << ".." << box.getMaxX();
                }
            }
        }
        // Makes sure the loop had something to judge. The count takes in every visible child of a
        // hero, texts and pictures alike.
        EXPECT_GT(marks, 6) << "the locked heroes show their prices and locks";
    }
}

} // namespace

namespace {

// With promoted games the hero chooser hangs the more-games tab at its top
// right: the long Chinese title's mode icon keeps clear of it, on a holiday too.
TEST_F(TourFindings, ChooserTitleIconKeepsClearOfTheMoreGamesTab) {
    // Holiday comes second because setUpCase pins the clock for it and does not release it.
    for (Look look : {Look::FirstRun, Look::Holiday}) {
        SCOPED_TRACE(lookName(look));
        setUpCase({"findings", true, look});
        promotedGames();
        // Set after setUpCase, which puts the mode back to 100001 on each pass.
        state()->m_curMode = 100003;
        m_harness->runScene(ChooseHeroScene::createScene());
        m_harness->advance(1.0);
        auto* entrance = find<TovakGameEntrance>();
        ASSERT_NE(entrance, nullptr) << "no more-games tab";
        auto box = [](const eng::Node* n) {
            return n->getNodeToWorldTransform().apply(eng::Rect(0.f, 0.f, n->getContentSize().width, n->getContentSize().height));
        };
        // The box of the button, not of the entrance node that holds it, is what the icon must
        // keep clear of.
        const eng::Rect tab = box(entrance->getButton());
        int icons = 0;
        for (const eng::Ref<eng::Node>& child : find<ChooseHeroScene>()->getChildren())
            if (auto* icon = dynamic_cast<eng::Sprite*>(child.get());
                icon && box(icon).size.width < 200.f) {   // not the holiday garland
                ++icons;
                EXPECT_FALSE(box(icon).intersectsRect(tab)) << "the mode icon lies under the tab";
            }
        // Without at least one icon the overlap check above would never have run.
        EXPECT_GE(icons, 1);
    }
}

} // namespace
