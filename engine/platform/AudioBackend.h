#pragma once
// What plays the sounds behind the AudioEngine: SDL_mixer, a silent one
// (no audio device), or a recorder for tests. `file` is the name the game
// used, `fullPath` where it resolved ("" when it was not found).
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* getName() const = 0;

    // An id for the playing effect; 0 when nothing plays.
    virtual unsigned playEffect(const std::string& file, const std::string& fullPath, bool loop, float pitch,
                                float pan, float gain) = 0;
    virtual void preloadEffect(const std::string& file, const std::string& fullPath) = 0;
    virtual void unloadEffect(const std::string& file, const std::string& fullPath) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;

    virtual void playBackgroundMusic(const std::string& file, const std::string& fullPath, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
};

} // namespace eng
