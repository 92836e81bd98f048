// The drum list and the hero picker: drag, fling and coast, the tap rule,
// wrapping rows, choosing heroes, the hard level, the Mix line-up and the
// unlock offer.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/scene/Label.h"
#include "game/core/GameModeConfig.h"
#include "game/menus/DrumList.h"
#include "game/menus/HeroLayer.h"
#include "game/screens/ShopScene.h"
#include "game/screens/ShowPopLayer.h"
#include "tests/game/menus/MenuTestEnv.h"

namespace {

// Drives two things: a bare DrumList fed raw touches, and the HeroPicker screen run through the
// harness. A test first writes the store and run state it needs, since the picker reads both when
// it opens, then calls openPicker() and taps points worked out from the rows. Results are read
// back from the store, the run state, the sounds played and the nodes on screen. m_parent holds
// the layer of the latest picker only, and it is where the unlock offer is looked for.
class HeroPickerTest : public MenuTestEnv {
protected:
    void SetUp() override {
        MenuTestEnv::SetUp();
        loadSheets();
        paintFirstRunTheme();
        m_clock = 1000;
        // The source reads m_clock afresh on each call, and nothing but the tests moves it.
        // Running harness frames adds no gesture time, so a drag takes zero milliseconds unless
        // the test adds to m_clock between touchBegan and touchEnded.
        MenuClock::setSource([this] { return m_clock; });
        state()->m_curMode = 100001;
        state()->m_curDifficulty = 3;
    }
    HeroLayer* openPicker() {
        eng::Scene* scene = eng::Scene::create();
        // The picker gets a plain layer as its parent because the unlock offer is attached to that
        // parent, not to the picker. Each call builds a new scene, so a test that opens the picker
        // again must take the new pointer and drop row pointers from the old one.
        m_parent = eng::Layer::create();
        scene->addChild(m_parent);
        HeroLayer* picker = HeroLayer::create();
        m_parent->addChild(picker);
        m_harness->runScene(scene);
        return picker;
    }
    // The drum row nearest the centre line.
    static eng::Node* centreRow(HeroLayer* picker) {
        // Returns null when there are no rows. The comparison is strict, so of two rows equally
        // far from the centre the one earlier in rows() is kept.
        eng::Node* best = nullptr;
        const float c = picker->m_drum.getParams().centreY;
        for (const auto& row : picker->rows())
            if (!best || std::fabs(row->getPositionY() - c) < std::fabs(best->getPositionY() - c)) best = row.get();
        return best;
    }
    eng::Vec2 heroPoint(eng::Node* row, bool isA) const {
        // A row holds two heroes side by side, idA in the left half and idB in the right. A
        // quarter and three quarters of the width hit the middle of each half, in world space as
        // the harness expects.
        return row->convertToWorldSpace(eng::Vec2(row->getContentSize().width * (isA ? 0.25f : 0.75f),
                                                  row->getContentSize().height * 0.5f));
    }
    int64_t m_clock = 0;
    eng::Layer* m_parent = nullptr;
};

// A bare drum of seven rows over `items` items, rows 100 points apart.
struct BareDrum {
    explicit BareDrum(int items) {
        DrumList::Params p;
        p.rowHeight = 100.f;
        p.centreY = 500.f;
        p.topLine = 800.f;
        p.bottomLine = 200.f;
        p.scaleDivisor = 0.8f;
        drum.setParams(p);
        std::vector<eng::Ref<eng::Node>> rows;
        // Rows stand at y 800, 700 and so on down to 200, so the fourth, index 3, starts exactly
        // on the centre line at 500. With five items the tags read 0, 1, 2, 3, 4, 0, 1: two items
        // appear twice.
        for (int i = 0; i < 7; ++i) {
            eng::Node* row = eng::Node::create();
            row->setContentSize(eng::Size(680.f, 100.f));
            row->setPosition(340.f, 800.f - 100.f * i);
            row->setTag(i % items);
            rows.emplace_back(row);
        }
        drum.setRows(rows);
        drum.setItemCount(items);
        // The handler captures this, so a BareDrum must stay where it was built; a copy's drum
        // would still record its taps in the first object.
        drum.setTapHandler([this](const eng::Vec2& p) { taps.push_back(p); });
    }
    // Tags top to bottom.
    std::vector<int> tags() const {
        std::vector<eng::Node*> sorted;
        for (const auto& r : drum.getRows()) sorted.push_back(r.get());
        // Wrapping moves a row from one end to the other without reordering the list, so screen
        // order has to come from the positions. The y axis points up, hence the larger y first.
        std::sort(sorted.begin(), sorted.end(), [](eng::Node* a, eng::Node* b) { return a->getPositionY() > b->getPositionY(); });
        std::vector<int> out;
        for (eng::Node* r : sorted) out.push_back(r->getTag());
        return out;
    }
    DrumList drum;
    std::vector<eng::Vec2> taps;
};

} // namespace

