/*
 * Prepares and clears the surroundings of a cross-promotion test. SetUp registers answers for the
 * Java calls, and these look into tables that the test fills through small setters; the lookup
 * happens at call time, so a test can change the tables after SetUp. Promotion records are built
 * as JSON text whose picture addresses point at the local server, then stored together with the
 * list that names them. Other helpers write generated pictures to disk or drive frames until a
 * condition holds. One mutex covers the tables in both the setters and the answers.
 */
#pragma once
// The cross-promotion tests' fixture: the platform fixture with the second
// configuration service scripted (parameter name → text), the package
// queries scripted (installed packages, downloaded package files), a
// picture server on 127.0.0.1 with routes the test sets, stand-ins for the
// promotion pictures, and a fresh TovakAdsMgr with its hooks.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "game/core/SingletonState.h"
#include "game/platform/TovakAdsMgr.h"
#include "game/screens/ScreenHooks.h"
#include "tests/game/platform/PlatformFixture.h"
#include "tests/harness/LocalHttpServer.h"
#include "tests/harness/RecordingMedia.h"

class TovakTestEnv : public PlatformFixture {
protected:
    // JNI notation for a method that takes one String and returns a String.
    static constexpr const char* kConfigSignature = "(Ljava/lang/String;)Ljava/lang/String;";

    // The base fixture is set up first. The hooks go in last, once the singletons are fresh and
    // the Java answers are in place.
    void SetUp() override {
        PlatformFixture::SetUp();
        eng::Device::setLanguage(eng::LanguageType::English);
        SingletonState::resetInstance();
        TovakAdsMgr::resetInstance();
        eng::Director::getInstance()->resetForTests();
        // A name that was never set is answered with an empty string, so an unset parameter reads
        // as empty text and not as an error.
        java->answer(javaclass::kAdsMgr, "getMTATencentConfig", kConfigSignature,
                     [this](const eng::test::JavaCall& c) {
                         std::lock_guard<std::mutex> lock(m_mutex);
                         auto it = m_remote.find(std::get<std::string>(c.args.at(0)));
                         return eng::JavaValue(it == m_remote.end() ? std::string() : it->second);
                     });
        java->answer(javaclass::kPackageUtil, "getGamePackageName", "()Ljava/lang/String;",
                     eng::JavaValue(std::string("com.tovak.brisko")));
        // The set is read on each call, so installed(pkg, false) in the middle of a test changes
        // the next answer.
        java->answer(javaclass::kPackageUtil, "installed", "(Ljava/lang/String;)Z", [this](const eng::test::JavaCall& c) {
            std::lock_guard<std::mutex> lock(m_mutex);
            return eng::JavaValue(m_installed.count(std::get<std::string>(c.args.at(0))) > 0);
        });
        java->answer(javaclass::kPackageUtil, "isExistApk", "(Ljava/lang/String;)Z", [this](const eng::test::JavaCall& c) {
            std::lock_guard<std::mutex> lock(m_mutex);
            return eng::JavaValue(m_apks.count(std::get<std::string>(c.args.at(0))) > 0);
        });
        TovakAdsMgr::installHooks();
    }
    // The HTTP client is shut down before the director and the manager are reset, so they are not
    // cleared while it is still running. The base fixture goes last, mirroring SetUp, where it
    // goes first.
    void TearDown() override {
        eng::HttpClient::getInstance()->shutdown();
        eng::Director::getInstance()->resetForTests();
        TovakAdsMgr::resetInstance();
        // Assigning a default-constructed object drops the hooks from installHooks along with
        // those a test put in itself.
        ScreenHooks::get() = ScreenHooks();
        SingletonState::resetInstance();
        eng::Device::setLanguage(std::nullopt);
        PlatformFixture::TearDown();
    }

