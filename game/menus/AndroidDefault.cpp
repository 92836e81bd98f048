/*
 * Runs the start-up work as a chain of four timed stages, so the loading screen can animate
 * between them. The layer's own tag holds the stage: armNextStage sets it and delays a call to
 * loading, which does that stage's work and arms the next. The last stage goes to the main menu,
 * or first plays the daily reward run, whose end leads to the menu as well. The word, spinner,
 * runner and coin counter are found again by child tag, and the coin balance lives in the user
 * defaults.
 */
#include "game/menus/AndroidDefault.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/CoreHooks.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/GameSettings.h"
#include "game/core/SingletonState.h"
#include "game/menus/HelloWorld.h"
#include "game/menus/MenuKit.h"
#include "game/platform/AdHandle.h"
#include "game/platform/Platform.h"

using namespace menukit;

namespace {

SingletonState* state() { return SingletonState::getInstance(); }
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

// Edges and centre of the visible area, origin included: with origin (0, 88) and size 640 by 960,
// bottom is 88, top 1048 and cy 568.
struct Visible {
    float w, h, left, right, bottom, top, cx, cy;
};
Visible visible() {
    eng::Director* d = eng::Director::getInstance();
    const eng::Size s = d->getVisibleSize();
    const eng::Vec2 o = d->getVisibleOrigin();
    return {s.width, s.height, o.x, o.x + s.width, o.y, o.y + s.height, o.x + s.width / 2.f, o.y + s.height / 2.f};
}

// Each row holds two heroes, so both ids are compared. An unknown id gives an empty name, and the
// tip is then only its fixed text.
std::string chineseHeroName(int id) {
    for (const tagHeroSt& row : GameModeConfig::getHeroList()) {
        if (row.idA == id) return row.nameA;
        if (row.idB == id) return row.nameB;
    }
    return {};
}

// Expects 0 to 15. Entries 4 and 5 are null in the table because they begin with a hero's name
// looked up at run time; both must be answered before the table is read, as a string cannot be
// built from null.
std::string loadingTip(unsigned index) {
    static const char* const kTips[16] = {
        "炼狱成魔，可解锁隐藏模式", "收集金币，解锁全部英雄", "解锁全部英雄，可解锁隐藏人物", "解锁成就，翻倍金币送~",
        nullptr, nullptr, "你最多可以控制36个火柴人", "布里斯科，不怕死，勇敢站起来", "刷新纪录，不断突破自我",
        "进入社区，结交你的生死虐友", "解锁神秘的颜色，它叫果酱绿", "无论哪里跌倒,都要像火柴人一样迅速爬起",
        "解锁成就, 可获得额外的金币", "全新双打模式, 喊上你的好基友一起刷分吧~", "玩布里斯科，反应比别人快5倍",
        "还在KTV摇骰子？玩我！分分钟分胜负",
    };
    if (index == 4) return chineseHeroName(9) + "具备特殊能力";
    if (index == 5) return chineseHeroName(10) + "具备一定机率穿越障碍";
    return kTips[index & 15u];
}

void showMainMenu() {
    if (eng::Scene* menu = HelloWorld::createScene()) eng::Director::getInstance()->replaceScene(menu);
}

// The splash hands over to this scene through the core's hook.
const bool g_hookInstalled = [] {
    // The lambda is called on the spot to initialise the constant, so the hook is filled as a side
    // effect of static initialisation.
    CoreHooks::get().createLoadingScene = [] { return AndroidDefault::createScene(); };
    return true;
}();

} // namespace

eng::Scene* AndroidDefault::createScene() {
    (void)g_hookInstalled;
    return menukit::sceneWith(create());
}

AndroidDefault* AndroidDefault::create() { return eng::makeInitialised<AndroidDefault>(); }

AndroidDefault::~AndroidDefault() {
    // Gives back the reference coinStep took on each coin.
    for (eng::Sprite* coin : m_coins) coin->release();
    m_coins.clear();
}

bool AndroidDefault::init() {
    if (!eng::Layer::init()) return false;
    GameModeConfig::addHolidayScene(this, false);
    initData();
    return true;
}

