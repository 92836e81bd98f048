// The pause menu: its three choices, the banner it asks for again, and the
// touches it keeps from the paused run.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

// Opens the pause menu over a classic run and checks its layout, its language and what its choices
// do to the run beneath. Menus are looked up as children of the game, and their buttons by tag
// under the menu's own eng::Menu child. Banner requests leave no object to look at, so they are
// counted from the harness log; tests take a count first and compare against it later.
constexpr const char* kBannerLine = "显示横幅";

class GamePauseTest : public RunTestEnv {
protected:
    // The menu is opened through the game's own callback with BEGAN, not built by hand. EXPECT_EQ
    // does not end the test, so null comes back when no menu was found and callers can assert on
    // it.
    GamePause* open(GameScene* game) {
        game->pauseMenuCallback(nullptr, BaseGameLayer::TouchEventType::BEGAN);
        auto menus = childrenOf<GamePause>(game);
        EXPECT_EQ(menus.size(), 1u);
        return menus.empty() ? nullptr : menus[0];
    }
    // dynamic_cast turns a child of another type into null, so a wrong tag shows up as a null
    // item.
    static eng::MenuItem* item(GamePause* menu, int tag) {
        eng::Menu* items = childrenOf<eng::Menu>(menu).at(0);
        return dynamic_cast<eng::MenuItem*>(items->getChildByTag(tag));
    }
    static std::vector<std::string> labels(GamePause* menu) {
        std::vector<std::string> out;
        for (eng::Label* l : childrenOf<eng::Label>(menu)) out.push_back(l->getString());
        return out;
    }
    int bannerRequests() const {
        int n = 0;
        for (const std::string& line : m_harness->logLines())
            if (line.find(kBannerLine) != std::string::npos) ++n;
        return n;
    }
};

} // namespace

TEST_F(GamePauseTest, ThreeBarsAndAWalkingHero) {
    GameScene* game = startClassic(2);
    ASSERT_NE(game, nullptr);
    GamePause* menu = open(game);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_initValue, 1);
    EXPECT_EQ(labels(menu), (std::vector<std::string>{"BACK TO MENU", "RESTART", "CONTINUE"}));
    const float H = 1136.f;
    for (int t = 1; t <= 3; ++t) {
        eng::MenuItem* it = item(menu, t);
        ASSERT_NE(it, nullptr);
        // With H = 1136 the bars sit at 378.67, 568 and 757.33: for t = 1 that is 189.33 + 189.33.
        EXPECT_NEAR(it->getPositionY(), H * t / 6.f + H / 6.f, 0.01f) << t;
        EXPECT_FLOAT_EQ(it->getPositionX(), 340.f);
    }
    auto heroes = childrenOf<eng::Sprite>(menu);
    ASSERT_EQ(heroes.size(), 1u);
    const float x0 = heroes[0]->getPositionX();
    EXPECT_FLOAT_EQ(x0, -kHeroW);
    m_harness->advance(2.0);
    // Two seconds cover one crossing, from one hero width left of the screen to one hero width
    // past its right edge, where the sprite has been flipped.
    EXPECT_NEAR(heroes[0]->getPositionX(), 680.f + kHeroW, 0.01f);
    EXPECT_TRUE(heroes[0]->isFlippedX());

    // The language changes before the second menu is opened, so its labels are made under the new
    // setting.
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    GameScene* other = startClassic(2);
    GamePause* cn = open(other);
    ASSERT_NE(cn, nullptr);
    EXPECT_EQ(labels(cn), (std::vector<std::string>{"返回主菜单", "重新开始", "继续游戏"}));
}

TEST_F(GamePauseTest, TouchesDoNotReachThePausedRun) {
    GameScene* game = startClassic(2);
    ASSERT_NE(game, nullptr);
    open(game);
    // Hero lane 0 band, away from the menu's bars (which lie at H/3, H/2, 2H/3).
    m_harness->tap(600.f, 200.f);
    EXPECT_EQ(audio()->countEffect("1.mp3"), 0);
    EXPECT_EQ(game->m_heroRows[0].back()->getTag(), 99);
}

TEST_F(GamePauseTest, ContinueRemovesTheMenuThenCountsDown) {
    GameScene* game = startClassic(2);
    GamePause* menu = open(game);
    ASSERT_NE(menu, nullptr);
    const int before = bannerRequests();
    // The position is copied before the tap, because the tap removes the menu that owns the
    // button.
    const eng::Vec2 at = item(menu, GamePause::kTagContinue)->getPosition();
    m_harness->tap(at);
    EXPECT_TRUE(childrenOf<GamePause>(game).empty());
    // Removing the menu does not resume the run: it stays paused while the countdown digit is
    // shown, and must be running once three more seconds have passed.
    EXPECT_TRUE(game->m_isPaused);
    bool digit = false;
    for (const auto& c : static_cast<eng::Node*>(game)->getChildren()) digit |= c->getLocalZOrder() == BaseGameLayer::kZCountdownDigit;
    EXPECT_TRUE(digit);
    m_harness->frame();
    EXPECT_EQ(bannerRequests(), before + 1);
    m_harness->advance(3.0);
    EXPECT_FALSE(game->m_isPaused);
}

TEST_F(GamePauseTest, RestartBuildsAFreshRun) {
    GameScene* game = startClassic(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    m_harness->advance(1.0);
    GamePause* menu = open(game);
    const int before = bannerRequests();
    menu->itemClick(item(menu, GamePause::kTagRestart));
    m_harness->frame();
    m_harness->frame();
    GameScene* fresh = findLayer<GameScene>();
    ASSERT_NE(fresh, nullptr);
    // The old run may be gone after the scene change, so its pointer is compared but not read.
    EXPECT_NE(fresh, game);
    EXPECT_LT(fresh->m_useTime, 0.1);
    EXPECT_EQ(fresh->m_laneCount, 3);
    EXPECT_EQ(bannerRequests(), before + 1);
}

TEST_F(GamePauseTest, BackToMenuAsksForNoBanner) {
    GameScene* game = startClassic(2);
    GamePause* menu = open(game);
    // The extra reference keeps the menu alive for the flag check after the click. It is dropped
    // again after the removal, so the last frame runs without it.
    eng::Ref<GamePause> keep(menu);
    menu->itemClick(item(menu, GamePause::kTagBackToMenu));
    EXPECT_TRUE(menu->m_isLeavingToMenu);
    // Counted before the menu is removed, so a banner requested by its removal or release would
    // show in the difference.
    const int before = bannerRequests();
    menu->removeFromParent();
    keep.reset();
    m_harness->frame();
    EXPECT_EQ(bannerRequests(), before);
}
