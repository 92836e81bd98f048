// The about screen over the settings: the roll's slide and its early end,
// the buttons by device language, the pages they open, the share with its
// waiting layer, and closing by button and by key.
#include <cmath>
#include <filesystem>

#include "engine/platform/Settings.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/menus/AboutScene.h"
#include "game/menus/SettingScene.h"
#include "game/run/LoadingLayer.h"
#include "tests/game/menus/MenuTestEnv.h"

namespace {

// Runs the real about screen inside a harness that steps time and injects taps and keys, then
// reads back node positions, label texts, sound effects and recorded Java calls. Each test starts
// with open(), which puts a new about screen over a new settings scene and keeps the settings
// layer in m_settings for the closing checks. Buttons are found by tag through button(). Tests
// that tap a button of the roll first advance 7 seconds, because the roll carries its buttons
// along while it slides.
class AboutSceneTest : public MenuTestEnv {
protected:
    void SetUp() override {
        MenuTestEnv::SetUp();
        loadSheets();
        paintFirstRunTheme();
    }
    // The about screen as the settings row lays it: over the settings at z 9.
    AboutScene* open() {
        // Each call runs a new settings scene, so m_settings is looked up again here and a pointer
        // from an earlier open() must not be used afterwards.
        m_harness->runScene(SettingScene::createScene());
        m_settings = layerOf<SettingScene>();
        AboutScene* about = AboutScene::create();
        m_settings->addChild(about, SettingScene::kZAbout);
        m_harness->frame();
        return about;
    }
    // A button of the roll's menu or of the layer's own menu.
    static eng::Node* button(AboutScene* about, int tag) {
        // Only menus that are direct children of the layer or of the roll are searched, the layer
        // first. The first match wins, so a tag has to be unique across both menus. A null result
        // means the button was not built, which the language test relies on.
        for (eng::Node* root : {static_cast<eng::Node*>(about), about->roll()})
            for (const auto& child : root->getChildren())
                if (dynamic_cast<eng::Menu*>(child.get()))
                    if (eng::Node* item = child->getChildByTag(tag)) return item;
        return nullptr;
    }
    float W() const { return m_harness->director()->getVisibleSize().width; }
    float H() const { return m_harness->director()->getVisibleSize().height; }
    SettingScene* m_settings = nullptr;
};

} // namespace

TEST_F(AboutSceneTest, RollSlidesInAndATouchEndsTheSlide) {
    AboutScene* about = open();
    // The roll travels from 0.15 of the height below the bottom edge to 80 above the middle. On a
    // screen 1136 high that is from -170.4 to 648.
    const float end = H() / 2.f + 80.f;
    // The tolerance of a whole unit leaves room for the frame that open() has already run.
    EXPECT_NEAR(about->roll()->getPositionY(), -0.15f * H(), 1.f);
    // About halfway through, the roll must be at least 100 clear of both ends, so neither a jump
    // nor a stalled slide passes.
    m_harness->advance(3.4);
    EXPECT_GT(about->roll()->getPositionY(), -0.15f * H() + 100.f);
    EXPECT_LT(about->roll()->getPositionY(), end - 100.f);
    // This makes 6.9 seconds in all, by which time the slide has to be over.
    m_harness->advance(3.5);
    EXPECT_NEAR(about->roll()->getPositionY(), end, 1e-3f);

    // Each opening starts the slide again; a touch beside every button ends it in 0.3 s.
    about->removeFromParent();
    about = open();
    m_harness->tap(30.f, 1000.f);
    // The touch shortens the slide but must not snap the roll to its end, so right after the tap
    // it is still on its way.
    EXPECT_LT(about->roll()->getPositionY(), end - 1.f);
    m_harness->advance(0.3);
    EXPECT_NEAR(about->roll()->getPositionY(), end, 1e-3f);
    // The touch that ends the slide must not also close the screen.
    EXPECT_NE(about->getParent(), nullptr);
}

TEST_F(AboutSceneTest, SocialButtonsAndTextsFollowTheLanguage) {
    struct Case {
        eng::LanguageType language;
        std::vector<float> xs;
        const char* title;
        bool contact;
    };
    // With n buttons, the one at index i stands at (i + 1.5) / (n + 2) of the width. Two buttons
    // give 0.375 and 0.625, three give 0.3, 0.5 and 0.7.
    for (const Case& c : {Case{eng::LanguageType::English, {1.5f / 4.f, 2.5f / 4.f}, "BRISKO", false},
                          Case{eng::LanguageType::Chinese, {1.5f / 5.f, 2.5f / 5.f, 3.5f / 5.f}, "布里斯科", true}}) {
        eng::Device::setLanguage(c.language);
        // The manager is dropped after the language is set, so that the one built next is built
        // under the new language and not carried over from the previous case.
        CfgMgr::resetInstance();
        AboutScene* about = open();
        // Three tags in a row from kTagFacebook are tried in both languages, so the tags have to
        // stay consecutive. In the English case the third lookup must come back null.
        for (size_t i = 0; i < 3; ++i) {
            eng::Node* item = button(about, AboutScene::kTagFacebook + static_cast<int>(i));
            if (i >= c.xs.size()) {
                EXPECT_EQ(item, nullptr);
                continue;
            }
            ASSERT_NE(item, nullptr) << i;
            EXPECT_NEAR(item->getPositionX(), c.xs[i] * W(), 1e-3f);
            EXPECT_NEAR(item->getPositionY(), 0.35f * H(), 1e-3f);
        }
        EXPECT_TRUE(hasText(about, c.title));
        std::vector<std::string> all;
        texts(about, all);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and whatever follows the prefix is left open.
        const bool contact = std::any_of(all.begin(), all.end(), [](const std::string& t) { return t.rfind("QQ群:", 0) == 0; });
        EXPECT_EQ(contact, c.contact);
        for (int tag : {AboutScene::kTagRate, AboutScene::kTagShare, AboutScene::kTagMoreGames, AboutScene::kTagWebsite})
            EXPECT_NE(button(about, tag), nullptr) << tag;
    }
}

