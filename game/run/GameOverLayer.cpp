/*
 * Builds the screen shown after a run and settles what the run earned. Construction and init count
 * the game over, double the run's coins and lay out the background, rate prompt and promotion;
 * initData must follow, as it decides on a record, stores it, adds the buttons and banks the
 * coins. Presses arrive in menuCallback and are told apart by tag, while rewards for sharing and
 * videos come back as notifications. The run's coins in SingletonState are shared by these steps:
 * showCoins banks them, videoToSuccess multiplies them, and they are cleared there or in the
 * destructor.
 */
#include "game/run/GameOverLayer.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "engine/actions/Actions.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/TextFit.h"
#include "game/core/GameModeConfig.h"
#include "game/core/GameSettings.h"
#include "game/core/SingletonState.h"
#include "game/platform/AdsMgr.h"
#include "game/platform/Platform.h"
#include "game/platform/UmengConfigMgr.h"
#include "game/run/LoadingLayer.h"
#include "game/run/ResultKit.h"
#include "game/screens/AchievementMgr.h"
#include "game/screens/MessageLayer.h"
#include "game/screens/RateUs.h"
#include "game/screens/ScreenHooks.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ShareLinks.h"
#include "game/screens/VideoGetCoinsUI.h"

using namespace screenkit;

namespace {

constexpr int kPianoMode = 100010;
constexpr int kShareReward = 10;
constexpr int kAchievementBonus = 80;
// checkRatePrompt stays silent while the stored number equals this one, so changing it lets the
// prompt appear again where the old number is stored.
constexpr int kRatedVersion = 150;
constexpr const char* kKeyShowRateDay = "ShowRateDay";
constexpr eng::Color3B kRecordGreen{27, 199, 104};
constexpr float kEdgeMargin = 8.f;   // what a text keeps clear of the screen's edge
constexpr int kZButtons = 9;         // the cross-promotion panel's z; the buttons come later, so above it

SingletonState* state() { return SingletonState::getInstance(); }
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
std::string text(const char* key) { return CfgMgr::getInstance()->getValue(key); }

// Texts are white on the default theme and in the foreground colour otherwise.
eng::Color3B textColour() { return themeIndex() != 0 ? fg() : eng::Color3B::WHITE; }

// Two sprites of one frame: the normal one and a pressed one at `pressedOpacity`.
eng::MenuItemSprite* frameItem(const std::string& name, uint8_t pressedOpacity, const eng::MenuItem::Callback& cb) {
    // Two separate sprites are needed because the opacity is set on the pressed one alone. If
    // either cannot be made the result is null, which callers have to test for.
    eng::Sprite* normal = sprite(name);
    eng::Sprite* pressed = sprite(name);
    if (!normal || !pressed) return nullptr;
    pressed->setOpacity(pressedOpacity);
    return eng::MenuItemSprite::create(normal, pressed, cb);
}

// The time of day is set to zero, so the text is the same from midnight to midnight and can be
// compared as a key for the day. The 19 characters and the terminator fit the buffer.
std::string todayText() {
    std::tm now = eng::Device::localTime();
    now.tm_hour = now.tm_min = now.tm_sec = 0;
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &now);
    return buffer;
}

// When no menu scene comes back, the current scene simply stays.
void goToMainMenu() {
    if (eng::Scene* menu = ScreenHooks::callCreateMainMenuScene()) eng::Director::getInstance()->replaceScene(menu);
}

}   // namespace

GameOverLayer* GameOverLayer::create() { return eng::makeInitialised<GameOverLayer>(); }

// Counting here, ahead of init, means that checkRatePrompt already sees this game over in the
// total. The observers capture this and are removed in the destructor.
GameOverLayer::GameOverLayer() {
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, kNotifyUpdateKtTips, [this](eng::Object* o) { updateKTTipsCallback(o); });
    centre->addObserver(this, kNotifyShareReward, [this](eng::Object* o) { shareToSuccess(o); });
    centre->addObserver(this, kNotifyVideoCompleted, [this](eng::Object* o) { videoToSuccess(o); });
    centre->addObserver(this, kNotifyBuy, [this](eng::Object* o) { buyCallBack(o); });
    state()->m_gameOverCount += 1;
}

GameOverLayer::~GameOverLayer() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    // Clears the run's coins with the screen, after they have been banked, so they are not counted
    // towards a later result.
    state()->m_gameCoins = 0;
    // With the recorder bar and automatic recording both on, the recording is kept for a new
    // record and deleted otherwise. The settings are read now, so switching automatic recording
    // off on this screen also keeps the recording.
    if (store()->getBoolForKey(kKeyVideoShowBar, false) && store()->getBoolForKey(kKeyVideoAutoRecord, false) &&
        !m_isNewRecord) {
        Platform::getInstance()->AiPaiDeleteVideo();
        eng::log("没有破纪录删除录像");
    }
}

void GameOverLayer::onExit() { BaseLayer::onExit(); }

bool GameOverLayer::init() {
    if (!BaseLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, false);

    // Everything below that reads the run's coins sees them doubled.
    state()->m_gameCoins *= 2;

    const eng::Color3B background = themeIndex() != 0 ? bg() : kRed;
    // Kept in a member because a new record repaints it later in initData.
    m_background = eng::LayerColor::create(eng::Color4B(background, 255));
    addChild(m_background, -1);

    // Any released key goes back to the main menu; it is not a BACK press.
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](eng::KeyCode, eng::Event*) { goToMainMenu(); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // Has to come before initData: showGift reads m_isRatePromptShown to avoid laying a video
    // offer over the rate prompt.
    checkRatePrompt();
    showTovakAds();
    if (UmengConfigMgr::getInstance()->isADEnabled()) ScreenHooks::callShowTovakGameList(this, eng::Vec2(0.f, 0.f));
    return true;
}

// ---- Recording the run ---------------------------------------------------------------

