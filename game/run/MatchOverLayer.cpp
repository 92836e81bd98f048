/*
 * Builds the result screen of a finished online match and then reacts to taps and match
 * notifications until another scene takes over. initData reads the mode, difficulty and winner
 * flags from SingletonState, stores a new best time, has addRankView store the win or loss, and
 * lays out the rest; a second run would count the match twice. The rematch is agreed through two
 * flags in SingletonState: the constructor clears both, RETRY sets the local one, and MatchMessage
 * tests the pair. The delayed rematch and the service's ready notification both end in
 * startNextMatch. The waiting band is looked up by tag each time, so band() returns null while no
 * rematch is being waited for.
 */
#include "game/run/MatchOverLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"
#include "game/core/TextFormat.h"
#include "game/platform/AdHandle.h"
#include "game/run/LoadingLayer.h"
#include "game/run/MatchMessages.h"
#include "game/run/MatchScenes.h"
#include "game/run/OnlineChooseHeroScene.h"
#include "game/run/ResultKit.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ShareLinks.h"

using namespace screenkit;

namespace {

constexpr const char* kOverShareTextKey = "MODE_100001_OVER_SHARE_TEXT";
// Seconds the chat box takes to slide between its home and its place below the band.
constexpr float kChatBoxMove = 0.5f;

// The title of a match by mode and difficulty.
struct TitleRow {
    int mode;
    // Compared with SingletonState's m_curDifficulty, where the online lobby writes the lane
    // count, 4 or 6.
    int difficulty;
    const char* key;
};
// titleKey takes the first row in which both numbers match, so a pair should appear once. Survive
// with 6 gives "S-DEVIL"; classic with 5 has no row and falls back to "GAME OVER".
constexpr TitleRow kTitles[] = {
    {MatchScenes::kClassicMatch, 4, "C-NORMAL"},   {MatchScenes::kClassicMatch, 6, "C-DEVIL"},
    {MatchScenes::kSurviveMatch, 2, "S-NORMAL"},   {MatchScenes::kSurviveMatch, 3, "S-NIGHTMARE"},
    {MatchScenes::kSurviveMatch, 4, "S-HELL"},     {MatchScenes::kSurviveMatch, 5, "S-INFERNO"},
    {MatchScenes::kSurviveMatch, 6, "S-DEVIL"},
};

SingletonState* state() { return SingletonState::getInstance(); }
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
std::string text(const char* key) { return CfgMgr::getInstance()->getValue(key); }
// Read from the store at each call, so a text built later shows the name stored by then; empty
// when none is stored.
std::string otherName() { return store()->getStringForKey(kKeyOtherPlayName, ""); }

// A string-table text with one name in it; the name stays plain text.
std::string withName(const char* key, const char* fallback) {
    // The fallback must hold exactly one %s. The name goes in as an argument and not as part of
    // the format, so a percent sign in it does no harm.
    return TextFormat::format(text(key), {otherName()}, eng::formatString(fallback, otherName().c_str()));
}

// Wins come before losses in both forms; 3 and 1 give "WIN:3 LOSE:1" in the built-in one.
std::string counterText(int wins, int losses) {
    return TextFormat::format(text("WIN: LOSE:"), {wins, losses}, eng::formatString("WIN:%d LOSE:%d", wins, losses));
}

eng::Sprite* frameSprite(const std::string& name) {
    // The frame is looked up first so that a missing picture gives a log line and null; callers
    // must test the result.
    if (!eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        eng::logWarning("match result: the picture \"%s\" is missing", name.c_str());
        return nullptr;
    }
    return eng::Sprite::createWithSpriteFrameName(name);
}

// The desktop host never lifts the view for an on-screen keyboard.
float keyboardLift() { return 0.f; }

} // namespace

MatchOverLayer* MatchOverLayer::create() { return eng::makeInitialised<MatchOverLayer>(); }