TEST_F(HeroPickerTest, DrumFlingSpeedsAndCoasting) {
    BareDrum d(5);
    // 60 points within 10 ms or less: no coasting.
    d.drum.touchBegan({340.f, 500.f});
    m_clock += 8;
    d.drum.touchMoved({340.f, 560.f});
    d.drum.touchEnded({340.f, 560.f});
    EXPECT_GE(d.drum.getSpeed(), 200.f) << "from 200 on a fling does not coast";
    const float y = d.drum.getRows()[0]->getPositionY();
    // A step would move a coasting row, so an unchanged y shows that the release left no motion
    // behind, although the speed itself is still stored.
    d.drum.step();
    EXPECT_FLOAT_EQ(d.drum.getRows()[0]->getPositionY(), y);
    // The same flick over 100 ms: 20 points a frame, 19.8 in the first.
    d.drum.touchBegan({340.f, 500.f});
    m_clock += 100;
    d.drum.touchMoved({340.f, 560.f});
    d.drum.touchEnded({340.f, 560.f});
    EXPECT_FLOAT_EQ(d.drum.getSpeed(), 20.f);
    EXPECT_EQ(d.drum.getDirection(), 1);
    const float y0 = d.drum.getRows()[3]->getPositionY();
    d.drum.step();
    EXPECT_NEAR(d.drum.getSpeed(), 19.8f, 1e-4f);
    d.drum.step();
    // The second step tells a fixed loss from a proportional one. Taking 0.2 off each time gives
    // 19.8 then 19.6, while losing one percent would give 19.8 then 19.602, outside the tolerance.
    EXPECT_NEAR(d.drum.getSpeed(), 19.6f, 1e-4f);
    // A slow short drag coasts at a quarter of its length.
    d.drum.touchBegan({340.f, 500.f});
    m_clock += 900;
    d.drum.touchMoved({340.f, 480.f});
    d.drum.touchEnded({340.f, 480.f});
    EXPECT_FLOAT_EQ(d.drum.getSpeed(), 5.f);
    // Speed carries no sign; the direction does. The finger went from 500 to 480, so it is -1 here
    // and was 1 for the upward flick.
    EXPECT_EQ(d.drum.getDirection(), -1);
    (void)y0;
}

TEST_F(HeroPickerTest, DrumTapRuleIsSixPoints) {
    BareDrum d(5);
    d.drum.touchBegan({340.f, 500.f});
    d.drum.touchEnded({340.f, 500.f});   // never moved
    d.drum.touchBegan({340.f, 500.f});
    // The distance is measured in a straight line: 3 across and 4 up make 5, which is still a tap.
    // Adding the two axes would give 7 and lose it.
    d.drum.touchMoved({343.f, 504.f});
    d.drum.touchEnded({343.f, 504.f});   // 5 points
    d.drum.touchBegan({340.f, 500.f});
    d.drum.touchMoved({340.f, 506.f});
    d.drum.touchEnded({340.f, 506.f});   // 6 points
    // The limit itself is excluded: the first two gestures count and the one of exactly 6 points
    // is a drag. The handler receives the point of release, not the point of touch.
    ASSERT_EQ(d.taps.size(), 2u);
    EXPECT_EQ(d.taps[1], eng::Vec2(343.f, 504.f));
}

TEST_F(HeroPickerTest, DrumWrapsConsistentlyBothWays) {
    BareDrum d(5);
    // Moving by zero shifts nothing but makes the drum work out the scales. The row on the centre
    // gets 1; its neighbour, 100 points away over a span of 800 - 200 = 600, gets 1 - 100 / 600 /
    // 0.8, about 0.79.
    d.drum.moveBy(0.f);
    EXPECT_FLOAT_EQ(d.drum.getRows()[3]->getScale(), 1.f);
    EXPECT_NEAR(d.drum.getRows()[2]->getScale(), 1.f - 100.f / 600.f / 0.8f, 1e-5f);
    for (int i = 0; i < 1234; ++i) d.drum.moveBy(1.f);
    // The tags are checked at a net offset of +1234 and again at -1111, so rows have wrapped at
    // both ends. Neighbours must still follow each other modulo five, 4 being followed by 0. The
    // last move ends at -3456, where only the spacing is checked.
    for (int round = 0; round < 2; ++round) {
        const std::vector<int> tags = d.tags();
        for (size_t i = 1; i < tags.size(); ++i) EXPECT_EQ(tags[i], (tags[i - 1] + 1) % 5);
        for (int i = 0; i < 2345; ++i) d.drum.moveBy(-1.f);
    }
    // Rows stay 100 points apart.
    std::vector<float> ys;
    for (const auto& r : d.drum.getRows()) ys.push_back(r->getPositionY());
    std::sort(ys.begin(), ys.end());
    for (size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i - 1], 100.f, 1e-3f);
}