void GameOverLayer::initData(float score) {
    // Call once, after create. The order inside matters: the old best is read before a record
    // overwrites it, the record is settled before the buttons are built, and the buttons' menu
    // exists before the recorder controls join it.
    SingletonState* s = state();
    const int mode = s->m_curMode;
    const int difficulty = s->m_curDifficulty;
    const Visible v = visible();
    const bool cn = isCN();

    Platform::getInstance()->umengAnalysis(eng::formatString("玩模式_%d", mode));
    m_score = score;

    // Title and mode icon.
    const std::string hardTitle = GameModeConfig::getGameHardChooseTitle(mode, difficulty);
    m_title = GameModeConfig::getGameModeTitle(mode) + "-" + hardTitle;
    eng::Label* title = label(cn ? m_title : hardTitle, cn ? 88.f : 70.f);
    title->setColor(textColour());
    title->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    title->setPosition(v.cx, v.top - 0.18f * v.h);
    addChild(title);

    eng::Vec2 iconPos = title->getPosition();
    float iconHeight = 0.f;
    if (eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(GameModeConfig::getGameModeIcon(mode))) {
        icon->setScale(0.9f);
        const eng::Size is = icon->getContentSize();
        // The icon stands just past the title's top-right corner, clear of its
        // last letter: a long title is shrunk so that both stay on the
        // screen, the title centred.
        const float iconReach = icon->getScale() * is.width + 4.f;
        // Room for the icon is kept on both sides so that the title stays centred. On a screen 640
        // wide with a 50-wide icon, the reach is 0.9 * 50 + 4 = 49 and the title may take 640 - 2
        // * 57 = 526. The icon then ends at 320 + 263 + 49 = 632, exactly 8 from the edge.
        textfit::shrinkToWidth(title, v.w - 2.f * (iconReach + kEdgeMargin));
        // Measured after the shrink and multiplied by the scale, because the content size alone
        // does not reflect it.
        const eng::Size ts(title->getContentSize().width * title->getScaleX(), title->getContentSize().height * title->getScaleY());
        icon->setColor(textColour());
        iconPos = eng::Vec2(title->getPositionX() + ts.width * 0.5f + 0.5f * icon->getScale() * is.width + 4.f,
                            title->getPositionY() + ts.height * 0.5f + 1.f);
        icon->setPosition(iconPos);
        iconHeight = is.height;
        addChild(icon);
    }

    // Best-score key; the piano tiles keep one per sub-option.
    std::string key = GameModeConfig::getBestScoreKey(mode, difficulty, false);
    // Option 0 keeps the plain key. From 1 upwards the number is appended, so option 2 stores its
    // best under the key followed by "_2". The option also picks the record rule further down.
    int option = 0;
    if (mode == kPianoMode) {
        option = store()->getIntegerForKey(eng::formatString(kKeyPianoOptionFormat, mode, difficulty), 0);
        if (option >= 1) {
            key = eng::formatString("%s_%d", key.c_str(), option);
            const std::vector<std::string> options = GameModeConfig::getGangQinModesMode(difficulty);
            const std::string optionText =
                static_cast<size_t>(option) < options.size() ? options[static_cast<size_t>(option)] : std::string();
            eng::Label* optionLabel = label(optionText, 20.f);
            optionLabel->setColor(textColour());
            optionLabel->setPosition(iconPos.x, iconPos.y - iconHeight * 0.6f);
            addChild(optionLabel);
        }
    }

    // A run that scored nothing or failed with a negative score skips the check altogether. The
    // answer is kept because both the reminder dot and the bonus depend on it.
    const bool achievementUnlocked = score > 0.f && AchievementMgr::checkNewAchievement(mode, difficulty, score);
    // This is the best before the run. An empty key means that the mode keeps none, and 0 then
    // stands in for it.
    const float best = key.empty() ? 0.f : store()->getFloatForKey(key, 0.f);

    if (eng::Scale9Sprite* divider = eng::Scale9Sprite::create("xian.png")) {
        divider->setPreferredSize(eng::Size(0.7f * v.w, divider->getOriginalSize().height * 0.5f));
        divider->setColor(textColour());
        divider->setPosition(v.cx, v.bottom + 0.77f * v.h);
        addChild(divider);
    }

    // The hidden difficulty 6.
    if (difficulty == 5) {
        // Reaching the needed score exactly is enough. The unlock is stored at once, so the
        // message and its particles appear on the first such run and not on later ones.
        const float need = GameModeConfig::getUnlockHideModeNeedSeconds(mode);
        const bool unlocked = GameModeConfig::isUnlockHiddenMode(mode);
        if (score >= need && !unlocked) {
            GameModeConfig::setHiddenModeUnlocked(mode);
            eng::Label* devil = fgLabel(text("Devil Mode Unlocked"), 30.f);
            devil->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            devil->setPosition(v.cx, v.top - 0.1f * v.h);
            addChild(devil);
            const eng::Vec2 at = devil->getPosition();
            for (float dx : {-0.3f * v.w, 0.f, 0.3f * v.w})
                resultkit::addParticles(this, "bomb3.plist", eng::Vec2(at.x + dx, at.y), 1,
                                        eng::ParticleSystem::PositionType::RELATIVE);
        } else if (score < need && !unlocked && mode < 100007) {
            // Shows what was missing: with 30 needed and 24.5 reached, the text is built from 5.5.
            eng::Label* hint = fgLabel(GameModeConfig::getUnlockHideModeText(need - score), 26.f);
            hint->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            hint->setPosition(v.cx, v.bottom + hint->getContentSize().height);
            addChild(hint);
        }
    } else if (difficulty == 6 && mode != kPianoMode) {
        if (eng::Sprite* badge = sprite(mode == 100008 ? "icon_online.png" : "AmzaingMode.png")) {
            badge->setColor(fg());
            badge->setScale(0.8f);
            badge->setPosition(v.cx, v.top - 0.1f * v.h);
            addChild(badge);
        }
    }

    // The raised level of the lane runners.
    const int rowHeroes = s->getMixRowcount();
    // The level is written as a row of letters, one per hero row: 3 rows give "AAA". A single row
    // shows nothing.
    if (GameModeConfig::isASupported(mode) && rowHeroes >= 2) {
        eng::Label* level = label(std::string(static_cast<size_t>(rowHeroes), 'A'), 30.f);
        level->setColor(textColour());
        level->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        level->setPosition(v.cx, v.top - 0.25f * v.h);
        addChild(level);
    }

    // A negative score marks a failed run and is replaced by a word; zero is still shown as a
    // score.
    eng::Label* scoreLabel =
        label(score < 0.f ? std::string(cn ? "失败!" : "FAILD!") : GameModeConfig::getSocreTextFormat(score, false), 130.f);
    // Shrinks long scores and leaves short ones at full size. A label 800 wide on a screen of 640
    // is scaled by 576 / 800 = 0.72.
    if (scoreLabel->getContentSize().width > 0.9f * v.w)
        scoreLabel->setScale(0.9f * v.w / scoreLabel->getContentSize().width);
    scoreLabel->setColor(fg());
    scoreLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    scoreLabel->setPosition(v.cx, v.top - 0.33f * v.h);
    addChild(scoreLabel);

    // Shows the previous best even when this run beats it, since the new value is stored further
    // down and this label is not refreshed.
    eng::Label* bestLabel = fgLabel(GameModeConfig::getSocreTextFormat(best, true), 36.f);
    bestLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    bestLabel->setPosition(v.cx, v.top - 0.41f * v.h);
    addChild(bestLabel);

    // The record rule: higher is better, but in the piano tiles' FINITE
    // variant (the time for a fixed number of rows) lower is better.
    bool record = false;
    if (mode == kPianoMode && GameModeConfig::getPianoMode(option).type == 0) {
        // A stored time of 1.0 or less counts as no record yet, because otherwise the initial 0
        // could never be beaten by a lower time. With a best of 42.5, a run of 40 is a record and
        // one of 45 is not. The best line is blanked when there is no stored time.
        record = score > 0.f && (best <= 1.0f || best > score);
        if (best <= 0.f) bestLabel->setString("");
    } else {
        record = score > 0.f && score > best;
    }
    if (record) {
        // Without a key the record is still celebrated on this screen, but the next run is again
        // compared with 0.
        if (key.empty()) eng::log("mode %d at difficulty %d keeps no best score; the record is not stored", mode, difficulty);
        else store()->setFloatForKey(key, score);

        eng::Label* newHigh = label(text("NEW HIGH SCORE"), 30.f);
        newHigh->setColor(themeIndex() != 0 ? fg() : kRed);
        newHigh->runAction(eng::RepeatForever::create(eng::Blink::create(0.5f, 2)));
        if (!cn) newHigh->setScale(0.8f);
        const eng::Size ss = scoreLabel->getContentSize(), ls = newHigh->getContentSize();
        // The mark hangs past the score's top-right corner; where that would
        // leave the screen it moves left, onto the line above the score.
        const float scoreRight = scoreLabel->getPositionX() + ss.width * 0.5f * scoreLabel->getScaleX();
        const float scoreTop = scoreLabel->getPositionY() + ss.height * 0.5f * scoreLabel->getScaleY();
        const float markHalf = 0.5f * ls.width * newHigh->getScaleX();
        eng::Vec2 mark(scoreRight + 0.4f * ls.width, scoreTop - ls.height * 0.5f * newHigh->getScaleY());
        // Example with the right edge at 640, the score ending at 560 and an unscaled mark 200
        // wide: its centre would be 640 and its end 740, beyond the limit of 632. It moves to 532
        // and up by its full height, so that it sits above the score instead of on it.
        if (mark.x + markHalf > v.right - kEdgeMargin) {
            mark.x = v.right - kEdgeMargin - markHalf;
            mark.y = scoreTop + ls.height * 0.5f * newHigh->getScaleY();
        }
        newHigh->setPosition(mark);
        addChild(newHigh);
        showCaiPao(this);
        // Starts invisible for the half-second fade. The blink set above works on visibility, not
        // opacity, so the two can run side by side.
        newHigh->setOpacity(0);
        newHigh->runAction(eng::FadeIn::create(0.5f));
        s->playEffect("congrats.mp3");
        // On the default theme the background turns from red to green, which is what lets the red
        // mark and the red reminder dots stand out.
        m_background->setColor(themeIndex() != 0 ? bg() : kRecordGreen);
        // Has to be set before addButtons and addRecorderControls, which choose the hero's pose,
        // the dots and the handling of the recording by it.
        m_isNewRecord = true;
    }

    // Without a new record the stored best is reported, not this run's lower result. Values that
    // convert to zero or less are not sent.
    const float upload = GameModeConfig::getUploadScore(record ? score : best);
    if (upload > 0.f) Platform::getInstance()->reportKTPlayScore(static_cast<int64_t>(upload), key);

    addButtons(achievementUnlocked);
    if (achievementUnlocked) addAchievementBonus();
    showCoins();
    // Runs 0.2 seconds later as an action of this layer, by which time the rest of this method has
    // finished and the coin count is in place.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([this] { showGift(); })));
    addRecorderControls();
}

