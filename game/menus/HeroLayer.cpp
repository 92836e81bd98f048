/*
 * Shows the heroes on a drum of rows, two to a row or a random mix in one row, and stores which
 * the player picks. A row's tag selects an entry of m_heroRows, and createNewModeBtn rebuilds the
 * row from that entry, the stored choice and m_hardLevel, so a change to these shows only after
 * the row is redrawn. checkHitInWitchModeBtn turns a point into a choice: it either stores the
 * hero and redraws the rows concerned, or leaves the choice alone while checkHeroCanUse opens a
 * pop-up. Choosing the stored hero again steps the hard level, which is shared with the rest of
 * the game through SingletonState as a row count.
 */
#include "game/menus/HeroLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/core/TextFit.h"
#include "game/menus/MenuKit.h"
#include "game/screens/ShowPopLayer.h"

using namespace menukit;

namespace {

constexpr float kHintMargin = 12.f;   // what the hint keeps clear of the screen's edge and the middle

SingletonState* state() { return SingletonState::getInstance(); }
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

bool isUnlocked(int id) {
    // The unlocked heroes are kept as one comma-separated string of ids; with nothing stored the
    // list is empty and no id is found in it.
    return GameModeConfig::isHaveStr(store()->getStringForKey(kKeyHeroUnlockedList, ""), ",", std::to_string(id));
}

bool isHintMode(int mode) { return mode == 100001 || mode == 100003; }

// The name label and the level strip bob over a chosen hero.
eng::Action* bobbing() {
    // The two moves cancel out, 5 up and 5 down, so the node returns to its starting height each
    // second and does not drift however long it runs.
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::EaseSineOut::create(eng::MoveBy::create(0.5f, eng::Vec2(0.f, 5.f))),
                              eng::EaseSineOut::create(eng::MoveBy::create(0.5f, eng::Vec2(0.f, -5.f)))));
}

// Gives null when the frame is not in the cache, so callers must test the result before using it.
eng::Sprite* heroFrame(const char* format, int id) {
    const std::string name = eng::formatString(format, id);
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name);
    if (!s) eng::logWarning("hero picture %s is not loaded", name.c_str());
    return s;
}

} // namespace

HeroLayer* HeroLayer::create() { return eng::makeInitialised<HeroLayer>(); }

eng::Scene* HeroLayer::createScene() { return menukit::sceneWith(create()); }

HeroLayer::HeroLayer() {
    // The lambda holds this, so the destructor has to remove the observer; otherwise a later
    // notification would call into a destroyed layer.
    eng::NotificationCenter::getInstance()->addObserver(this, kNotifyShareReward,
                                                        [this](eng::Object* o) { checkHeroUnlock(o); });
}

HeroLayer::~HeroLayer() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// The store keeps an index from 0 to 9 while the rest of the class works with ids from 1 to 10: a
// stored 4 is hero 5, and with nothing stored it is hero 1. An out-of-range value is only read as
// hero 1; the store is left as it is.
int HeroLayer::chosenHeroId() {
    const int stored = store()->getIntegerForKey(kKeyUserLikeHero, 0);
    if (stored < 0 || stored > 9) {
        eng::logWarning("stored hero %d is not one of the ten heroes; hero 1 is shown as chosen", stored);
        return 1;
    }
    return stored + 1;
}

// The answer points into m_heroRows, so it must not be kept across createModedataList, which
// replaces that table. A null row or a tag outside the table gives null.
const tagHeroSt* HeroLayer::rowOf(const eng::Node* row) const {
    if (!row) return nullptr;
    const int tag = row->getTag();
    if (tag < 0 || tag >= static_cast<int>(m_heroRows.size())) return nullptr;
    return &m_heroRows[static_cast<size_t>(tag)];
}

// Level n is written as n + 1 letters, so level 1 reads "AA" and level 3 reads "AAAA"; level 0
// shows nothing.
std::string HeroLayer::levelText() const { return m_hardLevel >= 1 ? std::string(m_hardLevel + 1, 'A') : ""; }

