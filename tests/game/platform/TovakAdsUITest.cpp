// The cross-promotion screens: the list of the maker's games with the
// button each row offers, download progress reaching a row, the single-app
// pop-up with its buttons, and the open/closed notice they post.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/Boxed.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "game/core/BaseLayer.h"
#include "game/core/GameKeys.h"
#include "game/platform/TovakAdsUI.h"
#include "tests/game/platform/TovakTestEnv.h"
#include "tests/harness/NodeSearch.h"

namespace {

// Opens TovakAdsUI on a plain scene as a list or as a pop-up, taps its widgets and checks the Java
// calls and the notices that follow. App states come from the helpers installed() and apkPresent()
// or from download reports, and have to be in place before open() where a row's first title
// depends on them.
class TovakAdsUITest : public TovakTestEnv {
protected:
    void SetUp() override {
        TovakTestEnv::SetUp();
        promotionPictures();
        // Keeps the notices in order as words. A payload that is not a BoolObject is written down
        // as such instead of being skipped, so it breaks the comparison in the test.
        eng::NotificationCenter::getInstance()->addObserver(this, kNotifyIsOpenTovakGameUi, [this](eng::Object* o) {
            auto* b = dynamic_cast<eng::BoolObject*>(o);
            m_openPosts.push_back(b ? (b->getValue() ? "open" : "closed") : "no payload");
        });
        m_scene = runPlainScene();
    }
    void TearDown() override {
        // The observer captures this fixture, so it is removed before the base class takes the
        // environment down.
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        TovakTestEnv::TearDown();
    }

    TovakAdsUI* open(const TovakAdsMgr::AppInfo& app, bool list) {
        // With list true the screen is the list of apps, otherwise the pop-up for one app. An
        // empty record stands for the manager's current app.
        TovakAdsUI* ui = TovakAdsUI::create(app, list);
        m_scene->addChild(ui, 100);
        return ui;
    }
    void tapWidget(eng::Node* node) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // without the tap.
        ASSERT_NE(node, nullptr);
        const eng::Size s = node->getContentSize();
        // Half the content size is the middle in the node's own coordinates, (50, 20) for a node
        // of 100 by 40, and is then turned into the world position a tap needs.
        harness().tap(node->convertToWorldSpace(eng::Vec2(s.width / 2.f, s.height / 2.f)));
    }
    static eng::Button* rowButton(eng::Node* row) {
        return dynamic_cast<eng::Button*>(BaseLayer::getChild(row, TovakAdsUI::kRowButtonName));
    }
    static eng::LoadingBar* rowBar(eng::Node* row) {
        // The bar sits two levels down, below the row's background. A missing background or a
        // child of another type gives null.
        eng::Node* background = row->getChildByTag(TovakAdsUI::kTagRowBackground);
        return background ? dynamic_cast<eng::LoadingBar*>(background->getChildByTag(TovakAdsUI::kTagRowProgress)) : nullptr;
    }
    static std::vector<std::string> rowTitles(TovakAdsUI* ui) {
        std::vector<std::string> out;
        for (const auto& row : ui->getListView()->getItems()) out.push_back(rowButton(row.get())->getTitleText());
        return out;
    }
    static eng::Button* button(eng::Node* root, int tag) { return eng::test::taggedUnder<eng::Button>(root, tag); }

    // r1 installed, r2 downloaded but not installed, r3 neither, r4 without an icon.
    void fourApps() {
        // The four records cover the states a row can start from. The list order fixes the row
        // numbers the tests use: 0 for r1, 1 for r2 and 2 for r3.
        promote({record("1", "com.r1"), record("2", "com.r2"), record("3", "com.r3"), record("4", "com.r4")});
        for (const char* pkg : {"com.r1", "com.r2", "com.r3"}) cached(pkg);
        installed("com.r1");
        apkPresent("com.r2");
    }

    eng::Scene* m_scene = nullptr;
    std::vector<std::string> m_openPosts;
};

