// The hero-choice scene: title, BACK and any key to the main menu, START
// into the mode scene (counted in the save file), the piano sub-levels.
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/core/GameModeConfig.h"
#include "game/menus/HeroLayer.h"
#include "game/modes/classic/GameScene.h"
#include "tests/game/menus/MenuTestEnv.h"

namespace {

// Opens the hero-choice scene for a given mode and difficulty, presses its buttons or a key, and
// checks which scene runs next and what was stored. The mode and difficulty travel through the
// shared game state, while game counts come from DynamicData and the chosen piano sub-level from
// the key-value store. Because the stored index outlives a scene, the piano test reopens the
// chooser to see how it is read back.
class ChooseHeroSceneTest : public MenuTestEnv {
protected:
    void SetUp() override {
        MenuTestEnv::SetUp();
        loadSheets();
        paintFirstRunTheme();
    }
    ChooseHeroScene* openChooser(int mode, int difficulty) {
        // createScene takes no arguments, so the choice has to be in the shared state before the
        // scene is built.
        state()->m_curMode = mode;
        state()->m_curDifficulty = difficulty;
        m_harness->runScene(ChooseHeroScene::createScene());
        return layerOf<ChooseHeroScene>();
    }
    static eng::MenuItem* item(ChooseHeroScene* chooser, int tag) {
        for (const eng::Ref<eng::Node>& child : chooser->getChildren())
            if (dynamic_cast<eng::Menu*>(child.get()))
                if (auto* i = dynamic_cast<eng::MenuItem*>(child->getChildByTag(tag))) return i;
        return nullptr;
    }
    // A missing caption gives a marker text, so a failed comparison stays readable and no null
    // label is dereferenced.
    std::string caption(ChooseHeroScene* chooser) const {
        auto* l = dynamic_cast<eng::Label*>(chooser->getChildByTag(ChooseHeroScene::kTagCaption));
        return l ? l->getString() : "<none>";
    }
};

} // namespace

TEST_F(ChooseHeroSceneTest, StartCountsTheGameThenRunsTheMode) {
    ChooseHeroScene* chooser = openChooser(100001, 3);
    ASSERT_NE(chooser, nullptr);
    EXPECT_NE(findOf<HeroLayer>(chooser), nullptr);
    EXPECT_TRUE(hasText(chooser, GameModeConfig::getGameHardChooseTitle(100001, 3)));
    tapNode(item(chooser, ChooseHeroScene::kTagStart));
    EXPECT_NE(layerOf<GameScene>(), nullptr);
    EXPECT_EQ(DynamicData::getInstance()->getInGameNums(100001), 1);
}

TEST_F(ChooseHeroSceneTest, StartWithoutASceneForTheModeStaysAndCountsNothing) {
    // The test rests on this mode having no scene. Should one be added, it stops here and another
    // unused number is needed.
    ASSERT_FALSE(GameModeConfig::hasModeScene(100099));
    ChooseHeroScene* chooser = openChooser(100099, 2);
    ASSERT_NE(chooser, nullptr);
    tapNode(item(chooser, ChooseHeroScene::kTagStart));
    m_harness->frame();
    EXPECT_EQ(layerOf<ChooseHeroScene>(), chooser);
    EXPECT_EQ(DynamicData::getInstance()->getInGameNums(100099), 0);
    // An empty save file shows that the refused start wrote nothing at all, not merely a count of
    // zero.
    EXPECT_EQ(saveFileSize(), 0u);
}

TEST_F(ChooseHeroSceneTest, BackAndAnyKeyReturnToTheMainMenu) {
    ChooseHeroScene* chooser = openChooser(100002, 2);
    tapNode(item(chooser, ChooseHeroScene::kTagBack));
    EXPECT_NE(mainMenu(), nullptr);
    // BACK has already replaced the first chooser, so the key needs a new one to act on.
    openChooser(100002, 2);
    m_harness->key(eng::KeyCode::ESCAPE);
    EXPECT_NE(mainMenu(), nullptr);
    // The key must lead to the menu and not ask the platform to quit.
    EXPECT_EQ(m_java->countCalls("exitGame"), 0u);
}

