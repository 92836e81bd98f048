// The colour themes: the drum of thirteen themes, buying with and without
// enough coins, choosing an owned theme, the header that hides a row, and
// the way back to the main menu.
#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Menu.h"
#include "game/core/GameModeConfig.h"
#include "game/menus/ColorScene.h"
#include "game/screens/ShopScene.h"
#include "tests/game/menus/MenuTestEnv.h"

namespace {

class ColorSceneTest : public MenuTestEnv {
protected:
    void SetUp() override {
        MenuTestEnv::SetUp();
        loadSheets();
        paintFirstRunTheme();
        store()->setStringForKey(kKeyColorUnlockedList, "0");
        store()->setIntegerForKey(kKeyColorCurChoosed, 0);
    }
    ColorScene* open() {
        m_harness->runScene(ColorScene::createScene());
        return layerOf<ColorScene>();
    }
    static eng::Node* rowOf(ColorScene* scene, int theme) {
        for (const auto& row : scene->rows())
            if (row->getTag() == theme) return row.get();
        return nullptr;
    }
    // The middle of a row's lower half, below the header band even for the
    // top row.
    void tapRow(eng::Node* row) {
        m_harness->tap(row->convertToWorldSpace(eng::Vec2(row->getContentSize().width * 0.5f, 5.f)));
    }
    static std::string text(eng::Node* row, int tag) {
        auto* l = dynamic_cast<eng::Label*>(row->getChildByTag(tag));
        return l ? l->getString() : "<none>";
    }
};

} // namespace

TEST_F(ColorSceneTest, DrumShowsThemesInTheirOwnColoursAndWraps) {
    ColorScene* scene = open();
    ASSERT_NE(scene, nullptr);
    const std::vector<tagColorSt> themes = GameModeConfig::getColorsList();
    ASSERT_EQ(scene->rows().size(), 9u);
    // Theme 0 on top, 0..8 downwards; each row painted in its own theme.
    for (size_t i = 0; i < scene->rows().size(); ++i) {
        eng::Node* row = scene->rows()[i].get();
        EXPECT_EQ(row->getTag(), static_cast<int>(i));
        EXPECT_EQ(row->getColor(), themes[i].bgColor);
        EXPECT_EQ(row->getChildByTag(ColorScene::kTagName)->getColor(), themes[i].fgColor);
        EXPECT_EQ(text(row, ColorScene::kTagName), themes[i].name);
    }
    // The current theme carries the mark; a theme not owned its price and coin.
    eng::Node* current = rowOf(scene, 0);
    EXPECT_TRUE(shows(current->getChildByTag(ColorScene::kTagMarker), "remind.png"));
    EXPECT_EQ(text(current, ColorScene::kTagPrice), "");
    eng::Node* rose = rowOf(scene, 1);
    EXPECT_EQ(text(rose, ColorScene::kTagPrice), "768");
    EXPECT_TRUE(shows(rose->getChildByTag(ColorScene::kTagMarker), "jinbi00_00.png"));
    // Rows keep their size; scrolling down past theme 0 brings 12 in at the top.
    const float h = scene->m_drum.getParams().rowHeight;
    EXPECT_NEAR(h, 128.f, 1e-3f);
    for (int i = 0; i < static_cast<int>(h); ++i) scene->moveScrollView(-1.f);
    auto highest = std::max_element(scene->rows().begin(), scene->rows().end(), [](const auto& a, const auto& b) {
        return a->getPositionY() < b->getPositionY();
    });
    EXPECT_EQ((*highest)->getTag(), 12);
    EXPECT_EQ(text(highest->get(), ColorScene::kTagName), themes[12].name);
    for (const auto& row : scene->rows()) EXPECT_FLOAT_EQ(row->getScale(), 1.f);
}

TEST_F(ColorSceneTest, BuyingWithEnoughCoinsOwnsButDoesNotChoose) {
    struct Case {
        int balance;
        int left;
    };
    for (const Case c : {Case{768, 0}, Case{1000, 232}}) {
        store()->setStringForKey(kKeyColorUnlockedList, "0");
        store()->setIntegerForKey(kKeyCoins, c.balance);
        ColorScene* scene = open();
        audio()->clear();
        eng::Node* rose = rowOf(scene, 1);
        tapRow(rose);
        EXPECT_EQ(store()->getIntegerForKey(kKeyCoins, -1), c.left) << c.balance;
        EXPECT_EQ(store()->getStringForKey(kKeyColorUnlockedList, ""), "0,1");
        EXPECT_EQ(audio()->effectsPlayed(), (std::vector<std::string>{"click.mp3", "COIN.mp3"}));
        EXPECT_EQ(rose->getChildByTag(ColorScene::kTagMarker), nullptr);
        EXPECT_EQ(text(rose, ColorScene::kTagPrice), "");
        // Not chosen: the mark stays on theme 0, the game keeps its theme.
        EXPECT_EQ(store()->getIntegerForKey(kKeyColorCurChoosed, -1), 0);
        EXPECT_NE(rowOf(scene, 0)->getChildByTag(ColorScene::kTagMarker), nullptr);
        EXPECT_EQ(state()->m_curColor.bgColor, eng::Color3B(255, 255, 255));
    }
}

