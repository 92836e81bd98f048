// The cross-promotion manager: the promoted-app list read from the remote
// configuration (bad records logged and left out), pictures fetched from a
// local server into the cache under the package's name, the rotation over
// the apps that are not installed and whose icon is cached, and the
// download progress reported by the Java side.
#include <gtest/gtest.h>

#include "engine/events/NotificationCenter.h"
#include "tests/game/platform/TovakTestEnv.h"

namespace {

// Tests for TovakAdsMgr, which reads the promoted list and starts its picture requests when mgr()
// first creates it. Remote texts and the language therefore have to be set before that call, or be
// followed by resetInstance().
class TovakAdsMgrTest : public TovakTestEnv {
protected:
    TovakAdsMgr* mgr() { return TovakAdsMgr::getInstance(); }
    std::vector<std::string> packages() {
        std::vector<std::string> out;
        for (const auto& a : mgr()->getAllAppInfos()) out.push_back(a.pkg);
        return out;
    }
    // The packages made current by n successive questions ("-" for no answer).
    std::vector<std::string> rotation(int n) {
        std::vector<std::string> out;
        // haveTovakAds() is more than a question: a true answer also moves the current app on, so
        // n calls walk n steps through the list.
        for (int i = 0; i < n; ++i) out.push_back(mgr()->haveTovakAds() ? mgr()->getCurAppInfo().pkg : "-");
        return out;
    }
};

// Of the ten entries two survive, in list order. A record is dropped for its own shape, for a
// package name holding a path, which would otherwise end up in a cache file name, or because its
// store id or package is the game's own.
TEST_F(TovakAdsMgrTest, ReadsTheListAndLeavesOutBadRecordsAndTheGameItself) {
    // The bare 7 names no record, and "missing" gets the text "1", which counts as not delivered.
    remote(TovakAdsMgr::kRemoteList, "[\"good\", \"broken\", \"numeric\", \"pathy\", \"lenient\", 7, \"missing\","
                                     " \"own\", \"self\", \"notobject\"]");
    remote("good", record("101", "com.tovak.good", "Good Game"));
    remote("broken", "{\"id\": \"102\", \"pkg\": ");
    remote("numeric", "{\"id\": \"103\", \"pkg\": 42}");
    remote("pathy", "{\"id\": \"104\", \"pkg\": \"../../shared_prefs/x\", \"icoC\": \"http://h/i\"}");
    // A lenient record stays in: the null name becomes an empty text, the JSON true becomes the
    // text "true", and the 2 among the messages is skipped.
    remote("lenient", "// comments are fine\n{\"id\": \"105\", \"pkg\": \"com.tovak.lenient\", \"nE\": null,"
                      " \"iL\": true, \"msgE\": [\"one\", 2, \"three\"]}");
    remote("missing", "1");
    remote("own", std::string("{\"id\": \"") + TovakAdsMgr::kOwnStoreId + "\", \"pkg\": \"com.tovak.other\"}");
    remote("self", "{\"id\": \"106\", \"pkg\": \"com.tovak.brisko\"}");
    remote("notobject", "[1, 2]");

    EXPECT_EQ(packages(), (std::vector<std::string>{"com.tovak.good", "com.tovak.lenient"}));
    const TovakAdsMgr::AppInfo& good = mgr()->getAllAppInfos()[0];
    EXPECT_EQ(good.name, "Good Game");
    EXPECT_FALSE(good.isEmpty);
    EXPECT_EQ(mgr()->getResUrl(good), server.url("/com.tovak.good_icon"));
    EXPECT_EQ(mgr()->getDownloadUrl(good), "http://store.example/com.tovak.good");
    const TovakAdsMgr::AppInfo& lenient = mgr()->getAllAppInfos()[1];
    EXPECT_EQ(lenient.name, "");
    EXPECT_EQ(lenient.iL, "true");
    EXPECT_EQ(lenient.msgE, (std::vector<std::string>{"one", "three"}));
    EXPECT_FALSE(mgr()->isAppInfoHaveUrl(lenient));
    // Records are looked up by id and package run together, here "101" and "com.tovak.good". An
    // unknown key gives a record with isEmpty set.
    EXPECT_EQ(mgr()->getAppInfo("101com.tovak.good").pkg, "com.tovak.good");
    EXPECT_TRUE(mgr()->getAppInfo("999").isEmpty);

    EXPECT_TRUE(harness().logContains("--------------------m_allAppInfos-size: 2"));
    EXPECT_TRUE(harness().logContains("\"broken\" is not a JSON object"));
    EXPECT_TRUE(harness().logContains("\"pkg\" is not a text"));
    EXPECT_TRUE(harness().logContains("104: the package name is not a plain name"));

    // On a Chinese device: the Chinese name, and the other picture and store addresses.
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    // The name is a field filled in while the list is read, so the new language needs a new
    // manager. The references good and lenient belong to the old one and must not be used after
    // this.
    TovakAdsMgr::resetInstance();
    EXPECT_EQ(mgr()->getAllAppInfos()[0].name, "com.tovak.good-cn");
    EXPECT_EQ(mgr()->getDownloadUrl(mgr()->getAllAppInfos()[0]), "http://dl.example/com.tovak.good.apk");
}

// An empty text and "1" mean that nothing was delivered and are passed over without a complaint.
// The other two were delivered but are no list, so they are logged.
TEST_F(TovakAdsMgrTest, AListThatIsNotDeliveredOrNotAListGivesNoApps) {
    for (const char* text : {"", "1", "{\"r0\": 1}", "not json"}) {
        SCOPED_TRACE(text);
        // The checks look for lines that must be absent, so the log of the previous text has to go
        // first.
        harness().clearLog();
        TovakAdsMgr::resetInstance();
        remote(TovakAdsMgr::kRemoteList, text);
        EXPECT_TRUE(mgr()->getAllAppInfos().empty());
        EXPECT_FALSE(mgr()->haveTovakAds());
        EXPECT_FALSE(harness().logContains("m_allAppInfos-size"));
        // The length tells the two groups apart: "" and "1" have at most one character, the
        // delivered texts have more.
        EXPECT_EQ(harness().logContains("is not a JSON list"), std::string(text).size() > 1);
    }
}

TEST_F(TovakAdsMgrTest, PicturesArriveInTheCacheUnderThePackageName) {
    server.route("/com.tovak.alpha_icon", {"200 OK", png(16, 12)});
    server.route("/com.tovak.alpha_brand", {"200 OK", png(40, 20)});
    server.route("/com.tovak.beta_icon", {"200 OK", "<html>not a picture</html>"});
    // The beta brand is not on the server: 404.
    std::string gamma = record("3", "com.tovak.gamma");
    // Twelve characters are swapped, the length of "icoC":"http with its quotes, so the rest of
    // the address from :// on stays as it was.
    gamma.replace(gamma.find("\"icoC\":\"http"), 12, "\"icoC\":\"file");   // file://... : never fetched
    promote({record("1", "com.tovak.alpha"), record("2", "com.tovak.beta"), gamma});
    // Creating the manager is what sends the picture requests.
    mgr();

    // Waits for the failures as well as for the two saved files. The later checks that beta has no
    // files mean something only once both of its answers have been handled.
    ASSERT_TRUE(frameUntil([&] {
        return server.timesAsked("/com.tovak.beta_brand") == 1 && harness().logContains("error buffer:") &&
               eng::FileUtils::getInstance()->isFileExist(cacheFile("com.tovak.alpha", true)) &&
               eng::FileUtils::getInstance()->isFileExist(cacheFile("com.tovak.alpha", false)) &&
               harness().logContains("2: the picture does not decode");
    }));
    eng::Ref<eng::Image> icon(eng::Image::create());
    ASSERT_TRUE(icon->initWithImageFile(cacheFile("com.tovak.alpha", false)));
    // 16 by 12 is the icon and 40 wide is the brand picture, so a mix-up of the two cache files
    // would show here.
    EXPECT_EQ(icon->getWidth(), 16);
    EXPECT_EQ(icon->getHeight(), 12);
    EXPECT_EQ(icon->getPixel(3, 3).r, 200);
    eng::Ref<eng::Image> brand(eng::Image::create());
    ASSERT_TRUE(brand->initWithImageFile(cacheFile("com.tovak.alpha", true)));
    EXPECT_EQ(brand->getWidth(), 40);

    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(cacheFile("com.tovak.beta", false)));
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(cacheFile("com.tovak.beta", true)));
    EXPECT_TRUE(harness().logContains("3: the picture address is not http or https"));
    // The address is refused before any request goes out, so the server is not asked.
    EXPECT_EQ(server.timesAsked("/com.tovak.gamma_icon"), 0u);
    EXPECT_EQ(mgr()->getIconFile(mgr()->getAllAppInfos()[0], false), cacheFile("com.tovak.alpha", false));
    // The empty record stands for the current app.
    EXPECT_EQ(mgr()->getIconFile(TovakAdsMgr::AppInfo(), true), cacheFile(mgr()->getCurAppInfo().pkg, true));
}

