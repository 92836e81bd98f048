#pragma once
// The harness's media: every test gets a recording renderer set on the
// Director and a recording audio back end, and the media caches (textures,
// sprite frames, bitmap fonts, animations) start empty. Reach them with
// recordingRenderer() / recordingAudio() while a harness lives.
#include "engine/platform/AudioRecorder.h"
#include "engine/render/RecordingRenderer.h"

namespace eng::test {

class Harness;

struct RecordingMedia {
    RecordingRenderer renderer;
    AudioRecorder* audio = nullptr;   // owned by the AudioEngine

    static RecordingMedia* get(Harness& harness);
};

// Of the live harness (null without one).
RecordingRenderer* recordingRenderer();
AudioRecorder* recordingAudio();

// Empties the process-wide media caches (textures, frames, fonts, animations).
void purgeMediaCaches();

} // namespace eng::test
