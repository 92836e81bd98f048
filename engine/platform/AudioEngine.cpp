/*
 * Forwards the game's sound calls to one back end, which is made on first use. On the way, file
 * names are resolved to full paths and volume, pan and gain are clamped. The engine holds the two
 * volumes itself, so they survive a change of back end, and end() only drops the back end: the
 * next call that needs one makes a new one.
 */
#include "engine/platform/AudioEngine.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/AudioSdlMixerBackend.h"
#include "engine/platform/AudioSilentBackend.h"
#include "engine/platform/FileUtils.h"

namespace eng {

AudioEngine* AudioEngine::getInstance() {
    // Never destroyed: the host ends the sound with end() while SDL is up.
    static AudioEngine* engine = new AudioEngine();
    return engine;
}

// Stops the old back end before it is replaced; assigning the pointer then destroys it. Passing
// null leaves none until getBackend runs again.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (m_backend) {
        m_backend->stopAllEffects();
        m_backend->stopBackgroundMusic(true);
    }
    m_backend = std::move(backend);
    if (m_backend) {
        // A new back end is taken to start at full volume, so only a changed volume is passed on.
        // With default volumes, a recorder put in by a test starts with an empty call list.
        if (m_effectsVolume != 1.f) m_backend->setEffectsVolume(m_effectsVolume);
        if (m_musicVolume != 1.f) m_backend->setBackgroundMusicVolume(m_musicVolume);
    }
}

AudioBackend* AudioEngine::getBackend() {
    if (!m_backend) {
        std::unique_ptr<AudioBackend> backend = AudioSdlMixerBackend::create();
        if (!backend) backend = std::make_unique<AudioSilentBackend>();
        setBackend(std::move(backend));
    }
    return m_backend.get();
}

void AudioEngine::end() { setBackend(nullptr); }

std::string AudioEngine::resolve(const std::string& file) {
    // An empty name skips the lookup and counts as missing. The set's insert succeeds once per
    // name, so a sound played every frame warns a single time.
    std::string path = file.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty() && m_reportedMissing.insert(file).second)
        logWarning("AudioEngine: sound \"%s\" not found", file.c_str());
    return path;
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // Missing files are passed on too, with an empty path; each back end decides what to do with
    // them. Pitch is not clamped.
    return getBackend()->playEffect(file, resolve(file), loop, pitch, std::clamp(pan, -1.f, 1.f),
                                    std::clamp(gain, 0.f, 1.f));
}

void AudioEngine::preloadEffect(const std::string& file) { getBackend()->preloadEffect(file, resolve(file)); }
void AudioEngine::unloadEffect(const std::string& file) { getBackend()->unloadEffect(file, resolve(file)); }
void AudioEngine::stopEffect(unsigned id) { getBackend()->stopEffect(id); }
void AudioEngine::pauseEffect(unsigned id) { getBackend()->pauseEffect(id); }
void AudioEngine::resumeEffect(unsigned id) { getBackend()->resumeEffect(id); }
void AudioEngine::stopAllEffects() { getBackend()->stopAllEffects(); }
void AudioEngine::pauseAllEffects() { getBackend()->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { getBackend()->resumeAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
    // Stored before getBackend runs, so that a back end created by this very call already receives
    // the new value.
    m_effectsVolume = std::clamp(volume, 0.f, 1.f);
    getBackend()->setEffectsVolume(m_effectsVolume);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    getBackend()->playBackgroundMusic(file, resolve(file), loop);
}

void AudioEngine::pauseBackgroundMusic() { getBackend()->pauseBackgroundMusic(); }
void AudioEngine::resumeBackgroundMusic() { getBackend()->resumeBackgroundMusic(); }
void AudioEngine::stopBackgroundMusic(bool releaseData) { getBackend()->stopBackgroundMusic(releaseData); }
bool AudioEngine::isBackgroundMusicPlaying() { return getBackend()->isBackgroundMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.f, 1.f);
    getBackend()->setBackgroundMusicVolume(m_musicVolume);
}

} // namespace eng