TEST_F(ChooseHeroSceneTest, PianoArrowsStepThroughTheSubLevelsAndWrap) {
    const std::vector<std::string> names = GameModeConfig::getGangQinModesMode(4);
    // With three or more names, the first, second and last are different entries, so a step and a
    // wrap cannot be mistaken for each other.
    ASSERT_GE(names.size(), 3u);
    // The index is stored under the mode and the difficulty joined by an underscore.
    const std::string key = "100010_4";
    ChooseHeroScene* chooser = openChooser(100010, 4);
    ASSERT_NE(item(chooser, ChooseHeroScene::kTagPrevious), nullptr);
    EXPECT_EQ(caption(chooser), names[0]);
    // Going back from index 0 wraps to the end; with three names that is index 2.
    tapNode(item(chooser, ChooseHeroScene::kTagPrevious));
    EXPECT_EQ(caption(chooser), names.back());
    // The default of -1 is no valid index, so a key that was never written cannot pass for a
    // stored 0.
    EXPECT_EQ(store()->getIntegerForKey(key, -1), static_cast<int>(names.size()) - 1);
    tapNode(item(chooser, ChooseHeroScene::kTagNext));
    EXPECT_EQ(caption(chooser), names[0]);
    EXPECT_EQ(store()->getIntegerForKey(key, -1), 0);

    // A stored index outside the list reads as the first.
    store()->setIntegerForKey(key, 17);
    chooser = openChooser(100010, 4);
    EXPECT_EQ(caption(chooser), names[0]);
    // The step counts from the corrected index 0, not from 17, and the result 1 replaces the bad
    // value in the store.
    tapNode(item(chooser, ChooseHeroScene::kTagNext));
    EXPECT_EQ(caption(chooser), names[1]);
    EXPECT_EQ(store()->getIntegerForKey(key, -1), 1);
    // A negative index is read as 0 too, so Previous wraps to the last name.
    store()->setIntegerForKey(key, -5);
    chooser = openChooser(100010, 4);
    tapNode(item(chooser, ChooseHeroScene::kTagPrevious));
    EXPECT_EQ(caption(chooser), names.back());
}

TEST_F(ChooseHeroSceneTest, PianoDifficultyWithFewerThanTwoSubLevelsShowsNoArrows) {
    for (int d = 2; d <= 6; ++d) {
        ChooseHeroScene* chooser = openChooser(100010, d);
        // The expectation is worked out from the list itself, so the test keeps up when sub-levels
        // are added. Arrows and caption must appear or be absent together.
        const bool arrows = GameModeConfig::getGangQinModesMode(d).size() >= 2;
        EXPECT_EQ(item(chooser, ChooseHeroScene::kTagPrevious) != nullptr, arrows) << d;
        EXPECT_EQ(chooser->getChildByTag(ChooseHeroScene::kTagCaption) != nullptr, arrows) << d;
    }
}

TEST_F(ChooseHeroSceneTest, GameBoxPromptNeedsTheRemoteAddress) {
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    // The reset follows the language change so that the singletons are built again under it, and
    // the theme is painted once more because SetUp painted it before the reset.
    resetSingletons();
    paintFirstRunTheme();
    openChooser(100001, 2);
    // The flag is static and shared by all choosers, so the case without an address is checked
    // before the one that sets it.
    EXPECT_FALSE(ChooseHeroScene::s_isTovakBoxShown);
    // Only the one key gets an address; every other key gets an empty string.
    Platform::setOnlineConfigSource([](const std::string& key) {
        return key == "TOVAKAPPURL" ? std::string("http://example.invalid/box") : std::string();
    });
    openChooser(100001, 2);
    EXPECT_TRUE(ChooseHeroScene::s_isTovakBoxShown);
}
