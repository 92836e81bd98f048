// The match result: both heroes by the winner, the win and loss counts, the
// best time and the fireworks rule, the rematch with its 1.2 s start and its
// cancel, BACK and its interstitials, the service's messages, the chat box
// and sharing.
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/modes/classic/GameScene.h"
#include "game/run/OnlineChooseHeroScene.h"
#include "tests/game/run/OnlineTestEnv.h"

namespace {

class MatchOverLayerTest : public OnlineTestEnv {
protected:
    void SetUp() override {
        // The base set-up runs first, so the counting factory registered next is the one in force
        // during the test.
        OnlineTestEnv::SetUp();
        // Matches started from the result are counted, not built.
        MatchScenes::registerScene(MatchScenes::kClassicMatch, [this] {
            ++m_matchesStarted;
            return eng::Scene::create();
        });
    }
    void TearDown() override {
        // The counting factory holds this fixture, so the real one is put back before the fixture
        // is destroyed.
        MatchScenes::registerScene(MatchScenes::kClassicMatch, [] { return GameScene::createScene(); });
        OnlineTestEnv::TearDown();
    }
    // A match result of `seconds` over a running stand-in of the match scene.
    MatchOverLayer* open(double seconds) {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* match = eng::Layer::create();
        scene->addChild(match);
        m_harness->runScene(scene);
        m_match = match;
        return MatchEnding::layResult(match, seconds);
    }
    bool stillOnResult() const { return m_harness->runningScene() && resultOn(m_match) != nullptr; }
    // The hero sprite that carries the player's name.
    static eng::Sprite* heroNamed(MatchOverLayer* layer, const std::string& name) {
        for (eng::Sprite* s : childrenOf<eng::Sprite>(layer))
            if (showsText(s, name)) return s;
        return nullptr;
    }
    static eng::SpriteFrame* frame(const std::string& name) {
        return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    eng::Node* m_match = nullptr;
    int m_matchesStarted = 0;
};

} // namespace

TEST_F(MatchOverLayerTest, TheWinnerStandsLeftAndTheCountsGrowOnce) {
    struct Case {
        bool playerOne, playerOneWin, localWon;
    };
    // The local player has won when playerOne equals playerOneWin: in the second case he is player
    // two and player one lost.
    for (const Case& c : {Case{true, true, true}, Case{false, false, true}, Case{true, false, false},
                          Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.playerOne << c.playerOneWin);
        // Written again for each case, because opening a result changes the stored counts: a win
        // makes 3 and 5 into 4 and 5, a loss into 3 and 6.
        store()->setIntegerForKey(kKeyMatchWinCount, 3);
        store()->setIntegerForKey(kKeyMatchLoseCount, 5);
        store()->setIntegerForKey(kKeyUserLikeHero, 2);
        state()->m_rivalHeroIndex = 6;
        state()->m_rivalWinCount = 7;
        state()->m_rivalLoseCount = 1;
        state()->m_isPlayerOne = c.playerOne;
        state()->m_isPlayerOneWin = c.playerOneWin;
        // Both flags start out true so that the result can be seen to clear them; left standing,
        // they would look like a rematch already agreed.
        state()->m_isRivalRematch = state()->m_isSelfRematch = true;
        const int overs = state()->m_gameOverCount;
        MatchOverLayer* layer = open(5.0);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(state()->m_gameOverCount, overs + 1);
        EXPECT_FALSE(state()->m_isRivalRematch);
        EXPECT_FALSE(state()->m_isSelfRematch);

        eng::Sprite* local = heroNamed(layer, "Ann");
        eng::Sprite* rival = heroNamed(layer, "Bob");
        ASSERT_NE(local, nullptr);
        ASSERT_NE(rival, nullptr);
        // Frame names count from one while hero indices count from zero: index 2 shows role3 and
        // index 6 shows role7.
        EXPECT_TRUE(local->isFrameDisplayed(frame(c.localWon ? "role3_win_00.png" : "role3_lose_00.png")));
        EXPECT_TRUE(rival->isFrameDisplayed(frame(c.localWon ? "role7_lose_00.png" : "role7_win_00.png")));
        // 340 is the middle of the 680 wide screen; the winner stands left of it.
        EXPECT_EQ(local->getPositionX() < 340.f, c.localWon);
        EXPECT_EQ(rival->getPositionX() < 340.f, !c.localWon);
        EXPECT_EQ(store()->getIntegerForKey(kKeyMatchWinCount, 0), c.localWon ? 4 : 3);
        EXPECT_EQ(store()->getIntegerForKey(kKeyMatchLoseCount, 0), c.localWon ? 5 : 6);
        EXPECT_TRUE(showsText(layer, c.localWon ? "WIN:4 LOSE:5" : "WIN:3 LOSE:6"));
        auto* theirs = dynamic_cast<eng::Label*>(layer->getChildByTag(MatchOverLayer::kTagRivalCounter));
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(theirs->getString(), "WIN:7 LOSE:1");
        // The service tells of new counters of the opponent.
        state()->m_rivalLoseCount = 2;
        message(MatchMessages::kRivalCounters);
        // The same label object is read again, so the new counters must be written into it and not
        // into a replacement.
        EXPECT_EQ(theirs->getString(), "WIN:7 LOSE:2");
    }
}

TEST_F(MatchOverLayerTest, NewBestTimesAndFireworks) {
    struct Case {
        double time;
        float best;
        bool newBest;
        bool fireworks;
    };
    // A longer time is the better one. 17.5 against 20 earns nothing, while 18.0 against 20 brings
    // fireworks without a record, so a long enough time is a reason of its own. In the last case
    // both reasons hold and the fireworks still run once.
    for (const Case& c : {Case{17.5, 12.f, true, true}, Case{17.5, 20.f, false, false}, Case{18.0, 20.f, false, true},
                          Case{18.0, 12.f, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.time << " against " << c.best);
        store()->setFloatForKey(kKeyClassicOnlineScore, c.best);
        // Effect counts add up over the cases, so each case works with the difference.
        const int congrats = audio()->countEffect("congrats.mp3");
        const int bursts = audio()->countEffect("fireworks_01.mp3");
        MatchOverLayer* layer = open(c.time);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(showsText(layer, "NEW HIGH SCORE"), c.newBest);
        EXPECT_EQ(audio()->countEffect("congrats.mp3") - congrats, c.newBest ? 1 : 0);
        EXPECT_FLOAT_EQ(store()->getFloatForKey(kKeyClassicOnlineScore, 0.f),
                        c.newBest ? static_cast<float>(c.time) : c.best);
        // Three decimals are shown even for round values: 17.5 reads "17.500s".
        EXPECT_TRUE(showsText(layer, eng::formatString("%.3fs", c.time)));
        m_harness->advance(2.0);
        // Never twice on one screen: three bursts, the third a double one.
        EXPECT_EQ(layer->m_fireworksCount, c.fireworks ? 3 : 0);
        EXPECT_EQ(audio()->countEffect("fireworks_01.mp3") - bursts, c.fireworks ? 1 : 0);
    }
}

TEST_F(MatchOverLayerTest, TitlesAndBestTimesByModeAndLaneCount) {
    struct Case {
        int mode, difficulty;
        const char* title;
        const char* bestKey;   // "" : nothing recorded
    };
    // Modes 0 and 100 keep separate best times whatever the lane count, while mode 100001 records
    // none and gets the plain title even with 4 lanes.
    const Case cases[] = {
        {0, 4, "C-NORMAL", kKeyClassicOnlineScore},   {0, 6, "C-DEVIL", kKeyClassicOnlineScore},
        {100, 3, "S-NIGHTMARE", kKeySurviveOnlineScore}, {100, 6, "S-DEVIL", kKeySurviveOnlineScore},
        // The main menu opens a match at 7: the mode's best time still counts.
        {0, 7, "GAME OVER", kKeyClassicOnlineScore},   {100, 7, "GAME OVER", kKeySurviveOnlineScore},
        {100001, 4, "GAME OVER", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.difficulty);
        // Cleared for each case, so that 9 seconds is a new best again and a value left by the
        // case before cannot pass for a fresh one.
        store()->deleteValueForKey(kKeyClassicOnlineScore);
        store()->deleteValueForKey(kKeySurviveOnlineScore);
        state()->m_curMode = c.mode;
        state()->m_curDifficulty = c.difficulty;
        MatchOverLayer* layer = open(9.0);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->m_title, c.title);
        EXPECT_TRUE(showsText(layer, c.title));
        const bool records = *c.bestKey != '\0';
        EXPECT_EQ(showsText(layer, "NEW HIGH SCORE"), records);
        // Both keys are read each time: the matching one must hold 9 and the other must still be
        // absent, which reads as 0. The keys are compared as strings because == on the pointers
        // would compare addresses.
        for (const char* key : {kKeyClassicOnlineScore, kKeySurviveOnlineScore})
            EXPECT_FLOAT_EQ(store()->getFloatForKey(key, 0.f), records && std::string(key) == c.bestKey ? 9.f : 0.f);
    }
}

TEST_F(MatchOverLayerTest, PlayerOneStartsTheRematch1point2SecondsAfterBothAsked) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "kept");
        m_matchesStarted = 0;
        m_messages.clear();
        state()->m_isPlayerOne = true;
        MatchOverLayer* layer = open(6.0);
        ASSERT_NE(layer, nullptr);
        // The opponent asks first: a banner.
        const int before = banners();
        // The flag is set before the message is posted, so it is already true when the result
        // handles the message.
        state()->m_isRivalRematch = true;
        message(MatchMessages::kRematch);
        EXPECT_EQ(banners(), before + 1);
        EXPECT_EQ(bannersOn(layer), 1u);

        const int launches = audio()->countEffect("Launch.mp3");
        tapOn(item(layer, MatchOverLayer::kTagRetry));
        EXPECT_TRUE(state()->m_isSelfRematch);
        // The observer hears both sides: the 5 posted above for the opponent, and the 5 the result
        // posts when the button is tapped.
        EXPECT_EQ(m_messages, (std::vector<std::string>{"5", "5"}));   // the service's, then ours
        EXPECT_EQ(banners(), before + 1);                              // no banner for our own request
        LoadingLayer* waiting = layer->band();
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->getLocalZOrder(), MatchOverLayer::kZBand);
        EXPECT_EQ(waiting->m_bandLabel->getString(), "Bob is ready!");
        // Both players have asked by now, so the band says ready and offers no cancel.
        EXPECT_FALSE(waiting->m_cancelItem->isVisible());
        EXPECT_EQ(audio()->countEffect("Launch.mp3"), launches + 1);
        m_harness->advance(0.6);
        // 568 - 90 - 40 = 438: the chat box has moved there by 0.6 s.
        EXPECT_EQ(layer->m_editBox->getPosition(), eng::Vec2(340.f, 568.f - 90.f - 40.f));
        // The cancel item is hidden, so its callback is called directly instead of being tapped.
        // This happens at 0.6 s, well before the start is due.
        if (cancel) waiting->menuCallback(nullptr);
        // Counted from the tap, this reaches 1.1 s, just short of the 1.2 s delay; the next step
        // reaches 1.3 s, just past it.
        m_harness->advance(0.5);
        EXPECT_EQ(m_matchesStarted, 0);
        m_harness->advance(0.2);
        EXPECT_EQ(m_matchesStarted, cancel ? 0 : 1);
        // A further second shows that the start does not repeat and that a cancelled one does not
        // come late.
        m_harness->advance(1.0);
        EXPECT_EQ(m_matchesStarted, cancel ? 0 : 1);
    }
}

