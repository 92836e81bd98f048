/*
 * Answers requests for score boards with boards it makes up itself. The handler set in the
 * constructor only queues a request with a due time; tick moves the clock on, takes out what is
 * due and hands it to deliver. That reads the player's stored best and name, lets makeBoard rank
 * them among generated rivals, files the result in the platform's friends or all-players map and
 * refreshes the page if one is open. The rivals depend on the board id alone, so nothing about
 * them is stored.
 */
#include "host/LeaderboardService.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/screens/LeaderboardPage.h"
#include "game/screens/LeaderboardScene.h"

namespace host {
namespace {

// How the rivals of a mode score: the best of the board at the first
// difficulty, and whether the mode counts whole points or seconds.
struct ModeScale {
    int mode;
    float top;
    bool whole;
};
constexpr ModeScale kScales[] = {
    {100001, 120.f, false},   {100002, 90.f, false},   {100003, 150.f, true},  {100004, 100.f, true},
    {100005, 120.f, false},   {100006, 100.f, false},  {100007, 60.f, true},   {100008, 80.f, false},
    {100009, 150.f, false},   {100010, 300.f, true},   {100011, 20000.f, true}, {100012, 60.f, true},
    {100013, 200.f, true},    {100014, 300.f, true},
};

constexpr const char* kSyllables[] = {"ka", "ri", "mo", "ta", "lu", "ne", "so", "vi", "ra", "do",
                                      "ki", "ze", "po", "mi", "an", "jo", "el", "tu", "sa", "ny"};
constexpr size_t kSyllableCount = sizeof(kSyllables) / sizeof(kSyllables[0]);

struct Entry {
    std::string name;
    float score = 0.f;
    bool isPlayer = false;
};

// The hash is spelled out because std::hash may differ between libraries, which would change every
// board's rivals. The unsigned char keeps bytes above 127 from being sign-extended before the xor.
uint32_t boardSeed(const std::string& boardId) {
    uint32_t h = 2166136261u;   // FNV-1a
    for (unsigned char c : boardId) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string rivalName(std::mt19937& rng) {
    std::string name;
    const int parts = 2 + static_cast<int>(rng() % 2);
    for (int i = 0; i < parts; ++i) name += kSyllables[rng() % kSyllableCount];
    // Works because every syllable starts with a lower-case ASCII letter: "ka" + "ri" becomes
    // "Kari".
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    if (rng() % 3 == 0) name += std::to_string(rng() % 100);
    return name;
}

// Whole scores are cut, not rounded: 87.9 shows as "87". Others keep three decimals, so 12.5 shows
// as "12.500".
std::string scoreText(float score, bool whole) {
    return whole ? eng::formatString("%d", static_cast<int>(score)) : eng::formatString("%.3f", score);
}

} // namespace

LeaderboardService::LeaderboardService() {
    Platform::setBoardRequestHandler([this](const std::string& boardId, bool friends) {
        // A newer request for the same board replaces the older one.
        m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                        [&](const Request& r) { return r.boardId == boardId && r.friends == friends; }),
                         m_requests.end());
        m_requests.push_back({boardId, friends, m_clock + kAnswerDelay});
    });
}

// The handler holds `this`, so it must be gone before the service is.
LeaderboardService::~LeaderboardService() { Platform::setBoardRequestHandler(nullptr); }

void LeaderboardService::tick(double dt) {
    m_clock += dt;
    // Due requests leave the queue before any is delivered: deliver runs screen code, and a
    // request made from there would change m_requests during the loop.
    std::vector<Request> due;
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        if (it->due <= m_clock) {
            due.push_back(*it);
            it = m_requests.erase(it);
        } else {
            ++it;
        }
    }
    for (const Request& r : due) deliver(r);
}

bool LeaderboardService::makeBoard(const std::string& boardId, bool friends, float best,
                                   const std::string& playerName, Platform::KTLeaderboardInfo& out) {
    const ModeScale* scale = nullptr;
    int difficulty = 0;
    // The id is not parsed; each mode and difficulty builds its key until one matches. A mode
    // absent from kScales therefore has no board.
    for (const ModeScale& s : kScales)
        for (int d = 2; d <= 6 && !scale; ++d)
            if (!boardId.empty() && GameModeConfig::getBestScoreKey(s.mode, d) == boardId) {
                scale = &s;
                difficulty = d;
            }
    if (!scale) return false;

    // The same board id always draws the same rivals.
    std::mt19937 rng(boardSeed(boardId));
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    // Each difficulty above 2 takes 12% off the top score: mode 100001 has 120 at difficulty 2 and
    // 120 * 0.52 = 62.4 at 6.
    const float top = scale->top * (1.f - 0.12f * static_cast<float>(difficulty - 2));
    const int rivals = 40 + static_cast<int>(rng() % 160);
    std::vector<Entry> entries;
    for (int i = 0; i < rivals; ++i) {
        Entry e;
        e.name = rivalName(rng);
        const float u = unit(rng);
        // With a top of 120, a draw of 0.5 gives only about 21.
        e.score = top * std::pow(u, 2.5f);   // many modest scores, a few strong ones
        if (scale->whole) e.score = static_cast<float>(static_cast<int>(e.score));
        // Every rival is drawn in full even if the friends board then drops it, so both boards of
        // an id agree on names and scores. The first three always count as friends, so that board
        // is never the player alone.
        const bool isFriend = unit(rng) < 0.06f || i < 3;
        if (!friends || isFriend) entries.push_back(std::move(e));
    }
    entries.push_back({playerName, std::max(best, 0.f), true});
    // Higher is better; the player stands above rivals with the same score.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.isPlayer && !b.isPlayer;
    });

    out = Platform::KTLeaderboardInfo{};
    out.id = boardId;
    out.players = static_cast<int32_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const std::string text = scoreText(e.score, scale->whole);
        out.users.push_back({e.name, text, static_cast<int64_t>(i + 1)});
        if (e.isPlayer) {
            out.rank = static_cast<int32_t>(i + 1);
            out.best = text;
        }
    }
    return true;
}

void LeaderboardService::deliver(const Request& request) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const float best = store->getFloatForKey(request.boardId, 0.f);
    std::string name = store->getStringForKey(kKeyOurPlayName, "");
    if (name.empty()) name = SingletonState::getInstance()->isCN() ? "我" : "You";
    Platform::KTLeaderboardInfo board;
    if (!makeBoard(request.boardId, request.friends, best, name, board)) {
        eng::logWarning("leaderboards: no board \"%s\"; nothing delivered", request.boardId.c_str());
        return;
    }
    eng::log("leaderboards: %s board \"%s\", the player is #%d of %d", request.friends ? "friends" : "all players",
             request.boardId.c_str(), board.rank, board.players);
    // The board is filed before the refresh below, and moved only after the log line has read it.
    // With no page open it simply waits in the map.
    Platform* platform = Platform::getInstance();
    (request.friends ? platform->friendBoards() : platform->allBoards())[request.boardId] = std::move(board);
    if (LeaderboardScene* screen = platform->getLeaderboardScene())
        if (LeaderboardPage* page = screen->getModePage()) page->refresh(request.boardId.c_str());
}

} // namespace host
