/*
 * Tests the HTTP client against a small local server. Callbacks run on the engine thread inside
 * Director::mainLoop, so a test that wants an answer has to keep driving frames, which fetch does.
 * Client and Director are shared instances: the fixture resets the Director before and after each
 * test and sets the client's limits back to fixed values.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/platform/HttpClient.h"
#include "engine/scene/Director.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/harness/LocalHttpServer.h"

namespace {

using eng::Director;
using eng::HttpClient;
using eng::HttpResponse;
using Clock = std::chrono::steady_clock;

// The length is explicit because the body holds a zero byte: 6 + 1 + 4 + 1 = 12. Text handling
// that stops at zero would lose the second half.
std::string okBody() { return std::string("brisko\0icon\xff", 12); }

class HttpClientTest : public ::testing::Test {
protected:
    // /ok (200, binary body), /missing (404), /big (5000 bytes), /hang (accepts,
    // never answers), /redirect (to /ok), /loop (to itself), /to-file (file://).
    void SetUp() override {
        Director::getInstance()->resetForTests();
        server.route("/ok", {"200 OK", okBody()});
        server.route("/big", {"200 OK", std::string(5000, 'b')});
        server.route("/hang", {"200 OK", "", "", true});
        server.route("/redirect", {"302 Found", "", "Location: /ok\r\n"});
        server.route("/loop", {"302 Found", "", "Location: /loop\r\n"});
        server.route("/to-file", {"302 Found", "", "Location: file:///etc/hostname\r\n"});
    }
    void TearDown() override {
        // Stopping the client comes first, so that no transfer is still running when the limits
        // change and the server, a member destroyed later, goes away.
        http->shutdown();
        http->setTimeouts(10.0, 30.0);
        http->setMaxBodySize(16u * 1024u * 1024u);
        http->setMaxRedirects(5);
        Director::getInstance()->resetForTests();
    }

    // Sends one GET and drives frames until its answer arrives.
    HttpResponse fetch(const std::string& url, const std::string& tag = "t") {
        // Guards the captured locals in case the callback runs on another thread, which is the
        // mistake the thread check below reports.
        std::mutex m;
        std::optional<HttpResponse> got;
        std::thread::id ranOn;
        http->get(url, tag, [&](const HttpResponse& r) {
            std::lock_guard<std::mutex> lock(m);
            got = r;
            ranOn = std::this_thread::get_id();
        });
        auto deadline = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m);
                if (got || Clock::now() > deadline) break;
            }
            // Answers are handed out during a frame, so without this call the loop would run into
            // its deadline.
            Director::getInstance()->mainLoop(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(got.has_value()) << "no answer for " << url;
        EXPECT_EQ(ranOn, std::this_thread::get_id()) << "answer not delivered on the engine thread";
        return got.value_or(HttpResponse{});
    }

    HttpClient* http = HttpClient::getInstance();
    eng::test::LocalHttpServer server;
};

TEST_F(HttpClientTest, OkAnswerCarriesBodyAndTagAndWaitsForAFrame) {
    std::atomic<int> delivered{0};
    http->get(server.url("/ok"), "early", [&](const HttpResponse&) { ++delivered; });
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (server.requestsSeen() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Once the server has seen the request, this pause gives the answer time to reach the client
    // with no frame run in between.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(delivered.load(), 0);   // nothing runs outside the engine's frames
    Director::getInstance()->resetForTests();

    HttpResponse r = fetch(server.url("/ok"), "pkg.id42");
    EXPECT_TRUE(r.succeeded) << r.errorBuffer;
    EXPECT_EQ(r.responseCode, 200);
    EXPECT_EQ(r.errorBuffer, "");
    EXPECT_EQ(std::string(r.responseData.begin(), r.responseData.end()), okBody());
    EXPECT_EQ(r.tag, "pkg.id42");
}

TEST_F(HttpClientTest, NotFoundIsAFailureWithStatusAndText) {
    HttpResponse r = fetch(server.url("/missing"));
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.responseCode, 404);
    EXPECT_NE(r.errorBuffer.find("404"), std::string::npos) << r.errorBuffer;
}

TEST_F(HttpClientTest, SilentServerTimesOut) {
    // The 5 second bound below lies above both limits and under the 10 second deadline of fetch,
    // so it tells a timeout apart from no answer at all. The status stays 0 because no status line
    // came.
    http->setTimeouts(1.0, 0.3);
    auto start = Clock::now();
    HttpResponse r = fetch(server.url("/hang"), "slow");
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.responseCode, 0);
    EXPECT_FALSE(r.errorBuffer.empty());
    EXPECT_EQ(r.tag, "slow");
    EXPECT_LT(took, 5.0);
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
    eng::test::LogCapture log;
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "/etc/hostname", ""}) {
        SCOPED_TRACE(url);
        HttpResponse r = fetch(url);
        EXPECT_FALSE(r.succeeded);
        EXPECT_NE(r.errorBuffer.find("http"), std::string::npos);
        EXPECT_TRUE(r.responseData.empty());
    }
    EXPECT_EQ(server.requestsSeen(), 0);
}

TEST_F(HttpClientTest, OversizedBodyIsRefused) {
    http->setMaxBodySize(1000);
    HttpResponse r = fetch(server.url("/big"));
    EXPECT_FALSE(r.succeeded);
    EXPECT_TRUE(r.responseData.empty());
    EXPECT_NE(r.errorBuffer.find("1000"), std::string::npos) << r.errorBuffer;
    // The limit is inclusive: 5000 bytes pass at a limit of 5000. Above it, the response carries
    // no partial body.
    http->setMaxBodySize(5000);
    EXPECT_TRUE(fetch(server.url("/big")).succeeded);
}

TEST_F(HttpClientTest, RedirectsAreLimitedAndStayOnTheWeb) {
    http->setMaxRedirects(3);
    HttpResponse followed = fetch(server.url("/redirect"));
    EXPECT_TRUE(followed.succeeded) << followed.errorBuffer;
    EXPECT_EQ(std::string(followed.responseData.begin(), followed.responseData.end()), okBody());

    // /redirect needs one hop of the three allowed, while /loop uses them all up and fails.
    EXPECT_FALSE(fetch(server.url("/loop")).succeeded);
    // The first address is a valid web address, so the scheme has to be checked again for the
    // redirect target.
    HttpResponse toFile = fetch(server.url("/to-file"));
    EXPECT_FALSE(toFile.succeeded);
    EXPECT_TRUE(toFile.responseData.empty());
}

TEST_F(HttpClientTest, ShutdownAbortsTheTransferAndJoins) {
    std::atomic<int> delivered{0};
    // Both limits are far above the 3 second bound below, so a quick return must come from the
    // abort and not from a timeout.
    http->setTimeouts(10.0, 20.0);
    http->get(server.url("/hang"), "a", [&](const HttpResponse&) { ++delivered; });
    http->get(server.url("/ok"), "b", [&](const HttpResponse&) { ++delivered; });
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (server.requestsSeen() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    auto start = Clock::now();
    http->shutdown();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 3.0);
    // These frames would deliver any answer still queued; neither callback may run after shutdown.
    for (int i = 0; i < 5; ++i) Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_EQ(delivered.load(), 0);
    // A later request starts the worker again.
    EXPECT_TRUE(fetch(server.url("/ok")).succeeded);
}

} // namespace
