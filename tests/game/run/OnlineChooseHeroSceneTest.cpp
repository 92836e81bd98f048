// The online lobby: both players with their names, the buttons, the band
// and the service's answers, and the way from "ready" over the countdown
// into the running match.
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/menus/HeroLayer.h"
#include "game/modes/classic/GameScene.h"
#include "game/run/OnlineChooseHeroScene.h"
#include "tests/game/run/OnlineTestEnv.h"

namespace {

// Drives the lobby through taps, key presses, stored values and posted notifications, then reads
// back its nodes, labels and the shared state. Hero index, language and remembered lane count are
// set before openLobby(), because the lobby is laid out from them as it opens. Afterwards the
// match service is played by post() and message(), whose texts land on the waiting band that START
// puts up. Every opening runs a new scene, so a test goes on with the pointer the latest
// openLobby() returned. Leaving for the main menu shows up as a rise in the base fixture's
// m_mainMenus.
class OnlineChooseHeroSceneTest : public OnlineTestEnv {
protected:
    OnlineChooseHeroScene* openLobby() {
        eng::Scene* scene = OnlineChooseHeroScene::createScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<OnlineChooseHeroScene>();
    }
    // Null both when no child has the tag and when the child is not a sprite, so callers assert
    // the result before using it.
    static eng::Sprite* hero(OnlineChooseHeroScene* lobby, int tag) {
        return dynamic_cast<eng::Sprite*>(lobby->getChildByTag(tag));
    }
    // Counts direct children only. getChildByTag() hands back a single node and so could not
    // reveal an old sprite left beside a new one.
    static int childrenTagged(eng::Node* node, int tag) {
        int n = 0;
        for (const eng::Ref<eng::Node>& child : node->getChildren()) n += child->getTag() == tag ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(OnlineChooseHeroSceneTest, ShowsBothPlayersAndRedrawsThemOnNewNames) {
    // Hero indices count from 0 while the frame names count from 1: index 4 is drawn as
    // role5_00.png and the rival's 8 as role9_00.png.
    store()->setIntegerForKey(kKeyUserLikeHero, 4);
    state()->m_rivalHeroIndex = 8;
    // Set to true first so that the EXPECT_FALSE below proves that opening the lobby clears the
    // flag.
    state()->m_isPlayerOne = true;
    OnlineChooseHeroScene* lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_FALSE(state()->m_isPlayerOne);
    EXPECT_EQ(childrenOf<HeroLayer>(lobby).size(), 1u);
    EXPECT_TRUE(showsText(lobby, "C-ONLINE"));
    EXPECT_TRUE(showsText(lobby, "VS"));
    eng::Sprite* local = hero(lobby, OnlineChooseHeroScene::kTagLocalHero);
    eng::Sprite* rival = hero(lobby, OnlineChooseHeroScene::kTagRivalHero);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(rival, nullptr);
    auto frame = [](const char* name) { return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name); };
    EXPECT_TRUE(local->isFrameDisplayed(frame("role5_00.png")));
    EXPECT_TRUE(rival->isFrameDisplayed(frame("role9_00.png")));
    EXPECT_TRUE(rival->isFlippedX());
    EXPECT_LT(local->getPositionX(), rival->getPositionX());
    // The search starts at each hero sprite rather than at the lobby, so it also proves that the
    // name hangs under the right player.
    EXPECT_TRUE(showsText(local, "Ann"));
    EXPECT_TRUE(showsText(rival, "Bob"));

    // The service found a new opponent: redrawn, not duplicated.
    state()->m_rivalHeroIndex = 1;
    // Name and hero index are both changed before the post, because the redraw reads them when the
    // notification arrives.
    store()->setStringForKey(kKeyOtherPlayName, "Cleo");
    post(kNotifyGetGameCenterName);
    EXPECT_EQ(childrenTagged(lobby, OnlineChooseHeroScene::kTagLocalHero), 1);
    EXPECT_EQ(childrenTagged(lobby, OnlineChooseHeroScene::kTagRivalHero), 1);
    // Looked up again because the redraw may have put another sprite under this tag.
    rival = hero(lobby, OnlineChooseHeroScene::kTagRivalHero);
    EXPECT_TRUE(rival->isFrameDisplayed(frame("role2_00.png")));
    EXPECT_TRUE(showsText(rival, "Cleo"));
}

TEST_F(OnlineChooseHeroSceneTest, ButtonsStandCloserOnAChineseDevice) {
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese);
        eng::Device::setLanguage(chinese ? eng::LanguageType::Chinese : eng::LanguageType::English);
        OnlineChooseHeroScene* lobby = openLobby();
        ASSERT_NE(lobby, nullptr);
        // The share of the 680 wide screen between the centre and each outer button. English gives
        // 340 - 217.6 = 122.4 and 557.6, Chinese gives 340 - 204 = 136 and 544; the invite button
        // stays in the centre for both.
        const float k = chinese ? 0.3f : 0.32f;
        EXPECT_FLOAT_EQ(item(lobby, OnlineChooseHeroScene::kTagBack)->getPositionX(), 340.f - k * 680.f);
        EXPECT_FLOAT_EQ(item(lobby, OnlineChooseHeroScene::kTagStart)->getPositionX(), 340.f + k * 680.f);
        EXPECT_FLOAT_EQ(item(lobby, OnlineChooseHeroScene::kTagInvite)->getPositionX(), 340.f);
        EXPECT_FLOAT_EQ(item(lobby, OnlineChooseHeroScene::kTagInvite)->getPositionY(), 1136.f * 0.09f);
    }
}

