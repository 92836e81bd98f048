#pragma once
// Sound through SDL_mixer: effects on mixing channels (pan and gain per
// play; pitch is not supported and ignored), one music stream. create()
// answers null when no audio device opens, so the caller can fall back.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class AudioSdlMixerBackend : public AudioBackend {
public:
    static std::unique_ptr<AudioSdlMixerBackend> create();
    ~AudioSdlMixerBackend() override;

    const char* getName() const override { return "sdl_mixer"; }
    unsigned playEffect(const std::string& file, const std::string& fullPath, bool loop, float pitch, float pan,
                        float gain) override;
    void preloadEffect(const std::string& file, const std::string& fullPath) override;
    void unloadEffect(const std::string& file, const std::string& fullPath) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    void playBackgroundMusic(const std::string& file, const std::string& fullPath, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic(bool releaseData) override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;

private:
    AudioSdlMixerBackend() = default;
    Mix_Chunk* chunk(const std::string& fullPath);
    // The channel still playing effect `id`, or -1.
    int channelOf(unsigned id) const;

    std::map<std::string, Mix_Chunk*> m_chunks;
    std::vector<unsigned> m_channelIds;   // effect id per channel
    unsigned m_lastId = 0;
    float m_effectsVolume = 1.f;
    Mix_Music* m_music = nullptr;
    std::string m_musicPath;
};

} // namespace eng
