#pragma once
// The game's bridge to the app's Java side: sharing, analytics events,
// package queries, downloads and installs, store and web pages, the version
// name, the hooks of a screen-recorder and a game-community service (which do
// nothing here) and the two leaderboard maps the leaderboard screens read.
// Created on first use, lives until the process ends; engine thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Object.h"

class LeaderboardScene;

class Platform : public eng::Object {
public:
    struct KTUserInfo {
        std::string name;
        std::string score;
        int64_t rank = 0;
    };
    struct KTLeaderboardInfo {
        std::string id;        // copied by the screens, never shown
        int32_t rank = 0;
        int32_t players = 0;
        std::string best;
        std::vector<KTUserInfo> users;
    };
    using Boards = std::map<std::string, KTLeaderboardInfo>;
    // Where the online parameters of the analytics service come from. This
    // build does not reach that service: the default source answers "".
    using OnlineConfigSource = std::function<std::string(const std::string& key)>;

    static Platform* getInstance();
    ~Platform() override;

    void shareToWeiXin(const std::string& title, const std::string& description, const std::string& link,
                       const std::string& imageFile);
    void umengAnalysis(const std::string& eventId);
    void umengUpdateOnlineConfig() {}
    std::string umengGetConfigParam(const std::string& key);
    bool umengGetConfigParamIsOpen(const std::string& key) { return false; }
    static void setOnlineConfigSource(OnlineConfigSource source);

    bool isInstalledApp(const std::string& packageName);
    bool isConnectedToNetwork();
    void openUrl(const std::string& address);
    void doDownloadApk(const std::string& address, int versionCode);
    void downloadTovakGameApk(const std::string& address, const std::string& packageName, bool flag);
    void installApk(const std::string& name);
    void end();
    std::string version();

    // Screen-recorder service: not part of this build.
    void initAiPai() {}
    void AiPaiStartRecord() {}
    void AiPaiStopRecord() {}
    void showAiPaiVideoStore() {}
    void AiPaiFastShare() {}
    void AiPaiDeleteVideo() {}
    void AiPaiHideToolbar() {}
    void AiPaiShowToolbar() {}

    // Game-community service: not part of this build, so the boards stay
    // empty, unless a stand-in for its leaderboards answers the requests (the
    // desktop host's). It fills allBoards()/friendBoards() and calls
    // LeaderboardPage::refresh on the engine thread, later, as a service would.
    using BoardRequestHandler = std::function<void(const std::string& boardId, bool friends)>;
    static void setBoardRequestHandler(BoardRequestHandler handler);
    void showKTPlay() {}
    void showKTInterstitialNotification() {}
    bool isLoginedInKTPlay() { return false; }
    void getKTPlayLeaboardInfo(const std::string& boardId);
    void getKTPlayFriendLeaboardInfo(const std::string& boardId);
    void reportKTPlayScore(int64_t score, const std::string& boardId) {}
    void retrieveMyRank(const std::string& boardId) {}
    void retrieveBehindMeRank(const std::string& boardId, int64_t score) {}

    bool isShowRecorderBar() const { return m_showRecorderBar; }
    LeaderboardScene* getLeaderboardScene() const { return m_leaderboardScene; }
    void setLeaderboardScene(LeaderboardScene* scene) { m_leaderboardScene = scene; }
    const Boards& getAllBoards() const { return m_allBoards; }
    const Boards& getFriendBoards() const { return m_friendBoards; }
    // Where a community service would write its boards.
    Boards& allBoards() { return m_allBoards; }
    Boards& friendBoards() { return m_friendBoards; }

    // Tests and scripted runs: the next getInstance builds a fresh bridge.
    static void resetInstance();

private:
    Platform();

    bool m_showRecorderBar = false;
    LeaderboardScene* m_leaderboardScene = nullptr;   // not owned
    Boards m_allBoards;
    Boards m_friendBoards;
};