// The observers are active before init and initData have run, so the handlers must cope with a
// screen that has no chat box or band yet.
MatchOverLayer::MatchOverLayer() {
    eng::NotificationCenter* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(this, kNotifyMatchGameMessage, [this](eng::Object* o) { MatchMessage(o); });
    nc->addObserver(this, kNotifyMatchReady, [this](eng::Object* o) { MatchStarted(o); });
    nc->addObserver(this, kNotifyCloseRestRemind, [this](eng::Object* o) { CloseRestRemind(o); });
    SingletonState* s = state();
    // Both requests start cleared; otherwise a rematch agreed after the previous match would still
    // count as agreed here.
    s->m_isRivalRematch = false;
    s->m_isSelfRematch = false;
    s->m_gameOverCount += 1;
}

// The observers hold a bare pointer to this layer, so each one added in the constructor has to be
// removed before the layer is gone.
MatchOverLayer::~MatchOverLayer() {
    eng::NotificationCenter* nc = eng::NotificationCenter::getInstance();
    nc->removeObserver(this, kNotifyMatchGameMessage);
    nc->removeObserver(this, kNotifyMatchReady);
    nc->removeObserver(this, kNotifyCloseRestRemind);
}

bool MatchOverLayer::init() {
    if (!eng::Layer::init()) return false;
    const Visible v = visible();
    m_visibleSize = eng::Size(v.w, v.h);
    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(bg(), 255))) addChild(back, -2);
    auto* keys = eng::EventListenerKeyboard::create();
    // The empty handler means that releasing a key does nothing through this listener; the way out
    // is the BACK button.
    keys->onKeyReleased = [](eng::KeyCode, eng::Event*) {};
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    if (eng::Scale9Sprite* line = nineSlice("xian.png", eng::Size())) {
        // Only the width is stretched, to 90% of the visible width; the height stays that of the
        // picture.
        line->setPreferredSize(eng::Size(0.9f * v.w, line->getOriginalSize().height));
        line->setColor(fg());
        line->setPosition(v.cx, v.bottom + 0.85f * v.h);
        addChild(line, 0);
    }
    return true;
}

// ---- The result -------------------------------------------------------------------------

std::string MatchOverLayer::titleKey(int modeId, int difficulty) {
    for (const TitleRow& row : kTitles)
        if (row.mode == modeId && row.difficulty == difficulty) return row.key;
    return "GAME OVER";
}

std::string MatchOverLayer::bestTimeKey(int modeId, int) {
    // One best time per online mode, whatever lane count the match had.
    if (modeId == MatchScenes::kClassicMatch) return kKeyClassicOnlineScore;
    if (modeId == MatchScenes::kSurviveMatch) return kKeySurviveOnlineScore;
    // The empty key makes initData skip both the lookup and the storing of a best time.
    return "";
}