// Whether an app is installed is looked up at each question, so the marks set between the calls
// take effect without a new manager.
TEST_F(TovakAdsMgrTest, TheRotationPassesOverInstalledAppsAndAppsWithoutIcon) {
    promote({record("1", "com.r1"), record("2", "com.r2"), record("3", "com.r3")});
    for (const char* pkg : {"com.r1", "com.r2", "com.r3"}) cached(pkg);
    EXPECT_EQ(rotation(4), (std::vector<std::string>{"com.r1", "com.r2", "com.r3", "com.r1"}));

    installed("com.r1");
    // The last answer was com.r1, now installed. The walk goes on from there with r2 and r3 and
    // wraps past r1 to r2.
    EXPECT_EQ(rotation(3), (std::vector<std::string>{"com.r2", "com.r3", "com.r2"}));

    for (const char* pkg : {"com.r2", "com.r3"}) installed(pkg);
    EXPECT_FALSE(mgr()->haveTovakAds());
    EXPECT_TRUE(mgr()->getCurAppInfo().isEmpty);
}

// Passing over an app for its missing icon also requests that icon again, and the same question is
// answered with the next app instead of waiting for the picture.
TEST_F(TovakAdsMgrTest, AMissingIconIsAskedForAgainAndTheNextAppShows) {
    promote({record("1", "com.r1"), record("2", "com.r2"), record("3", "com.r3")});
    cached("com.r1");
    cached("com.r3");
    mgr();
    // Six requests are an icon and a brand picture for each of three apps; the icons already
    // cached are requested too. They must all be in before the count for r2 is taken.
    ASSERT_TRUE(frameUntil([&] { return server.asked().size() == 6; }));   // the first requests, all 404
    EXPECT_EQ(rotation(1), std::vector<std::string>{"com.r1"});
    // Taken before the question that passes over r2, because that question sends the extra
    // request.
    const size_t askedBefore = server.timesAsked("/com.r2_icon");
    EXPECT_EQ(rotation(1), std::vector<std::string>{"com.r3"});
    ASSERT_TRUE(frameUntil([&] { return server.timesAsked("/com.r2_icon") == askedBefore + 1; }));
}