void GameOverLayer::addAchievementBonus() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The pop-up is looked up by its tag in the running scene, not among this layer's children.
    // The text, the coin and the bonus itself all hang on finding it.
    eng::Node* popup = scene ? scene->getChildByTag(AchievementMgr::kUnlockPopupTag) : nullptr;
    if (!popup) return;   // the bonus goes with the unlock pop-up only
    const Visible v = visible();

    eng::Label* reward = fgLabel(pick("获得奖励", "Reward"), 30.f);
    reward->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    reward->setPosition(v.cx, v.top - 220.f);
    popup->addChild(reward);

    eng::Sprite* coinSprite = coin();
    const float cw = coinSprite ? coinSprite->getContentSize().width : 0.f;
    eng::Label* amount = fgLabel(eng::formatString("%d", kAchievementBonus), 50.f);
    amount->setPosition(v.cx + cw * 0.5f, reward->getPositionY() - 65.f);
    popup->addChild(amount);
    if (coinSprite) {
        coinSprite->setColor(fg());
        coinSprite->setPosition(amount->getPositionX() - amount->getContentSize().width * 0.5f - cw * 0.5f,
                                amount->getPositionY());
        popup->addChild(coinSprite);
    }

    addCoins(kAchievementBonus);
    state()->playEffect("COIN.mp3");
    // initData calls showCoins after this method, so the screen has no coin label yet and its own
    // buyCallBack has nothing to animate for this bonus.
    eng::NotificationCenter::getInstance()->postNotification(kNotifyBuy);

    const eng::Color4F colour(fg(), 0.4f);
    const eng::Vec2 at(v.cx, v.top - 280.f);
    // One action per burst, all started together with different delays, so the last three follow
    // each other faster. They run on the pop-up and add their particles to it; the sound plays
    // even if the particle file fails to load.
    for (float delay : {1.f, 2.f, 3.f, 4.f, 4.4f, 4.8f}) {
        popup->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFuncN::create([colour, at](eng::Node* target) {
            eng::ParticleSystemQuad* burst = eng::ParticleSystemQuad::create("coins.plist");
            if (burst) {
                burst->setStartColor(colour);
                burst->setEndColor(colour);
                burst->setStartColorVar(eng::Color4F(-1.f, -1.f, -1.f, 0.f));
                burst->setEndColorVar(eng::Color4F(-1.f, -1.f, -1.f, 0.f));
                burst->setAutoRemoveOnFinish(true);
                burst->setPositionType(eng::ParticleSystem::PositionType::RELATIVE);
                burst->setPosition(at);
                target->addChild(burst, 1);
            }
            state()->playEffect("COIN.mp3");
        })));
    }
}