void MatchOverLayer::initData(double seconds) {
    SingletonState* s = state();
    const Visible v = visible();
    // m_title and m_useTime are kept because shareStep puts them into the share text long after
    // this method has returned.
    m_title = text(titleKey(s->m_curMode, s->m_curDifficulty).c_str());
    const std::string key = bestTimeKey(s->m_curMode, s->m_curDifficulty);
    // With nothing stored the best time is 0, so a first time above zero counts as a record.
    const float best = key.empty() ? 0.f : store()->getFloatForKey(key.c_str(), 0.f);
    // Must be set before addRankView, which compares it with kFireworksTime.
    m_useTime = seconds;

    eng::Label* title = fgLabel(m_title, isCN() ? 80.f : 70.f);
    if (title) {
        title->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        title->setPosition(v.cx, v.top - 0.1f * v.h);
        addChild(title, 0);
        if (eng::Sprite* icon = frameSprite(s->m_curMode == MatchScenes::kSurviveMatch ? "mode_100002.png"
                                                                                      : "mode_100001.png")) {
            // The title is anchored at its centre, so half its width reaches its right edge and
            // 0.55 goes a little past it: for a title 200 wide the icon's centre is 110 to the
            // right, 10 beyond the edge.
            const eng::Size ts = title->getContentSize();
            icon->setPosition(title->getPositionX() + 0.55f * ts.width, title->getPositionY() + 0.55f * ts.height);
            icon->setColor(fg());
            icon->setScale(0.8f);
            addChild(icon, 0);
        }
    }
    if (eng::Label* time = fgLabel(eng::formatString(isCN() ? "%.3f秒" : "%.3fs", seconds), 80.f)) {
        time->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        time->setPosition(v.cx, v.top - 0.2f * v.h);
        addChild(time, 0);
    }

    // A match of a mode without an online best time records none.
    if (!key.empty() && static_cast<double>(best) < seconds) {
        // The new time must be strictly longer: with 12.5 stored, 12.75 replaces it and another
        // 12.5 does not.
        store()->setDoubleForKey(key.c_str(), seconds);
        if (eng::Label* record = label(text("NEW HIGH SCORE"), 30.f)) {
            record->setColor(eng::Color3B(255, 0, 0));
            record->setPosition(v.cx, v.top - 0.25f * v.h);
            record->setOpacity(0);
            addChild(record, 2);
            record->runAction(eng::FadeIn::create(0.5f));
        }
        s->playEffect("congrats.mp3");
        // A record below 18 seconds starts the fireworks here, while addRankView starts them for
        // 18 seconds or more, record or not. A record of 12 seconds is served here and one of 25
        // there, so they are scheduled once in either case.
        if (seconds < kFireworksTime) showCaiPao(this);
    }

    addRankView();
    addEditBox();

    // One callback serves all three buttons; menuCallback tells them apart by the tag set below.
    auto callback = [this](eng::Object* sender) { menuCallback(sender); };
    struct Button {
        const char* key;
        int tag;
        float cnSize, size;
        eng::Vec2 pos;
        eng::Size frame;
    };
    const Button buttons[] = {
        {"SHARE", kTagShare, 50.f, 40.f, eng::Vec2(v.cx + 0.28f * v.w, v.top - 0.72f * v.h), eng::Size(180.f, 90.f)},
        {"RETRY", kTagRetry, 70.f, 65.f, eng::Vec2(v.cx, v.top - 0.56f * v.h), eng::Size(280.f, 140.f)},
        {"BACK", kTagBack, 50.f, 40.f, eng::Vec2(v.cx - 0.28f * v.w, v.top - 0.72f * v.h), eng::Size(180.f, 90.f)},
    };
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    for (const Button& b : buttons) {
        // The frame is separate from the menu item, so it is put up even when the caption cannot
        // be built and the button is left out of the menu.
        buttonFrame(b.frame, b.pos, this);
        eng::Label* caption = fgLabel(text(b.key), isCN() ? b.cnSize : b.size);
        if (!caption) continue;
        eng::MenuItemLabel* item = eng::MenuItemLabel::create(caption, callback);
        item->setTag(b.tag);
        item->setPosition(b.pos);
        menu->addChild(item);
    }
    addChild(menu, 0);
}