TEST_F(MatchOverLayerTest, PlayerTwoWaitsForTheServicesReadyAndStartsOneMatch) {
    state()->m_isPlayerOne = false;
    MatchOverLayer* layer = open(6.0);
    ASSERT_NE(layer, nullptr);
    // The opponent has already asked, yet player two must still wait: two seconds pass, more than
    // player one's 1.2 s delay, without a start.
    state()->m_isRivalRematch = true;
    tapOn(item(layer, MatchOverLayer::kTagRetry));
    ASSERT_NE(layer->band(), nullptr);
    EXPECT_EQ(layer->band()->m_bandLabel->getString(), "Waiting for Bob...");
    m_harness->advance(2.0);
    EXPECT_EQ(m_matchesStarted, 0);
    // Ready, the cancel goes; a cancel shown again; then the start, once.
    message(MatchMessages::kRivalReadyAgain);
    EXPECT_FALSE(layer->band()->m_cancelItem->isVisible());
    EXPECT_EQ(layer->band()->m_bandLabel->getString(), "Bob is ready!");
    message(MatchMessages::kCancelShown);
    EXPECT_TRUE(layer->band()->m_cancelItem->isVisible());
    post(kNotifyMatchReady);
    // A repeated ready message must not start a second match.
    post(kNotifyMatchReady);
    EXPECT_EQ(m_matchesStarted, 1);
}

