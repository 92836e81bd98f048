/*
 * Runs whole scenes through the test harness and checks the draw commands a recording renderer
 * kept, not finished pixels. Each test writes a picture, hands the scene to the harness and steps
 * one frame, and only then asks the renderer for commands by node name. The name set on a node is
 * therefore what ties it to its recorded vertices, colours and clip rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/MediaFixture.h"
#include "tests/harness/RecordingMedia.h"

namespace eng::test {
namespace {

TEST_F(MediaTest, HarnessFramesLandInTheRecordingRenderer) {
    writeSolidPng("hero.png", 20, 40, Color4B::WHITE);
    Scene* scene = Scene::create();
    Sprite* hero = Sprite::create("hero.png");
    hero->setName("hero");
    hero->setPosition(100, 200);
    hero->setOpacity(128);
    scene->addChild(hero);

    DrawNode* window = DrawNode::create();
    window->drawSolidRect(Vec2(0, 0), Vec2(50, 50), Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(window);
    clip->setPosition(300, 300);
    Label* inside = Label::createWithSystemFont("clipped", "Helvetica-Light", 20);
    inside->setName("inside");
    clip->addChild(inside);
    scene->addChild(clip);

    Sprite* hidden = Sprite::create("hero.png");
    hidden->setName("hidden");
    hidden->setVisible(false);
    scene->addChild(hidden);

    harness.runScene(scene);
    harness.frame();
    RecordingRenderer* rec = recordingRenderer();
    ASSERT_TRUE(rec);
    EXPECT_GE(rec->framesEnded(), 1);

    auto heroCmds = rec->findByTag("hero");
    ASSERT_EQ(heroCmds.size(), 1u);
    const DrawCommand& h = *heroCmds[0];
    // Two triangles of three vertices each make the one rectangle of a plain sprite.
    EXPECT_EQ(h.vertices.size(), 6u);
    EXPECT_FALSE(h.clipped);
    EXPECT_EQ(h.vertices[0].color.a, 128);
    Rect drawn;
    {
        // A second renderer gets this one command alone, so its bounds are those of the hero and
        // not of the whole frame. A 20x40 picture centred on (100, 200) starts at 100 - 10 = 90
        // and 200 - 20 = 180.
        RecordingRenderer only;
        only.beginFrame(Color4B::BLACK);
        only.submit(h);
        drawn = only.drawnBounds();
    }
    EXPECT_EQ(drawn, Rect(90, 180, 20, 40));
    EXPECT_FALSE(rec->commandsAt(Vec2(100, 200)).empty());

    auto insideCmds = rec->findByTag("inside");
    ASSERT_EQ(insideCmds.size(), 1u);
    EXPECT_TRUE(insideCmds[0]->clipped);
    // The clip is recorded in scene coordinates: the stencil's 0..50 square moved by the node's
    // position of 300.
    EXPECT_EQ(insideCmds[0]->clip, Rect(300, 300, 50, 50));
    EXPECT_TRUE(rec->findByTag("hidden").empty());
    // The stencil itself is never drawn.
    EXPECT_TRUE(rec->findByTag("DrawNode").empty());
}

// The pieces of a nine-slice meet on pixel edges in the recorded vertices
// too, upright and turned a quarter, whatever the position and scale.
TEST_F(MediaTest, NineSlicePiecesMeetOnPixelEdges) {
    writeSolidPng("frame.png", 30, 30, Color4B::WHITE);
    for (float rotation : {0.f, 90.f}) {
        SCOPED_TRACE(rotation);
        Scene* scene = Scene::create();
        Scale9Sprite* box = Scale9Sprite::create("frame.png");
        box->setName("box");
        box->setPreferredSize(Size(57.3f, 41.9f));
        box->setPosition(200.37f, 300.81f);
        box->setScale(1.29f);
        box->setRotation(rotation);
        scene->addChild(box);
        harness.runScene(scene);
        harness.frame();
        RecordingRenderer* rec = recordingRenderer();
        ASSERT_TRUE(rec);
        auto found = rec->findByTag("box");
        ASSERT_EQ(found.size(), 1u);
        const std::vector<Vertex>& v = found[0]->vertices;
        // Nine pieces of two triangles each, all in one command, give 54 vertices.
        ASSERT_EQ(v.size(), 9u * 6u);
        std::set<float> xs, ys;
        // The sets collapse equal coordinates. If two neighbours rounded a shared cut differently,
        // say to 180 and 181, a fifth value would turn up and the counts below would fail.
        for (const Vertex& p : v) {
            EXPECT_EQ(p.position.x, std::round(p.position.x));
            EXPECT_EQ(p.position.y, std::round(p.position.y));
            xs.insert(p.position.x);
            ys.insert(p.position.y);
        }
        // Four cuts a side: neighbours share theirs.
        EXPECT_EQ(xs.size(), 4u);
        EXPECT_EQ(ys.size(), 4u);
    }
}

} // namespace
} // namespace eng::test
