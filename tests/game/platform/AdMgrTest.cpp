// The promotion pop-ups no screen opens: AdMgr's pick (never the app shown
// last), its dialog AdUI and the campaign pop-up ADLayer.
#include <gtest/gtest.h>

#include "engine/ui/MenuItem.h"
#include "game/core/BaseLayer.h"
#include "game/platform/ADLayer.h"
#include "game/platform/AdMgr.h"
#include "game/platform/AdUI.h"
#include "game/run/LoadingLayer.h"
#include "tests/game/platform/TovakTestEnv.h"
#include "tests/harness/NodeSearch.h"

namespace {

// Java is replaced by recorded answers, so a test sets what the network check returns and later
// reads which calls were made.
class AdMgrTest : public TovakTestEnv {
protected:
    void SetUp() override {
        TovakTestEnv::SetUp();
        // AdMgr is a singleton. It is reset before and after each test so that neither its app
        // table nor a pending pick carries over.
        AdMgr::resetInstance();
        for (const char* name : {"ad_close.png", "ad_yes.png", "a.png", "b.png", "aiPaiAd.jpg", "rBox.png"})
            harness().writeAsset(name, png(60, 40));
        network(true);
    }
    void TearDown() override {
        AdMgr::resetInstance();
        TovakTestEnv::TearDown();
    }
    void network(bool up) {
        // "()Z" is the JNI signature of a method that takes nothing and returns a boolean.
        java->answer(javaclass::kHostActivity, "isConnectedToNetwork", "()Z", eng::JavaValue(up));
    }
    // The id also names the picture, so only "a" and "b" have a file behind them; another id gives
    // an app whose picture is missing.
    static AdMgr::AppInfo app(const std::string& id) {
        AdMgr::AppInfo a;
        a.id = id;
        a.imageEn = id + ".png";
        a.urlEn = "http://promo.example/" + id;
        return a;
    }
    // Looks at the scene's direct children only, which is where the dialogs are added. A closed
    // dialog drops out of the list.
    std::vector<AdUI*> dialogs(eng::Node* scene) {
        std::vector<AdUI*> out;
        for (const auto& c : scene->getChildren())
            if (auto* d = dynamic_cast<AdUI*>(c.get())) out.push_back(d);
        return out;
    }
    static eng::MenuItem* menuItem(eng::Node* root, int tag) { return eng::test::taggedUnder<eng::MenuItem>(root, tag); }
    eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
};

TEST_F(AdMgrTest, AnEmptyTableShowsNothingAndWritesNothing) {
    eng::Scene* scene = runPlainScene();
    AdMgr::getInstance()->showAd();
    EXPECT_TRUE(dialogs(scene).empty());
    // The fallback "absent" tells a key that was never written from one written as an empty
    // string.
    EXPECT_EQ(store()->getStringForKey(AdMgr::kKeyLastShownId, "absent"), "absent");
}

TEST_F(AdMgrTest, TheAppShownLastIsLeftOutForGood) {
    eng::Scene* scene = runPlainScene();
    AdMgr* mgr = AdMgr::getInstance();
    mgr->apps() = {{"a", app("a")}, {"b", app("b")}};
    store()->setStringForKey(AdMgr::kKeyLastShownId, "a");
    mgr->showAd();
    EXPECT_EQ(mgr->getCurAppInfo().id, "b");
    EXPECT_EQ(store()->getStringForKey(AdMgr::kKeyLastShownId, ""), "b");
    // The app shown last is erased from the table itself, not just skipped, so one of the two
    // entries is left.
    EXPECT_EQ(mgr->apps().size(), 1u);
    ASSERT_EQ(dialogs(scene).size(), 1u);
    EXPECT_EQ(dialogs(scene)[0]->getLocalZOrder(), 10000);
}

TEST_F(AdMgrTest, OfflineNothingShowsWithoutASceneItWaitsForOne) {
    AdMgr* mgr = AdMgr::getInstance();
    mgr->apps() = {{"a", app("a")}};
    network(false);
    eng::Scene* scene = runPlainScene();
    mgr->showAd();
    EXPECT_TRUE(dialogs(scene).empty());

    network(true);
    eng::Director::getInstance()->resetForTests();   // no scene runs
    mgr->showAdUI();
    harness().advance(0.35);   // three retries find no scene
    // The network is asked about again while no scene runs, so the number of questions shows that
    // the attempts went on.
    EXPECT_GE(java->countCalls("isConnectedToNetwork"), 4u);
    scene = eng::Scene::create();
    harness().runScene(scene);
    // The scene is there now, and the next retry falls within 0.15 s and opens one dialog without
    // a new call from outside.
    harness().advance(0.15);
    EXPECT_EQ(dialogs(scene).size(), 1u);
}

TEST_F(AdMgrTest, YesOpensThePageAndCountsClicksOverDialogs) {
    eng::Scene* scene = runPlainScene();
    // With the clock pinned, the time of the click is known and can be compared as text.
    eng::Device::pinClock(1700000000);
    // The second round uses a new dialog. The count still reaches 2 because it is kept in the
    // store and not in the dialog.
    for (int i = 0; i < 2; ++i) {
        AdUI* dialog = AdUI::create(app("a"));
        ASSERT_NE(dialog, nullptr);
        scene->addChild(dialog);
        menuItem(dialog, AdUI::kTagYes)->activate();
        harness().frame();
    }
    eng::Device::pinClock(std::nullopt);
    EXPECT_TRUE(dialogs(scene).empty());
    // The keys begin with the app's id, here "a", so each app has its own count and its own last
    // click time.
    EXPECT_EQ(store()->getIntegerForKey("aAD_CLICK_TIMES_KEY", 0), 2);
    EXPECT_EQ(store()->getStringForKey("aAD_LAST_CLICK_TIME_KEY", ""), "1700000000");
    ASSERT_EQ(java->callsTo("openURL").size(), 2u);
    EXPECT_EQ(std::get<std::string>(java->callsTo("openURL")[0].args[0]), "http://promo.example/a");

    AdUI* dialog = AdUI::create(app("a"));
    scene->addChild(dialog);
    menuItem(dialog, AdUI::kTagClose)->activate();   // close: no click counted
    harness().frame();
    EXPECT_EQ(store()->getIntegerForKey("aAD_CLICK_TIMES_KEY", 0), 2);
    // Without its picture the dialog is not created at all, so a caller has to be ready for null.
    EXPECT_EQ(AdUI::create(app("missing-picture")), nullptr);
}

TEST_F(AdMgrTest, TheCampaignPopUpsButtons) {
    eng::Scene* scene = runPlainScene();
    ADLayer* layer = ADLayer::create();
    scene->addChild(layer);
    menuItem(layer, ADLayer::kTagLearnMore)->activate();
    ASSERT_EQ(java->callsTo("openURL").size(), 1u);
    EXPECT_EQ(std::get<std::string>(java->callsTo("openURL")[0].args[0]), ADLayer::kDefaultCampaignPage);

    menuItem(layer, ADLayer::kTagShare)->activate();
    // Sharing does not reach Java at once. The call comes within the next 0.85 s, and by then the
    // loading layer must be gone again.
    EXPECT_EQ(java->countCalls("showShareView"), 0u);
    harness().advance(0.85);
    auto shares = java->callsTo("showShareView");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(std::get<std::string>(shares[0].args[0]), "玩#布里斯科#送奖品咯!");
    EXPECT_EQ(std::get<std::string>(shares[0].args[2]), "Brisko.jpg");
    std::vector<eng::Ref<eng::Node>> nodes;
    BaseLayer::getChildren(layer, nodes);
    for (const auto& n : nodes) EXPECT_EQ(dynamic_cast<LoadingLayer*>(n.get()), nullptr);

    menuItem(layer, ADLayer::kTagNoRemind)->activate();
    harness().frame();
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey(ADLayer::kKeyNoRemind, false));
    // The no-remind button stores its flag and also closes the pop-up, which leaves the scene
    // empty.
    EXPECT_TRUE(scene->getChildren().empty());
    // Three buttons were pressed, one click sound each.
    EXPECT_EQ(eng::test::recordingAudio()->countEffect("click.mp3"), 3);
}

} // namespace

