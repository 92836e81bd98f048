#pragma once
// How an online match scene (classic or Survive) ends. The first of four
// endings lays the match result over the scene at z 2 with tag 998: the
// local crash (0.8 s after it), the opponent's game over, the opponent's
// disconnection (a banner, then a win 1.6 s later) and leaving the app (a
// forfeit). Every ending sets the frame's m_isGameOver and the scene's own
// match-over flag; the crash, the game over and the forfeit look at the
// match-over flag, the disconnection at m_isGameOver, so only the first
// ending lays a result. Stateless: the flags live in the scene.
#include <functional>

namespace eng {
class Node;
class Object;
}
class BaseGameLayer;
class MatchOverLayer;

class MatchEnding {
public:
    static constexpr int kZResult = 2;
    static constexpr int kTagResult = 998;
    static constexpr float kDisconnectDelay = 1.6f;

    // A new match result for `seconds` on `scene` (z 2, tag 998); null when
    // one is up already or it could not be built.
    static MatchOverLayer* layResult(eng::Node* scene, double seconds);

    // The hand-off of a local crash: the local player lost.
    static void localCrash(BaseGameLayer* scene, bool& isMatchOver, double useTime);
    // "MATCH_GAME_OVER": the time is the one the message carries.
    static void remoteGameOver(BaseGameLayer* scene, bool& isMatchOver, eng::Object* payload);
    // "MATCH_GAME_MESSAGE": only the disconnection acts; the win is laid with
    // the local time as `useTime` answers it then.
    static void message(BaseGameLayer* scene, bool& isMatchOver, eng::Object* payload,
                        std::function<double()> useTime);
    // "TO_BACKGROUND_CALLBACK_NOTIFICATION": leaving the app forfeits.
    static void forfeit(BaseGameLayer* scene, bool& isMatchOver, double useTime);
};
