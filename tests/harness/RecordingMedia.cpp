/*
 * Ties the recording renderer and audio back end to a harness through a static extension object
 * with one callback to install them and one to take them out. Both callbacks purge the media
 * caches, so textures and frames don't pass from one test to the next. The accessors look up the
 * current harness on each call and give null without one.
 */
#include "tests/harness/RecordingMedia.h"

#include <memory>

#include "engine/platform/AudioEngine.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "tests/harness/Harness.h"

namespace eng::test {

namespace {

const char* const kKey = "media";

HarnessExtension g_media(
    kKey,
    [](Harness& h) {
        purgeMediaCaches();
        auto media = std::make_shared<RecordingMedia>();
        auto recorder = std::make_unique<AudioRecorder>();
        // The plain pointer is taken before the move, which leaves recorder empty.
        media->audio = recorder.get();
        AudioEngine::getInstance()->setBackend(std::move(recorder));
        RecordingMedia* m = h.setExtra<RecordingMedia>(kKey, media);
        h.director()->setRenderer(&m->renderer);
    },
    [](Harness& h) {
        // A different renderer that a test has set meanwhile is left in place.
        if (h.director()->getRenderer() == recordingRenderer()) h.director()->setRenderer(nullptr);
        AudioEngine::getInstance()->setBackend(nullptr);
        purgeMediaCaches();
    });

} // namespace

void purgeMediaCaches() {
    AnimationCache::getInstance()->removeAllAnimations();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    SpriteFrameCache::getInstance()->clearArchiveKey();
    BitmapFont::purgeCache();
    TextureCache::getInstance()->removeAllTextures();
}

RecordingMedia* RecordingMedia::get(Harness& harness) { return harness.extra<RecordingMedia>(kKey); }

RecordingRenderer* recordingRenderer() {
    Harness* h = Harness::current();
    RecordingMedia* m = h ? RecordingMedia::get(*h) : nullptr;
    return m ? &m->renderer : nullptr;
}

AudioRecorder* recordingAudio() {
    Harness* h = Harness::current();
    RecordingMedia* m = h ? RecordingMedia::get(*h) : nullptr;
    return m ? m->audio : nullptr;
}

} // namespace eng::test