TEST_F(HeroPickerTest, PickerCentresTheChosenHeroAndTheMixRowWhenChosen) {
    // The stored choice counts from zero while hero ids count from one, so 5 means hero 6. That
    // hero is the idB of its row.
    store()->setIntegerForKey(kKeyUserLikeHero, 5);   // hero 6, table row 2
    HeroLayer* picker = openPicker();
    ASSERT_EQ(picker->m_heroRows.size(), 6u);   // the Mix row first
    EXPECT_EQ(picker->rowOf(centreRow(picker))->idB, 6);
    EXPECT_FLOAT_EQ(centreRow(picker)->getPositionY(), picker->m_drum.getParams().centreY);
    EXPECT_NEAR(picker->m_drum.getParams().rowHeight, 144.f, 1e-3f);

    store()->setBoolForKey(kKeyUserLikeHeroMix, true);
    picker = openPicker();
    EXPECT_EQ(picker->rowOf(centreRow(picker))->idA, kMixHeroId);

    // A mode without the Mix row centres the stored hero.
    state()->m_curMode = 100002;
    picker = openPicker();
    ASSERT_EQ(picker->m_heroRows.size(), 5u);
    EXPECT_EQ(picker->rowOf(centreRow(picker))->idB, 6);
}

TEST_F(HeroPickerTest, StoredHeroOutsideTheTenCentresHeroOne) {
    // Valid stored values run from 0 to 9. The three cases are a negative one, the first past the
    // end and one far beyond it.
    for (int stored : {-3, 10, 42}) {
        store()->setIntegerForKey(kKeyUserLikeHero, stored);
        HeroLayer* picker = openPicker();
        EXPECT_EQ(picker->rowOf(centreRow(picker))->idA, 1) << stored;
        EXPECT_EQ(store()->getIntegerForKey(kKeyUserLikeHero, 0), stored);   // nothing saved is changed
    }
}

TEST_F(HeroPickerTest, TappingTheChosenHeroRaisesTheHardLevelAndWraps) {
    HeroLayer* picker = openPicker();
    eng::Node* row = centreRow(picker);
    ASSERT_EQ(picker->rowOf(row)->idA, 1);
    const std::vector<std::string> labels = {"AA", "AAA", "AAAA", "AAAAA", ""};
    const std::vector<int> perRow = {2, 3, 4, 5, 1};
    // Hero 1 is already chosen, so each tap raises the level instead of choosing. The stored count
    // is the level plus one: the first tap stores 2 and shows AA, and the fifth wraps to level 0,
    // which stores 1 and shows no label.
    for (size_t i = 0; i < labels.size(); ++i) {
        m_harness->tap(heroPoint(row, true));
        EXPECT_EQ(picker->m_levelLabel->getString(), labels[i]) << i;
        EXPECT_EQ(store()->getIntegerForKey(kKeyClassicRowHeroCount, 0), perRow[i]) << i;
    }
    // With the hidden difficulty unlocked the level reaches six heroes.
    GameModeConfig::setHiddenModeUnlocked(100001);
    // The loop above ended at level 0, so five more taps reach level 5, which is six heroes.
    // Without the unlock the fifth tap would have wrapped.
    for (int i = 0; i < 5; ++i) m_harness->tap(heroPoint(row, true));
    EXPECT_EQ(picker->m_levelLabel->getString(), "AAAAAA");
    EXPECT_EQ(store()->getIntegerForKey(kKeyClassicRowHeroCount, 0), 6);
    // The next picker starts from the stored count.
    picker = openPicker();
    EXPECT_EQ(picker->m_hardLevel, 5);
    // Escape keeps its own count.
    state()->m_curMode = 100003;
    picker = openPicker();
    EXPECT_EQ(picker->m_hardLevel, 0);
}