TEST_F(MatchOverLayerTest, BackAsksForAnInterstitialOnEverySecondPressAfterTheFirstTwo) {
    // The counter goes 1, 2 and back to 1. It lives in the shared state, so it carries on although
    // each press happens on a newly opened result.
    const int expected[] = {1, 2, 1, 2, 1, 2, 1};
    for (int press = 0; press < 7; ++press) {
        SCOPED_TRACE(press + 1);
        MatchOverLayer* layer = open(3.0);
        ASSERT_NE(layer, nullptr);
        const int before = banners();
        layer->menuCallback(item(layer, MatchOverLayer::kTagBack));
        EXPECT_EQ(state()->m_backCount, expected[press]);
        // Until the lobby replaces it the result hears the service no more.
        message(MatchMessages::kDisconnected);
        EXPECT_EQ(banners(), before);
        // The lobby is looked up only after this frame, which lets the scene change take effect.
        m_harness->frame();
        ASSERT_NE(m_harness->runningScene(), nullptr);
        EXPECT_NE(findLayer<OnlineChooseHeroScene>(), nullptr);
    }
}

TEST_F(MatchOverLayerTest, MessagesOfTheService) {
    MatchOverLayer* layer = open(4.0);
    ASSERT_NE(layer, nullptr);
    eng::EditBox* box = layer->m_editBox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(layer->getChildByTag(9999), nullptr);

    // Confirmations replace one another and go after 1.8 s.
    message(MatchMessages::kChatConfirmed);
    message(MatchMessages::kChatConfirmed);
    EXPECT_EQ(audio()->countEffect("message.mp3"), 2);
    // Counted by hand because getChildByTag returns a single child and would hide a second
    // confirmation.
    int confirmations = 0;
    for (const eng::Ref<eng::Node>& child : box->getChildren())
        confirmations += child->getTag() == MatchOverLayer::kTagConfirmation ? 1 : 0;
    EXPECT_EQ(confirmations, 1);
    m_harness->advance(2.0);
    EXPECT_EQ(box->getChildByTag(MatchOverLayer::kTagConfirmation), nullptr);

    // The opponent's chat line is shown as it came, as text.
    post(kNotifyMatchGameMessage, {{"MessageType", "4"}, {"PlayerMessage", "%s%n%d <b>hi</b>"}});
    EXPECT_TRUE(showsText(layer, "Bob: %s%n%d <b>hi</b>"));
    message(MatchMessages::kDisconnected);
    EXPECT_TRUE(showsText(layer, "Bob: disconnected"));
    // Taken after the chat line and the disconnect, so the check at the end covers just the
    // messages posted from here on.
    const int shown = banners();
    // The chat box goes back home; bad messages and the lobby's types do nothing.
    box->setPosition(100.f, 100.f);
    message(MatchMessages::kChatBoxBack);
    m_harness->advance(0.6);
    EXPECT_EQ(box->getPosition(), layer->chatBoxHome());
    // Three broken forms in turn: a type that is no number, a message without a type, and a post
    // without any payload.
    post(kNotifyMatchGameMessage, {{"MessageType", "four"}});
    post(kNotifyMatchGameMessage, {{"PlayerMessage", "hi"}});
    post(kNotifyMatchGameMessage);
    for (int type : {0, 1, 3, 6, 8, 11, -1}) message(type);   // 6 and 8 find no band
    EXPECT_EQ(banners(), shown);
    EXPECT_EQ(layer->getChildByTag(9999), nullptr);
}