void GameOverLayer::showCaiPao(eng::Node* target) {
    resultkit::scheduleFireworks(target, [this] { fireworkBurst(); });
}

void GameOverLayer::fireworkBurst() {
    // The three fractions, the z-order and the position type are this screen's layout.
    // m_fireworksCount goes in before it is raised, so the first burst is number 0.
    static constexpr resultkit::FireworkLayout kLayout{{0.72f, 0.77f, 0.75f}, 999, eng::ParticleSystem::PositionType::RELATIVE};
    resultkit::fireworkBurst(this, m_fireworksCount, kLayout);
    ++m_fireworksCount;
}

void GameOverLayer::showHeros(bool won, const eng::Vec2& pos) {
    // The stored hero index starts at 0 and the picture names at 1, so hero 0 uses the role1
    // frames. The anchor set below is the middle of the feet, which makes pos the spot the hero
    // stands on.
    const int hero = store()->getIntegerForKey(kKeyUserLikeHero, 0);
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(
        eng::formatString(won ? "role%d_win_00.png" : "role%d_lose_00.png", hero + 1));
    if (!sprite) return;
    addChild(sprite, 1);
    if (won) state()->showWinAnimate(sprite, hero);
    else state()->showLoseAnimate(sprite, hero);
    sprite->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    sprite->setPosition(pos.x, pos.y - 1.f);
    sprite->setScale(0.7f);
}

void GameOverLayer::showCoins() {
    const int runCoins = state()->m_gameCoins;
    // Without coins no label is built, and buyCallBack uses its absence to do nothing.
    if (runCoins < 1) return;
    const Visible v = visible();
    eng::Sprite* coinSprite = coin();
    m_coinLabel = label(eng::formatString("+%d", runCoins), 36.f);
    // Coin and count share a line under the top edge, low enough for the
    // taller of the two to stay whole.
    const float textHalf = 0.5f * m_coinLabel->getContentSize().height;
    // The holiday decoration may take a band along the top edge; the coin line starts below it.
    const float top = v.top - GameModeConfig::holidayTopBand();
    eng::Vec2 at(v.left, top - textHalf);
    float cw = 0.f;
    if (coinSprite) {
        const eng::Size cs = coinSprite->getContentSize();
        cw = cs.width;
        coinSprite->setColor(fg());
        coinSprite->setScale(0.65f);
        // The extra 1 makes up for the label standing one unit higher than the coin. With a coin
        // 40 high and a text half of 22, the centre lies 23 below the top, the label 22 below it,
        // and the text just touches the line.
        at = eng::Vec2(v.left + cs.width * 0.3f, top - std::max(cs.height * 0.5f, textHalf + 1.f));
        coinSprite->setPosition(at);
        addChild(coinSprite);
    }
    m_coinLabel->setName("coinLabel");
    m_coinLabel->setColor(fg());
    m_coinLabel->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    m_coinLabel->setPosition(at.x + cw * 0.3f, at.y + 1.f);
    addChild(m_coinLabel);
    // The label shows the banked coins until a video reward adds to them.
    m_coinTotal = runCoins;
    // Banks the doubled coins but leaves m_gameCoins standing, because showGift and videoToSuccess
    // still work out their offers from it.
    addCoins(runCoins);
}

// ---- Buttons ------------------------------------------------------------------------------

