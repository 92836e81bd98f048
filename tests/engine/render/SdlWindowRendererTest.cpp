// A window back end keeps each picture once: in its own texture. Pictures
// that can be read again (files, sheet archives) drop their CPU copy once
// uploaded and come back whole for anyone who reads them later.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/render/SdlWindowRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "tests/engine/render/MediaFixture.h"

namespace eng::test {
namespace {

TEST_F(MediaTest, WindowDropsTheCpuCopyOfPicturesThatCanBeReadAgain) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("upload", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!sdl) {
        if (window) SDL_DestroyWindow(window);
        GTEST_SKIP() << "no window: " << SDL_GetError();
    }
    writeSolidPng("red.png", 8, 8, Color4B(255, 0, 0, 255));
    Ref<Node> root(Node::create());
    Sprite* fromFile = Sprite::create("red.png");
    ASSERT_TRUE(fromFile);
    fromFile->setPosition(20, 20);
    root->addChild(fromFile);
    std::vector<uint8_t> blue(8 * 8 * 4, 255);
    for (size_t i = 0; i < blue.size(); i += 4) blue[i] = blue[i + 1] = 0;
    Ref<Texture2D> made(Texture2D::createWithData(blue.data(), 8, 8));
    Sprite* fromPixels = Sprite::createWithTexture(made.get());
    fromPixels->setPosition(40, 40);
    root->addChild(fromPixels);
    Texture2D* file = fromFile->getTexture();
    {
        SdlWindowRenderer target(window, sdl);
        target.setViewport(Vec2(0, 0), Size(64, 64), Size(64, 64));
        target.beginFrame(Color4B(0, 0, 0, 255));
        root->visit(target, AffineTransform::identity());
        target.endFrame();
        EXPECT_FALSE(file->hasCpuPixels()) << "uploaded and readable again: dropped";
        EXPECT_TRUE(made->hasCpuPixels()) << "nothing to read it again from: kept";

        // A screenshot's back end reads the picture again and draws it right;
        // the window drops the copy again after a while.
        auto shot = render(root, 64, 64);
        EXPECT_PIXEL(shot, 20, 20, Color4B(255, 0, 0, 255));
        EXPECT_PIXEL(shot, 40, 40, Color4B(0, 0, 255, 255));
        EXPECT_EQ(file->getPixel(3, 3), Color4B(255, 0, 0, 255)) << "read again on demand";
        for (int f = 0; f < SdlWindowRenderer::kFramesBetweenDrops; ++f) {
            target.beginFrame(Color4B(0, 0, 0, 255));
            root->visit(target, AffineTransform::identity());
            target.endFrame();
        }
        EXPECT_FALSE(file->hasCpuPixels());
        EXPECT_TRUE(made->hasCpuPixels());
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
}

// A screenshot about to draw pictures the window dropped has them read
// ahead on worker threads: the pixels come back whole, read once, and a
// read nobody asked for goes with the next drop.
TEST_F(MediaTest, PicturesReadAheadComeBackWholeAndOnlyOnce) {
    std::vector<uint8_t> green(4 * 2 * 4, 255);
    for (size_t i = 0; i < green.size(); i += 4) green[i] = green[i + 2] = 0;
    auto reads = std::make_shared<std::atomic<int>>(0);
    auto source = [green, reads](std::vector<uint8_t>& out) {
        ++*reads;
        out = green;
        return true;
    };
    Ref<Texture2D> sheet(Texture2D::createWithData(green.data(), 4, 2));
    Ref<Texture2D> file(Texture2D::createWithData(green.data(), 4, 2));
    sheet->setPixelSource(source, true);
    file->setPixelSource(source);   // not for a worker thread
    EXPECT_FALSE(sheet->prefetchPixels()) << "the pixels are still here";
    ASSERT_TRUE(sheet->dropCpuPixels());
    ASSERT_TRUE(file->dropCpuPixels());
    EXPECT_FALSE(file->prefetchPixels());
    ASSERT_TRUE(sheet->prefetchPixels());
    EXPECT_FALSE(sheet->prefetchPixels()) << "one read at a time";
    EXPECT_EQ(sheet->getPixels(), green);
    EXPECT_EQ(sheet->getPixel(1, 1), Color4B(0, 255, 0, 255));
    EXPECT_EQ(reads->load(), 1);

    // Read ahead and never drawn: dropped once it has arrived.
    ASSERT_TRUE(sheet->dropCpuPixels());
    ASSERT_TRUE(sheet->prefetchPixels());
    while (!sheet->dropCpuPixels()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(sheet->hasCpuPixels());
    EXPECT_EQ(sheet->getPixels(), green) << "read again on demand";
    EXPECT_EQ(reads->load(), 3);

    // New pixels outdate a read under way.
    ASSERT_TRUE(sheet->dropCpuPixels());
    ASSERT_TRUE(sheet->prefetchPixels());
    std::vector<uint8_t> red(4 * 2 * 4, 255);
    for (size_t i = 0; i < red.size(); i += 4) red[i + 1] = red[i + 2] = 0;
    sheet->updatePixels(red, 4, 2);
    EXPECT_EQ(sheet->getPixels(), red);
}

} // namespace
} // namespace eng::test