// Works out who won, stores the new count and places both heroes. Call it once per match, since
// each call adds one to the stored wins or losses.
void MatchOverLayer::addRankView() {
    SingletonState* s = state();
    const Visible v = visible();
    // The local side won when the two flags agree: player one won and we are player one, or player
    // one lost and we are not. One true and one false means the opponent won.
    const bool won = s->m_isPlayerOneWin == s->m_isPlayerOne;
    const int localHero = MatchMessages::localHero();
    const int rivalHero = MatchMessages::rivalHero();
    // The winner stands on the left and the loser on the right, whichever of them is local; at a
    // width of 1000 they are 280 either side of the centre.
    const float winnerX = v.cx - 0.28f * v.w, loserX = v.cx + 0.28f * v.w;
    const float baseY = v.bottom + 0.6f * v.h;

    struct Side {
        int hero;
        bool winner;
        const char* nameKey;
        float x, y;
        eng::Sprite* sprite;
    };
    Side local{localHero, won, kKeyOurPlayName, won ? winnerX : loserX, 0.f, nullptr};
    Side rival{rivalHero, !won, kKeyOtherPlayName, won ? loserX : winnerX, 0.f, nullptr};
    for (Side* side : {&local, &rival}) {
        // Hero 5 stands 4 lower than the others. The counter below is placed from this y and so
        // follows the shift.
        side->y = baseY - (side->hero == 5 ? 4.f : 0.f);
        // Picture numbers start at 1 while heroes start at 0: hero 0 as the winner uses
        // "role1_win_00.png".
        side->sprite = frameSprite(
            eng::formatString(side->winner ? "role%d_win_00.png" : "role%d_lose_00.png", side->hero + 1));
        // Without the picture the name is left out too, being a child of the sprite, but x and y
        // are already set and the counter still finds its place.
        if (!side->sprite) continue;
        eng::Sprite* hero = side->sprite;
        hero->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        hero->setPosition(side->x, side->y);
        addChild(hero, 0);
        const eng::Size size = hero->getContentSize();
        if (eng::Label* name = fgLabel(store()->getStringForKey(side->nameKey, ""), 20.f)) {
            // This position is in the hero sprite's own coordinates, so a factor above 1 puts the
            // name over the picture; the loser's sits higher, at 1.15 against 1.05.
            name->setPosition(0.5f * size.width, (side->winner ? 1.05f : 1.15f) * size.height);
            hero->addChild(name);
        }
    }

    int wins = store()->getIntegerForKey(kKeyMatchWinCount, 0);
    int losses = store()->getIntegerForKey(kKeyMatchLoseCount, 0);
    if (won) {
        // The count is raised before it is stored, so the counter text below shows the stored
        // number: 7 becomes 8 in both places.
        store()->setIntegerForKey(kKeyMatchWinCount, ++wins);
        s->showWinAnimate(local.sprite, local.hero);
        s->showLoseAnimate(rival.sprite, rival.hero);
    } else {
        store()->setIntegerForKey(kKeyMatchLoseCount, ++losses);
        s->showLoseAnimate(local.sprite, local.hero);
        s->showWinAnimate(rival.sprite, rival.hero);
    }

    if (eng::Label* mine = fgLabel(counterText(wins, losses), 28.f)) {
        mine->setPosition(local.x, local.y - 25.f);
        addChild(mine, 0);
    }
    if (eng::Label* theirs = fgLabel(rivalCounterText(), 28.f)) {
        theirs->setPosition(rival.x, rival.y - 25.f);
        // The tag lets MatchMessage find this label again and rewrite it when the opponent's
        // counters change.
        addChild(theirs, 0, kTagRivalCounter);
    }
    if (m_useTime >= kFireworksTime) showCaiPao(this);
}

std::string MatchOverLayer::rivalCounterText() const {
    // These counts come from SingletonState and not from the store that holds the local ones, and
    // are read afresh at each call.
    return counterText(state()->m_rivalWinCount, state()->m_rivalLoseCount);
}

// Either early return leaves m_editBox null and the screen works without chat, which is why the
// methods that use the member test it first.
void MatchOverLayer::addEditBox() {
    const Visible v = visible();
    const eng::Size size(0.86f * v.w, 80.f);
    eng::Scale9Sprite* back = nineSlice("white_node.png", size);
    if (!back) {
        eng::logWarning("match result: no chat box without \"white_node.png\"");
        return;
    }
    back->setColor(bg());
    m_editBox = eng::EditBox::create(size, back);
    if (!m_editBox) return;
    // As a child of the box the frame moves along when moveChatBox slides it; half the size
    // centres it.
    if (eng::Scale9Sprite* frame = nineSlice("msgBox.png", size)) {
        frame->setColor(fg());
        frame->setPosition(size.width / 2.f, size.height / 2.f);
        m_editBox->addChild(frame);
    }
    m_editBox->setPosition(chatBoxHome());
    m_editBox->setFont(kFont, 30.f);
    m_editBox->setFontColor(fg());
    m_editBox->setPlaceHolder(text("Send Message"));
    m_editBox->setPlaceholderFont(kFont, 30.f);
    m_editBox->setPlaceholderFontColor(fg());
    m_editBox->setMaxLength(100);
    m_editBox->setReturnType(eng::EditBox::KeyboardReturnType::SEND);
    m_editBox->setInputMode(eng::EditBox::InputMode::SINGLE_LINE);
    // The layer is told when editing begins and ends, which keeps m_isEditing up to date.
    m_editBox->setDelegate(this);
    addChild(m_editBox, kZChatBox);
}