TEST_F(TovakAdsUITest, TheListOffersOpenInstallOrDownloadPerRow) {
    fourApps();
    TovakAdsUI* ui = open(TovakAdsMgr::AppInfo(), true);
    EXPECT_EQ(m_openPosts, std::vector<std::string>{"open"});
    EXPECT_EQ(ui->getListApps().size(), 4u);
    // The titles read open, install and download.
    EXPECT_EQ(rowTitles(ui), (std::vector<std::string>{"打开", "安装", "下载"}));   // no icon, no row
    // The two packages are com.r3 and com.r4. An app without a row still has its leftovers
    // cleared.
    EXPECT_EQ(java->countCalls("clearupDownloadCache"), 2u);   // every package neither installed nor downloaded

    const auto& rows = ui->getListView()->getItems();
    tapWidget(rowButton(rows[0].get()));
    ASSERT_EQ(java->callsTo("openThirdApp").size(), 1u);
    EXPECT_EQ(std::get<std::string>(java->callsTo("openThirdApp")[0].args[0]), "com.r1");
    tapWidget(rowButton(rows[1].get()));
    ASSERT_EQ(java->callsTo("installApk").size(), 1u);
    // The package file is named after the package with .apk added.
    EXPECT_EQ(std::get<std::string>(java->callsTo("installApk")[0].args[0]), "com.r2.apk");
    tapWidget(rowButton(rows[2].get()));
    auto downloads = java->callsTo("downloadTovakGameApk");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(std::get<std::string>(downloads[0].args[0]), "http://dl.example/com.r3.apk");
    EXPECT_EQ(std::get<std::string>(downloads[0].args[1]), "com.r3");
    // The third argument tells the callers apart: false from a row of the list, true from the
    // pop-up's own button.
    EXPECT_EQ(std::get<bool>(downloads[0].args[2]), false);
    // The title changes to "downloading" on the press itself, before any progress has been
    // reported.
    EXPECT_EQ(rowButton(rows[2].get())->getTitleText(), "正在下载");
    EXPECT_EQ(clicks(), 3);

    tapWidget(button(ui, TovakAdsUI::kTagCloseList));
    // The screen is checked for after a frame, when it has left the scene and posted its second
    // notice.
    harness().frame();
    EXPECT_EQ(m_openPosts, (std::vector<std::string>{"open", "closed"}));
    EXPECT_TRUE(m_scene->getChildren().empty());
}

TEST_F(TovakAdsUITest, DownloadProgressFromTheJavaSideReachesItsRow) {
    fourApps();
    TovakAdsUI* ui = open(TovakAdsMgr::AppInfo(), true);
    eng::Node* row = ui->getListView()->getItems()[2].get();   // com.r3
    java->runOnJavaThread([] { natives::nativeUpdateProgress(42, 1, "com.r3"); });
    java->joinJavaThreads();
    harness().frame();
    EXPECT_FLOAT_EQ(rowBar(row)->getPercent(), 42.f);
    // The bar of com.r1 stays at zero, so a report moves just the row of its own package.
    EXPECT_FLOAT_EQ(rowBar(ui->getListView()->getItems()[0].get())->getPercent(), 0.f);
    harness().frame();   // the title follows 0.01 s later
    EXPECT_EQ(rowButton(row)->getTitleText(), "42%");
    // A running download locks the button, which keeps a second press from starting it again.
    EXPECT_FALSE(rowButton(row)->isTouchEnabled());

    java->runOnJavaThread([] { natives::nativeUpdateProgress(100, 2, "com.r3"); });
    java->joinJavaThreads();
    // One frame hands over the report and moves the bar, the second lets the delayed title catch
    // up.
    harness().frames(2);
    EXPECT_FLOAT_EQ(rowBar(row)->getPercent(), 100.f);
    // State 2 alone turns the row to "install". The package file of com.r3 was not marked as
    // present in this test.
    EXPECT_EQ(rowButton(row)->getTitleText(), "安装");
    EXPECT_TRUE(rowButton(row)->isTouchEnabled());
}

