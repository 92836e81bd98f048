/*
 * Turns each call on the audio interface into an AudioCall appended to one list, which tests read
 * back or query by effect name. Most methods go through add() and then fill in extra fields on the
 * entry just appended. Two flags imitate the music state, so isBackgroundMusicPlaying answers as
 * if a track were running.
 */
#include "engine/platform/AudioRecorder.h"

namespace eng {

unsigned AudioRecorder::playEffect(const std::string& file, const std::string& fullPath, bool loop, float pitch,
                                   float pan, float gain) {
    AudioCall c;
    c.op = "playEffect";
    c.file = file;
    c.fullPath = fullPath;
    // Ids start at 1, because 0 means that nothing plays. An effect whose file was not found still
    // gets an id here; its empty fullPath shows the miss.
    c.id = ++m_lastId;
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    m_calls.push_back(c);
    return c.id;
}

void AudioRecorder::preloadEffect(const std::string& file, const std::string&) { add("preloadEffect", file); }
void AudioRecorder::unloadEffect(const std::string& file, const std::string&) { add("unloadEffect", file); }
void AudioRecorder::stopEffect(unsigned id) { add("stopEffect", {}, id); }
void AudioRecorder::pauseEffect(unsigned id) { add("pauseEffect", {}, id); }
void AudioRecorder::resumeEffect(unsigned id) { add("resumeEffect", {}, id); }
void AudioRecorder::stopAllEffects() { add("stopAllEffects"); }
void AudioRecorder::pauseAllEffects() { add("pauseAllEffects"); }
void AudioRecorder::resumeAllEffects() { add("resumeAllEffects"); }
void AudioRecorder::setEffectsVolume(float volume) {
    add("setEffectsVolume");
    // The entry's gain field carries the volume, as it does for the music volume.
    m_calls.back().gain = volume;
}

void AudioRecorder::playBackgroundMusic(const std::string& file, const std::string& fullPath, bool loop) {
    add("playBackgroundMusic", file);
    m_calls.back().fullPath = fullPath;
    m_calls.back().loop = loop;
    m_musicPlaying = true;
    m_musicPaused = false;
}

void AudioRecorder::pauseBackgroundMusic() {
    add("pauseBackgroundMusic");
    // The flags are not both true at once: playing becomes paused here, and without music only the
    // call is recorded. A later resume therefore cannot start music that was not paused.
    if (m_musicPlaying) {
        m_musicPlaying = false;
        m_musicPaused = true;
    }
}

void AudioRecorder::resumeBackgroundMusic() {
    add("resumeBackgroundMusic");
    if (m_musicPaused) {
        m_musicPlaying = true;
        m_musicPaused = false;
    }
}

void AudioRecorder::stopBackgroundMusic(bool) {
    add("stopBackgroundMusic");
    // Clearing the paused flag as well keeps a resume after a stop from bringing the music back.
    m_musicPlaying = m_musicPaused = false;
}

void AudioRecorder::setBackgroundMusicVolume(float volume) {
    add("setBackgroundMusicVolume");
    m_calls.back().gain = volume;
}

std::vector<std::string> AudioRecorder::effectsPlayed() const {
    std::vector<std::string> out;
    for (const AudioCall& c : m_calls)
        if (c.op == "playEffect") out.push_back(c.file);
    return out;
}

// Counts requests to play, including those for missing files, since the last clear(). The name
// must match what the game passed, not the resolved path.
int AudioRecorder::countEffect(const std::string& file) const {
    int n = 0;
    for (const AudioCall& c : m_calls) n += c.op == "playEffect" && c.file == file;
    return n;
}

} // namespace eng
