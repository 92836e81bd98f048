/*
 * Plays effects on SDL_mixer channels and music as a single stream. Effects are loaded once per
 * path into a cache that keeps them until they are unloaded or the back end dies. Each started
 * effect gets a fresh id, noted against its channel; stop, pause and resume look the channel up
 * again through that id. create() opens the audio system and the destructor closes it, so sounds
 * must be freed in between.
 */
#include "engine/platform/AudioSdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {
constexpr int kChannels = 32;
}

// Each failure undoes what had been set up before it and returns null, which makes AudioEngine
// choose the silent back end.
std::unique_ptr<AudioSdlMixerBackend> AudioSdlMixerBackend::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logMessage(LogLevel::Info, std::string("AudioEngine: no audio (") + SDL_GetError() + "); sound is silent");
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logMessage(LogLevel::Info, std::string("AudioEngine: no audio device (") + Mix_GetError() +
                                       "); sound is silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<AudioSdlMixerBackend> b(new AudioSdlMixerBackend());
    // Id 0 marks a channel that has not played an effect yet.
    b->m_channelIds.assign(kChannels, 0);
    return b;
}

AudioSdlMixerBackend::~AudioSdlMixerBackend() {
    // Playback stops first, then the sounds are freed, and only then is the device closed: the
    // mixer must not read a freed sound, and freeing belongs before Mix_CloseAudio.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    for (auto& [path, c] : m_chunks)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the cached sound for a path, loading it on first use. The cache owns the result, so
// callers must not free it.
Mix_Chunk* AudioSdlMixerBackend::chunk(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    if (auto it = m_chunks.find(fullPath); it != m_chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(fullPath.c_str());
    if (!c) logWarning("AudioEngine: cannot load \"%s\": %s", fullPath.c_str(), Mix_GetError());
    // A failed load is cached as null too, so a broken file is tried and reported once, until
    // unloadEffect drops the entry.
    m_chunks[fullPath] = c;
    return c;
}

int AudioSdlMixerBackend::channelOf(unsigned id) const {
    if (id == 0) return -1;
    // A channel keeps its last id after the sound ends, hence the Mix_Playing check. That call
    // also counts paused channels as playing, which lets resumeEffect find them. Once a channel is
    // reused its old id is overwritten and matches nothing.
    for (size_t ch = 0; ch < m_channelIds.size(); ++ch)
        if (m_channelIds[ch] == id && Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    return -1;
}

unsigned AudioSdlMixerBackend::playEffect(const std::string&, const std::string& fullPath, bool loop, float,
                                          float pan, float gain) {
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return 0;
    // The first -1 asks for any free channel. The last argument counts repeats: 0 plays once, -1
    // loops until stopped.
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) return 0;   // every channel busy
    // Panning only lowers the far side. A pan of 0.5 gives left 0.5 and right 1, that is 128 and
    // 255 after rounding; a pan of 0 leaves both at 255.
    float left = std::min(1.f, 1.f - pan), right = std::min(1.f, 1.f + pan);
    Mix_SetPanning(ch, static_cast<Uint8>(std::lround(left * 255)), static_cast<Uint8>(std::lround(right * 255)));
    // Gain and effects volume multiply on the mixer's scale of 0 to 128: 0.5 times 0.5 gives 32.
    Mix_Volume(ch, static_cast<int>(std::lround(gain * m_effectsVolume * MIX_MAX_VOLUME)));
    unsigned id = ++m_lastId;
    if (static_cast<size_t>(ch) >= m_channelIds.size()) m_channelIds.resize(ch + 1, 0);
    m_channelIds[ch] = id;
    return id;
}

void AudioSdlMixerBackend::preloadEffect(const std::string&, const std::string& fullPath) { chunk(fullPath); }

void AudioSdlMixerBackend::unloadEffect(const std::string&, const std::string& fullPath) {
    auto it = m_chunks.find(fullPath);
    if (it == m_chunks.end()) return;
    // Channels using this sound must halt before its memory is freed.
    for (size_t ch = 0; ch < m_channelIds.size(); ++ch)
        if (Mix_GetChunk(static_cast<int>(ch)) == it->second) Mix_HaltChannel(static_cast<int>(ch));
    if (it->second) Mix_FreeChunk(it->second);
    m_chunks.erase(it);
}

void AudioSdlMixerBackend::stopEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0) Mix_HaltChannel(ch);
}

void AudioSdlMixerBackend::pauseEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0) Mix_Pause(ch);
}

void AudioSdlMixerBackend::resumeEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0) Mix_Resume(ch);
}

void AudioSdlMixerBackend::stopAllEffects() { Mix_HaltChannel(-1); }
void AudioSdlMixerBackend::pauseAllEffects() { Mix_Pause(-1); }
void AudioSdlMixerBackend::resumeAllEffects() { Mix_Resume(-1); }
void AudioSdlMixerBackend::setEffectsVolume(float volume) { m_effectsVolume = volume; }

void AudioSdlMixerBackend::playBackgroundMusic(const std::string&, const std::string& fullPath, bool loop) {
    // A missing file leaves the current music playing.
    if (fullPath.empty()) return;
    // Asking for the loaded track again skips the load, but playback still starts anew below.
    if (fullPath != m_musicPath) {
        Mix_HaltMusic();
        if (m_music) Mix_FreeMusic(m_music);
        m_music = Mix_LoadMUS(fullPath.c_str());
        // The path stays empty after a failed load, so the next request for the same file tries
        // again.
        m_musicPath = m_music ? fullPath : std::string();
        if (!m_music) {
            logWarning("AudioEngine: cannot load music \"%s\": %s", fullPath.c_str(), Mix_GetError());
            return;
        }
    }
    // Unlike the channel call, this counts plays and not repeats, so 1 means once.
    Mix_PlayMusic(m_music, loop ? -1 : 1);
}

void AudioSdlMixerBackend::pauseBackgroundMusic() { Mix_PauseMusic(); }
void AudioSdlMixerBackend::resumeBackgroundMusic() { Mix_ResumeMusic(); }

void AudioSdlMixerBackend::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && m_music) {
        Mix_FreeMusic(m_music);
        m_music = nullptr;
        m_musicPath.clear();
    }
}

// Mix_PlayingMusic stays true while the music is paused, so the pause needs its own test.
bool AudioSdlMixerBackend::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void AudioSdlMixerBackend::setBackgroundMusicVolume(float volume) {
    Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

} // namespace eng