TEST_F(HeroPickerTest, MixLineUpIsDrawnFromUnlockedHeroes) {
    state()->m_curDifficulty = 3;
    store()->setBoolForKey(kKeyUserLikeHeroMix, true);
    openPicker();
    // Difficulty 3 asks for three heroes. With only hero 1 owned the line-up repeats him to fill
    // the places.
    EXPECT_EQ(state()->m_mixHeroList, (std::vector<int>{1, 1, 1}));

    GameModeConfig::unlockHeroByIndex(5);
    GameModeConfig::unlockHeroByIndex(6);
    for (int i = 0; i < 6; ++i) {
        openPicker();
        std::vector<int> line = state()->m_mixHeroList;
        // The order of the draw is not fixed, so the line is sorted before comparing. With exactly
        // three heroes owned, each must appear once, in all six openings.
        std::sort(line.begin(), line.end());
        EXPECT_EQ(line, (std::vector<int>{1, 5, 6}));
    }
    // Tapping the Mix row draws a new line-up and stores the choice.
    store()->setBoolForKey(kKeyUserLikeHeroMix, false);
    HeroLayer* picker = openPicker();
    eng::Node* mix = nullptr;
    // The drum can hold more than one row for the same item, so the tag alone is not enough: the
    // row must be visible and near the centre to take a tap. At 144 points a row, 300 reaches two
    // rows either way.
    for (const auto& r : picker->rows())
        if (picker->rowOf(r.get())->idA == kMixHeroId && r->isVisible() &&
            std::fabs(r->getPositionY() - picker->m_drum.getParams().centreY) < 300.f)
            mix = r.get();
    ASSERT_NE(mix, nullptr);
    m_harness->tap(heroPoint(mix, true));
    EXPECT_TRUE(store()->getBoolForKey(kKeyUserLikeHeroMix, false));
    EXPECT_EQ(state()->m_mixHeroList.size(), 3u);
    EXPECT_NE(mix->getChildByTag(HeroLayer::kTagMixCaption), nullptr);
    EXPECT_EQ(picker->m_levelLabel->getString(), "");   // the Mix row never raises the level
}

TEST_F(HeroPickerTest, LockedHeroOpensTheOfferAndIsRedrawnAfterBuyingIt) {
    store()->setIntegerForKey(kKeyCoins, 2000);
    HeroLayer* picker = openPicker();
    eng::Node* row = centreRow(picker);   // heroes 1 and 5 (1360 coins)
    ASSERT_EQ(picker->rowOf(row)->idB, 5);
    m_harness->tap(heroPoint(row, false));
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    auto* pop = findOf<ShowPopLayer>(m_parent);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getParent(), m_parent);
    EXPECT_EQ(pop->getLocalZOrder(), 99999);
    EXPECT_EQ(pop->m_heroIndex, 5);
    EXPECT_EQ(picker->m_pendingRow, row);
    // Tapping a locked hero only opens the offer; the stored choice stays on hero 1.
    EXPECT_EQ(store()->getIntegerForKey(kKeyUserLikeHero, 0), 0);
    // Buy it.
    auto* ok = pop->getChildByTag(ShowPopLayer::kTagOk);
    (void)ok;
    // Buying takes the page off its parent, which could free it. This reference keeps it alive so
    // that getParent() can still be read afterwards.
    eng::Ref<ShowPopLayer> keep(pop);
    eng::Ref<eng::Node> okItem;
    // The OK button sits one level down, inside a child of the page, and getChildByTag() looks
    // only at direct children.
    for (const eng::Ref<eng::Node>& child : pop->getChildren())
        if (eng::Node* item = child->getChildByTag(ShowPopLayer::kTagOk)) okItem = item;
    ASSERT_TRUE(okItem);
    tapNode(okItem.get());
    EXPECT_EQ(store()->getIntegerForKey(kKeyCoins, 0), 640);
    EXPECT_TRUE(GameModeConfig::isHaveStr(store()->getStringForKey(kKeyHeroUnlockedList, ""), ",", "5"));
    EXPECT_EQ(pop->getParent(), nullptr);
    EXPECT_EQ(state()->m_pendingHeroUnlock, -1);
    // Counted after the purchase, so the one extra sound within the next 0.35 seconds belongs to
    // the redraw of the pending row, not to the buying.
    const int before = audio()->countEffect("message.mp3");
    m_harness->advance(0.35);
    EXPECT_EQ(audio()->countEffect("message.mp3"), before + 1);
    EXPECT_EQ(picker->m_pendingRow, nullptr);
    // The price is gone from hero 5.
    eng::Node* five = row->getChildByTag(HeroLayer::kTagHeroB);
    ASSERT_NE(five, nullptr);
    EXPECT_FALSE(hasText(five, "1360"));
    // Now it can be chosen.
    m_harness->tap(heroPoint(row, false));
    EXPECT_EQ(store()->getIntegerForKey(kKeyUserLikeHero, 0), 4);
}

