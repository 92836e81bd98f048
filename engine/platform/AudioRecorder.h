#pragma once
// An audio back end for tests: plays nothing and keeps every call in order,
// with the name the game used.
#include <string>
#include <vector>

#include "engine/platform/AudioBackend.h"

namespace eng {

struct AudioCall {
    std::string op;        // "playEffect", "stopEffect", "playBackgroundMusic", ...
    std::string file;      // as the game named it (empty for calls without one)
    std::string fullPath;  // where it resolved; "" when missing
    unsigned id = 0;       // the effect id handed out or addressed
    bool loop = false;
    float pitch = 1.f, pan = 0.f, gain = 1.f;
};

class AudioRecorder : public AudioBackend {
public:
    const char* getName() const override { return "recorder"; }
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
    bool isBackgroundMusicPlaying() const override { return m_musicPlaying; }
    void setBackgroundMusicVolume(float volume) override;

    const std::vector<AudioCall>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // Names of the effects played, in order.
    std::vector<std::string> effectsPlayed() const;
    int countEffect(const std::string& file) const;

private:
    void add(const std::string& op, const std::string& file = {}, unsigned id = 0) {
        AudioCall c;
        c.op = op;
        c.file = file;
        c.id = id;
        m_calls.push_back(c);
    }

    std::vector<AudioCall> m_calls;
    unsigned m_lastId = 0;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
};

} // namespace eng
