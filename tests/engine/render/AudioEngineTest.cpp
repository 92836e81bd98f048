/*
 * Exercises the audio layer at three depths: the engine with a recorder behind it, the silent back
 * end alone, and the SDL_mixer back end on SDL's dummy driver. The first test goes through the
 * engine, so it sees how names are resolved to paths and how arguments are limited before they
 * reach a back end. The other two call a back end directly and pass the path themselves. Effects
 * are identified by the number that playing returns, with 0 standing for a failed start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/AudioSdlMixerBackend.h"
#include "engine/platform/AudioSilentBackend.h"
#include "tests/harness/Harness.h"
#include "tests/harness/RecordingMedia.h"

namespace eng::test {
namespace {

// A short mono 16-bit WAV of silence.
std::string silentWav(int samples) {
    std::string out = "RIFF";
    // Both helpers write the lowest byte first, as WAV requires, whatever the byte order of the
    // machine.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i)); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out += static_cast<char>(v >> (8 * i)); };
    // The RIFF size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
    // the data header make 36, plus two bytes a sample. For 22050 samples that is 44136, and the
    // sound lasts one second.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    // Bytes per second: 22050 samples of one channel at 2 bytes each. It has to change along with
    // the rate, the channel count or the sample width.
    u32(44100);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    out.append(static_cast<size_t>(samples) * 2, '\0');
    return out;
}

TEST(AudioEngineTest, HarnessRecordsEveryCallWithTheGamesNames) {
    Harness harness;
    harness.writeAsset("sounds/click.mp3", "not really sound");
    FileUtils::getInstance()->setSearchPaths({"sounds"});
    AudioRecorder* rec = recordingAudio();
    ASSERT_TRUE(rec);
    AudioEngine* audio = AudioEngine::getInstance();
    unsigned a = audio->playEffect("click.mp3");
    // No asset has this name, so the call is still recorded, but with an empty path and a log
    // line. The pan of -2 lies outside the range on purpose.
    unsigned b = audio->playEffect("COIN.mp3", true, 1.f, -2.f, 0.5f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    audio->stopEffect(b);
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();

    // Two plays, one stop, one pause and one resume, in the order they were made; the indexes
    // below rely on that order.
    ASSERT_EQ(rec->calls().size(), 5u);
    EXPECT_EQ(rec->effectsPlayed(), (std::vector<std::string>{"click.mp3", "COIN.mp3"}));
    const AudioCall& click = rec->calls()[0];
    EXPECT_FALSE(click.loop);
    EXPECT_EQ(click.pitch, 1.f);
    EXPECT_EQ(click.pan, 0.f);
    EXPECT_EQ(click.gain, 1.f);
    EXPECT_NE(click.fullPath.find("sounds/click.mp3"), std::string::npos);
    const AudioCall& coin = rec->calls()[1];
    EXPECT_TRUE(coin.loop);
    EXPECT_EQ(coin.pan, -1.f) << "pan is kept within -1..1";
    EXPECT_EQ(coin.gain, 0.5f);
    EXPECT_EQ(coin.fullPath, "");
    EXPECT_TRUE(harness.logContains("COIN.mp3"));
    EXPECT_EQ(rec->calls()[2].op, "stopEffect");
    EXPECT_EQ(rec->calls()[2].id, b);
    EXPECT_EQ(rec->calls()[3].op, "pauseBackgroundMusic");
}

TEST(AudioEngineTest, SilentBackEndKeepsTheBookkeeping) {
    AudioSilentBackend silent;
    unsigned a = silent.playEffect("a", "", false, 1, 0, 1);
    EXPECT_NE(silent.playEffect("a", "", false, 1, 0, 1), a);
    EXPECT_FALSE(silent.isBackgroundMusicPlaying());
    silent.playBackgroundMusic("m", "", true);
    silent.pauseBackgroundMusic();
    // Paused music counts as not playing, yet the track is remembered, so resuming makes it play
    // again.
    EXPECT_FALSE(silent.isBackgroundMusicPlaying());
    silent.resumeBackgroundMusic();
    EXPECT_TRUE(silent.isBackgroundMusicPlaying());
}

TEST(AudioEngineTest, MixerRunsOnTheDummyDriver) {
    Harness harness;
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    std::string keep = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto mixer = AudioSdlMixerBackend::create();
    // The variable is put back before the skip below can leave the test, so later tests in the
    // process see the environment they expect.
    if (previous) setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    if (!mixer) GTEST_SKIP() << "SDL_mixer does not open even the dummy driver here";

    harness.writeAsset("beep.wav", silentWav(22050));
    std::string path = harness.assetRoot() + "beep.wav";
    unsigned id = mixer->playEffect("beep.wav", path, true, 1.f, 0.5f, 0.8f);
    EXPECT_NE(id, 0u);
    mixer->stopEffect(id);
    // An empty path stands for a file that was not found, and the back end answers 0.
    EXPECT_EQ(mixer->playEffect("gone.wav", "", false, 1, 0, 1), 0u);
    // This file exists but holds no usable sound, so it tests the decoding failure, which must
    // also name the file in the log.
    harness.writeAsset("junk.wav", "RIFF? no");
    EXPECT_EQ(mixer->playEffect("junk.wav", harness.assetRoot() + "junk.wav", false, 1, 0, 1), 0u);
    EXPECT_TRUE(harness.logContains("junk.wav"));
    mixer->stopAllEffects();
    mixer->stopBackgroundMusic(true);
}

} // namespace
} // namespace eng::test
