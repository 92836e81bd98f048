#pragma once
// The game's sound: effects (fire and forget, or looping, by id) and one
// background music track. Files resolve through the search paths. The back
// end is SDL_mixer when an audio device opens, a silent one otherwise (never
// an error on a headless machine); tests put in a recorder.
#include <memory>
#include <set>
#include <string>

#include "engine/platform/AudioBackend.h"

namespace eng {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Replaces the back end (null: pick the default again on next use).
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend();
    // Stops everything and drops the back end.
    void end();

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // 0..1
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return m_musicVolume; }

private:
    std::string resolve(const std::string& file);

    std::unique_ptr<AudioBackend> m_backend;
    std::set<std::string> m_reportedMissing;
    float m_effectsVolume = 1.f;
    float m_musicVolume = 1.f;
};

} // namespace eng