void GameOverLayer::addButtons(bool achievementUnlocked) {
    // Relies on m_isNewRecord being settled. It also creates m_menu, which addRecorderControls
    // later adds its own items to.
    const Visible v = visible();
    const bool cn = isCN();
    auto press = [this](eng::Object* sender) { menuCallback(sender); };
    auto textItem = [&](const char* key, float cnSize, float enSize, int tag, const eng::Vec2& at) {
        eng::Label* l = fgLabel(text(key), cn ? cnSize : enSize);
        eng::MenuItemLabel* item = eng::MenuItemLabel::create(l, press);
        item->setTag(tag);
        item->setPosition(at);
        return item;
    };
    eng::MenuItemLabel* share = textItem("SHARE", 55.f, 50.f, kTagShare, eng::Vec2(v.cx + 0.28f * v.w, v.top - 0.8f * v.h));
    eng::MenuItemLabel* retry = textItem("RETRY", 80.f, 65.f, kTagRetry, eng::Vec2(v.cx, v.top - 0.62f * v.h));
    eng::MenuItemLabel* back = textItem("BACK", 55.f, 50.f, kTagBack, eng::Vec2(v.cx - 0.28f * v.w, v.top - 0.8f * v.h));
    m_menu = eng::Menu::create(share, retry, back);
    m_menu->setPosition(0.f, 0.f);
    // Above the cross-promotion panel (z 9): SHARE, RETRY and BACK take
    // their own taps wherever the panel reaches.
    addChild(m_menu, kZButtons);

    // The frames are separate nodes placed at the buttons' current positions; they do not follow
    // when a button is moved or hidden.
    eng::Scale9Sprite* shareFrame = buttonFrame(eng::Size(200.f, 100.f), share->getPosition(), this);
    eng::Scale9Sprite* backFrame = buttonFrame(eng::Size(200.f, 100.f), back->getPosition(), this);
    const eng::Vec2 retryAt = retry->getPosition();
    buttonFrame(eng::Size(270.f, 135.f), retryAt, this);

    // The retry frame is 135 high, so half of it above the button's centre is its upper edge, and
    // the hero stands there.
    showHeros(m_isNewRecord, eng::Vec2(retryAt.x, retryAt.y + 135.f * 0.5f));
    showCoinsForShare();
    // With the switch off, SHARE and its frame disappear and BACK takes the middle.
    // showCoinsForShare and showTovakAds test the same switch, so neither the reward text nor the
    // promotion panel stays in that space.
    if (!UmengConfigMgr::getInstance()->isADEnabled()) {
        share->setVisible(false);
        if (shareFrame) shareFrame->setVisible(false);
        back->setPositionX(v.w / 2.f);
    }
    // Brings the frame to where BACK stands now, which differs from where it was made if SHARE was
    // hidden.
    if (backFrame) backFrame->setPosition(back->getPosition());

    // Puts a dot near the upper right or upper left corner of a button, offset by 0.6 of its own
    // size. A missing picture just means no dot.
    auto dot = [this](const eng::Vec2& at, bool right, const eng::Color3B& colour) {
        eng::Sprite* d = sprite("remind.png");
        if (!d) return;
        const eng::Size ds = d->getContentSize();
        d->setColor(colour);
        d->setPosition(at.x + (right ? 0.6f : -0.6f) * ds.width, at.y + 0.6f * ds.height);
        addChild(d, 2);
    };

    if (eng::MenuItemSprite* board = frameItem("paihang_left.png", 200, press)) {
        board->setTag(kTagLeaderboard);
        board->setColor(fg());
        board->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        // Sets the item against the retry frame's right side with an overlap of 2. For an 80-wide
        // picture the centre is 135 + 40 - 2 = 173 from the middle and its left edge 133, just
        // inside the frame's 135. The achievements item mirrors this on the left.
        board->setPosition(retryAt.x + 270.f * 0.5f + board->getContentSize().width * 0.5f - 2.f, retryAt.y);
        m_menu->addChild(board);
        if (m_isNewRecord) dot(board->getPosition(), true, kRed);
    }

    if (eng::MenuItemSprite* achievements = frameItem("achievement_left.png", 200, press)) {
        // Both images are flipped, or the picture would turn round while it is pressed.
        achievements->getNormalImage()->setFlippedX(true);
        achievements->getSelectedImage()->setFlippedX(true);
        achievements->setTag(kTagAchievements);
        achievements->setColor(fg());
        achievements->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        const eng::Size bs = achievements->getContentSize();
        achievements->setPosition(retryAt.x - 270.f * 0.5f - bs.width * 0.5f + 2.f, retryAt.y);
        m_menu->addChild(achievements);
        eng::Size lineSize;
        if (eng::Sprite* line = eng::Sprite::createWithSpriteFrameName("pLine.png")) {
            lineSize = line->getContentSize();
            line->setAnchorPoint(eng::Vec2(1.f, 0.f));
            line->setColor(fg());
            // Anchored at its lower right corner, the line runs up and to the left from the middle
            // of the item's left edge. The percentage is centred over its far end.
            line->setPosition(0.f, bs.height * 0.5f);
            achievements->addChild(line);
        }
        const SingletonState* s = state();
        eng::Label* percent = label(AchievementMgr::getCompletedAchievementPercentText(s->m_curMode, s->m_curDifficulty), 25.f);
        percent->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        percent->setColor(fg());
        percent->setPosition(-lineSize.width, bs.height * 0.5f + lineSize.height);
        achievements->addChild(percent);
        // On the default theme without a record the background is still red, so the dot is yellow
        // there; in the other cases it is red.
        if (achievementUnlocked)
            dot(achievements->getPosition(), false, themeIndex() == 0 && !m_isNewRecord ? eng::Color3B::YELLOW : kRed);
    }
}

void GameOverLayer::menuCallback(eng::Object* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SingletonState* s = state();
    eng::Ref<GameOverLayer> keep(this);   // a press may replace the scene that holds us
    const Visible v = visible();
    switch (item->getTag()) {
    case kTagShare:
        s->playEffect("click.mp3");
        shareFlow();
        break;
    case kTagRetry: {
        const int mode = s->m_curMode;
        s->playEffect("click.mp3");
        // Recording is started before the new scene is built, and just when both the recorder bar
        // and automatic recording are on.
        if (store()->getBoolForKey(kKeyVideoShowBar, false) && store()->getBoolForKey(kKeyVideoAutoRecord, false)) {
            eng::log("录像开始^.....");
            Platform::getInstance()->AiPaiStartRecord();
        }
        // The scene is replaced only if a new one could be built, so a failure leaves the player
        // on a working result screen.
        if (eng::Scene* scene = GameModeConfig::getCurModeScene(mode)) eng::Director::getInstance()->replaceScene(scene);
        else eng::logWarning("mode %d could not be built again; the result screen stays", mode);
        s->showAdByTag(1, false);
        s->showAdByTag(0, false);
        break;
    }
    case kTagBack:
        // Counted from 0, the first three presses raise the count to 3 and the fourth shows an ad.
        // That press also resets the count and then raises it to 1, so the following ads come at
        // every third press: the 7th, the 10th and so on.
        if (s->m_backCount >= 3) {
            s->m_backCount = 0;
            s->showAdByTag(2, false);
        }
        s->m_backCount += 1;
        goToMainMenu();
        s->playEffect("click.mp3");
        break;
    case kTagSocial:
        s->playEffect("click.mp3");
        if (isCN()) s->showAdByTag(2, true);
        else s->openURL(GameSettings::socialPageUrl());
        break;
    case kTagCommunity:
        s->playEffect("click.mp3");
        Platform::getInstance()->showKTPlay();
        // Keeps the time of this visit in the settings, apart from the time at which a notice was
        // shown, which updateKTTipsCallback stores.
        store()->setDoubleForKey(kKeyKtClickNoticeTime, static_cast<double>(eng::Device::now()));
        break;
    case kTagVideoStore:
        s->playEffect("click.mp3");
        Platform::getInstance()->showAiPaiVideoStore();
        break;
    case kTagAutoRecord: {
        s->playEffect("click.mp3");
        // Flips the stored setting first; the picture and the recorder's toolbar below then follow
        // the new value.
        const bool on = !store()->getBoolForKey(kKeyVideoAutoRecord, false);
        store()->setBoolForKey(kKeyVideoAutoRecord, on);
        if (auto* toggle = dynamic_cast<eng::MenuItemSprite*>(item)) {
            const char* image = on ? "AutoRecord.png" : "NoAutoRecord.png";
            // The images are replaced by new sprites, so the pressed opacity and the theme colour
            // have to be applied again afterwards.
            toggle->setNormalImage(sprite(image));
            if (eng::Sprite* pressed = sprite(image)) {
                pressed->setOpacity(200);
                toggle->setSelectedImage(pressed);
            }
            toggle->setColor(fg());
        }
        // The toolbar is the manual alternative: it is hidden while recording is automatic and
        // returns when that is switched off.
        if (on) Platform::getInstance()->AiPaiHideToolbar();
        else Platform::getInstance()->AiPaiShowToolbar();
        break;
    }
    case kTagLeaderboard:
        s->playEffect("click.mp3");
        if (eng::Node* board = ScreenHooks::callCreateLeaderboard(s->m_curMode, s->m_curDifficulty)) addChild(board, 10);
        break;
    case kTagAchievements:
        s->playEffect("click.mp3");
        AchievementMgr::checkNewAchievement(s->m_curMode, s->m_curDifficulty, -1.f);
        AchievementMgr::getInstance()->showAchievementBoard();
        break;
    case kTagOfferWall:
        s->playEffect("click.mp3");
        if (MessageLayer* notice = MessageLayer::create()) {
            addChild(notice, 99);
            notice->showMessageView(pick("看一个精彩视频送金币哦", "Watching video"), s->m_curMode, 5);
        }
        // Half the item's width beyond the left edge puts its centre outside and its right side on
        // the edge, so the item leaves the screen completely. This reverses the entrance made in
        // showGift.
        item->runAction(eng::EaseElasticInOut::create(
            eng::MoveTo::create(0.4f, eng::Vec2(v.left - item->getContentSize().width * 0.5f, item->getPositionY())), 0.3f));
        break;
    case kTagVideoOffer:
        // Stops the endless pulsing and parks the button far off the screen, so that it cannot be
        // pressed twice, without destroying it inside its own callback. m_videoOfferKind stays set
        // until the video's completion arrives.
        item->stopAllActions();
        item->setPosition(-10000.f, -10000.f);
        s->playEffect("click.mp3");
        AdsMgr::getInstance()->showVideo();
        break;
    case kTagPromo:
        s->playEffect("click.mp3");
        if (eng::Node* popup = ScreenHooks::callCreatePromoPopup(m_promoApp)) addChild(popup, 100);
        break;
    default:
        s->playEffect("click.mp3");
        break;
    }
}