void AndroidDefault::initData() {
    m_visibleSize = eng::Director::getInstance()->getVisibleSize();
    const Visible v = visible();
    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), -1);

    SingletonState* s = state();
    if (s->isBettwenTime("12-22 00:00:00", "12-31 12:59:59") || s->isBettwenTime("01-01 00:00:00", "02-23 12:59:59")) {
        if (eng::Sprite* cheer = eng::Sprite::create("hoilday_cheer.png")) {
            cheer->setPosition(v.cx, v.top - 0.8f * cheer->getContentSize().height);
            addChild(cheer, 1);
        }
    }
    eng::Label* word = label("LOADING", 66.f);
    word->setPosition(v.cx, v.cy);
    addChild(word, 0, kTagLoadingLabel);

    Platform::getInstance()->umengUpdateOnlineConfig();
    // Both sheets unpack on worker threads while the first stages wait, so
    // the stages that add their frames do not stall the animation.
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    frames->preloadSpriteFramesWithFile("Assets.plist");
    frames->preloadSpriteFramesWithFile("Achievement.plist");
    // The short wait returns control to the engine, so the word LOADING can be drawn before stage
    // 1 does its heavier work.
    armNextStage(1, 0.2f);

    if (isCN()) {
        // The mask yields 0 to 15, matching the 16 tips; with another number of tips the mask has
        // to change too.
        eng::Label* tip = label(loadingTip(eng::arc4random() & 15u), 26.f);
        tip->setPosition(v.cx, v.bottom + 0.15f * v.h);
        tip->setOpacity(0);
        tip->runAction(eng::FadeIn::create(0.3f));
        addChild(tip);
    }
}

// The tag is set before the delayed call because loading reads it to choose its case. The delays
// add up: 0.2 + 0.5 + 0.55 + 0.45 puts stage 4 about 1.7 s after the start.
void AndroidDefault::armNextStage(int stage, float delay) {
    setTag(stage);
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this] { loading(nullptr); })));
}

void AndroidDefault::loading(eng::Object*) {
    const Visible v = visible();
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // A sheet that fails to load is logged and the chain goes on. Stages 1 to 3 arm their
    // successor; stage 4 and the default case do not, which ends the chain.
    switch (getTag()) {
    case 1: {
        // The key first: both sheets are enciphered with it.
        frames->setArchiveKey(GameSettings::sheetKey().data());
        if (!frames->addSpriteFramesWithFile("Assets.plist")) eng::logError("the sprite sheet Assets.plist did not load");

        if (eng::Sprite* spinner = sprite("loading_wait.png")) {
            spinner->setPosition(v.cx, v.cy - 0.08f * v.h);
            spinner->setOpacity(0);
            spinner->setColor(fg());
            spinner->setScale(0.6f);
            spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.3f, 20.f)));
            spinner->runAction(eng::FadeIn::create(0.3f));
            addChild(spinner, 0, kTagSpinner);
        }
        // Picks 1 to 10; a random value of 27 gives 8 and the frame role8_00.png.
        const int hero = static_cast<int>(eng::arc4random() % 10) + 1;
        if (eng::Sprite* runner = eng::Sprite::createWithSpriteFrameName(eng::formatString("role%d_00.png", hero))) {
            eng::Node* word = getChildByTag(kTagLoadingLabel);
            const eng::Vec2 lp = word ? word->getPosition() : eng::Vec2(v.cx, v.cy);
            const eng::Size ls = word ? word->getContentSize() : eng::Size();
            // On the left end of the word: its feet on the top of the word's
            // box, clear of the letters.
            const float onTop = lp.y + 0.5f * ls.height + 0.5f * runner->getContentSize().height;
            // For a word at y = 568 and 80 high and a runner 120 high, onTop is 568 + 40 + 60 =
            // 668 against 616, so 668 wins. The 0.6 term decides only for a runner shorter than a
            // fifth of the word's height.
            runner->setPosition(lp.x - 0.5f * ls.width, std::max(lp.y + 0.6f * ls.height, onTop));
            runner->setOpacity(0);
            runner->runAction(eng::FadeIn::create(0.2f));
            if (eng::Action* run = state()->addAnimations(eng::formatString("role%d", hero), 6, true, 0.06f))
                runner->runAction(run);
            // Takes 1.4 s in all, just under the 1.5 s left until stage 4. The runner ends
            // transparent but stays a child, and runStep uses it again.
            runner->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                                    eng::MoveBy::create(1.1f, eng::Vec2(ls.width, 0.f)),
                                                    eng::FadeOut::create(0.1f)));
            addChild(runner, 0, kTagHero);
        } else {
            eng::logWarning("the loading hero role%d_00.png is not loaded", hero);
        }
        armNextStage(2, 0.5f);
        break;
    }
    case 2:
        if (!frames->addSpriteFramesWithFile("Achievement.plist"))
            eng::logError("the sprite sheet Achievement.plist did not load");
        Platform::getInstance();
        state()->checkAdLevles();
        AdHandle::initAndroidAds();
        armNextStage(3, 0.55f);
        break;
    case 3:
        if (store()->getBoolForKey(kKeyVideoShowBar, false)) Platform::getInstance()->initAiPai();
        armNextStage(4, 0.45f);
        state()->showAdByTag(1, false);
        break;
    case 4:
        for (int tag : state()->m_preloadAdTags) state()->bufferInterstitialByAdTag(tag);
        GameModeConfig::checkInstallApps();
        if (state()->isDailyReward()) startRewardRun();
        else showMainMenu();
        break;
    default:
        eng::logWarning("loading stage %d does not exist", getTag());
        break;
    }
}

