/*
 * Draws nodes into render textures, saves them and reads the files back to compare pixels, then
 * checks how the offscreen renderer keeps its uploaded textures. Drawing goes between begin and
 * end, and files land in the writable directory that FileUtils names. Saves made in the background
 * may be read only after waitForPendingSaves. PNG pixels are compared exactly, while JPEG is lossy
 * and gets a tolerance or a threshold.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/ReleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlOffscreenRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "tests/engine/render/MediaFixture.h"

namespace eng::test {
namespace {

// Loads a saved file for checking. It uses EXPECT because gtest's fatal assertions work only in
// functions that return void, so a failed load is reported with its path and the caller still gets
// the image object.
Ref<Image> readBack(const std::string& path) {
    Ref<Image> image(Image::create());
    EXPECT_TRUE(image->initWithImageFile(path)) << path;
    return image;
}

TEST_F(MediaTest, BackgroundSaveKeepsThePictureOfItsMomentAndIsOnDiskAfterTheWait) {
    Ref<LayerColor> page(LayerColor::create(Color4B(255, 0, 0, 255), 32, 32));
    Ref<RenderTexture> rt(RenderTexture::create(32, 32));
    ASSERT_TRUE(rt);
    rt->begin();
    rt->renderNode(page);
    rt->end();
    // Both saves are asked for while the texture is red. If they read its pixels only when the
    // file is written, the green drawn next would end up in the files.
    ASSERT_TRUE(rt->saveToFileInBackground("later.png", Image::Format::PNG, true));
    ASSERT_TRUE(rt->saveToFileInBackground("later.jpg", Image::Format::JPG, true));
    // Drawn over at once: the files still show the red of the moment they were asked for.
    page->setColor(Color3B(0, 255, 0));
    rt->begin();
    rt->renderNode(page);
    rt->end();
    // Has to come before any reading: until it returns, the files may be missing or half written.
    RenderTexture::waitForPendingSaves();
    std::string dir = FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(readBack(dir + "later.png")->getPixel(16, 16), Color4B(255, 0, 0, 255));
    EXPECT_TRUE(near(readBack(dir + "later.jpg")->getPixel(16, 16), Color4B(255, 0, 0, 255), 24));
    RenderTexture::waitForPendingSaves();   // nothing pending: returns at once
}

TEST_F(MediaTest, RenderTextureSavesPngAndJpegIntoTheWritableDirectory) {
    writeSolidPng("white.png", 10, 10, Color4B::WHITE);
    // The page is 40x30 in a texture of 64x32, which leaves x = 50 uncovered for the transparency
    // checks.
    Ref<Node> page(LayerColor::create(Color4B(0, 0, 255, 255), 40, 30));
    Sprite* s = Sprite::create("white.png");
    s->setColor(Color3B(255, 0, 0));
    s->setPosition(10, 10);   // 5..15
    page->addChild(s);

    Ref<RenderTexture> rt(RenderTexture::create(64, 32));
    ASSERT_TRUE(rt);
    rt->begin();
    rt->renderNode(page);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("shot.png", Image::Format::PNG, true));
    ASSERT_TRUE(rt->saveToFile("shot.jpg", Image::Format::JPG, true));
    // The last argument decides whether alpha is kept. At the uncovered point the first file gives
    // alpha 0 and this one 255.
    ASSERT_TRUE(rt->saveToFile("opaque.png", Image::Format::PNG, false));

    std::string dir = FileUtils::getInstance()->getWritablePath();
    Ref<Image> png = readBack(dir + "shot.png");
    ASSERT_EQ(png->getWidth(), 64);
    ASSERT_EQ(png->getHeight(), 32);
    // Rows run down: design y 10 is row 21.
    EXPECT_EQ(png->getPixel(10, 21), Color4B(255, 0, 0, 255));
    EXPECT_EQ(png->getPixel(30, 21), Color4B(0, 0, 255, 255));
    EXPECT_EQ(png->getPixel(50, 21).a, 0) << "outside the page stays transparent";
    EXPECT_EQ(readBack(dir + "opaque.png")->getPixel(50, 21).a, 255);
    Ref<Image> jpg = readBack(dir + "shot.jpg");
    EXPECT_TRUE(near(jpg->getPixel(30, 16), Color4B(0, 0, 255, 255), 24));
    // The same bytes come back when decoded from memory.
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(dir + "shot.png");
    Ref<Image> fromMemory(Image::create());
    ASSERT_TRUE(fromMemory->initWithImageData(bytes.data(), bytes.size()));
    EXPECT_EQ(fromMemory->getPixels(), png->getPixels());
    // By extension: ".jpg" is JPEG.
    ASSERT_TRUE(rt->saveToFile("again.jpg"));
    std::vector<uint8_t> head = FileUtils::getInstance()->getDataFromFile(dir + "again.jpg");
    ASSERT_GE(head.size(), 2u);
    // A JPEG stream opens with the bytes FF D8, so this proves the format from the content and not
    // from the file's name.
    EXPECT_EQ(head[0], 0xFF);
    EXPECT_EQ(head[1], 0xD8);

    // Drawing again without clearing keeps what was there.
    rt->begin();
    // Nothing is drawn between begin and end, so the red sprite must still be there; only the
    // explicit clear below wipes it.
    rt->end();
    EXPECT_EQ(rt->getTexture()->getPixel(10, 21), Color4B(255, 0, 0, 255));
    rt->clear(0, 0, 0, 0);
    EXPECT_EQ(rt->getTexture()->getPixel(10, 21).a, 0);
}

TEST_F(MediaTest, ScreenshotSavedAgainIsReadAfresh) {
    Ref<RenderTexture> rt(RenderTexture::create(16, 16));
    std::string path = FileUtils::getInstance()->getWritablePath() + "screenshoot1.jpg";
    rt->clear(1, 0, 0, 1);
    ASSERT_TRUE(rt->saveToFile("screenshoot1.jpg"));
    // Held in a Ref so that the first sprite and its texture are still alive when the same path is
    // loaded again. That is the situation in which a cache keyed by path could hand back the old
    // red picture.
    Ref<Sprite> first(Sprite::create(path));
    ASSERT_TRUE(first);
    EXPECT_GT(first->getTexture()->getPixel(8, 8).r, 200);
    rt->clear(0, 0, 1, 1);
    ASSERT_TRUE(rt->saveToFile("screenshoot1.jpg"));
    // The file now holds blue under the same name, so the load must reflect the last save and not
    // the earlier load.
    Ref<Sprite> second(Sprite::create(path));
    EXPECT_GT(second->getTexture()->getPixel(8, 8).b, 200);
    EXPECT_GT(first->getTexture()->getPixel(8, 8).r, 200) << "a sprite made earlier keeps its picture";
}

TEST_F(MediaTest, BadImagesAndPathsFailWithALogLine) {
    // The file exists but cannot be decoded, whereas absent.png does not exist at all. Both must
    // give null and leave their name in the log.
    harness.writeAsset("junk.png", "definitely not a png");
    EXPECT_EQ(Sprite::create("junk.png"), nullptr);
    EXPECT_EQ(Sprite::create("absent.png"), nullptr);
    EXPECT_TRUE(harness.logContains("junk.png"));
    EXPECT_TRUE(harness.logContains("absent.png"));
    Ref<Image> empty(Image::create());
    // An image that was never loaded has no pixels to write, so saving reports failure.
    EXPECT_FALSE(empty->saveToFile(harness.writablePath() + "x.png"));
    Ref<RenderTexture> rt(RenderTexture::create(8, 8));
    EXPECT_FALSE(rt->saveToFile("/nonexistent-dir/deeper/x.png"));
    // A width of zero is refused at creation, so callers have to check for null.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

TEST_F(MediaTest, BackEndUploadsOncePerTextureVersionAndForgetsDeadOnes) {
    auto r = SdlOffscreenRenderer::create(20, 20);
    Ref<Texture2D> tex(Texture2D::createSolid(Color4B(255, 0, 0, 255), 4, 4));
    Ref<Sprite> s(Sprite::createWithTexture(tex));
    s->setPosition(10, 10);
    // Three frames with an unchanged texture must still count as one upload.
    for (int i = 0; i < 3; ++i) {
        r->beginFrame(Color4B(0, 0, 0, 255));
        s->visit(*r, AffineTransform::identity());
        r->endFrame();
    }
    EXPECT_EQ(r->getUploadedTextureCount(), 1u);
    EXPECT_EQ(r->readPixelAt(Vec2(10, 10)), Color4B(255, 0, 0, 255));

    std::vector<uint8_t> green(4 * 4 * 4, 0);
    // Starts at the green byte and steps by four, setting it and the alpha two places on: bytes 1
    // and 3, then 5 and 7. Red and blue stay 0.
    for (size_t i = 1; i < green.size(); i += 4) green[i] = green[i + 2] = 255;
    // Changes the pixels of the same texture object. A renderer that knew textures by identity
    // alone would go on showing red in the next frame.
    tex->updatePixels(green, 4, 4);   // green + alpha
    r->beginFrame(Color4B(0, 0, 0, 255));
    s->visit(*r, AffineTransform::identity());
    r->endFrame();
    EXPECT_EQ(r->readPixelAt(Vec2(10, 10)), Color4B(0, 255, 0, 255));

    // The sprite uses the texture, so both references have to go, and draining the pool releases
    // what it still holds. Only then does the texture die, and the renderer's count must fall to 0
    // without another frame being drawn.
    s = nullptr;
    tex = nullptr;
    ReleasePool::getInstance()->drain();
    EXPECT_EQ(r->getUploadedTextureCount(), 0u);
}

} // namespace
} // namespace eng::test
