// The settings: the rows the remote switch shows, the sound switch stored
// and obeyed, the stored toggles, the link rows, the distance scale, the
// version text, the covers over hidden rows and the way back.
#include <algorithm>
#include <cmath>

#include "engine/scene/Label.h"
#include "game/menus/AboutScene.h"
#include "game/menus/SettingScene.h"
#include "game/screens/ShopScene.h"
#include "tests/game/menus/MenuTestEnv.h"

namespace {

// The tests here open a settings scene in the harness, find its rows by item, tap them, and read
// back captions, stored keys, played effects and calls to the Java side. Anything a scene should
// start from, such as a stored toggle, the remote switch or the language, is put in place before
// open(). Rows repeat when there are fewer items than the nine rows, so a test looks a row up
// through rowFor or relies on a known index. Records of effects and calls are cleared after
// opening, so that counts cover the taps alone.
class SettingSceneTest : public MenuTestEnv {
protected:
    void SetUp() override {
        MenuTestEnv::SetUp();
        loadSheets();
        paintFirstRunTheme();
    }
    SettingScene* open() {
        m_harness->runScene(SettingScene::createScene());
        return layerOf<SettingScene>();
    }
    // Captions top to bottom.
    static std::vector<std::string> captions(SettingScene* scene) {
        // The raw pointers are collected in a separate vector, so sorting them by height leaves
        // the scene's own row order alone.
        std::vector<eng::Node*> rows;
        for (const auto& r : scene->rows()) rows.push_back(r.get());
        std::sort(rows.begin(), rows.end(), [](eng::Node* a, eng::Node* b) { return a->getPositionY() > b->getPositionY(); });
        std::vector<std::string> out;
        for (eng::Node* r : rows) out.push_back(caption(r));
        return out;
    }
    static std::string caption(eng::Node* row) {
        auto* l = dynamic_cast<eng::Label*>(row->getChildByTag(SettingScene::kTagCaption));
        return l ? l->getString() : "<none>";
    }
    // The visible row (between the fades) showing an item.
    static eng::Node* rowFor(SettingScene* scene, int item) {
        // The first and last rows are skipped: of nine rows, 1 to 7 are searched. Writing i + 1 <
        // size keeps an empty list from wrapping below zero. The first match wins when an item
        // repeats, and an item found just at the edges gives nullptr.
        for (size_t i = 1; i + 1 < scene->rows().size(); ++i)
            if (scene->itemOf(scene->rows()[i].get()) == item) return scene->rows()[i].get();
        return nullptr;
    }
    // The middle of the row is converted to world space, so the tap lands on it whatever its
    // scale. The row must not be null.
    void tapRow(eng::Node* row) {
        m_harness->tap(row->convertToWorldSpace(eng::Vec2(row->getContentSize().width * 0.5f,
                                                          row->getContentSize().height * 0.5f)));
    }
};

} // namespace

TEST_F(SettingSceneTest, RowsFollowTheRemoteSwitch) {
    SettingScene* scene = open();
    ASSERT_NE(scene, nullptr);
    const std::vector<std::string> three = {"Sound: ON", "Classic Reverse Run: OFF", "show coins in game scene:OFF"};
    std::vector<std::string> expected;
    // Three items fill nine rows by repeating three times, so index 0, 3 and 6 all show Sound.
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), three.begin(), three.end());
    EXPECT_EQ(captions(scene), expected);

    // The switch is set after the first scene was built, so a second one is opened to show its
    // effect.
    remoteSwitches(R"({"ad_enable":"1"})");
    scene = open();
    // Seven items leave two of the nine rows over, and those repeat the first two: rows 7 and 8
    // show Sound and Classic Reverse Run again.
    EXPECT_EQ(scene->m_rowIds, (std::vector<int>{15, 16, 17, 18, 20, 19, 21}));
    EXPECT_EQ(captions(scene), (std::vector<std::string>{"Sound: ON", "Classic Reverse Run: OFF", "Coin Shop",
                                                         "Rate Brisko", "About", "More Games",
                                                         "show coins in game scene:OFF", "Sound: ON",
                                                         "Classic Reverse Run: OFF"}));
}