// The order matters: m_visibleSize is read by the set-up steps below, m_hardLevel has to be known
// before heroes are drawn with their level strip, and showHint looks at the filled rows to choose
// its side.
void HeroLayer::initData() {
    eng::Director* d = eng::Director::getInstance();
    m_visibleSize = d->getVisibleSize();
    const eng::Vec2 o = d->getVisibleOrigin();
    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), -1, kTagBackground);

    m_levelLabel = label("", 40.f);
    m_levelLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    m_levelLabel->setPosition(o.x + m_visibleSize.width / 2.f, o.y + m_visibleSize.height * 0.85f);
    addChild(m_levelLabel, 1);

    const int mode = state()->m_curMode;
    const int perRow = state()->getMixRowcount();
    // The level is one less than the heroes per row, the reverse of what MulRoleInOneLine stores:
    // 3 per row restores level 2. A count below 2 leaves the level as it was.
    if (GameModeConfig::isASupported(mode) && perRow >= 2) {
        m_hardLevel = perRow - 1;
        m_levelLabel->setString(levelText());
    }

    initScrollView();
    createModedataList();
    hideWrappedRows();

    if (isHintMode(mode)) {
        const int shown = store()->getIntegerForKey("showHintCount", 0);
        if (shown < kHintShows) {
            showHint();
            store()->setIntegerForKey("showHintCount", shown + 1);
        }
    }

    // Visibility is worked out after updateGame, so that it fits the positions the rows have in
    // this frame.
    schedule([this](float dt) {
        updateGame(dt);
        hideWrappedRows();
    }, "HeroLayer.updateGame");
    listenTouches(this);
}

void HeroLayer::initScrollView() {
    eng::Director* d = eng::Director::getInstance();
    const eng::Vec2 o = d->getVisibleOrigin();
    const float w = m_visibleSize.width, cx = o.x + w / 2.f;
    const float top = o.y + m_visibleSize.height, bottom = o.y;

    const DrumList::Params p = DrumList::window(DrumList::rowHeightFor(kRowHeightFactor, "hero"),
                                                o.y + m_visibleSize.height / 2.f, 3.f, kScaleDivisor);
    m_drum.setParams(p);
    const float h = p.rowHeight;

    std::vector<eng::Ref<eng::Node>> rows;
    for (int i = 0; i < kRowCount; ++i) {
        eng::Scale9Sprite* row = nineSliceOrBlank("white_node.png", eng::Size(w, h));
        row->setColor(fg());
        // Row 0 stands on the top line and each following row one row height lower, so
        // neighbouring rows touch without a gap.
        row->setPosition(cx, p.topLine - h * static_cast<float>(i));
        row->setOpacity(0);   // the band is invisible; its children are not
        if (eng::Scale9Sprite* rule = nineSlice("white_node.png", eng::Size(w, 10.f))) {
            rule->setColor(fg());
            rule->setPosition(w / 2.f, 5.f);
            row->addChild(rule);
        }
        addChild(row);
        rows.emplace_back(row);
    }
    // The drum takes over the references here, and the local vector must not be used afterwards.
    setDrumRows(std::move(rows));

    // The fades over the first and last rows, drawn over the rows.
    addDrumFade(this, cx, top - h, w, h, false);
    addDrumFade(this, cx, bottom + h, w, h, true);
}

int HeroLayer::chosenNameSide() const {
    // The chosen hero carries its name; its row stands nearest the centre line.
    const eng::Node* centre = nullptr;
    // The strict comparison keeps the earlier row when two are equally far from the centre line.
    for (const eng::Ref<eng::Node>& row : m_drum.getRows())
        if (!centre || std::fabs(row->getPositionY() - m_drum.getParams().centreY) <
                           std::fabs(centre->getPositionY() - m_drum.getParams().centreY))
            centre = row.get();
    if (!centre) return kTagHeroA;
    for (int side : {kTagHeroA, kTagHeroB})
        if (const eng::Node* hero = centre->getChildByTag(side))
            for (const eng::Ref<eng::Node>& child : hero->getChildren())
                if (dynamic_cast<const eng::Label*>(child.get())) return side;
    return kTagHeroA;
}