TEST_F(TovakAdsMgrTest, AnArrivingBrandPictureMakesItsAppTheNextStart) {
    promote({record("1", "com.r1"), record("2", "com.r2"), record("3", "com.r3")});
    for (const char* pkg : {"com.r1", "com.r2", "com.r3"}) cached(pkg);
    EXPECT_EQ(rotation(2), (std::vector<std::string>{"com.r1", "com.r2"}));   // next would be r3

    eng::HttpResponse response;
    response.succeeded = true;
    // The tag is the id followed by the package, the same key getAppInfo() takes, and leads the
    // answer back to its app.
    response.tag = "2com.r2";
    const std::string bytes = png(4, 4);
    response.responseData.assign(bytes.begin(), bytes.end());
    // Calls the handler directly, so the moment of arrival is fixed: after r2 was shown and before
    // r3 would be.
    mgr()->onHttpRequestImageCompletedByBrand(response);
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(cacheFile("com.r2", true)));
    EXPECT_EQ(rotation(2), (std::vector<std::string>{"com.r2", "com.r3"}));
}

TEST_F(TovakAdsMgrTest, MessagesComeFromTheDeviceLanguagesList) {
    TovakAdsMgr::AppInfo app;
    app.isEmpty = false;
    EXPECT_EQ(mgr()->getAdsMsg(app), "");
    app.msgE = {"only"};
    app.msgC = {"cn1", "cn2"};
    // With one English message the pick has no choice, and the repeats show that the Chinese list
    // does not slip in. With two Chinese messages below, either one is accepted.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mgr()->getAdsMsg(app), "only");
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    const std::string cn = mgr()->getAdsMsg(app);
    EXPECT_TRUE(cn == "cn1" || cn == "cn2") << cn;
}