// ---- Sharing ------------------------------------------------------------------------------

void GameOverLayer::shareFlow() {
    // Making the picture takes several frames, so the steps run as actions on a waiting overlay.
    // The overlay is a child of this layer, and the callbacks can use this for that reason.
    LoadingLayer* waiting = eng::makeObject<LoadingLayer>([](LoadingLayer* l) { return l->init(); });
    if (!waiting) return;
    addChild(waiting, 10);
    // Once a picture has been written, this screen reuses it and goes straight to the sharing
    // step.
    if (m_isShareImageReady) {
        waiting->runAction(eng::CallFuncN::create([this](eng::Node* w) { shareStep(w); }));
        return;
    }
    // The page of the last share holds the old shots' textures.
    if (m_sharePage) {
        m_sharePage->removeFromParent();
        m_sharePage = nullptr;
    }
    resultkit::takeShots(this, waiting);
    // The shots get 0.5 seconds before the picture is composed from them, and the composed picture
    // another 0.6 seconds to reach its file before shareStep looks for it.
    waiting->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                             eng::CallFuncN::create([this](eng::Node* w) { composeShareImage(w); }),
                                             eng::DelayTime::create(0.6f),
                                             eng::CallFuncN::create([this](eng::Node* w) { shareStep(w); })));
}

void GameOverLayer::composeShareImage(eng::Node* waiting) { m_sharePage = resultkit::composePicture(this, waiting); }

void GameOverLayer::shareStep(eng::Node* waiting) {
    // If the picture is not there, the ready flag stays off, so the next press on SHARE removes
    // the old page and takes new shots.
    if (!resultkit::pictureWritten(waiting)) return;
    m_isShareImageReady = true;
    const std::string shareText =
        GameModeConfig::getGameOverShareText(state()->m_curMode, static_cast<float>(m_score), m_title);
    Platform::getInstance()->shareToWeiXin(shareText, shareText, shareLink(), resultkit::kShareImage);
}

void GameOverLayer::shareToSuccess(eng::Object*) {
    // The reward is given once per result screen, however often sharing is reported as successful.
    if (m_isShareRewarded) return;
    m_isShareRewarded = true;
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        if (MessageLayer* reward = MessageLayer::create()) {
            // Added to the scene with a very high z-order, so the reward lies above this screen
            // and its pop-ups.
            scene->addChild(reward, 999999);
            reward->showReward(kShareReward, 4);
        }
}

void GameOverLayer::showCoinsForShare() {
    if (!UmengConfigMgr::getInstance()->isADEnabled()) return;
    const Visible v = visible();
    eng::Sprite* coinSprite = coin();
    eng::Label* plus = fgLabel(eng::formatString("+%d", kShareReward), 35.f);
    plus->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    const float cw = coinSprite ? coinSprite->getContentSize().width : 0.f;
    const float lw = plus->getContentSize().width;
    // Centres coin and text together above SHARE. With a coin 60 wide and a text of 50, the coin's
    // centre goes 55 - 30 = 25 left of the button's middle and the text begins 2 right of it. A
    // missing coin counts as width 0.
    const eng::Vec2 at(v.cx + 0.28f * v.w - (cw + lw) * 0.5f + cw * 0.5f, v.top - 0.74f * v.h - 2.f);
    if (coinSprite) {
        coinSprite->setScale(0.6f);
        coinSprite->setColor(fg());
        coinSprite->setPosition(at);
        addChild(coinSprite);
    }
    plus->setPosition(at.x + cw * 0.5f - 3.f, at.y);
    addChild(plus);
}

// ---- Video offers -------------------------------------------------------------------------