TEST_F(HeroPickerTest, HintShowsOnTheFirstFiveVisitsAndGoesWithTheFirstTouch) {
    for (int visit = 1; visit <= 6; ++visit) {
        HeroLayer* picker = openPicker();
        EXPECT_EQ(picker->getChildByTag(HeroLayer::kTagHintText) != nullptr, visit <= 5) << visit;
        if (visit == 1) {
            // The hint goes when the finger lands, before any release. The touch is lifted
            // afterwards so that it does not stay down into the next visit.
            m_harness->touchDown(0, 10.f, 10.f);
            EXPECT_EQ(picker->getChildByTag(HeroLayer::kTagHintText), nullptr);
            EXPECT_EQ(picker->getChildByTag(HeroLayer::kTagHintRing), nullptr);
            m_harness->touchUp(0, 10.f, 10.f);
        }
    }
    // The sixth visit shows nothing and does not add to the count.
    EXPECT_EQ(store()->getIntegerForKey("showHintCount", 0), 5);
}

TEST_F(HeroPickerTest, VideoHeroAndShortOfCoinsOffers) {
    HeroLayer* picker = openPicker();
    // Row 2 holds heroes 2 (video) and 6 (video): scroll it onto the centre.
    eng::Node* row = nullptr;
    for (const auto& r : picker->rows())
        if (picker->rowOf(r.get())->idA == 2) row = r.get();
    ASSERT_NE(row, nullptr);
    // Taps go to a screen position, so the row is brought to the centre first, where its heroes
    // can be hit.
    picker->m_drum.centreRow(row);
    m_harness->tap(heroPoint(row, true));
    auto* pop = findOf<ShowPopLayer>(m_parent);
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(hasText(pop, "2240"));   // video heroes show no price
    eng::Node* okItem = nullptr;
    for (const eng::Ref<eng::Node>& child : pop->getChildren())
        if (eng::Node* item = child->getChildByTag(ShowPopLayer::kTagOk)) okItem = item;
    ASSERT_NE(okItem, nullptr);
    tapNode(okItem);   // no video is ready: a toast, the page stays
    EXPECT_TRUE(hasText(m_harness->runningScene(), "No Ads Shows"));
    EXPECT_EQ(pop->getParent(), m_parent);
    // The hero waits here until the video reports completion. The notification then unlocks him,
    // closes the page and sets this back to -1.
    EXPECT_EQ(state()->m_pendingHeroUnlock, 2);
    eng::Ref<ShowPopLayer> keep(pop);
    eng::NotificationCenter::getInstance()->postNotification(kNotifyVideoCompleted);
    EXPECT_EQ(pop->getParent(), nullptr);
    EXPECT_TRUE(GameModeConfig::isHaveStr(store()->getStringForKey(kKeyHeroUnlockedList, ""), ",", "2"));
    EXPECT_TRUE(store()->getBoolForKey("IS_SHARED", false));
    EXPECT_EQ(state()->m_pendingHeroUnlock, -1);

    // A coin hero beyond the balance: the message, the crash and the coin screen on the page.
    store()->setIntegerForKey(kKeyCoins, 100);
    m_harness->advance(2.1);   // the toast goes
    for (const auto& r : picker->rows())
        if (picker->rowOf(r.get())->idA == 3) row = r.get();
    picker->m_drum.centreRow(row);
    m_harness->tap(heroPoint(row, true));   // hero 3, 3360 coins
    pop = findOf<ShowPopLayer>(m_parent);
    ASSERT_NE(pop, nullptr);
    // Cleared so that a failed search cannot leave the button of the earlier, closed page in the
    // pointer.
    okItem = nullptr;
    for (const eng::Ref<eng::Node>& child : pop->getChildren())
        if (eng::Node* item = child->getChildByTag(ShowPopLayer::kTagOk)) okItem = item;
    // Opening the offer for a locked hero already plays the crash, so the count is taken just
    // before OK is tapped.
    const int crashes = audio()->countEffect("crash.mp3");
    tapNode(okItem);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), crashes + 1);
    EXPECT_TRUE(hasText(pop, "Not Enough Coins"));
    EXPECT_NE(findOf<ShopScene>(pop), nullptr);
    EXPECT_EQ(store()->getIntegerForKey(kKeyCoins, 0), 100);
}
