// Cost of drawing one screen of 300 sprites (a handful of textures, some
// turned, tinted or half transparent) and 20 system-font labels at the design
// size 680 x 1136: into the offscreen software surface (what headless runs and
// screenshots pay), and into the recording back end (the cost of visiting
// and building the commands alone). Then a screen of 300 turned 80 x 80
// pictures and 20 labels drawn twice side by side: through our offscreen back
// end, and straight with SDL's own software renderer (SDL_RenderCopyEx with
// colour and alpha modulation), the fastest that renderer can draw it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/base/ReleasePool.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/SdlOffscreenRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

constexpr int kWidth = 680;
constexpr int kHeight = 1136;

// Positions, tints and angles all come from the loop index, never from a random source, so both
// benchmarks that call this draw the same screen on every run. The caller owns the tree through
// the returned Ref.
eng::Ref<eng::Node> makeScreen() {
    eng::Ref<eng::Node> root(eng::Node::create());
    std::vector<eng::Ref<eng::Texture2D>> textures;
    for (int t = 0; t < 6; ++t) {
        // Sides run from 32 to 112 in steps of 16, so the blits differ in size.
        int side = 32 + 16 * t;
        std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4);
        for (int i = 0; i < side * side; ++i) {
            px[i * 4] = static_cast<uint8_t>(40 * t);
            px[i * 4 + 1] = static_cast<uint8_t>(i % 251);
            px[i * 4 + 2] = 200;
            // i % side is the column: the two leftmost columns are fully transparent and the rest
            // opaque, so the picture has both kinds of pixel to blend.
            px[i * 4 + 3] = (i % side) < 2 ? 0 : 255;   // a soft left edge
        }
        textures.emplace_back(eng::Texture2D::createWithData(px.data(), side, side));
    }
    for (int i = 0; i < 300; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(textures[i % textures.size()]);
        // The products wrap inside the screen: sprite 20 lands at x = 740 % 680 = 60 and y = 1060.
        s->setPosition(static_cast<float>(i * 37 % kWidth), static_cast<float>(i * 53 % kHeight));
        // Sprites 0, 90, 180 and 270 pass the test but get angle 0, which leaves 56 of the 300
        // really turned.
        if (i % 5 == 0) s->setRotation(static_cast<float>(i % 90));
        if (i % 3 == 0) s->setColor(eng::Color3B(255, static_cast<uint8_t>(i), 80));
        if (i % 7 == 0) s->setOpacity(128);
        if (i % 4 == 0) s->setScale(1.5f);
        // The z order uses the same i % 4 as the scaling above, so every enlarged sprite sits in
        // the lowest layer. The labels go to 10, above all sprites.
        root->addChild(s, i % 4);
    }
    for (int i = 0; i < 20; ++i) {
        // The texts run from "Score 0" to "Score 23446" in sizes 24, 32, 40 and 48, so the labels
        // differ in both length and height.
        eng::Label* l = eng::Label::createWithSystemFont("Score " + std::to_string(i * 1234), "Helvetica-Light",
                                                         24.f + static_cast<float>(i % 4) * 8.f);
        l->setPosition(static_cast<float>(kWidth / 2), static_cast<float>(40 + i * 54));
        root->addChild(l, 10);
    }
    // Gives up the pool's references from the create calls before any timing starts. The root
    // lives on through its Ref, and its children through the tree.
    eng::ReleasePool::getInstance()->drain();
    return root;
}

void drawFrame(eng::Renderer& r, eng::Node* root) {
    r.beginFrame(eng::Color4B(30, 30, 30, 255));
    root->visit(r, eng::AffineTransform::identity());
    r.endFrame();
}

void BM_OffscreenFrame300Sprites20Labels(benchmark::State& state) {
    eng::Ref<eng::Node> root = makeScreen();
    auto target = eng::SdlOffscreenRenderer::create(kWidth, kHeight);
    drawFrame(*target, root);   // uploads and label inking happen once, outside the loop
    for (auto _ : state) {
        drawFrame(*target, root);
        benchmark::DoNotOptimize(target->readPixel(kWidth / 2, kHeight / 2));
    }
}
BENCHMARK(BM_OffscreenFrame300Sprites20Labels)->Unit(benchmark::kMillisecond);

void BM_RecordingFrame300Sprites20Labels(benchmark::State& state) {
    eng::Ref<eng::Node> root = makeScreen();
    eng::RecordingRenderer target;
    // Draws once before the loop, so first-time work such as inking the labels is not timed.
    drawFrame(target, root);
    for (auto _ : state) {
        drawFrame(target, root);
        benchmark::DoNotOptimize(target.commands().size());
    }
}
BENCHMARK(BM_RecordingFrame300Sprites20Labels)->Unit(benchmark::kMicrosecond);

// The side-by-side screen: each picture's place, turn, tint and opacity.
struct Piece {
    // Borrowed, not owned: a sprite's texture is held by SideBySide::textures and a label's by the
    // label under root, so a Piece must not outlive its SideBySide.
    eng::Texture2D* texture;
    // x and y are the picture's centre with y growing upwards; the plain SDL loop converts them to
    // a top-left corner with y growing downwards.
    float x, y, rotation, scale;
    eng::Color3B color;
    uint8_t opacity;
};

// One screen in two forms: root is what our back end visits, pieces is the flat list the plain SDL
// loop walks. A change to one must be made to the other, or the two timings no longer compare.
struct SideBySide {
    eng::Ref<eng::Node> root;
    std::vector<eng::Ref<eng::Texture2D>> textures;
    std::vector<Piece> pieces;
};

