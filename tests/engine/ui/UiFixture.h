#pragma once
// Shared set-up of the widget tests: a running scene, solid-colour sprite
// frames registered by name, and touch helpers that leave frames to settle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "tests/harness/Harness.h"
#include "tests/harness/RecordingMedia.h"

namespace eng::test {

struct UiFixture : ::testing::Test {
    void SetUp() override {
        scene = Scene::create();
        h.runScene(scene);
    }
    void TearDown() override {
        for (const auto& name : m_frames) SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
    }

    // A sprite frame of one colour, w x h pixels.
    void addFrame(const std::string& name, int w, int h, const Color4B& color = Color4B::WHITE) {
        Texture2D* texture = Texture2D::createSolid(color, w, h);
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, float(w), float(h)));
        SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        m_frames.push_back(name);
    }

    // Down, a frame, then moves through `path` one per frame, up at the last point.
    void press(int id, std::vector<Vec2> path) {
        h.touchDown(id, path.front().x, path.front().y);
        h.frame();
        for (size_t i = 1; i < path.size(); ++i) {
            h.touchMove(id, path[i].x, path[i].y);
            h.frame();
        }
        h.touchUp(id, path.back().x, path.back().y);
        h.frame();
    }

    Harness h;
    Scene* scene = nullptr;

private:
    std::vector<std::string> m_frames;
};

} // namespace eng::test