eng::Vec2 MatchOverLayer::chatBoxHome() const {
    const Visible v = visible();
    // Both the first placement and the return on kChatBoxBack take the point from here, so the box
    // ends up exactly where it started.
    return eng::Vec2(v.cx, v.bottom + 0.15f * v.h);
}

void MatchOverLayer::addMessageView() {
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    for (int i = 0; i < 6; ++i)
        if (eng::Label* caption = fgLabel(pick("不要走", "Don't Go"), 40.f))
            menu->addChild(eng::MenuItemLabel::create(caption, [this](eng::Object* o) { sendMessageCallback(o); }));
    addChild(menu);
}

// ---- Fireworks -----------------------------------------------------------------------

void MatchOverLayer::showCaiPao(eng::Node* target) {
    // The schedule belongs to the target but the bursts act on this layer, so the target must not
    // outlive it; both calls in this class pass the layer itself.
    resultkit::scheduleFireworks(target, [this] { fireworkBurst(); });
}

void MatchOverLayer::fireworkBurst() {
    static constexpr resultkit::FireworkLayout kLayout{{0.8f, 0.85f, 0.83f}, 1, eng::ParticleSystem::PositionType::FREE};
    // The count is passed before it is raised, so the first burst gets 0, the second 1 and so on.
    resultkit::fireworkBurst(this, m_fireworksCount, kLayout);
    m_fireworksCount += 1;
}

// ---- Buttons -------------------------------------------------------------------------

void MatchOverLayer::menuCallback(eng::Object* sender) {
    // A null sender or one that is no node gives null here and the tap is ignored.
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SingletonState* s = state();
    eng::Ref<MatchOverLayer> keep(this);   // BACK replaces the scene that holds us
    switch (item->getTag()) {
    case kTagShare:
        s->playEffect("click.mp3");
        shareFlow();
        break;
    case kTagRetry:
        s->playEffect("click.mp3");
        rematchRequested();
        break;
    case kTagBack: {
        s->playEffect("click.mp3");
        // The test comes before the count is raised. Starting from 0, the first two BACKs raise it
        // to 2, the third resets it, shows the ad and leaves it at 1, and from then on it is every
        // second BACK.
        if (s->m_backCount >= kBackCountForInterstitial) {
            s->m_backCount = 0;
            s->showAdByTag(2, true);
        }
        s->m_backCount += 1;
        // The lobby observes the same notification, so this screen stops listening before the
        // lobby is built and does not act on its messages.
        eng::NotificationCenter::getInstance()->removeObserver(this, kNotifyMatchGameMessage);
        if (eng::Scene* lobby = OnlineChooseHeroScene::createScene())
            eng::Director::getInstance()->replaceScene(lobby);
        else
            eng::logError("the online lobby could not be built; the match result stays");
        break;
    }
    default:
        break;
    }
}

void MatchOverLayer::rematchRequested() {
    SingletonState* s = state();
    // Must be set before the request is posted: the kRematch case reads it, and without it our own
    // request would show the "Play Again" banner meant for the opponent's.
    s->m_isSelfRematch = true;
    // A second RETRY finds the band that is already up and adds no other, though the request is
    // posted again.
    if (!band()) {
        LoadingLayer* waiting = eng::makeObject<LoadingLayer>([](LoadingLayer* l) { return l->init(); });
        if (waiting) {
            waiting->showMatchLoading(nullptr);
            if (waiting->m_bandLabel) waiting->m_bandLabel->setString(withName("Waiting OtherPlayer", "Waiting for %s..."));
            addChild(waiting, kZBand, LoadingLayer::kTag);
        }
    }
    if (m_editBox) {
        const Visible v = visible();
        // Moves the box below the band. The half height keeps its upper edge 90 under the screen's
        // centre: a box 80 high goes to 130 below it.
        moveChatBox(eng::Vec2(v.cx, v.cy - 90.f - m_editBox->getContentSize().height / 2.f));
    }
    // Comes last, so that the flag and the band are in place when MatchMessage receives the
    // request.
    MatchMessages::postRematchRequest();
}