// The line grows for 0.5 s, then the coins are set out, and 0.9 s later the runner starts. The
// sequence needs a node to run on: the line, or the layer if the image is missing, with an equal
// delay so the timing stays the same.
void AndroidDefault::startRewardRun() {
    const Visible v = visible();
    if (auto* word = dynamic_cast<eng::Label*>(getChildByTag(kTagLoadingLabel)))
        word->setString(isCN() ? "每日登陆奖励" : "DAILY REWARD");
    if (eng::Node* spinner = getChildByTag(kTagSpinner)) spinner->runAction(eng::FadeOut::create(0.3f));

    const float lineY = v.bottom + 0.3f * v.h;
    eng::Sprite* line = eng::Sprite::create("xian.png");
    eng::Node* timer = this;
    if (line) {
        line->setColor(fg());
        line->setPosition(v.cx, lineY);
        line->setScaleX(0.f);
        addChild(line);
        timer = line;
    } else {
        eng::logWarning("xian.png is missing; the daily reward runs without its line");
    }
    timer->runAction(eng::Sequence::create(
        line ? static_cast<eng::FiniteTimeAction*>(eng::ScaleTo::create(0.5f, 1.2f, 1.f))
             : static_cast<eng::FiniteTimeAction*>(eng::DelayTime::create(0.5f)),
        eng::CallFunc::create([this, lineY] { coinStep(lineY); }), eng::DelayTime::create(0.9f),
        eng::CallFunc::create([this, lineY] { runStep(lineY); })));
}

void AndroidDefault::coinStep(float lineY) {
    const Visible v = visible();
    // Cut to whole units: a width of 645 gives 64, which puts coin 3 at left + 192.
    const int step = static_cast<int>(v.w / 10.f);
    for (int k = 1; k <= kRewardCoins; ++k) {
        eng::Sprite* coin = sprite("jinbi00_00.png");
        if (!coin) break;
        if (eng::Action* spin = state()->addAnimations("jinbi00", 6, true, 0.05f)) coin->runAction(spin);
        coin->setPosition(v.left + static_cast<float>(k * step), lineY + 0.6f * coin->getContentSize().height);
        coin->setColor(fg());
        coin->setOpacity(0);
        // Coins show up one after another, 0.05 s apart; the zero-length fade makes each visible
        // at once when its delay ends.
        coin->runAction(eng::Sequence::create(eng::DelayTime::create(static_cast<float>(k) / 20.f), eng::FadeIn::create(0.f)));
        addChild(coin, 0, kTagCoinWaiting);
        // m_coins keeps plain pointers, so each coin is retained to stay valid until the
        // destructor releases it.
        coin->retain();
        m_coins.push_back(coin);
    }
    showMyCoins();
    schedule([this](float dt) { updateGame(dt); }, "AndroidDefault.updateGame");
}