TEST_F(SettingSceneTest, SoundSwitchIsStoredAndSilencesEffects) {
    SettingScene* scene = open();
    audio()->clear();
    tapRow(rowFor(scene, SettingScene::kItemSound));
    EXPECT_FALSE(state()->m_isSoundOn);
    // The stored mark is inverted: true means the sound is off. The default passed is the opposite
    // of the expected value, so a key that was never written fails the check.
    EXPECT_TRUE(store()->getBoolForKey(kKeySoundMark, false));
    // Off before the click is played: no click; every Sound row says so.
    EXPECT_TRUE(audio()->effectsPlayed().empty());
    for (const auto& row : scene->rows()) {
        if (scene->itemOf(row.get()) == SettingScene::kItemSound) {
            EXPECT_EQ(caption(row.get()), "Sound: OFF");
        }
    }
    state()->playEffect("COIN.mp3");
    EXPECT_TRUE(audio()->effectsPlayed().empty());

    tapRow(rowFor(scene, SettingScene::kItemSound));
    EXPECT_TRUE(state()->m_isSoundOn);
    EXPECT_FALSE(store()->getBoolForKey(kKeySoundMark, true));
    // The sound is back on before the click is played, so this second tap is heard and is the one
    // effect in the list.
    EXPECT_EQ(audio()->effectsPlayed(), std::vector<std::string>{"click.mp3"});
    EXPECT_EQ(caption(rowFor(scene, SettingScene::kItemSound)), "Sound: ON");
}

TEST_F(SettingSceneTest, StoredTogglesFlipAndShowTheirState) {
    struct Case {
        int item;
        const char* key;
        const char* on;
        const char* off;
    };
    for (const Case c : {Case{SettingScene::kItemReverseRun, kKeyReverseRun, "Classic Reverse Run: ON",
                              "Classic Reverse Run: OFF"},
                         Case{SettingScene::kItemCoinsInGame, kKeyShowCoinsInGame, "show coins in game scene:ON",
                              "show coins in game scene:OFF"}}) {
        // Both toggles start stored as true, so the first tap must write false and the second true
        // again.
        store()->setBoolForKey(c.key, true);
        SettingScene* scene = open();
        EXPECT_EQ(caption(rowFor(scene, c.item)), c.on);
        audio()->clear();
        tapRow(rowFor(scene, c.item));
        EXPECT_FALSE(store()->getBoolForKey(c.key, true)) << c.key;
        EXPECT_EQ(caption(rowFor(scene, c.item)), c.off);
        EXPECT_EQ(audio()->effectsPlayed(), std::vector<std::string>{"click.mp3"});
        tapRow(rowFor(scene, c.item));
        EXPECT_TRUE(store()->getBoolForKey(c.key, false)) << c.key;
    }
}

TEST_F(SettingSceneTest, ChineseCaptions) {
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    // CfgMgr is dropped after the language changes, so the next instance is created with Chinese
    // already set.
    CfgMgr::resetInstance();
    // One toggle is on and the other off, so both state words are compared.
    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    SettingScene* scene = open();
    EXPECT_EQ(caption(rowFor(scene, SettingScene::kItemSound)), "游戏音效:开");
    EXPECT_EQ(caption(rowFor(scene, SettingScene::kItemReverseRun)), "经典模式反向跑:关");
    EXPECT_EQ(caption(rowFor(scene, SettingScene::kItemCoinsInGame)), "游戏中是否出现金币: 开");
}