TEST_F(OnlineChooseHeroSceneTest, TheLaneCountIsChosenInTheLobbyAndRemembered) {
    // The main menu opens the lobby with its difficulty 7, no lane count.
    state()->m_curDifficulty = 7;
    OnlineChooseHeroScene* lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(state()->m_curDifficulty, 4) << "four lanes until the player picks six";
    ASSERT_NE(lobby->m_fourLaneButton, nullptr);
    ASSERT_NE(lobby->m_sixLaneButton, nullptr);
    // Red marks the chosen lane count, while the other button wears the current foreground colour.
    // The two must swap after the tap below.
    const eng::Color3B red(255, 78, 80);
    EXPECT_EQ(lobby->m_fourLaneButton->getColor(), red);
    EXPECT_EQ(lobby->m_sixLaneButton->getColor(), state()->m_curColor.fgColor);
    EXPECT_EQ(audio()->countEffect("click.mp3"), 0) << "the default makes no click";

    tapOn(item(lobby, OnlineChooseHeroScene::kTagSixLanes));
    EXPECT_EQ(state()->m_curDifficulty, 6);
    EXPECT_EQ(lobby->m_sixLaneButton->getColor(), red);
    EXPECT_EQ(lobby->m_fourLaneButton->getColor(), state()->m_curColor.fgColor);
    // The tap also writes the choice to the store under this key, which is where the next lobby
    // finds it.
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("MATCH_GAME_MODE_CHOOSED"), 6);

    // The next visit keeps six; a stored value that is no lane count gives four.
    state()->m_curDifficulty = 7;
    // The difficulty was put back to 7 just before, so the 6 expected here can only come from the
    // stored choice.
    lobby = openLobby();
    EXPECT_EQ(state()->m_curDifficulty, 6);
    eng::UserDefault::getInstance()->setIntegerForKey("MATCH_GAME_MODE_CHOOSED", 5);
    lobby = openLobby();
    EXPECT_EQ(state()->m_curDifficulty, 4);
}

