/*
 * Checks particle systems loaded from plist files: their lifetime, colours, texture sources,
 * position types and handling of bad input. Each plist is generated by the test, with the picture
 * either embedded as gzipped base64 or saved beside it as a PNG. The system is then added to a
 * running scene, the harness clock is stepped, and the results are read from the system itself or
 * from the draw commands the recording renderer kept. Particles have no speed or gravity, so where
 * they are drawn depends only on the emitter, its parent and the position type.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "engine/base/Random.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/MediaFixture.h"
#include "tests/harness/RecordingMedia.h"

namespace eng::test {
namespace {

// Compresses the bytes in one pass and encodes the result as base64, the form in which the plist
// carries its embedded picture.
std::string gzipBase64(const std::vector<uint8_t>& data) {
    z_stream zs{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer in place of
    // its own.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete
    // without a loop to grow the buffer.
    std::vector<uint8_t> gz(deflateBound(&zs, data.size()) + 32);
    // The cast is needed because zlib declares next_in as non-const unless told otherwise; deflate
    // only reads from it.
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = gz.data();
    zs.avail_out = static_cast<uInt>(gz.size());
    deflate(&zs, Z_FINISH);
    // Cuts the buffer down to the bytes really written, otherwise the unused tail would be encoded
    // as well.
    gz.resize(zs.total_out);
    deflateEnd(&zs);
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < gz.size(); i += 3) {
        // Packs three bytes into 24 bits, with zeros for bytes past the end. The gzip start 1f 8b
        // 08 splits into 7, 56, 44 and 8, which gives H4sI.
        uint32_t v = gz[i] << 16 | (i + 1 < gz.size() ? gz[i + 1] << 8 : 0) | (i + 2 < gz.size() ? gz[i + 2] : 0);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        // With one byte left over, the last two characters become '='; with two left over, only
        // the last one does.
        out += i + 1 < gz.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < gz.size() ? digits[v & 63] : '=';
        // A line holds 76 characters and its newline makes 77, so the remainder returns to 76 at
        // the end of each full line. Groups add four characters at a time and 76 is a multiple of
        // four, so the test cannot step over it.
        if (out.size() % 77 == 76) out += "\n";   // plist tools wrap their base64
    }
    return out;
}

class ParticleTest : public MediaTest {
protected:
    // A burst: `duration` s of emission, particles living `life` s, still
    // (no speed, no gravity) so their place shows the position type.
    std::string writeBurst(const std::string& name, float duration, float life, bool embedded) {
        std::vector<uint8_t> px(8 * 8 * 4, 255);
        Ref<Image> dot(Image::create());
        dot->initWithRawData(px.data(), 8, 8);
        // The file name is present in both variants, but spark.png is written only when nothing is
        // embedded. In the embedded variant the texture therefore has to come from the data.
        std::string textureEntry = "<key>textureFileName</key><string>spark.png</string>";
        if (embedded)
            textureEntry += "<key>textureImageData</key><string>" +
                            gzipBase64(dot->encode(Image::Format::PNG, true)) + "</string>";
        else
            dot->saveToFile(harness.assetRoot() + "spark.png", Image::Format::PNG, false);
        char body[2048];
        // Only the two %g values vary, so the fixed buffer suffices; the picture data, whose
        // length depends on compression, is joined on as a string afterwards.
        std::snprintf(body, sizeof body,
                      "<key>duration</key><real>%g</real><key>maxParticles</key><integer>40</integer>"
                      "<key>particleLifespan</key><real>%g</real><key>particleLifespanVariance</key><real>0</real>"
                      "<key>emitterType</key><integer>0</integer><key>speed</key><real>0</real>"
                      "<key>gravityx</key><real>0</real><key>gravityy</key><real>0</real>"
                      "<key>startParticleSize</key><real>6</real><key>finishParticleSize</key><real>-1</real>"
                      "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>"
                      "<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>"
                      "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0.5</real>"
                      "<key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>1</real>"
                      "<key>blendFuncSource</key><integer>770</integer>"
                      "<key>blendFuncDestination</key><integer>1</integer>",
                      duration, life);
        harness.writeAsset(name, std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>") + body +
                                     textureEntry + "</dict></plist>");
        return name;
    }

    Scene* startScene() {
        Scene* scene = Scene::create();
        harness.runScene(scene);
        return scene;
    }

    // Centre of the drawn particles, in world space.
    Vec2 drawnCentre() {
        // This is the middle of the box around everything drawn, not an average over particles. A
        // single particle left elsewhere would shift it.
        Rect b = recordingRenderer()->drawnBounds();
        return Vec2(b.getMidX(), b.getMidY());
    }
};

TEST_F(ParticleTest, ShortBurstRunsToItsEndAndRemovesItself) {
    Scene* scene = startScene();
    // The Ref keeps the system alive after the scene lets go of it, so its state can still be
    // examined once it has removed itself.
    Ref<ParticleSystemQuad> burst(ParticleSystemQuad::create(writeBurst("burst.plist", 0.2f, 0.3f, true)));
    ASSERT_TRUE(burst);
    ASSERT_TRUE(burst->getTexture()) << "the embedded image decodes";
    EXPECT_EQ(burst->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(burst->getBlendFunc(), BlendMode::Additive);
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(100, 100);
    scene->addChild(burst);

    // Emission stops at 0.2 s and a particle lives 0.3 s, so the last ones fade by about 0.5 s.
    // The checks fall at 0.1 s while emitting, 0.3 s with only survivors left, and 0.7 s when all
    // is over.
    harness.advance(0.1);
    EXPECT_TRUE(burst->isActive());
    EXPECT_GT(burst->getParticleCount(), 0);
    EXPECT_FALSE(recordingRenderer()->findByTag("ParticleSystem").empty());
    harness.advance(0.2);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->getParent(), scene) << "still showing its last particles";
    harness.advance(0.4);
    EXPECT_EQ(burst->getParticleCount(), 0);
    EXPECT_EQ(burst->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(burst->getReferenceCount(), 1u) << "only the test holds it now";
}

TEST_F(ParticleTest, ColoursSetInCodeAndTextureFromFile) {
    startScene();
    ParticleSystemQuad* p = ParticleSystemQuad::create(writeBurst("file.plist", -1, 1.f, false));
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->getTexture());
    p->setStartColor(Color4F(0, 0, 1, 0.4f));
    p->setStartColorVar(Color4F(-1, -1, -1, 0));
    // Start and end share the same alpha and neither varies, so each vertex should carry 0.4 * 255
    // = 102 at any age of its particle.
    p->setEndColor(Color4F(0, 0, 1, 0.4f));
    p->setEndColorVar(Color4F(-1, -1, -1, 0));
    p->setPosition(50, 50);
    harness.runningScene()->addChild(p);
    harness.advance(0.2);
    auto cmds = recordingRenderer()->findByTag("ParticleSystem");
    // All particles of the system are expected in a single draw command, however many are alive.
    ASSERT_EQ(cmds.size(), 1u);
    for (const Vertex& v : cmds[0]->vertices) {
        EXPECT_NEAR(v.color.a, 102, 1);   // alpha 0.4, no variance
        EXPECT_LE(v.color.r, 255);
    }
    EXPECT_TRUE(p->isActive()) << "infinite duration keeps emitting";
}

TEST_F(ParticleTest, PositionTypesDecideWhetherParticlesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        bool followsEmitter;   // emitter moved inside its parent
        bool followsParent;    // parent moved
    } cases[] = {
        {ParticleSystem::PositionType::FREE, false, false},
        {ParticleSystem::PositionType::RELATIVE, false, true},
        {ParticleSystem::PositionType::GROUPED, true, true},
    };
    // A life of 0.5 s outlasts the 0.1 s of emission and the few single frames that follow, so the
    // same particles are still there for every measurement.
    std::string file = writeBurst("still.plist", -1, 0.5f, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A fresh scene for each case keeps the previous case's emitter out of the measured
        // bounds.
        Scene* scene = Scene::create();
        harness.runScene(scene);
        Node* holder = Node::create();
        scene->addChild(holder);
        ParticleSystemQuad* p = ParticleSystemQuad::create(file);
        p->setPositionType(c.type);
        p->setPosition(100, 100);
        holder->addChild(p);
        harness.advance(0.1);
        p->stopSystem();   // no new particles from here on
        harness.frame();
        ASSERT_GT(p->getParticleCount(), 0);
        // With emitter and parent both unmoved, all three types must agree on (100, 100); this is
        // the baseline for the two moves below.
        Vec2 before = drawnCentre();
        EXPECT_TRUE(before.fuzzyEquals(Vec2(100, 100), 0.5f));

        p->setPosition(150, 100);
        harness.frame();
        EXPECT_TRUE(drawnCentre().fuzzyEquals(c.followsEmitter ? Vec2(150, 100) : Vec2(100, 100), 0.5f));

        // The emitter goes back first, so that only the parent's move of 60 upwards can account
        // for a change: 100 + 60 = 160 for the types that follow it.
        p->setPosition(100, 100);
        holder->setPosition(0, 60);
        harness.frame();
        EXPECT_TRUE(drawnCentre().fuzzyEquals(c.followsParent ? Vec2(100, 160) : Vec2(100, 100), 0.5f));
    }
}

// Separates two degrees of failure: without a readable file there is no system at all, while an
// undecodable picture costs only the texture.
TEST_F(ParticleTest, BadFilesFailWithALogLine) {
    EXPECT_EQ(ParticleSystemQuad::create("missing.plist"), nullptr);
    EXPECT_TRUE(harness.logContains("missing.plist"));
    harness.writeAsset("broken.plist",
                       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><integer>5"
                       "</integer><key>textureImageData</key><string>H4sIAAAAbroken</string></dict></plist>");
    ParticleSystemQuad* p = ParticleSystemQuad::create("broken.plist");
    ASSERT_TRUE(p) << "a damaged picture leaves plain particles, not a failure";
    EXPECT_EQ(p->getTexture(), nullptr);
}

} // namespace
} // namespace eng::test