void HeroLayer::hideWrappedRows() {
    // Past the middle of a fade a row is one the drum has wrapped round, out
    // of sight: hidden, so that nothing of it shows through the fades.
    const eng::Vec2 o = eng::Director::getInstance()->getVisibleOrigin();
    // Both limits are the centre lines of the fades. With a visible height of 1000, origin 0 and
    // rows of 200, a row shows only while its position lies strictly between 200 and 800.
    const float h = m_drum.getParams().rowHeight;
    const float topFade = o.y + m_visibleSize.height - h, bottomFade = o.y + h;
    for (const eng::Ref<eng::Node>& row : m_drum.getRows())
        row->setVisible(row->getPositionY() < topFade && row->getPositionY() > bottomFade);
}

void HeroLayer::createModedataList(int) {
    // The table has to be in place before the rows are filled, because rowOf looks up each tag in
    // it.
    m_heroRows = GameModeConfig::getHeroList();
    const int m = static_cast<int>(m_heroRows.size());
    // When there are more drum rows than table entries, the list starts again from its first
    // entry. The subtraction wraps once only: with 6 entries, 7 becomes 1, but 12 would become 6,
    // which is outside the table, so i must stay below 2 * m.
    fillRows(m, [m](int i) { return i >= m ? i - m : i; });
    const auto& list = m_drum.getRows();

    int chosen = chosenHeroId();
    // The mix counts as the choice only where it is supported; elsewhere the stored single hero is
    // centred even if the mix flag is still set.
    if (GameModeConfig::isMixSupport() && store()->getBoolForKey(kKeyUserLikeHeroMix, false)) chosen = kMixHeroId;
    for (const eng::Ref<eng::Node>& row : list) {
        const tagHeroSt* hero = rowOf(row.get());
        // An entry can stand on more than one drum row; the first match is centred and the search
        // stops.
        if (hero && (hero->idA == chosen || hero->idB == chosen)) {
            m_drum.centreRow(row.get());
            break;
        }
    }
    m_drum.moveBy(0.f);
}

bool HeroLayer::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    // The hint goes at the first touch, whether or not the drum then accepts that touch.
    removeChildByTag(kTagHintRing);
    removeChildByTag(kTagHintText);
    return DrumLayer::onTouchBegan(touch, event);
}

// Safe to repeat on the same row: the old children are taken off by tag before new ones are added,
// so nothing piles up. This happens before the table lookup, so a row without an entry loses its
// old heroes too.
void HeroLayer::createNewModeBtn(eng::Node* row) {
    if (!row) return;
    row->removeChildByTag(kTagNotch);
    row->removeChildByTag(kTagHeroA);
    row->removeChildByTag(kTagHeroB);
    // Mix heroes are tagged in a run starting at kTagMixHero, one for each step of
    // m_curDifficulty, so this count has to match the one MixRole used when it drew them.
    if (row->getChildByTag(kTagMixHero))
        for (int i = 0; i < state()->m_curDifficulty; ++i) row->removeChildByTag(kTagMixHero + i);

    const tagHeroSt* hero = rowOf(row);
    if (!hero) {
        eng::logWarning("hero drum row tagged %d shows nothing: the table has %zu rows", row->getTag(),
                        m_heroRows.size());
        return;
    }
    // The mix entry is recognised by its idA alone, and it returns before the notch is drawn,
    // since it has no left and right half to separate.
    if (hero->idA == kMixHeroId) {
        MixRole(row);
        return;
    }
    const eng::Size rs = row->getContentSize();
    if (eng::Scale9Sprite* notch = nineSlice("white_node.png", eng::Size(21.f, 28.f))) {
        notch->setColor(fg());
        notch->setPosition(rs.width / 2.f, 14.f);
        row->addChild(notch, 0, kTagNotch);
    }

    const bool mixOn = store()->getBoolForKey(kKeyUserLikeHeroMix, false) && GameModeConfig::isMixSupport();
    const int chosen = chosenHeroId();
    // Draws one half of the row. The chosen hero gets the winning pose, its name and the level
    // strip, all others the losing pose; while the mix is on, no single hero counts as chosen. If
    // a picture is missing that half stays empty and the other is still drawn.
    auto place = [&](int id, const std::string& name, bool isA) {
        eng::Sprite* s = nullptr;
        if (!mixOn && chosen == id) {
            s = heroFrame("role%d_win_00.png", id);
            if (!s) return;
            // The animations count heroes from 0 while ids start at 1, hence id - 1.
            state()->showWinAnimate(s, id - 1);
            if (eng::Label* l = label(name, 24.f)) {
                l->setPosition(s->getContentSize().width / 2.f, s->getContentSize().height);
                l->runAction(bobbing());
                s->addChild(l);
            }
            showAAAByNameLabel(s);
        } else {
            s = heroFrame("role%d_lose_00.png", id);
            if (!s) return;
            showLoseAnimate(s, id - 1);
        }
        s->setPosition(rs.width * (isA ? 0.25f : 0.75f), s->getContentSize().height / 2.f + 3.f);
        row->addChild(s, 0, isA ? kTagHeroA : kTagHeroB);
        addHeroMaskAndNeedCoins(s, *hero, isA);
    };
    place(hero->idA, hero->nameA, true);
    place(hero->idB, hero->nameB, false);
}

