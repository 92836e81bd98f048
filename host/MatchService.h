#pragma once
// The desktop stand-in for the outside match service: an opponent for the
// online classic and Survive matches, played by a bot. It talks to the game
// only as the service does, through the notification centre with payloads of
// texts, and learns what the game hands the service nothing of (the lobby's
// search band, the local crash, the chat box) by looking at the running
// scene.
//
//   lobby     START shows the band: after a short search the bot writes who
//             is player one, its hero, counters and both names, tells the
//             band ("player ready") and starts the match; a band cancelled
//             first ends the search;
//   match     player two's start comes after the countdown; as player one the
//             bot invents the blocks of the other device; its heroes jump
//             (and in Survive change lanes) before the blocks in their lanes
//             until a time drawn for the match, then it misses one and posts
//             its game over; a local crash ends its play;
//   result    it answers a rematch request, replies to chat lines and
//             updates its counters; after a disconnection it stays silent.
//
// Seeded by the command line's seed; owned by the session, ticked once a
// frame before the engine's frame. Engine thread only.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace eng {
class Node;
class Object;
}
class GameScene;
class MatchOverLayer;
class OnlineChooseHeroScene;
class SurviveModeScene;

namespace host {

class MatchService {
public:
    enum class Phase { Idle, Searching, Playing, Result };

    // Seconds of the search, before the match starts, and of a rematch answer.
    static constexpr double kSearchMin = 1.5, kSearchMax = 3.5;
    static constexpr double kReadyDelay = 1.2;
    static constexpr double kAnswerMin = 1.0, kAnswerMax = 2.0;
    // The bot's time in a match: at least this, and this on average beyond.
    static constexpr double kSurviveMin = 7.0, kSurviveMean = 12.0, kSurviveMax = 60.0;

    explicit MatchService(uint32_t seed);
    ~MatchService();
    MatchService(const MatchService&) = delete;
    MatchService& operator=(const MatchService&) = delete;

    void tick(double dt);

    Phase phase() const { return m_phase; }
    // The time the bot plans to last in the match under way.
    double plannedTime() const { return m_plannedTime; }

private:
    struct Timer {
        double due;
        std::function<void()> action;
    };
    // What the bot sees in the running scene this frame (nulls when absent).
    struct View {
        OnlineChooseHeroScene* lobby = nullptr;
        GameScene* classic = nullptr;
        SurviveModeScene* survive = nullptr;
        MatchOverLayer* result = nullptr;
    };
    View look() const;
    const void* matchOf(const View& v) const;

    void after(double seconds, std::function<void()> action);
    void runTimers();
    void post(const char* name, std::initializer_list<std::pair<const char*, std::string>> fields);
    void onMessage(eng::Object* payload);

    void searching(const View& v);
    void found();
    void startMatch(const View& v);
    void playing(const View& v);
    void playClassic(GameScene* scene);
    void playSurvive(SurviveModeScene* scene);
    void spawnClassic(GameScene* scene);
    void spawnSurvive(SurviveModeScene* scene);
    void rivalCrashed(double useTime);
    void matchEnded();
    void rematchAsked();
    void watchChat(MatchOverLayer* result);

    double uniform(double lo, double hi);
    bool chance(double p);

    std::mt19937 m_rng;
    Phase m_phase = Phase::Idle;
    double m_clock = 0.0;
    std::vector<Timer> m_timers;
    bool m_posting = false;

    // The opponent of the current lobby visit.
    bool m_hasRival = false;
    bool m_rivalGone = false;
    std::string m_rivalName;

    // The match under way.
    const void* m_match = nullptr;   // identity only, never followed
    bool m_started = false;
    bool m_botCrashed = false;
    bool m_missing = false;          // the bot has stopped dodging
    double m_plannedTime = 0.0;
    double m_missingSince = 0.0;
    std::vector<float> m_spawnGaps;
    std::vector<float> m_triggers;   // per lane: how near a block comes before the jump

    // The match result.
    bool m_rematchPending = false;
    std::string m_chatLine;          // typed in the chat box, not yet sent
};

} // namespace host