// The dialog's close and yes items sit in the picture's bottom corners, each
// whole inside it, also when the yes picture is wider than the close one.
TEST_F(AdMgrTest, TheDialogsItemsSitInThePicturesBottomCorners) {
    harness().writeAsset("a.png", png(400, 300));
    // The yes picture is made wider than the 60-unit close picture. With equal widths, a corner
    // worked out from the wrong item's size would go unnoticed.
    harness().writeAsset("ad_yes.png", png(140, 50));
    AdUI* dialog = AdUI::create(app("a"));
    ASSERT_NE(dialog, nullptr);
    // Gives a node's rectangle in world coordinates, so the items and the picture can be compared
    // whatever their anchors and scales are.
    auto box = [](const eng::Node* n) {
        return n->getNodeToWorldTransform().apply(eng::Rect(0.f, 0.f, n->getContentSize().width, n->getContentSize().height));
    };
    eng::MenuItem* close = menuItem(dialog, AdUI::kTagClose);
    eng::MenuItem* yes = menuItem(dialog, AdUI::kTagYes);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(yes, nullptr);
    const eng::Rect c = box(close), y = box(yes);
    eng::Rect picture;
    // The picture has no tag to search for, so it is found as the sibling that is neither of the
    // two items.
    for (const auto& item : close->getParent()->getChildren())
        if (item.get() != close && item.get() != yes) picture = box(item.get());
    EXPECT_NEAR(c.getMinX(), picture.getMinX(), 0.5f);
    EXPECT_NEAR(y.getMaxX(), picture.getMaxX(), 0.5f);
    EXPECT_NEAR(c.getMinY(), picture.getMinY(), 0.5f);
    EXPECT_NEAR(y.getMidY(), c.getMidY(), 0.5f);
}