void HeroLayer::addHeroMaskAndNeedCoins(eng::Sprite* heroSprite, const tagHeroSt& row, bool isA) {
    if (!heroSprite) return;
    const int price = isA ? row.priceA : row.priceB;
    const int id = isA ? row.idA : row.idB;
    // A price of 0 marks a free hero, which needs no entry in the unlocked list; an unlocked hero
    // loses its price and mark the next time its row is drawn.
    if (price == 0 || isUnlocked(id)) return;
    const eng::Size ss = heroSprite->getContentSize();
    eng::Label* priceLabel = label(eng::formatString("%d", price), 30.f);
    // The position is relative to the hero sprite and falls outside it, on the side away from the
    // row's middle: for a sprite 100 wide, -120 for the left hero and 240 for the right one.
    const float x = isA ? -1.2f * ss.width : 2.4f * ss.width;
    priceLabel->setPosition(x, 0.85f * ss.height);
    heroSprite->addChild(priceLabel);
    eng::Sprite* mark = nullptr;
    // These heroes show a lock in place of the coin, and their price label is added but kept
    // hidden.
    if (GameModeConfig::isCanRateGetHero(id)) {
        priceLabel->setVisible(false);
        mark = sprite("lock.png");
        if (mark) {
            mark->setScale(0.7f);
            mark->setAnchorPoint(eng::Vec2(0.5f, 0.3f));
        }
    } else {
        mark = sprite("jinbi00_00.png");
        if (mark)
            if (eng::Action* spin = state()->addAnimations("jinbi00", 6, true, 0.05f)) mark->runAction(spin);
    }
    if (!mark) return;
    mark->setPosition(x, 0.4f * ss.height);
    mark->setColor(fg());
    heroSprite->addChild(mark);
}

void HeroLayer::showLoseAnimate(eng::Sprite* heroSprite, int index) {
    if (!heroSprite) return;
    // k lies between 3 and 11 and is drawn afresh on each pass, so the length of the movement
    // varies from one pass to the next.
    const int k = 3 + static_cast<int>(eng::arc4random() % 9);
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    auto add = [&](int f) {
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(eng::formatString("role%d_lose_%02d.png", index + 1, f)))
            frames.push_back(frame);
    };
    // The frames run forwards and then back, with the last one doubled: k = 3 gives 0 1 2 3 3 2 1
    // 0, which is 8 frames or 0.64 seconds. Frames missing from the cache are left out.
    for (int f = 0; f <= k; ++f) add(f);
    for (int f = k; f >= 0; --f) add(f);
    eng::FiniteTimeAction* once = nullptr;
    // With no frames at all, a wait as long as the full animation takes its place, so the sequence
    // still has a first step and does not restart early.
    if (!frames.empty()) once = eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 0.08f, 1));
    else once = eng::DelayTime::create(0.08f * static_cast<float>(2 * k + 2));
    // The call-back dies with the sprite, so it may hold it plainly.
    heroSprite->runAction(eng::Sequence::create(
        once, eng::DelayTime::create(2.2f),
        eng::CallFunc::create([this, heroSprite, index] { showLoseAnimate(heroSprite, index); })));
}