// Reports travel from the Java thread to the engine thread and are handled there in a frame. There
// are three posts but two entries, because a later report for a package overwrites its earlier
// one.
TEST_F(TovakAdsMgrTest, DownloadProgressFromTheJavaSideReachesTheManagerInOrder) {
    int posts = 0;
    eng::NotificationCenter::getInstance()->addObserver(this, TovakAdsMgr::kNotifyUpdateDownloadInfo,
                                                        [&posts](eng::Object*) { ++posts; });
    mgr();
    java->runOnJavaThread([] {
        natives::nativeUpdateProgress(10, 1, "com.r1");
        natives::nativeUpdateProgress(42, 2, "com.r1");
        natives::nativeUpdateProgress(5, 1, "com.r2");
    });
    // After the join all three reports have been made, so a count still at zero shows that they
    // are waiting for the frame.
    java->joinJavaThreads();
    EXPECT_EQ(posts, 0);   // only on the engine thread
    harness().frame();
    // The observer holds a reference to the local posts, so it goes before the ASSERT below can
    // leave the test early.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    EXPECT_EQ(posts, 3);
    const auto& infos = mgr()->getDownloadInfos();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].package, "com.r1");
    // com.r1 was reported at 10 and then at 42, so 42 also proves that the order was kept.
    EXPECT_EQ(infos[0].progress, 42);
    EXPECT_EQ(infos[0].state, 2);
    EXPECT_EQ(infos[1].progress, 5);
}

TEST_F(TovakAdsMgrTest, TheEntranceGoesOnScreensOnlyWithAppsToPromote) {
    eng::Scene* scene = runPlainScene();
    promotionPictures();
    ScreenHooks::callShowTovakGameList(scene, eng::Vec2(0.f, 0.f));
    EXPECT_EQ(scene->getChildrenCount(), 0u);   // no apps

    promote({record("1", "com.r1")});
    TovakAdsMgr::resetInstance();
    ScreenHooks::callShowTovakGameList(scene, eng::Vec2(0.f, 0.f));
    // The icon of com.r1 is not cached here, so an app in the list is enough for the entrance.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0]->getLocalZOrder(), 100);

    // An own version of 100000 is above the remote one, so the version rule no longer turns ads
    // on. UmengConfigMgr has to be created anew to take it in, and the count stays at the one
    // entrance added before.
    java->answer(javaclass::kPackageUtil, "versionCode", "()I", eng::JavaValue(int32_t(100000)));   // ads off
    UmengConfigMgr::resetInstance();
    ScreenHooks::callShowTovakGameList(scene, eng::Vec2(0.f, 0.f));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(TovakAdsMgrTest, TheResultScreensPanelGetsTheCurrentAppsIconAndMessage) {
    promote({record("1", "com.r1")});
    cached("com.r1");
    PromoApp app;
    // One call both picks the next app and fills in the record, so nothing has to touch the
    // manager beforehand.
    ASSERT_TRUE(ScreenHooks::callNextPromoApp(app));
    EXPECT_EQ(app.packageName, "com.r1");
    EXPECT_EQ(app.iconFile, cacheFile("com.r1", false));
    EXPECT_EQ(app.message, "Play com.r1");
    EXPECT_FALSE(app.isEmpty);
}

} // namespace