// Pieces are pushed in drawing order, sprites first and labels after, matching the tree, where the
// labels have z order 1.
SideBySide makeSideBySide() {
    SideBySide out;
    out.root = eng::Node::create();
    for (int t = 0; t < 4; ++t) {
        std::vector<uint8_t> px(80 * 80 * 4);
        for (int i = 0; i < 80 * 80; ++i) {
            // The cast wraps for the last texture: t = 3 at column 79 gives 259, stored as 3.
            px[i * 4] = static_cast<uint8_t>(60 * t + (i % 80));
            px[i * 4 + 1] = static_cast<uint8_t>(i / 80 * 3);
            px[i * 4 + 2] = 180;
            px[i * 4 + 3] = (i % 80) < 3 ? 0 : 255;
        }
        out.textures.emplace_back(eng::Texture2D::createWithData(px.data(), 80, 80));
    }
    for (int i = 0; i < 300; ++i) {
        // With i * 7 % 360 only sprite 0 stays upright, so nearly every picture takes the rotated
        // path. Every third one has opacity 160.
        Piece p{out.textures[i % 4].get(), static_cast<float>(i * 37 % kWidth), static_cast<float>(i * 53 % kHeight),
                static_cast<float>(i * 7 % 360), 1.f, eng::Color3B(255, static_cast<uint8_t>(i % 256), 120),
                static_cast<uint8_t>(i % 3 == 0 ? 160 : 255)};
        eng::Sprite* s = eng::Sprite::createWithTexture(p.texture);
        s->setPosition(p.x, p.y);
        s->setRotation(p.rotation);
        s->setColor(p.color);
        s->setOpacity(p.opacity);
        out.root->addChild(s);
        out.pieces.push_back(p);
    }
    for (int i = 0; i < 20; ++i) {
        eng::Label* l = eng::Label::createWithSystemFont("Score " + std::to_string(i * 1234), "Helvetica-Light", 32.f);
        l->setPosition(static_cast<float>(kWidth / 2), static_cast<float>(40 + i * 54));
        out.root->addChild(l, 1);
        eng::Texture2D* inked = l->getTexture();
        if (!inked) continue;
        // White and 255 leave colour and alpha modulation neutral, so the inked text is copied as
        // it is. A label without a texture gets no piece.
        out.pieces.push_back({inked, l->getPositionX(), l->getPositionY(), 0.f, 1.f, eng::Color3B::WHITE, 255});
    }
    eng::ReleasePool::getInstance()->drain();
    return out;
}

void BM_SideBySideOurOffscreenBackEnd(benchmark::State& state) {
    SideBySide screen = makeSideBySide();
    auto target = eng::SdlOffscreenRenderer::create(kWidth, kHeight);
    drawFrame(*target, screen.root);
    for (auto _ : state) {
        drawFrame(*target, screen.root);
        benchmark::DoNotOptimize(target->readPixel(kWidth / 2, kHeight / 2));
    }
}
BENCHMARK(BM_SideBySideOurOffscreenBackEnd)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_SideBySidePlainSdlSoftwareRenderer(benchmark::State& state) {
    SideBySide screen = makeSideBySide();
    // The renderer draws straight into this surface's memory, so the surface has to outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    std::vector<SDL_Texture*> uploads;
    for (const Piece& p : screen.pieces) {
        // One upload per piece, even though the 300 sprites share four pictures, so uploads[i]
        // always belongs to pieces[i]. All of this happens before the timed loop.
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           p.texture->getPixelsWide(), p.texture->getPixelsHigh());
        SDL_UpdateTexture(t, nullptr, p.texture->getPixels().data(), p.texture->getPixelsWide() * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, state.range(0) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        uploads.push_back(t);
    }
    for (auto _ : state) {
        // Same background as drawFrame, so both sides clear to the same colour.
        SDL_SetRenderDrawColor(renderer, 30, 30, 30, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < screen.pieces.size(); ++i) {
            const Piece& p = screen.pieces[i];
            const float w = static_cast<float>(p.texture->getPixelsWide()) * p.scale;
            const float h = static_cast<float>(p.texture->getPixelsHigh()) * p.scale;
            // Turns the centre into a top-left corner and flips y: an 80 x 80 piece at (60, 1060)
            // gets x = 60 - 40 = 20 and y = 1136 - 1060 - 40 = 36.
            SDL_FRect dst{p.x - w / 2, static_cast<float>(kHeight) - p.y - h / 2, w, h};
            SDL_SetTextureColorMod(uploads[i], p.color.r, p.color.g, p.color.b);
            SDL_SetTextureAlphaMod(uploads[i], p.opacity);
            // The null source takes the whole texture, and the null centre turns it about the
            // middle of dst.
            SDL_RenderCopyExF(renderer, uploads[i], nullptr, &dst, p.rotation, nullptr, SDL_FLIP_NONE);
        }
        // SDL may queue draw calls; flushing runs them now, so their cost falls inside the
        // iteration and the surface holds the finished frame when it is read.
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(static_cast<uint8_t*>(surface->pixels)[kWidth * 2 + 8]);
    }
    // Textures go before their renderer, since destroying the renderer frees its textures too, and
    // the surface it draws into goes last.
    for (SDL_Texture* t : uploads) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SideBySidePlainSdlSoftwareRenderer)->ArgName("smooth")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