TEST_F(SettingSceneTest, LinkRowsWhileTheSwitchIsOn) {
    remoteSwitches(R"({"ad_enable":"1"})");
    SettingScene* scene = open();
    scene->moveScrollView(-1.f);   // every row visible between the fades
    audio()->clear();
    m_java->clearCalls();

    tapRow(rowFor(scene, SettingScene::kItemRate));
    // The count is asserted first because the next line indexes the first call.
    ASSERT_EQ(m_java->callsTo("openURL").size(), 1u);
    EXPECT_EQ(std::get<std::string>(m_java->callsTo("openURL")[0].args[0]), "market://details?id=com.tovak.brisko");
    EXPECT_EQ(audio()->countEffect("click.mp3"), 1);

    // The remote on/off parameter is closed: About and More Games do nothing,
    // not even the click.
    audio()->clear();
    tapRow(rowFor(scene, SettingScene::kItemAbout));
    tapRow(rowFor(scene, SettingScene::kItemMoreGames));
    EXPECT_EQ(findOf<AboutScene>(scene), nullptr);
    // The one call is still that of the Rate row; neither tap added another.
    EXPECT_EQ(m_java->callsTo("openURL").size(), 1u);
    EXPECT_TRUE(audio()->effectsPlayed().empty());

    tapRow(rowFor(scene, SettingScene::kItemShop));
    ShopScene* shop = findOf<ShopScene>(scene);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), scene);
    EXPECT_EQ(shop->getLocalZOrder(), 10) << "the shop row opens the coin screen at z-order 10";
    EXPECT_EQ(audio()->effectsPlayed(), std::vector<std::string>{"click.mp3"});
}

TEST_F(SettingSceneTest, RowsScaleByDistanceFromTheCentreLine) {
    SettingScene* scene = open();
    const DrumList::Params& p = scene->m_drum.getParams();
    EXPECT_NEAR(p.rowHeight, 120.f, 1e-3f);
    EXPECT_NEAR(p.centreY, 568.f - 72.f + 20.f, 1e-3f);
    for (const auto& row : scene->rows()) {
        const float d = std::fabs(p.centreY - row->getPositionY());
        // With a row height of 120 the formula is 1 - d / 672: a row 120 points from the centre
        // line has scale 0.821, and one 480 away has 0.286.
        EXPECT_NEAR(row->getScale(), 1.f - d / (8.f * p.rowHeight) / 0.7f, 1e-5f);
    }
    // Row 4 is the middle of nine and sits on the centre line, so d is 0.
    EXPECT_FLOAT_EQ(scene->rows()[4]->getScale(), 1.f);
}

TEST_F(SettingSceneTest, VersionTextComesFromTheJavaSide) {
    m_java->answer(javaclass::kHostActivity, "versionName", "()Ljava/lang/String;", eng::JavaValue(std::string("1.6.0")));
    SettingScene* scene = open();
    EXPECT_TRUE(hasText(scene, "1.6.0"));
}

TEST_F(SettingSceneTest, TapsOnTheHeaderOrTheFadeBlocksReachNoHiddenRow) {
    SettingScene* scene = open();
    // The top row lies under the header band and the top fade's block, the
    // bottom row under the bottom fade's block; neither takes a tap.
    eng::Node* top = scene->rows()[0].get();
    eng::Node* bottom = scene->rows()[8].get();
    // The two edge rows must show different items, so that a tap getting through to either one
    // changes a state of its own.
    ASSERT_EQ(scene->itemOf(top), SettingScene::kItemSound);
    ASSERT_EQ(scene->itemOf(bottom), SettingScene::kItemCoinsInGame);
    audio()->clear();
    m_harness->tap(top->getPosition());
    m_harness->tap(bottom->getPosition());
    EXPECT_TRUE(state()->m_isSoundOn);
    EXPECT_FALSE(store()->getBoolForKey(kKeyShowCoinsInGame, false));
    EXPECT_TRUE(audio()->effectsPlayed().empty());
    // A row between the fades does.
    tapRow(scene->rows()[3].get());
    // Row 3 shows Sound again, as 3 % 3 = 0, so its tap proves that the switch can be reached
    // between the fades.
    EXPECT_FALSE(state()->m_isSoundOn);
}

TEST_F(SettingSceneTest, CloseButtonReturnsToTheMainMenu) {
    SettingScene* scene = open();
    audio()->clear();
    eng::Node* menu = scene->getChildByTag(SettingScene::kTagMenu);
    // The menu's single child is asserted before it is indexed and taken as the close button.
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    tapNode(menu->getChildren()[0].get());
    EXPECT_NE(mainMenu(), nullptr);
    EXPECT_EQ(audio()->countEffect("click.mp3"), 1);
}