TEST_F(ColorSceneTest, TooFewCoinsSaysSoAndOpensTheCoinScreen) {
    store()->setIntegerForKey(kKeyCoins, 767);
    ColorScene* scene = open();
    audio()->clear();
    eng::Node* rose = rowOf(scene, 1);
    tapRow(rose);
    EXPECT_EQ(store()->getIntegerForKey(kKeyCoins, -1), 767);
    EXPECT_EQ(store()->getStringForKey(kKeyColorUnlockedList, ""), "0");
    EXPECT_EQ(text(rose, ColorScene::kTagNote), "Not Enough Coins");
    EXPECT_EQ(audio()->effectsPlayed(), (std::vector<std::string>{"click.mp3", "crash.mp3"}));
    ShopScene* shop = findOf<ShopScene>(scene);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), scene);
    EXPECT_EQ(shop->getLocalZOrder(), 10);
    // The coin still spins there and the note stays while the coin screen is open.
    EXPECT_TRUE(shows(rose->getChildByTag(ColorScene::kTagMarker), "jinbi00_00.png"));
}

TEST_F(ColorSceneTest, ChoosingAnOwnedThemeStoresAndRepaints) {
    store()->setStringForKey(kKeyColorUnlockedList, "0,3");
    ColorScene* scene = open();
    const tagColorSt sky = GameModeConfig::getColorsList()[3];
    eng::Node* row = rowOf(scene, 3);
    tapRow(row);
    EXPECT_EQ(store()->getIntegerForKey(kKeyColorCurChoosed, -1), 3);
    // All six fields go into the run state.
    const tagColorSt& cur = state()->m_curColor;
    EXPECT_EQ(cur.fgColor, sky.fgColor);
    EXPECT_EQ(cur.bgColor, sky.bgColor);
    EXPECT_EQ(cur.name, sky.name);
    EXPECT_EQ(cur.appName, sky.appName);
    EXPECT_EQ(cur.price, sky.price);
    EXPECT_EQ(cur.appId, sky.appId);
    EXPECT_FALSE(cur.appId.empty());
    // The screen repaints; the rows keep their own colours; the mark moves.
    EXPECT_EQ(scene->getChildByTag(ColorScene::kTagBackground)->getColor(), sky.bgColor);
    EXPECT_EQ(scene->getChildByTag(ColorScene::kTagHeader)->getColor(), sky.bgColor);
    EXPECT_EQ(scene->getChildByTag(ColorScene::kTagTitle)->getColor(), sky.fgColor);
    for (const auto& item : scene->getChildByTag(ColorScene::kTagMenu)->getChildren())
        EXPECT_EQ(item->getColor(), sky.fgColor);
    EXPECT_EQ(rowOf(scene, 0)->getChildByTag(ColorScene::kTagMarker), nullptr);
    EXPECT_TRUE(shows(row->getChildByTag(ColorScene::kTagMarker), "remind.png"));
    EXPECT_EQ(row->getColor(), sky.bgColor);
    // Tapping it again changes nothing.
    tapRow(row);
    EXPECT_EQ(store()->getIntegerForKey(kKeyColorCurChoosed, -1), 3);
    EXPECT_TRUE(shows(row->getChildByTag(ColorScene::kTagMarker), "remind.png"));
    // The next screen restores the choice from the store.
    scene = open();
    EXPECT_TRUE(shows(rowOf(scene, 3)->getChildByTag(ColorScene::kTagMarker), "remind.png"));
}

TEST_F(ColorSceneTest, TapOnTheHeaderBuysNothingHiddenUnderIt) {
    store()->setIntegerForKey(kKeyCoins, 100000);
    store()->setStringForKey(kKeyColorUnlockedList, "");
    ColorScene* scene = open();
    audio()->clear();
    eng::Node* title = scene->getChildByTag(ColorScene::kTagTitle);
    eng::Node* top = rowOf(scene, 0);
    // The title lies over the top row, yet the row does not take the tap.
    ASSERT_TRUE(top->getBoundingBox().containsPoint(title->getPosition()));
    tapNode(title);
    EXPECT_EQ(store()->getIntegerForKey(kKeyCoins, -1), 100000);
    EXPECT_EQ(store()->getStringForKey(kKeyColorUnlockedList, "x"), "");
    EXPECT_TRUE(audio()->effectsPlayed().empty());
}

TEST_F(ColorSceneTest, CloseButtonAndKeysReturnToTheMainMenu) {
    ColorScene* scene = open();
    audio()->clear();
    eng::Node* menu = scene->getChildByTag(ColorScene::kTagMenu);
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    tapNode(menu->getChildren()[0].get());
    EXPECT_NE(mainMenu(), nullptr);
    EXPECT_EQ(audio()->countEffect("click.mp3"), 1);
    open();
    m_harness->key(eng::KeyCode::BACK);
    EXPECT_NE(mainMenu(), nullptr);
}