TEST_F(OnlineChooseHeroSceneTest, FromReadyOverTheCountdownIntoTheMatch) {
    OnlineChooseHeroScene* lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    // Before START the service's texts have no band to go to.
    message(MatchMessages::kNoPlayers);
    EXPECT_EQ(lobby->band(), nullptr);

    tapOn(item(lobby, OnlineChooseHeroScene::kTagStart));
    // One band is kept through all the messages that follow: they change its label and do not
    // build a new band.
    LoadingLayer* band = lobby->band();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getLocalZOrder(), OnlineChooseHeroScene::kZBand);
    EXPECT_EQ(band->m_bandLabel->getString(), "Finding players");
    // The band swallows the lobby's buttons.
    tapOn(item(lobby, OnlineChooseHeroScene::kTagBack));
    EXPECT_EQ(m_mainMenus, 0);

    message(MatchMessages::kNoPlayers);
    EXPECT_EQ(band->m_bandLabel->getString(), "Not found players");
    message(MatchMessages::kNotLoggedIn);
    EXPECT_EQ(band->m_bandLabel->getString(), "Please Login Gamecenter");
    // Neither a type that is not a whole number nor a chat line may touch the text. A lenient
    // parse would take "3x" for 3, so the whole string has to be checked.
    post(kNotifyMatchGameMessage, {{"MessageType", "3x"}});
    message(MatchMessages::kChatLine);
    EXPECT_EQ(band->m_bandLabel->getString(), "Please Login Gamecenter");
    // Changed before the message because the ready message also redraws the rival: index 3 has to
    // appear as role4_00.png. The label fills the stored name into "%s is ready!".
    state()->m_rivalHeroIndex = 3;
    message(MatchMessages::kRivalReady);
    EXPECT_EQ(band->m_bandLabel->getString(), "Bob is ready!");
    EXPECT_EQ(audio()->countEffect("Launch.mp3"), 1);
    EXPECT_TRUE(hero(lobby, OnlineChooseHeroScene::kTagRivalHero)
                    ->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("role4_00.png")));

    // The service made this device player one and says the match is ready.
    int starts = 0;
    // Registered under `this`, so the removeAllObservers(this) in the fixture's TearDown takes it
    // away again.
    eng::NotificationCenter::getInstance()->addObserver(this, kNotifyMatchStart, [&starts](eng::Object*) { ++starts; });
    // Has to come after openLobby(), which resets the flag to false.
    state()->m_isPlayerOne = true;
    post(kNotifyMatchReady);
    post(kNotifyMatchReady);   // a second one starts no second match
    // Gives the scene change a frame to take effect before findLayer() looks at the running scene.
    m_harness->frame();
    GameScene* game = findLayer<GameScene>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isOnline());
    EXPECT_EQ(game->m_laneCount, 4);
    game->m_isResurrecting = true;
    // Three seconds in, neither the start post nor the clock may have come. By 3.3 seconds exactly
    // one start is out, which also shows that the doubled READY led to a single match, and only
    // then does the play time grow.
    m_harness->advance(3.0);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(game->m_useTime, 0.0);
    m_harness->advance(0.3);
    EXPECT_EQ(starts, 1);
    m_harness->advance(1.0);
    EXPECT_GT(game->m_useTime, 0.9);
}

TEST_F(OnlineChooseHeroSceneTest, TheCancelButtonAndTheWaysBackToTheMainMenu) {
    OnlineChooseHeroScene* lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    // Inviting clicks but stays in the lobby, so the menu count must not move.
    tapOn(item(lobby, OnlineChooseHeroScene::kTagInvite));
    EXPECT_EQ(audio()->countEffect("click.mp3"), 1);
    EXPECT_EQ(m_mainMenus, 0);
    tapOn(item(lobby, OnlineChooseHeroScene::kTagStart));
    ASSERT_NE(lobby->band(), nullptr);
    // Raised by hand so that the cancel button's clearing of it can be seen.
    state()->m_isSelfRematch = true;
    tapOn(lobby->band()->m_cancelItem);
    EXPECT_EQ(lobby->band(), nullptr);
    EXPECT_FALSE(state()->m_isSelfRematch);
    // READY for a mode without a match changes nothing.
    state()->m_curMode = 100001;
    // Mode 100001 is the one the plain run fixture sets, in place of this fixture's kClassicMatch.
    // Finding the very same lobby pointer after a frame shows that no scene was swapped in.
    post(kNotifyMatchReady);
    m_harness->frame();
    EXPECT_EQ(findLayer<OnlineChooseHeroScene>(), lobby);

    tapOn(item(lobby, OnlineChooseHeroScene::kTagBack));
    EXPECT_EQ(m_mainMenus, 1);
    // Any key leaves the lobby, also while the band is up.
    lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    tapOn(item(lobby, OnlineChooseHeroScene::kTagStart));
    ASSERT_NE(lobby->band(), nullptr);
    // The band holds back taps on the lobby's buttons but not keys, so the menu count goes from 1
    // to 2.
    m_harness->key(eng::KeyCode::SPACE);
    EXPECT_EQ(m_mainMenus, 2);
}