void GameOverLayer::showGift() {
    // Offers at most one of three things, and nothing at all unless a video is ready to play.
    if (!AdsMgr::getInstance()->isVideoReady()) return;
    const Visible v = visible();
    SingletonState* s = state();
    auto press = [this](eng::Object* sender) { menuCallback(sender); };
    // A new number is drawn at each test. If the draws are even between 0 and 1, then with 3 or
    // more coins and no rate prompt the wall comes up in 10% of cases, the coin dialog in 27% and
    // the button in 63%.
    auto draw = [] { return static_cast<double>(eng::randomFraction()); };

    if (draw() > 0.9) {
        eng::MenuItemSprite* wall = frameItem("shopwall.png", 150, press);
        if (!wall) return;
        wall->setTag(kTagOfferWall);
        eng::Menu* menu = eng::Menu::create(wall);
        menu->setPosition(0.f, 0.f);
        addChild(menu, 1);
        const float bw = wall->getContentSize().width;
        const float y = v.bottom + 0.5f * v.h;
        wall->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        // Starts one full width left of the edge, out of sight, and slides in until its left side
        // meets the edge.
        wall->setPosition(v.left - bw, y);
        wall->runAction(eng::EaseElasticInOut::create(eng::MoveTo::create(0.4f, eng::Vec2(v.left + bw * 0.5f, y)), 0.3f));
        return;
    }
    // The coins are already doubled here: a run with 1 coin counts as 2 and misses the limit of 3,
    // while a run with 2 counts as 4 and passes. While the rate prompt is up, the dialog is left
    // out and the button below is offered instead.
    if (!m_isRatePromptShown && s->m_gameCoins >= 3 && draw() > 0.7) {
        if (VideoGetCoinsUI* offer = VideoGetCoinsUI::create()) addChild(offer, 10);
        return;
    }
    // Without coins a multiple would be worth nothing, so the fixed hundred is offered. The choice
    // is remembered for videoToSuccess, which pays out by it.
    const bool hundred = s->m_gameCoins == 0 || draw() > 0.7;
    m_videoOfferKind = hundred ? kOfferHundred : kOfferSix;
    eng::MenuItemSprite* offer = frameItem("doubling.png", 150, press);
    if (!offer) return;
    offer->setTag(kTagVideoOffer);
    offer->setCascadeColorEnabled(true);
    offer->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    offer->setPosition(v.cx, v.cy + 30.f);
    eng::Menu* menu = eng::Menu::create(offer);
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1);
    eng::Label* caption = label(hundred ? pick("100金币", "coins +100") : pick("6倍金币", "coins x6"), 32.f);
    // The caption stands left of the picture (a coin marked x2), the pair
    // centred where the picture alone would stand, so neither covers the other.
    caption->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    const eng::Size os = offer->getContentSize();
    constexpr float kCaptionGap = 8.f;
    caption->setPosition(-kCaptionGap, os.height * 0.5f);
    offer->addChild(caption);
    // The caption hangs to the left, so moving the item right by half of caption and gap centres
    // the pair. A caption 92 wide moves the picture by 50.
    offer->setPositionX(offer->getPositionX() + 0.5f * (caption->getContentSize().width + kCaptionGap));
    offer->setColor(textColour());
    offer->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.05f), eng::ScaleTo::create(0.2f, 0.95f))));
}

void GameOverLayer::videoToSuccess(eng::Object*) {
    // Pays for a finished video according to the offer that was on show. If none was noted, as
    // when the coin dialog led here, the defaults of 100 and kind 4 apply.
    SingletonState* s = state();
    int amount = 100, kind = 4;
    switch (m_videoOfferKind) {
    // The coins themselves were banked in showCoins, so a sixfold offer adds five times as many.
    // With 14 coins that is 70 more, and the label goes to 84.
    case kOfferSix: amount = 5 * s->m_gameCoins; kind = 8; break;
    case kOfferTen: amount = 9 * s->m_gameCoins; kind = 10; break;
    case kOfferHundred: amount = 100; kind = 9; break;
    default: break;
    }
    // Worked out before the reward view opens and before the coins are cleared below, because
    // buyCallBack shows this sum when the purchase notification arrives.
    m_coinTotal = s->m_gameCoins + amount;
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        if (MessageLayer* reward = MessageLayer::create()) {
            scene->addChild(reward, 999999);
            reward->showReward(amount, kind);
        }
    // Using up the offer and the coins together keeps a further completion from multiplying the
    // same coins again.
    m_videoOfferKind = kOfferNone;
    s->m_gameCoins = 0;
}

void GameOverLayer::buyCallBack(eng::Object*) {
    if (!m_coinLabel) return;
    // The total is read when the 0.2 seconds are over, not when the notification arrives, so a
    // change in between is still shown. The label then springs from 0.8 back to full size.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([this] {
        m_coinLabel->setString(eng::formatString("+%d", m_coinTotal));
        m_coinLabel->setScale(0.8f);
        m_coinLabel->runAction(eng::EaseElasticInOut::create(eng::ScaleTo::create(0.3f, 1.0f), 0.3f));
    })));
}

void GameOverLayer::updateKTTipsCallback(eng::Object* sender) {
    if (!m_tipsNode) return;
    auto* flag = dynamic_cast<eng::StringObject*>(sender);
    // The notice appears just for a string object that says "true"; another text, another type or
    // no object hides it. The time is stored only when it is shown.
    if (flag && flag->getString() == "true") {
        m_tipsNode->setVisible(true);
        store()->setDoubleForKey(kKeyKtNoticeTime, static_cast<double>(eng::Device::now()));
    } else {
        m_tipsNode->setVisible(false);
    }
}

// ---- Rate prompt, cross-promotion, recorder -----------------------------------------------

void GameOverLayer::checkRatePrompt() {
    // The tests run from cheap to costly, and each failed one ends the method without changing
    // anything. The constructor has already counted this screen, so the prompt is considered at
    // the 3rd, 6th and 9th game over.
    if (!UmengConfigMgr::getInstance()->isADEnabled()) return;
    if (store()->getIntegerForKey(kKeyRateUsVersion, 0) == kRatedVersion) return;
    if (state()->m_gameOverCount % 3 != 0) return;
    const std::string today = todayText();
    if (store()->getStringForKey(kKeyShowRateDay, "") == today) return;
    RateUs* prompt = RateUs::create();
    if (!prompt) return;
    // The flag and the day are set only once the prompt exists, so a failed build does not use up
    // the day's chance.
    m_isRatePromptShown = true;
    addChild(prompt, 10);
    store()->setStringForKey(kKeyShowRateDay, today);
}

