// The road a player takes: a fresh install starts, the splash and the daily
// reward lead to the main menu, the classic mode and a difficulty lead to the
// hero chooser, START into a run, and the result screen's BACK returns to the
// main menu at the difficulties of the mode just played.
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/core/GameApp.h"
#include "game/menus/MenuPageLayer.h"
#include "game/run/GameOverLayer.h"
#include "game/modes/classic/GameScene.h"
#include "tests/game/menus/MenuTestEnv.h"

namespace {

class NavigationTest : public MenuTestEnv {
protected:
    static eng::MenuItem* itemUnder(eng::Node* root, int tag) {
        if (!root) return nullptr;
        for (const eng::Ref<eng::Node>& child : root->getChildren()) {
            if (dynamic_cast<eng::Menu*>(child.get()))
                if (auto* i = dynamic_cast<eng::MenuItem*>(child->getChildByTag(tag))) return i;
            if (eng::MenuItem* i = itemUnder(child.get(), tag)) return i;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(NavigationTest, FreshInstallToAClassicRunAndBack) {
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    m_harness->advance(2.0 + 5.6 + 0.1);   // splash, then the first start's reward run
    HelloWorld* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(store()->getIntegerForKey(kKeyCoins, 0), 9);
    EXPECT_EQ(saveFileSize(), 24u);
    auto* pages = dynamic_cast<MenuPageLayer*>(menu->getChildByName(HelloWorld::kModeMenuName));
    ASSERT_NE(pages, nullptr);

    tapNode(pages->m_modelCells[0].get());   // the classic mode, top left of page 0
    ASSERT_FALSE(pages->m_isPageList);
    EXPECT_EQ(state()->m_curMode, 100001);
    tapNode(pages->m_diffictCells[0].get());   // difficulty 2
    m_harness->frame();
    ChooseHeroScene* chooser = layerOf<ChooseHeroScene>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(state()->m_curDifficulty, 2);

    tapNode(itemUnder(chooser, ChooseHeroScene::kTagStart));
    GameScene* run = layerOf<GameScene>();
    ASSERT_NE(run, nullptr);
    m_harness->advance(1.0);
    // A block on the front hero's feet ends the run before any offer is due.
    eng::Sprite* hero = run->m_heroRows[0].back().get();
    ASSERT_NE(run->addBlock(hero->getPositionX(), run->m_laneY[0], 0), nullptr);
    eng::Node* result = nullptr;
    for (int f = 0; f < 180 && !result; ++f) {
        m_harness->frame();
        result = m_harness->findByTag(998);
    }
    ASSERT_NE(result, nullptr);
    m_harness->advance(0.5);
    eng::MenuItem* back = itemUnder(result, GameOverLayer::kTagBack);
    ASSERT_NE(back, nullptr);
    tapNode(back);
    m_harness->frame();

    menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    pages = dynamic_cast<MenuPageLayer*>(menu->getChildByName(HelloWorld::kModeMenuName));
    ASSERT_NE(pages, nullptr);
    EXPECT_FALSE(pages->m_isPageList);
    EXPECT_EQ(pages->m_diffictCells.size(), 5u);
    EXPECT_EQ(state()->m_curMode, 100001);
    EXPECT_FALSE(HelloWorld::m_isShowDifficult);
    // {"IN_GAME_NUMS_MODEL_100001":1,"MENUE_MODE_UI_KEY":1} and a line feed, in seven blocks.
    EXPECT_EQ(saveFileSize(), 56u);
    EXPECT_EQ(DynamicData::getInstance()->getInGameNums(100001), 1);
}