void HeroLayer::showAAAByNameLabel(eng::Sprite* heroSprite) {
    if (!heroSprite || m_hardLevel < 1) return;
    // This sprite is only measured, to size the strip, and is never added to a node.
    eng::Sprite* probe = sprite("Devil.png");
    if (!probe) return;
    const float w = probe->getContentSize().width, hh = probe->getContentSize().height;
    const int count = m_hardLevel + 1;
    // One icon more than the level, each at quarter size and set edge to edge. With a picture 80
    // wide, level 2 gives a strip of 60 with icons starting at 0, 20 and 40.
    eng::Scale9Sprite* holder = nineSlice("white_node.png", eng::Size(w * 0.25f * count, hh * 0.25f));
    // Without the background picture an empty holder of the same size is used, so the icons still
    // have something to hang from and bob with.
    if (!holder) {
        holder = eng::Scale9Sprite::create();
        holder->setContentSize(eng::Size(w * 0.25f * count, hh * 0.25f));
    }
    holder->setOpacity(0);
    holder->setPosition(heroSprite->getContentSize().width / 2.f, 1.3f * heroSprite->getContentSize().height);
    holder->runAction(bobbing());
    heroSprite->addChild(holder);
    for (int i = 0; i < count; ++i) {
        eng::Sprite* icon = sprite("Devil.png");
        if (!icon) break;
        icon->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        icon->setScale(0.25f);
        icon->setColor(fg());
        icon->setPosition(w * 0.25f * i, hh * 0.25f / 2.f);
        holder->addChild(icon);
    }
}

void HeroLayer::MixRole(eng::Node* row) {
    if (!row) return;
    SingletonState* s = state();
    const int count = s->m_curDifficulty;
    const std::string unlocked = store()->getStringForKey(kKeyHeroUnlockedList, "");
    std::vector<int> pool;
    // Each pass adds hero 1 and the unlocked heroes from 2 to 10, until there are enough to draw
    // from. With 3 and 7 unlocked and a count of 5, two passes give 1 3 7 1 3 7, so a hero can
    // appear twice at most. Hero 1 goes in unconditionally, which makes the loop end even when
    // nothing is unlocked.
    while (static_cast<int>(pool.size()) < count) {
        pool.push_back(1);
        for (int id = 2; id <= 10; ++id)
            if (GameModeConfig::isHaveStr(unlocked, ",", std::to_string(id))) pool.push_back(id);
    }
    // The list is rebuilt on each drawing of a mix row, so redrawing the row also draws a new set
    // of heroes.
    s->m_mixHeroList.clear();
    const bool mixOn = store()->getBoolForKey(kKeyUserLikeHeroMix, false);
    eng::Director* d = eng::Director::getInstance();
    const float left = d->getVisibleOrigin().x + 90.f;
    const float right = d->getVisibleOrigin().x + m_visibleSize.width - 90.f;
    // Spreads the heroes evenly between the two margins: for a width of 720, origin 0 and 4 heroes
    // the positions are 90, 270, 450 and 630. A single hero gets step 0, which avoids dividing by
    // zero.
    const float step = count > 1 ? (right - left) / static_cast<float>(count - 1) : 0.f;
    for (int i = 0; i < count; ++i) {
        const size_t pick = eng::arc4random() % pool.size();
        const int id = pool[pick];
        // Drawing without putting back is what limits repeats. The pool starts with at least count
        // entries and loses one a turn, so it is not empty when the next pick is taken.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
        // The id is recorded before its picture is looked up, so the list keeps its full length
        // even if a picture is missing.
        s->m_mixHeroList.push_back(id);
        eng::Sprite* hero = heroFrame(mixOn ? "role%d_win_00.png" : "role%d_lose_00.png", id);
        if (!hero) continue;
        if (mixOn) s->showWinAnimate(hero, id - 1);
        else s->showLoseAnimate(hero, id - 1);
        hero->setPosition(left + step * static_cast<float>(i), hero->getContentSize().height / 2.f + 3.f);
        row->addChild(hero, 0, kTagMixHero + i);
    }
}