void GameOverLayer::showTovakAds() {
    if (!UmengConfigMgr::getInstance()->isADEnabled()) return;
    PromoApp app;
    if (!ScreenHooks::callNextPromoApp(app)) return;
    // Kept for the press on the panel: menuCallback hands this same app to the pop-up.
    m_promoApp = app;
    const Visible v = visible();
    // The same height as SHARE and BACK, in the gap between them.
    const eng::Vec2 at(v.cx, v.top - 0.8f * v.h);
    eng::Sprite* mask = eng::Sprite::createWithSpriteFrameName("adcBg.png");
    eng::Sprite* image = app.iconFile.empty() ? nullptr : eng::Sprite::create(app.iconFile);
    if (!mask || !image) return;   // no cached picture: no panel
    mask->setColor(fg());
    const eng::Size is = image->getContentSize();
    const float side = std::min(is.width, is.height);
    // Fits the shorter side to the mask so that no gap is left. A picture of 200 by 100 with a
    // mask 120 wide is scaled by 1.2 to 240 by 120, and the stencil cuts off what sticks out.
    if (side > 0.f) image->setScale(mask->getContentSize().width / side);
    image->setPosition(at);

    eng::Sprite* stencil = eng::Sprite::createWithSpriteFrameName("adcBg.png");
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    if (!clip) return;
    clip->setContentSize(is);
    addChild(clip, 9);
    // The picture moves from this layer into the clip, so its place is converted through world
    // coordinates into the clip's own. The stencil takes the same position to stay aligned with
    // it.
    image->setPosition(clip->convertToNodeSpace(convertToWorldSpace(at)));
    clip->addChild(image);
    stencil->setPosition(image->getPosition());
    clip->setInverted(false);
    // The stencil's nearly transparent pixels, up to an alpha of 0.1, do not let the picture
    // through; this gives the cut-out the shape of the stencil and not of its rectangle.
    clip->setAlphaThreshold(0.1f);

    eng::Label* message = fgLabel(app.message, 26.f);
    message->setPosition(at.x, at.y - mask->getContentSize().height * 0.5f - 35.f);
    addChild(message, 9);

    // Added after the clip at the same z-order, so the frame is drawn over the picture. The
    // pressed image keeps full opacity, so a press does not dim it.
    if (eng::MenuItemSprite* panel = frameItem("adcBg2.png", 255, [this](eng::Object* s) { menuCallback(s); })) {
        panel->setTag(kTagPromo);
        panel->setColor(fg());
        panel->setScale(1.05f);
        panel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        panel->setPosition(at);
        eng::Menu* menu = eng::Menu::create(panel);
        menu->setPosition(0.f, 0.f);
        addChild(menu, 9);
    }
}

void GameOverLayer::addRecorderControls() {
    // Needs both the stored setting and the platform's agreement. The items go into m_menu, so
    // addButtons must have run before.
    if (!store()->getBoolForKey(kKeyVideoShowBar, false) || !Platform::getInstance()->isShowRecorderBar()) return;
    const Visible v = visible();
    const bool autoRecord = store()->getBoolForKey(kKeyVideoAutoRecord, false);
    auto press = [this](eng::Object* sender) { menuCallback(sender); };

    eng::MenuItemSprite* storeBt = frameItem("showVideo.png", 200, press);
    if (!storeBt) return;
    storeBt->setTag(kTagVideoStore);
    storeBt->setColor(fg());
    storeBt->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size bs = storeBt->getContentSize();
    storeBt->setPosition(v.cx + 1.5f * bs.width, v.bottom + 0.52f * v.h);
    m_menu->addChild(storeBt);
    const eng::Vec2 bp = storeBt->getPosition();

    if (m_isNewRecord && autoRecord) {
        eng::Label* newHigh = label(text("NEW HIGH SCORE"), 30.f);
        newHigh->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        newHigh->setPosition(bp.x + bs.width * 0.5f, bp.y + bs.height * 0.5f);
        newHigh->setColor(textColour());
        newHigh->runAction(eng::RepeatForever::create(eng::Blink::create(0.5f, 2)));
        addChild(newHigh);
    }
    eng::Label* autoLabel = fgLabel(text("Automatic Recording"), 30.f);
    autoLabel->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    autoLabel->setPosition(v.cx, bp.y);
    addChild(autoLabel);

    if (eng::MenuItemSprite* toggle = frameItem(autoRecord ? "AutoRecord.png" : "NoAutoRecord.png", 200, press)) {
        toggle->setTag(kTagAutoRecord);
        toggle->setColor(fg());
        toggle->setAnchorPoint(eng::Vec2(1.f, 0.5f));
        // The right-hand anchor places the switch 5 units before the text, whose own anchor is at
        // its right end. Its left edge is therefore its position minus its width.
        toggle->setPosition(autoLabel->getPositionX() - autoLabel->getContentSize().width - 5.f, autoLabel->getPositionY());
        m_menu->addChild(toggle);
    }

    if (!autoRecord) return;
    // A run without a record stops recording at once; the destructor then deletes the recording if
    // the settings still call for it.
    if (!m_isNewRecord) {
        Platform::getInstance()->AiPaiStopRecord();
        return;
    }
    LoadingLayer* saving = eng::makeObject<LoadingLayer>([](LoadingLayer* l) { return l->init(); });
    // Recording has to end even when the overlay cannot be built, since the overlay's action is
    // what would stop it otherwise.
    if (!saving) {
        Platform::getInstance()->AiPaiStopRecord();
        return;
    }
    saving->showMatchLoading(nullptr);
    addChild(saving, 10, LoadingLayer::kTag);
    // The parts of the overlay are tested one by one, so a part that was not built is skipped and
    // the rest is still adapted. Cancelling is hidden because there is nothing to cancel while
    // saving.
    if (saving->m_bandLabel) saving->m_bandLabel->setString(text("Saving Video"));
    if (saving->m_cancelItem) saving->m_cancelItem->setVisible(false);
    const float shareY = v.top - 0.8f * v.h;
    if (saving->m_band) saving->m_band->setPositionY(shareY);
    if (saving->m_spinner) saving->m_spinner->setPositionY(shareY);
    // Removes the dimming so that the result stays readable, and clears the pointer so that the
    // overlay does not keep one to a removed node.
    if (saving->m_dimLayer) {
        saving->m_dimLayer->removeFromParent();
        saving->m_dimLayer = nullptr;
    }
    // With a record the recording runs on for another 1.5 seconds and is then stopped, and the
    // overlay removes itself. The callback captures nothing and works on the node it is given.
    saving->runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), eng::CallFuncN::create([](eng::Node* overlay) {
        Platform::getInstance()->AiPaiStopRecord();
        overlay->removeFromParent();
    })));
}
