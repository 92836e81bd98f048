// SingletonState: sound effects and music through the sound switch.
#include "game/core/SingletonState.h"

#include "engine/platform/AudioEngine.h"

void SingletonState::playEffect(const std::string& file) {
    if (!m_isSoundOn) return;
    eng::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void SingletonState::playBackgroundMusic(const std::string& file, bool loop) {
    if (!m_isSoundOn) return;
    eng::AudioEngine::getInstance()->playBackgroundMusic(file, loop);
}