    // A second call with the same name replaces the earlier text.
    void remote(const std::string& name, const std::string& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_remote[name] = text;
    }
    void installed(const std::string& pkg, bool yes = true) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (yes) m_installed.insert(pkg);
        else m_installed.erase(pkg);
    }
    // The set holds file names, not package names: after apkPresent("com.r1") the query
    // "com.r1.apk" is true and "com.r1" is false.
    void apkPresent(const std::string& pkg) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_apks.insert(pkg + ".apk");
    }

    // A record as the remote configuration holds it; its pictures on `server`.
    std::string record(const std::string& id, const std::string& pkg, const std::string& name = "") const {
        // The JSON is joined without escaping, so the arguments must not contain quotes or
        // backslashes. An empty `name` falls back to the package: record("1", "com.r1") gives nE
        // "com.r1", nC "com.r1-cn" and an icoC route ending in "/com.r1_icon".
        return "{\"id\":\"" + id + "\",\"pkg\":\"" + pkg + "\",\"nE\":\"" + (name.empty() ? pkg : name) +
               "\",\"nC\":\"" + pkg + "-cn\",\"gL\":\"http://store.example/" + pkg + "\",\"cL\":\"http://dl.example/" +
               pkg + ".apk\",\"icoC\":\"" + server.url("/" + pkg + "_icon") + "\",\"imgC\":\"" +
               server.url("/" + pkg + "_brand") + "\",\"msgE\":[\"Play " + pkg + "\"]}";
    }
    // The list names the records r0, r1, ... in this order.
    void promote(const std::vector<std::string>& records) {
        // Two records give ["r0","r1"] and none give []. Numbering restarts at r0 on each call, so
        // a later call overwrites the earlier records; if it is shorter, the higher names stay
        // stored but are no longer listed.
        std::string list = "[";
        for (size_t i = 0; i < records.size(); ++i) {
            const std::string name = "r" + std::to_string(i);
            remote(name, records[i]);
            list += (i ? ",\"" : "\"") + name + "\"";
        }
        remote(TovakAdsMgr::kRemoteList, list + "]");
    }

    static std::string png(int w, int h, eng::Color4B colour = eng::Color4B(200, 40, 40, 255)) {
        std::vector<uint8_t> pixels;
        // Four bytes per pixel, row by row: an 8 by 8 picture takes 256 bytes.
        for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
        eng::Ref<eng::Image> image(eng::Image::create());
        image->initWithRawData(pixels.data(), w, h);
        std::vector<uint8_t> bytes = image->encode(eng::Image::Format::PNG, true);
        // The string is only a byte container. PNG data contains zero bytes, so it must be handled
        // by its size and not as a C string.
        return std::string(bytes.begin(), bytes.end());
    }
    // The "_icon" and "_brand" endings are the same ones that record() uses in its picture routes.
    static std::string cacheFile(const std::string& pkg, bool brand) {
        return eng::FileUtils::getInstance()->getWritablePath() + pkg + (brand ? "_brand" : "_icon") + ".png";
    }
    // A picture already in the cache from an earlier run.
    static void cached(const std::string& pkg, bool brand = false) {
        const std::string bytes = png(8, 8);
        eng::FileUtils::getInstance()->writeDataToFile(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                                       cacheFile(pkg, brand));
    }
    // Stand-ins for the promotion screens' pictures.
    void promotionPictures() {
        for (const char* name : {"TovakGame/upBg.png", "TovakGame/cancelBtn.png", "TovakGame/downloadBtn.png",
                                 "TovakGame/tovakBtn.png", "TovakGame/closeBtn.png", "TovakGame/itemBtn.png",
                                 "TovakGame/loading.png", "TovakGame/moreGame.png", "leaderboard_line.png"})
            harness().writeAsset(name, png(120, 60));
        // The list background is larger than the others, so the 400 wide title and the 560 wide
        // rows fit within its 600.
        harness().writeAsset("TovakGame/listBg.png", png(600, 800));
        harness().writeAsset("TovakGame/title.png", png(400, 80));
        harness().writeAsset("TovakGame/itemBg.png", png(560, 100));
    }

    // Runs frames until `done` holds (answers come back through the frames).
    bool frameUntil(const std::function<bool()>& done, double seconds = 5.0) {
        // The limit is real time, not the harness's frame time, because the awaited answers come
        // from work outside the frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline, so it is checked at least once even with
        // zero seconds, and a success in the last frame still counts.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            harness().frame();
            // The short sleep gives other threads, such as the picture server's, time to run
            // between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    eng::Scene* runPlainScene() {
        eng::Scene* scene = eng::Scene::create();
        harness().runScene(scene);
        return scene;
    }
    static int clicks() { return eng::test::recordingAudio()->countEffect("click.mp3"); }

    eng::test::LocalHttpServer server;   // the promotion pictures

private:
    // Guards the three tables below; hold it for each access to them.
    std::mutex m_mutex;
    std::map<std::string, std::string> m_remote;
    std::set<std::string> m_installed;
    std::set<std::string> m_apks;
};