// Opening the list clears leftovers just for packages with nothing worth keeping: r5 failed and r6
// was never started, while r2 is finished and r3 is at 40 percent.
TEST_F(TovakAdsUITest, OpeningTheListKeepsFinishedPackagesAndRunningDownloads) {
    fourApps();
    promote({record("2", "com.r2"), record("3", "com.r3"), record("5", "com.r5"), record("6", "com.r6")});
    for (const char* pkg : {"com.r5", "com.r6"}) cached(pkg);
    // The download reports live in the manager, so the reset has to come before they are set.
    TovakAdsMgr::resetInstance();
    TovakAdsMgr::getInstance()->setDownloadInfo(40, 0, "com.r3");    // under way
    TovakAdsMgr::getInstance()->setDownloadInfo(10, -1, "com.r5");   // failed earlier
    open(TovakAdsMgr::AppInfo(), true);
    std::vector<std::string> cleared;
    for (const auto& call : java->callsTo("clearupDownloadCache")) cleared.push_back(std::get<std::string>(call.args[0]));
    EXPECT_EQ(cleared, (std::vector<std::string>{"com.r5", "com.r6"})) << "com.r2 is downloaded, com.r3 downloading";
}

TEST_F(TovakAdsUITest, AFailedDownloadCanBePressedAgain) {
    fourApps();
    TovakAdsUI* ui = open(TovakAdsMgr::AppInfo(), true);
    eng::Node* row = ui->getListView()->getItems()[2].get();   // com.r3
    tapWidget(rowButton(row));
    // State 0 counts as under way just as state 1 does, and locks the button.
    TovakAdsMgr::getInstance()->setDownloadInfo(30, 0, "com.r3");
    harness().frames(2);
    EXPECT_FALSE(rowButton(row)->isTouchEnabled());
    // State -1 means failed. The row goes back to "download" with an empty bar, although the
    // report still carries 30 percent.
    TovakAdsMgr::getInstance()->setDownloadInfo(30, -1, "com.r3");
    harness().frames(2);
    EXPECT_EQ(rowButton(row)->getTitleText(), "下载");
    EXPECT_FLOAT_EQ(rowBar(row)->getPercent(), 0.f);
    ASSERT_TRUE(rowButton(row)->isTouchEnabled());
    tapWidget(rowButton(row));
    // The count covers both presses, the first one and the one after the failure.
    EXPECT_EQ(java->callsTo("downloadTovakGameApk").size(), 2u);
}

// Closing the list that was opened from the pop-up takes away just the list. The pop-up stays in
// the scene, and no notice is posted until it closes itself.
TEST_F(TovakAdsUITest, ThePopUpOpensTheListOverItselfAndClosesOnNotNow) {
    promote({record("1", "com.r1")});
    cached("com.r1");
    // The second argument asks for the brand picture, without which the pop-up builds no panel.
    cached("com.r1", true);
    TovakAdsUI* ui = open(TovakAdsMgr::AppInfo(), false);
    ASSERT_NE(ui->getAppPanel(), nullptr);
    ASSERT_NE(ui->getAppButton(), nullptr);
    EXPECT_EQ(ui->getAppButton()->getTitleText(), "立即下载");

    tapWidget(button(ui, TovakAdsUI::kTagMaker));
    ASSERT_NE(ui->getListPanel(), nullptr);
    tapWidget(button(ui, TovakAdsUI::kTagCloseList));
    EXPECT_EQ(ui->getListPanel(), nullptr);
    // The panel and the view are both forgotten, so neither getter hands out a removed node.
    EXPECT_EQ(ui->getListView(), nullptr);
    EXPECT_EQ(ui->getParent(), m_scene);
    // Opening the list from the pop-up posted no second "open", so a listener sees one open and
    // one closed notice for the whole visit.
    EXPECT_EQ(m_openPosts, std::vector<std::string>{"open"});

    tapWidget(button(ui, TovakAdsUI::kTagNotNow));
    harness().frame();
    EXPECT_EQ(m_openPosts, (std::vector<std::string>{"open", "closed"}));
    EXPECT_TRUE(m_scene->getChildren().empty());
}