void AndroidDefault::showMyCoins() {
    const Visible v = visible();
    eng::Label* count = label(eng::formatString("%d", store()->getIntegerForKey(kKeyCoins, 0)), 50.f);
    // Anchored at its right edge, the number grows to the left, away from the icon. With right =
    // 640 and an icon 40 wide it ends at 600 and the icon sits at 620.
    count->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    eng::Sprite* icon = sprite("jinbi00_00.png");
    const float iconW = icon ? icon->getContentSize().width : 0.f;
    count->setPosition(v.right - iconW, v.top - 0.5f * count->getContentSize().height);
    addChild(count, 0, kTagCoinCount);
    if (icon) {
        if (eng::Action* spin = state()->addAnimations("jinbi00", 6, true, 0.05f)) icon->runAction(spin);
        icon->setColor(fg());
        icon->setPosition(v.right - 0.5f * iconW, count->getPositionY());
        addChild(icon);
    }
}

// The runner travels the screen's width plus its own, which carries it out past the right edge.
// The 0.5 s pause equals the flight time in collect, so a coin touched late in the run can still
// pay before the scene changes. Without a runner, a delay keeps the same time to the menu and no
// coin is collected.
void AndroidDefault::runStep(float lineY) {
    const Visible v = visible();
    eng::Node* hero = getChildByTag(kTagHero);
    eng::Node* timer = hero ? hero : this;
    float heroW = 0.f;
    if (hero) {
        heroW = hero->getContentSize().width;
        hero->setPosition(v.left, lineY + 0.5f * hero->getContentSize().height);
        // Stage 1 left the runner faded out.
        hero->setOpacity(255);
    }
    timer->runAction(eng::Sequence::create(
        hero ? static_cast<eng::FiniteTimeAction*>(eng::MoveBy::create(2.f, eng::Vec2(v.w + heroW, 0.f)))
             : static_cast<eng::FiniteTimeAction*>(eng::DelayTime::create(2.f)),
        eng::DelayTime::create(0.5f), eng::CallFunc::create([] { showMainMenu(); })));
}

void AndroidDefault::updateGame(float) {
    eng::Node* hero = getChildByTag(kTagHero);
    if (!hero) return;
    const eng::Rect heroBox = hero->getBoundingBox();
    for (eng::Sprite* coin : m_coins) {
        // A coin in flight may still overlap the runner, so the taken tag keeps it from being
        // collected again in later frames.
        if (coin->getTag() == kTagCoinTaken || !coin->getBoundingBox().intersectsRect(heroBox)) continue;
        collect(coin);
    }
}

void AndroidDefault::collect(eng::Sprite* coin) {
    coin->setTag(kTagCoinTaken);
    state()->playEffect("COIN.mp3");
    if (eng::ParticleSystemQuad* burst = eng::ParticleSystemQuad::create("coins.plist")) {
        const eng::Color3B c = fg();
        const eng::Color4F colour{c.r / 255.f, c.g / 255.f, c.b / 255.f, 0.4f};
        burst->setStartColor(colour);
        burst->setEndColor(colour);
        burst->setStartColorVar(eng::Color4F{-1.f, -1.f, -1.f, 0.f});
        burst->setEndColorVar(eng::Color4F{-1.f, -1.f, -1.f, 0.f});
        burst->setAutoRemoveOnFinish(true);
        burst->setPositionType(eng::ParticleSystem::PositionType::RELATIVE);
        burst->setPosition(coin->getPosition());
        addChild(burst, 1);
    }
    eng::Node* counter = getChildByTag(kTagCoinCount);
    // Without a counter the coin stays in place but is still paid.
    const eng::Vec2 target = counter ? counter->getPosition() : coin->getPosition();
    // The coin pays when it reaches the counter, not when it is touched.
    coin->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, target), eng::CallFuncN::create([this](eng::Node* n) {
        // The balance is read on arrival, not at the touch, so coins in flight together add up:
        // two arriving at 100 store 101, then 102.
        const int balance = store()->getIntegerForKey(kKeyCoins, 0) + 1;
        store()->setIntegerForKey(kKeyCoins, balance);
        if (auto* count = dynamic_cast<eng::Label*>(getChildByTag(kTagCoinCount)))
            count->setString(eng::formatString("%d", balance));
        n->runAction(eng::FadeOut::create(0.1f));
    })));
}