void HeroLayer::checkHitInWitchModeBtn(const eng::Vec2& point) {
    eng::Node* hit = nullptr;
    for (const eng::Ref<eng::Node>& row : m_drum.getRows()) {
        if (row->getBoundingBox().containsPoint(point)) {
            hit = row.get();
            break;
        }
    }
    const tagHeroSt* table = rowOf(hit);
    if (!table) return;

    std::string sound = eng::formatString("%d.mp3", static_cast<int>(eng::arc4random() % 6) + 1);
    // The previous choice has to be read before the branches below overwrite it; it decides which
    // rows are redrawn and whether the same hero was tapped again.
    const int stored = chosenHeroId();
    const bool wasMix = store()->getBoolForKey(kKeyUserLikeHeroMix, false);
    // Stays -1 when the mix is tapped, which cannot equal a stored hero id, so the mix does not
    // step the hard level.
    int tapped = -1;
    if (table->idA == kMixHeroId) {
        store()->setBoolForKey(kKeyUserLikeHeroMix, true);
        // A caption still fading from an earlier tap is removed first, so that two do not overlap.
        hit->removeChildByTag(kTagMixCaption);
        if (eng::Label* caption = label(CfgMgr::getInstance()->getValue("RANDOM MIX"), 28.f)) {
            caption->setPosition(hit->getContentSize().width / 2.f, hit->getContentSize().height * 0.8f);
            caption->setOpacity(0);
            caption->runAction(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::DelayTime::create(1.f),
                                                     eng::FadeOut::create(0.5f), eng::RemoveSelf::create()));
            hit->addChild(caption, 0, kTagMixCaption);
        }
    } else {
        const bool isA = point.x < hit->getContentSize().width / 2.f;
        const int id = isA ? table->idA : table->idB;
        if (!checkHeroCanUse(id, isA ? table->priceA : table->priceB, isA ? table->nameA : table->nameB)) {
            // A refused hero leaves the stored choice untouched. The row is remembered so that
            // checkHeroUnlock can redraw it once the hero has been unlocked.
            m_pendingRow = hit;
            state()->playEffect("crash.mp3");
            return;
        }
        store()->setIntegerForKey(kKeyUserLikeHero, id - 1);
        store()->setBoolForKey(kKeyUserLikeHeroMix, false);
        tapped = id;
    }

    // The rows that showed the previous choice lose its pose.
    for (const eng::Ref<eng::Node>& row : m_drum.getRows()) {
        const tagHeroSt* r = rowOf(row.get());
        if (!r) continue;
        if (r->idA == stored || r->idB == stored || (wasMix && r->idA == kMixHeroId)) createNewModeBtn(row.get());
    }
    // Tapping the stored hero again steps the level, and the level's number then names the sound:
    // level 3 plays "3.mp3". At level 0 the random sound picked above is kept.
    if (stored == tapped) {
        MulRoleInOneLine();
        if (m_hardLevel >= 1) sound = eng::formatString("%d.mp3", m_hardLevel);
    }
    state()->playEffect(sound);
    // Comes last because the row must show both the newly stored choice and the level that may
    // just have changed.
    createNewModeBtn(hit);
}

// More than a test: when the hero is neither free nor unlocked it also opens the pop-up for it, so
// call it only in answer to a tap. The pop-up hangs on the parent when there is one, above this
// layer.
bool HeroLayer::checkHeroCanUse(int id, int price, const std::string& name) {
    if (price == 0 || isUnlocked(id)) return true;
    ShowPopLayer* pop = ShowPopLayer::create();
    if (!pop) return false;
    eng::Node* parent = getParent() ? getParent() : this;
    parent->addChild(pop, 99999);
    pop->showPopByTag(id, price, name);
    return false;
}

