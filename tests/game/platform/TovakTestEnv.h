#pragma once
// The cross-promotion tests' fixture: the platform fixture with the second
// configuration service scripted (parameter name → text), the package
// queries scripted (installed packages, downloaded package files), a
// picture server on 127.0.0.1 with routes the test sets, stand-ins for the
// promotion pictures, and a fresh TovakAdsMgr with its hooks.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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
#include "tests/harness/RecordingMedia.h"

// A one-thread HTTP server: each request's path is answered from the routes
// (status line and body); unknown paths get 404. Records the paths asked.
class PictureServer {
public:
    struct Route {
        std::string status = "200 OK";
        std::string body;
    };

    PictureServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 16);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PictureServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    void route(const std::string& path, Route r) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[path] = std::move(r);
    }
    std::vector<std::string> asked() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_asked;
    }
    size_t timesAsked(const std::string& path) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count(m_asked.begin(), m_asked.end(), path));
    }

private:
    void serve() {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int conn = ::accept(m_listen, nullptr, nullptr);
            if (conn < 0) continue;
            std::string head;
            char buf[1024];
            while (head.find("\r\n\r\n") == std::string::npos) {
                pollfd q{conn, POLLIN, 0};
                if (::poll(&q, 1, 2000) <= 0) break;
                ssize_t n = ::recv(conn, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<size_t>(n));
            }
            const size_t sp = head.find(' ');
            const std::string path = sp == std::string::npos ? "/" : head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);
            Route r{"404 Not Found", "no such picture"};
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_asked.push_back(path);
                if (auto it = m_routes.find(path); it != m_routes.end()) r = it->second;
            }
            const std::string out = "HTTP/1.1 " + r.status + "\r\nContent-Length: " + std::to_string(r.body.size()) +
                                    "\r\nConnection: close\r\n\r\n" + r.body;
            ::send(conn, out.data(), out.size(), MSG_NOSIGNAL);
            ::close(conn);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::vector<std::string> m_asked;
    std::thread m_thread;
};

class TovakTestEnv : public PlatformFixture {
protected:
    static constexpr const char* kConfigSignature = "(Ljava/lang/String;)Ljava/lang/String;";

    void SetUp() override {
        PlatformFixture::SetUp();
        eng::Device::setLanguage(eng::LanguageType::English);
        SingletonState::resetInstance();
        TovakAdsMgr::resetInstance();
        eng::Director::getInstance()->resetForTests();
        java->answer(javaclass::kAdsMgr, "getMTATencentConfig", kConfigSignature,
                     [this](const eng::test::JavaCall& c) {
                         std::lock_guard<std::mutex> lock(m_mutex);
                         auto it = m_remote.find(std::get<std::string>(c.args.at(0)));
                         return eng::JavaValue(it == m_remote.end() ? std::string() : it->second);
                     });
        java->answer(javaclass::kPackageUtil, "getGamePackageName", "()Ljava/lang/String;",
                     eng::JavaValue(std::string("com.tovak.brisko")));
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
    void TearDown() override {
        eng::HttpClient::getInstance()->shutdown();
        eng::Director::getInstance()->resetForTests();
        TovakAdsMgr::resetInstance();
        ScreenHooks::get() = ScreenHooks();
        SingletonState::resetInstance();
        eng::Device::setLanguage(std::nullopt);
        PlatformFixture::TearDown();
    }

    void remote(const std::string& name, const std::string& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_remote[name] = text;
    }
    void installed(const std::string& pkg, bool yes = true) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (yes) m_installed.insert(pkg);
        else m_installed.erase(pkg);
    }
    void apkPresent(const std::string& pkg) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_apks.insert(pkg + ".apk");
    }

    // A record as the remote configuration holds it; its pictures on `server`.
    std::string record(const std::string& id, const std::string& pkg, const std::string& name = "") const {
        return "{\"id\":\"" + id + "\",\"pkg\":\"" + pkg + "\",\"nE\":\"" + (name.empty() ? pkg : name) +
               "\",\"nC\":\"" + pkg + "-cn\",\"gL\":\"http://store.example/" + pkg + "\",\"cL\":\"http://dl.example/" +
               pkg + ".apk\",\"icoC\":\"" + server.url("/" + pkg + "_icon") + "\",\"imgC\":\"" +
               server.url("/" + pkg + "_brand") + "\",\"msgE\":[\"Play " + pkg + "\"]}";
    }
    // The list names the records r0, r1, ... in this order.
    void promote(const std::vector<std::string>& records) {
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
        for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
        eng::Ref<eng::Image> image(eng::Image::create());
        image->initWithRawData(pixels.data(), w, h);
        std::vector<uint8_t> bytes = image->encode(eng::Image::Format::PNG, true);
        return std::string(bytes.begin(), bytes.end());
    }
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
        harness().writeAsset("TovakGame/listBg.png", png(600, 800));
        harness().writeAsset("TovakGame/title.png", png(400, 80));
        harness().writeAsset("TovakGame/itemBg.png", png(560, 100));
    }

    // Runs frames until `done` holds (answers come back through the frames).
    bool frameUntil(const std::function<bool()>& done, double seconds = 5.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            harness().frame();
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

    PictureServer server;

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_remote;
    std::set<std::string> m_installed;
    std::set<std::string> m_apks;
};
