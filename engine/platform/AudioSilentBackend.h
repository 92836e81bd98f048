/*
 * Answers every audio call without making a sound, so the game runs the same code with or without
 * a device. Only the effect counter and a small music state change; the other calls do nothing.
 */
#pragma once
// Plays nothing but keeps the bookkeeping (ids, whether music "plays"), for
// machines without an audio device.
#include "engine/platform/AudioBackend.h"

namespace eng {

class AudioSilentBackend : public AudioBackend {
public:
    const char* getName() const override { return "silent"; }
    // Returns a new nonzero id even for a missing file, as 0 would tell the caller that nothing
    // plays.
    unsigned playEffect(const std::string&, const std::string&, bool, float, float, float) override { return ++m_lastId; }
    void preloadEffect(const std::string&, const std::string&) override {}
    void unloadEffect(const std::string&, const std::string&) override {}
    void stopEffect(unsigned) override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}
    void playBackgroundMusic(const std::string&, const std::string&, bool) override { m_musicState = Playing; }
    // Pause acts only on playing music and resume only on paused music, so neither can revive a
    // stopped track.
    void pauseBackgroundMusic() override { if (m_musicState == Playing) m_musicState = Paused; }
    void resumeBackgroundMusic() override { if (m_musicState == Paused) m_musicState = Playing; }
    void stopBackgroundMusic(bool) override { m_musicState = Stopped; }
    bool isBackgroundMusicPlaying() const override { return m_musicState == Playing; }
    void setBackgroundMusicVolume(float) override {}

private:
    enum State { Stopped, Playing, Paused };
    unsigned m_lastId = 0;
    State m_musicState = Stopped;
};

} // namespace eng