// Steps through the levels in a ring and does nothing in modes without support. With a maximum of
// 4 the levels run 0 1 2 3 4 0, stored as 1 to 5 heroes per row and then 1 again, the form
// initData reads back.
void HeroLayer::MulRoleInOneLine() {
    const int mode = state()->m_curMode;
    if (!GameModeConfig::isASupported(mode)) return;
    const int maximum = GameModeConfig::isUnlockHiddenMode(mode) ? 5 : 4;
    if (m_hardLevel < maximum) {
        ++m_hardLevel;
        state()->setMixRowcount(m_hardLevel + 1);
    } else {
        m_hardLevel = 0;
        state()->setMixRowcount(1);
    }
    m_levelLabel->setString(levelText());
}

void HeroLayer::showHint() {
    eng::Director* d = eng::Director::getInstance();
    const eng::Vec2 o = d->getVisibleOrigin();
    eng::Sprite* ring = sprite("ringWav.png");
    if (!ring) return;
    const eng::Size rs = ring->getContentSize();
    ring->setColor(fg());
    // The ring itself is invisible; it only carries the pulse and the finger, so removing it by
    // its tag clears both.
    ring->setOpacity(0);
    ring->setPosition(o.x + rs.width, o.y + m_visibleSize.height / 2.f);
    addChild(ring, 0, kTagHintRing);
    if (eng::Sprite* pulse = sprite("ringWav.png")) {
        pulse->setColor(fg());
        pulse->setPosition(rs.width / 2.f, rs.height / 2.f);
        pulse->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(0.8f, 2.2f), eng::FadeOut::create(0.8f)),
            eng::CallFuncN::create([](eng::Node* n) {
                n->setScale(1.f);
                n->setOpacity(255);
            }))));
        ring->addChild(pulse);
    }
    // Stays 0 when the finger picture is missing, and the text then sits level with the ring.
    float fingerHeight = 0.f;
    if (eng::Sprite* finger = sprite("finger.png")) {
        finger->setColor(fg());
        finger->setPosition(0.89f * rs.width, 0.02f * rs.height);
        finger->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.4f, 1.1f), eng::ScaleTo::create(0.4f, 1.f))));
        fingerHeight = finger->getContentSize().height;
        ring->addChild(finger);
    }
    if (eng::Label* text = label(CfgMgr::getInstance()->getValue("Tap To Add Hard"), 35.f)) {
        // On the half of the screen away from the chosen hero, whose name
        // bobs at the same height, shrunk to that half when it is longer.
        const float w = m_visibleSize.width;
        const bool nameOnTheLeft = chosenNameSide() == kTagHeroA;
        // With a width of 720 and origin 0 the text is at most 336 wide. Centred at 534 it spans
        // 366 to 702, centred at 186 it spans 18 to 354, so it does not cross the middle at 360.
        textfit::shrinkToWidth(text, 0.5f * w - 2.f * kHintMargin);
        const float x = nameOnTheLeft ? o.x + 0.75f * w - kHintMargin / 2.f : o.x + 0.25f * w + kHintMargin / 2.f;
        text->setPosition(x, ring->getPositionY() + 0.65f * fingerHeight);
        addChild(text, 0, kTagHintText);
    }
}

void HeroLayer::checkHeroUnlock(eng::Object*) {
    SingletonState* s = state();
    // -1 means that no unlock is waiting, so a notification meant for something else changes
    // nothing here.
    if (s->m_pendingHeroUnlock == -1) return;
    if (s->m_pendingHeroUnlock == 2) {
        store()->setBoolForKey("IS_SHARED", true);
        GameModeConfig::unlockHeroByIndex(2);
    }
    // Cleared at once rather than after the delay, so a second notification within it does not
    // unlock again. Values other than 2 are cleared as well but unlock nothing here.
    s->m_pendingHeroUnlock = -1;
    runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::CallFunc::create([this] {
        // The unlock is done before this runs, since the redraw reads the unlocked list to decide
        // on price and mark. There may be no remembered row, and then only the sound plays.
        if (m_pendingRow) createNewModeBtn(m_pendingRow);
        m_pendingRow = nullptr;
        state()->playEffect("message.mp3");
    })));
}