void MatchOverLayer::moveChatBox(const eng::Vec2& to) {
    if (!m_editBox) return;
    // Drops a slide still in progress; otherwise two moves towards different points would pull at
    // the box together.
    m_editBox->stopAllActions();
    m_editBox->runAction(eng::MoveTo::create(kChatBoxMove, to));
}

// Null when no child has the tag or when the child with it is no LoadingLayer.
LoadingLayer* MatchOverLayer::band() const { return dynamic_cast<LoadingLayer*>(getChildByTag(LoadingLayer::kTag)); }

// ---- Sharing -------------------------------------------------------------------------

void MatchOverLayer::shareFlow() {
    LoadingLayer* waiting = eng::makeObject<LoadingLayer>([](LoadingLayer* l) { return l->init(); });
    if (!waiting) return;
    // Added without LoadingLayer::kTag, unlike the rematch band, because band() searches for that
    // tag and the match messages would otherwise change this one.
    addChild(waiting, kZBand);
    // A picture once written is used again, so later taps skip the shots and the waits. shareStep
    // still runs as an action of the band, which it needs as its argument.
    if (m_isShareImageReady) {
        waiting->runAction(eng::CallFuncN::create([this](eng::Node* w) { shareStep(w); }));
        return;
    }
    // The order matters: the shots are taken, given 0.6 seconds, composed into the picture, and
    // given 0.8 more before shareStep looks for the result, 1.4 seconds of waiting in all.
    resultkit::takeShots(this, waiting);
    waiting->runAction(eng::Sequence::create(eng::DelayTime::create(0.6f),
                                             eng::CallFuncN::create([this](eng::Node* w) { composeShareImage(w); }),
                                             eng::DelayTime::create(0.8f),
                                             eng::CallFuncN::create([this](eng::Node* w) { shareStep(w); })));
    state()->playEffect("click.mp3");
}

void MatchOverLayer::composeShareImage(eng::Node* waiting) { resultkit::composePicture(this, waiting); }

void MatchOverLayer::shareStep(eng::Node* waiting) {
    // When the picture is not there nothing is shared and the ready flag stays false, so the next
    // SHARE takes the shots again.
    if (!resultkit::pictureWritten(waiting)) return;
    m_isShareImageReady = true;
    const std::string shareText =
        TextFormat::format(text(kOverShareTextKey), {m_title, m_useTime},
                           eng::formatString("%s %.3f", m_title.c_str(), m_useTime));
    AdHandle::showShareView(isCN() ? "#布里斯科#挑战极限~" : "Can you beat my score?", shareText,
                            resultkit::kShareImage, shareLink());
}

// ---- The match service ------------------------------------------------------------------

void MatchOverLayer::showBanner(const std::string& line) {
    state()->showMessagebyPlayer(line, m_isEditing ? keyboardLift() : 0.f, this);
}

// Needs a band; both callers test for one first. The cancel button hidden here comes back with
// kCancelShown.
void MatchOverLayer::rivalReady(LoadingLayer* waiting) {
    if (waiting->m_cancelItem) waiting->m_cancelItem->setVisible(false);
    state()->playEffect("Launch.mp3");
    if (waiting->m_bandLabel) waiting->m_bandLabel->setString(withName("player ready", "%s is ready!"));
}

void MatchOverLayer::showConfirmation() {
    if (!m_editBox) return;
    // A confirmation that is still fading is taken away first, so that two quick ones do not lie
    // over each other.
    if (eng::Node* old = m_editBox->getChildByTag(kTagConfirmation)) old->removeFromParent();
    eng::Label* done = label(text("Success"), 50.f);
    if (!done) return;
    const eng::Size box = m_editBox->getContentSize();
    done->setColor(kRed);
    done->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    done->setPosition((isCN() ? 0.45f : 0.6f) * box.width, box.height / 2.f);
    done->setOpacity(0);
    m_editBox->addChild(done, 999, kTagConfirmation);
    // The label removes itself at the end, 1.8 seconds after it appeared (0.3 in, 1 shown, 0.5
    // out).
    done->runAction(eng::Sequence::create(eng::FadeIn::create(0.3f), eng::DelayTime::create(1.f),
                                          eng::FadeOut::create(0.5f), eng::RemoveSelf::create()));
}

