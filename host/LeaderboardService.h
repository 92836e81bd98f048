#pragma once
// The desktop stand-in for the outside leaderboard service. The leaderboard
// screens ask for the all-players and friends boards of a board id (the
// best-score key of a mode and difficulty); a moment later, as a service
// over the network would, this answers: it puts the board into the bridge's
// maps and redraws the open screen through LeaderboardPage::refresh. A board
// is the player, with the stored best under the board id, ranked among a
// fixed set of rivals drawn from the board id alone, so every start shows
// the same rivals; the friends board is a few of them.
//
// Installed by the session for its whole life; engine thread only.
#include <string>
#include <vector>

#include "game/platform/Platform.h"

namespace host {

class LeaderboardService {
public:
    // Seconds between a request and its answer.
    static constexpr double kAnswerDelay = 0.4;

    LeaderboardService();
    ~LeaderboardService();
    LeaderboardService(const LeaderboardService&) = delete;
    LeaderboardService& operator=(const LeaderboardService&) = delete;

    // Once a frame: delivers the answers that are due.
    void tick(double dt);

    // The board of `boardId` with the player's `best` in it; false for a
    // board id that belongs to no mode and difficulty.
    static bool makeBoard(const std::string& boardId, bool friends, float best, const std::string& playerName,
                          Platform::KTLeaderboardInfo& out);

private:
    struct Request {
        std::string boardId;
        bool friends = false;
        double due = 0.0;
    };
    void deliver(const Request& request);

    std::vector<Request> m_requests;
    double m_clock = 0.0;
};

} // namespace host