TEST_F(MatchOverLayerTest, TheChatBoxClearsOnReturnAndSendsNothing) {
    MatchOverLayer* layer = open(4.0);
    ASSERT_NE(layer, nullptr);
    eng::EditBox* box = layer->m_editBox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMaxLength(), 100);
    EXPECT_EQ(box->getLocalZOrder(), MatchOverLayer::kZChatBox);
    box->openKeyboard();
    EXPECT_TRUE(layer->m_isEditing);
    box->insertText("good game");
    box->sendReturn();
    EXPECT_FALSE(layer->m_isEditing);
    EXPECT_EQ(box->getText(), "");
    EXPECT_TRUE(m_messages.empty());
    // The hero-unlock pop-up closing gives the box back.
    box->setEnabled(false);
    post(kNotifyCloseRestRemind);
    EXPECT_TRUE(box->isEnabled());
}

TEST_F(MatchOverLayerTest, ShareComposesThePictureOnceAndSharesIt) {
    // Four lanes give the title C-NORMAL, which appears again in the shared text.
    state()->m_curDifficulty = 4;
    MatchOverLayer* layer = open(12.5);
    ASSERT_NE(layer, nullptr);
    tapOn(item(layer, MatchOverLayer::kTagShare));
    // The picture takes time to compose; the file, the ready flag and the Java call are checked
    // after 1.6 s.
    m_harness->advance(1.6);
    const std::string picture = eng::FileUtils::getInstance()->getWritablePath() + "Brisko.jpg";
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(picture));
    EXPECT_TRUE(layer->m_isShareImageReady);
    ASSERT_EQ(m_java->countCalls("showShareView"), 1u);
    const auto args = m_java->callsTo("showShareView")[0].args;
    EXPECT_EQ(std::get<std::string>(args[0]), "Can you beat my score?");
    // The time is written with three decimals, so 12.5 becomes 12.500.
    EXPECT_EQ(std::get<std::string>(args[1]), "Brisko C-NORMAL: 12.500 seconds");
    EXPECT_EQ(std::get<std::string>(args[2]), "Brisko.jpg");
    // The second share goes at once, with no new screenshots.
    eng::FileUtils::getInstance()->removeFile(eng::FileUtils::getInstance()->getWritablePath() + "screenshoot1.jpg");
    tapOn(item(layer, MatchOverLayer::kTagShare));
    // No time is advanced after the tap, so the second call must come from the tap itself.
    EXPECT_EQ(m_java->countCalls("showShareView"), 2u);
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(eng::FileUtils::getInstance()->getWritablePath() +
                                                            "screenshoot1.jpg"));
}