void MatchOverLayer::MatchMessage(eng::Object* payload) {
    const std::optional<int> type = MatchMessages::readMessageType(payload);
    if (!type) return;
    SingletonState* s = state();
    // Null unless a rematch is being waited for, so the cases that use it test it. The lobby's own
    // types fall through to the default and do nothing.
    LoadingLayer* waiting = band();
    switch (*type) {
    case MatchMessages::kChatConfirmed:
        state()->playEffect("message.mp3");
        showConfirmation();
        break;
    case MatchMessages::kChatLine:
        showBanner(MatchMessages::readPlayerMessage(payload));
        break;
    case MatchMessages::kRematch: {
        // This message stands for a request from either side; the banner is shown only while the
        // local player has not asked.
        if (!s->m_isSelfRematch) showBanner(text("Play Again"));
        // The timed start needs both requests and the m_isPlayerOne side. With one request
        // missing, the case ends here and a later kRematch tries again; the other side starts its
        // match through MatchStarted.
        if (!(s->m_isPlayerOne && s->m_isSelfRematch && s->m_isRivalRematch)) break;
        // rivalReady plays the same sound itself, so the else branch is just for the case of no
        // band.
        if (waiting) rivalReady(waiting);
        else s->playEffect("Launch.mp3");
        // The band's cancel within the delay clears the local request and stops the start.
        runAction(eng::Sequence::create(eng::DelayTime::create(kRematchDelay), eng::CallFunc::create([this] {
                                            SingletonState* st = state();
                                            if (st->m_isSelfRematch && st->m_isRivalRematch) startNextMatch();
                                        })));
        break;
    }
    case MatchMessages::kCancelShown:
        if (waiting && waiting->m_cancelItem) waiting->m_cancelItem->setVisible(true);
        break;
    case MatchMessages::kChatBoxBack:
        moveChatBox(chatBoxHome());
        break;
    case MatchMessages::kRivalReadyAgain:
        if (waiting) rivalReady(waiting);
        break;
    case MatchMessages::kRivalCounters:
        // The message only says that the counts changed. The numbers are taken from
        // SingletonState, which must hold the new ones by now.
        if (auto* counter = dynamic_cast<eng::Label*>(getChildByTag(kTagRivalCounter)))
            counter->setString(rivalCounterText());
        break;
    case MatchMessages::kDisconnected:
        showBanner(text("disconnected"));
        break;
    default:
        break;
    }
}

// Unlike the timer, the ready notification starts the match without looking at the two rematch
// flags.
void MatchOverLayer::MatchStarted(eng::Object*) { startNextMatch(); }

void MatchOverLayer::startNextMatch() {
    // The rematch timer and the service's ready message may both come: one match starts.
    if (m_isStartingMatch) return;
    const int mode = state()->m_curMode;
    if (mode != MatchScenes::kClassicMatch && mode != MatchScenes::kSurviveMatch) return;
    // Replacing the scene can release the match scene and this layer with it; the reference keeps
    // the layer alive until m_isStartingMatch has been written.
    eng::Ref<MatchOverLayer> keep(this);
    // The flag is set only after a successful start, so a failed one can be tried again by a later
    // message.
    if (MatchScenes::startMatch(mode)) m_isStartingMatch = true;
}

void MatchOverLayer::CloseRestRemind(eng::Object*) {
    if (m_editBox) m_editBox->setEnabled(true);
}

void MatchOverLayer::editBoxEditingDidBegin(eng::EditBox*) { m_isEditing = true; }

void MatchOverLayer::editBoxReturn(eng::EditBox* editBox) {
    // Cleared even when the box is empty, since showBanner uses it to choose the banner's lift.
    m_isEditing = false;
    // Sending the line is the match service's; the box only empties.
    if (editBox && !editBox->getText().empty()) editBox->setText("");
}