TEST_F(AboutSceneTest, ButtonsOpenTheirPagesAndClick) {
    // The address is stored before the screen opens, and the Facebook case below expects exactly
    // this value.
    eng::Settings::getInstance()->set(AboutScene::kSettingFacebook, "https://social.example/fb");
    AboutScene* about = open();
    m_harness->advance(7.0);   // the roll at rest
    struct Case {
        int tag;
        std::string page;
    };
    const std::vector<Case> cases = {{AboutScene::kTagRate, "market://details?id=com.tovak.brisko"},
                                     {AboutScene::kTagMoreGames, "http://www.tovakgame.com/games/"},
                                     {AboutScene::kTagFacebook, "https://social.example/fb"},
                                     {AboutScene::kTagTwitter, AboutScene::pageOf(AboutScene::kTagTwitter)},
                                     {AboutScene::kTagWebsite, "http://www.tovakgame.com/en/"}};
    for (const Case& c : cases) {
        // Both recorders are emptied before each tap, so the single call and the single click
        // belong to this button alone.
        m_java->clearCalls();
        audio()->clear();
        tapNode(button(about, c.tag));
        // The count is asserted because the next line indexes the first call, which would be out
        // of range if no page had opened.
        ASSERT_EQ(m_java->callsTo("openURL").size(), 1u) << c.tag;
        EXPECT_EQ(std::get<std::string>(m_java->callsTo("openURL")[0].args[0]), c.page);
        EXPECT_EQ(audio()->effectsPlayed(), std::vector<std::string>{"click.mp3"});
    }
    // The Twitter case compares pageOf with itself through the button, so an empty address would
    // pass there. This check rules that out.
    EXPECT_FALSE(AboutScene::pageOf(AboutScene::kTagTwitter).empty());
}

TEST_F(AboutSceneTest, ShareShowsTheWaitingLayerThenShares) {
    remoteSwitches(R"({"ad_enable":"1"})");
    AboutScene* about = open();
    m_harness->advance(7.0);
    tapNode(button(about, AboutScene::kTagShare));
    LoadingLayer* waiting = findOf<LoadingLayer>(about);
    // A missing layer has to stop the test here, since the lines below dereference the pointer.
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->getParent(), about);
    EXPECT_EQ(waiting->getLocalZOrder(), 10);
    EXPECT_TRUE(waiting->isVisible());
    // The tap alone must not share yet; the call is expected only after the picture is written and
    // the waiting layer has gone.
    EXPECT_TRUE(m_java->callsTo("shareToWXWithWebpage").empty());
    m_harness->frame();
    // Without this wait the check for the file would race with the writing of it.
    SingletonState::getInstance()->waitForScreenShots();   // written off the frame
    EXPECT_TRUE(std::filesystem::exists(path("Brisko.jpg")));

    m_harness->advance(0.8);
    EXPECT_EQ(findOf<LoadingLayer>(about), nullptr);
    const auto shares = m_java->callsTo("shareToWXWithWebpage");
    ASSERT_EQ(shares.size(), 1u);
    // All four arguments are indexed below, so their number is settled first.
    ASSERT_EQ(shares[0].args.size(), 4u);
    EXPECT_EQ(std::get<std::string>(shares[0].args[0]), "Can you beat my score?");
    EXPECT_EQ(std::get<std::string>(shares[0].args[1]),
              "@Brisko You have one brain, two eyes, and ten fingers. You will need all them to survive.");
    EXPECT_EQ(std::get<std::string>(shares[0].args[2]), "market://details?id=com.tovak.brisko");
    EXPECT_EQ(std::get<std::string>(shares[0].args[3]), "Brisko.jpg");
}

TEST_F(AboutSceneTest, CloseButtonAndKeyCloseOnlyThisScreen) {
    AboutScene* about = open();
    // Opening may leave sounds in the record, and the comparison below wants the click of the
    // close button and nothing else.
    audio()->clear();
    tapNode(button(about, AboutScene::kTagClose));
    EXPECT_EQ(findOf<AboutScene>(m_settings), nullptr);
    EXPECT_EQ(audio()->effectsPlayed(), std::vector<std::string>{"click.mp3"});

    // The back key closes the about screen and leaves the settings where they are.
    about = open();
    audio()->clear();
    m_harness->key(eng::KeyCode::BACK);
    // The same settings layer must still be running. If the key had reached the settings as well,
    // they would have been left, and m_settings could not be searched on the next line.
    ASSERT_EQ(layerOf<SettingScene>(), m_settings);
    EXPECT_EQ(findOf<AboutScene>(m_settings), nullptr);
    EXPECT_EQ(audio()->effectsPlayed(), std::vector<std::string>{"click.mp3"});
    // With the about screen gone the key leaves the settings.
    m_harness->key(eng::KeyCode::BACK);
    EXPECT_NE(mainMenu(), nullptr);
}
