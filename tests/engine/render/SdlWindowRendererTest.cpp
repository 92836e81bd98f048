// A window back end keeps each picture once: in its own texture. Pictures
// that can be read again (files, sheet archives) drop their CPU copy once
// uploaded and come back whole for anyone who reads them later.
#include <SDL.h>
#include <gtest/gtest.h>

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

} // namespace
} // namespace eng::test