// Unlike a row of the list, which stays and shows progress, the pop-up closes once its download
// has started.
TEST_F(TovakAdsUITest, ThePopUpsDownloadButtonStartsTheDownloadAndCloses) {
    promote({record("1", "com.r1")});
    cached("com.r1");
    cached("com.r1", true);
    TovakAdsUI* ui = open(TovakAdsMgr::AppInfo(), false);
    tapWidget(ui->getAppButton());
    auto downloads = java->callsTo("downloadTovakGameApk");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(std::get<std::string>(downloads[0].args[1]), "com.r1");
    EXPECT_EQ(std::get<bool>(downloads[0].args[2]), true);
    harness().frame();
    EXPECT_EQ(m_openPosts, (std::vector<std::string>{"open", "closed"}));

    // Opened again while the download runs, the button waits.
    TovakAdsMgr::getInstance()->setDownloadInfo(30, 1, "com.r1");
    ui = open(TovakAdsMgr::AppInfo(), false);
    ASSERT_NE(ui->getAppButton(), nullptr);
    EXPECT_EQ(ui->getAppButton()->getTitleText(), "正在下载");
    // The state is taken from the manager when the pop-up is built, so it holds even though the
    // report came before this screen existed.
    EXPECT_FALSE(ui->getAppButton()->isTouchEnabled());
}

// The icon alone is not enough: without the brand picture the screen is created but stays without
// children.
TEST_F(TovakAdsUITest, WithoutABrandPictureThePopUpShowsNothing) {
    promote({record("1", "com.r1")});
    cached("com.r1");
    TovakAdsUI* ui = open(TovakAdsMgr::AppInfo(), false);
    EXPECT_EQ(ui->getAppPanel(), nullptr);
    EXPECT_EQ(ui->getChildrenCount(), 0u);
}

} // namespace

// A row's name and message sit between its icon and its button, whatever
// the size of the cached icon and the length of the message.
TEST_F(TovakAdsUITest, ARowsTextsLieBetweenItsIconAndItsButton) {
    promote({record("1", "com.r1"), record("3", "com.r3")});
    // The message is 120 letters without a space, so there is no word break to wrap it at and a
    // label of its natural width would run far past the button.
    remote("r1", "{\"id\":\"1\",\"pkg\":\"com.r1\",\"nE\":\"One\",\"gL\":\"http://store.example/1\",\"icoC\":\"" +
                     server.url("/com.r1_icon") + "\",\"msgE\":[\"" + std::string(120, 'w') + "\"]}");
    cached("com.r1");
    cached("com.r3");
    TovakAdsUI* ui = open(TovakAdsMgr::AppInfo(), true);
    ASSERT_EQ(ui->getListView()->getItems().size(), 2u);
    // Turns a node's own rectangle into world coordinates, so that nodes with different parents
    // can be compared.
    auto box = [](const eng::Node* n) {
        return n->getNodeToWorldTransform().apply(eng::Rect(0.f, 0.f, n->getContentSize().width, n->getContentSize().height));
    };
    for (const auto& row : ui->getListView()->getItems()) {
        eng::Node* background = row->getChildByTag(TovakAdsUI::kTagRowBackground);
        ASSERT_NE(background, nullptr);
        const eng::Rect button = box(rowButton(row.get()));
        float iconRight = 0.f;
        std::vector<eng::Rect> texts;
        for (const auto& child : background->getChildren()) {
            // The right edge of the picture reaching furthest is the limit for the texts, so it is
            // gathered over all children before any text is judged.
            if (dynamic_cast<eng::ImageView*>(child.get())) iconRight = std::max(iconRight, box(child.get()).getMaxX());
            if (dynamic_cast<eng::Label*>(child.get())) texts.push_back(box(child.get()));
        }
        // The two labels are the name and the message. The fixed count also keeps the loop below
        // from passing because it found nothing.
        ASSERT_EQ(texts.size(), 2u);
        for (const eng::Rect& t : texts) {
            // Touching edges are allowed on both sides; only an overlap fails.
            EXPECT_GE(t.getMinX(), iconRight) << "a text starts under the icon";
            EXPECT_LE(t.getMaxX(), button.getMinX()) << "a text runs under the button";
        }
    }
}
