/*
 * Turns each way a match can end into the same three effects: the winner is stored in the shared
 * state, both end flags are set and a result layer is added. The local endings go through end(),
 * while the two message endings read their payload first and act only if it parses. The
 * disconnection alone works in two stages, setting the flags at once and laying the result after a
 * delay.
 */
#include "game/run/MatchEnding.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "game/core/CfgMgr.h"
#include "game/core/SingletonState.h"
#include "game/run/BaseGameLayer.h"
#include "game/run/MatchMessages.h"
#include "game/run/MatchOverLayer.h"

namespace {

SingletonState* state() { return SingletonState::getInstance(); }

void end(BaseGameLayer* scene, bool& isMatchOver, bool localWon, double seconds) {
    SingletonState* s = state();
    // The stored flag speaks of player one, not of the local player. A crash on player two's
    // device has localWon false and m_isPlayerOne false, so player one is the winner.
    s->m_isPlayerOneWin = localWon ? s->m_isPlayerOne : !s->m_isPlayerOne;
    scene->m_isGameOver = true;
    isMatchOver = true;
    MatchEnding::layResult(scene, seconds);
}

} // namespace

MatchOverLayer* MatchEnding::layResult(eng::Node* scene, double seconds) {
    if (!scene) return nullptr;
    if (scene->getChildByTag(kTagResult)) {
        eng::logWarning("the match result is up already; %.3f s is not shown again", seconds);
        return nullptr;
    }
    MatchOverLayer* result = MatchOverLayer::create();
    if (!result) {
        eng::logError("the match result could not be built");
        return nullptr;
    }
    result->initData(seconds);
    scene->addChild(result, kZResult, kTagResult);
    return result;
}

void MatchEnding::localCrash(BaseGameLayer* scene, bool& isMatchOver, double useTime) {
    if (isMatchOver) return;
    end(scene, isMatchOver, false, useTime);
}

void MatchEnding::remoteGameOver(BaseGameLayer* scene, bool& isMatchOver, eng::Object* payload) {
    if (isMatchOver) return;
    const std::optional<MatchMessages::GameOver> over = MatchMessages::readGameOver(payload);
    if (!over) return;
    state()->playEffect("crash.mp3");
    // The message already names the winner in terms of player one, so the value is stored without
    // turning it round for the local side.
    state()->m_isPlayerOneWin = over->player1Won;
    scene->m_isGameOver = true;
    isMatchOver = true;
    layResult(scene, over->useTime);
}

void MatchEnding::message(BaseGameLayer* scene, bool& isMatchOver, eng::Object* payload,
                          std::function<double()> useTime) {
    const std::optional<int> type = MatchMessages::readMessageType(payload);
    if (!type || *type != MatchMessages::kDisconnected || scene->m_isGameOver) return;
    scene->m_isGameOver = true;
    // Set before the wait, so a crash, game over or forfeit during the 1.6 s cannot lay a result
    // of its own.
    isMatchOver = true;
    state()->showMessagebyPlayer(CfgMgr::getInstance()->getValue("disconnected"), 0.f, scene);
    // On the scene layer: a pause menu that is up holds the win back until play resumes.
    bool* over = &isMatchOver;
    // The callback keeps a plain pointer to the caller's flag, which therefore has to live as long
    // as the scene. The time is asked for when the delay ends, not now; an empty useTime counts as
    // 0.
    scene->runAction(eng::Sequence::create(eng::DelayTime::create(kDisconnectDelay),
                                           eng::CallFunc::create([scene, over, useTime] {
                                               SingletonState* s = state();
                                               s->m_isPlayerOneWin = s->m_isPlayerOne;
                                               layResult(scene, useTime ? useTime() : 0.0);
                                               *over = true;
                                           })));
}

void MatchEnding::forfeit(BaseGameLayer* scene, bool& isMatchOver, double useTime) {
    if (isMatchOver) return;
    end(scene, isMatchOver, false, useTime);
}
