#include "game/run/ResultKit.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "game/core/SingletonState.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/TipMsgUI.h"

using namespace screenkit;

namespace resultkit {

namespace {
SingletonState* state() { return SingletonState::getInstance(); }

// The two shots' pictures, kept on the waiting node until the page is
// composed: drawing them from memory spares the compose frame waiting for
// their files and decoding them again.
struct Shots : eng::Object {
    eng::Ref<eng::Texture2D> pictures[2];
    // One target for both shots and the page: the pictures the scene uses
    // are uploaded into it once, by the first shot.
    eng::Ref<eng::RenderTexture> target;
    // The second shot, drawn and not yet read back.
    eng::Ref<eng::RenderTexture> open;
};

// The window keeps most pictures in its own textures only; a shot draws
// into a surface of its own and needs their pixels again. Reading a whole
// sheet again takes longer than a frame, so the reads of every picture the
// scene draws start now on worker threads, and the shots (this frame's and
// the next) take what they read.
void readPicturesAhead(eng::Scene* scene) {
    if (!scene) return;
    eng::RecordingRenderer drawn;   // draws nothing: it lists what the scene draws
    scene->visit(drawn, eng::AffineTransform::identity());
    for (const eng::DrawCommand& cmd : drawn.commands())
        if (cmd.texture) cmd.texture->prefetchPixels();
}

Shots* shotsOf(eng::Node* waiting) { return dynamic_cast<Shots*>(waiting->getUserObject()); }

// Reads the second shot back and writes its file, once.
void finishSecondShot(Shots* shots) {
    if (!shots || !shots->open) return;
    eng::Ref<eng::RenderTexture> drawn = shots->open;
    shots->open = nullptr;
    shots->pictures[1] = state()->finishScreenShot(kShot2, drawn.get());
}

// The shot in memory, or else read back from its file once it is written.
eng::Sprite* shotSprite(eng::Node* waiting, int n) {
    Shots* shots = shotsOf(waiting);
    if (shots && shots->pictures[n]) return eng::Sprite::createWithTexture(shots->pictures[n].get());
    state()->waitForScreenShots();
    return eng::Sprite::create(eng::FileUtils::getInstance()->getWritablePath() + (n == 0 ? kShot1 : kShot2));
}
}   // namespace

void takeShots(eng::Node* screen, eng::Node* waiting) {
    waiting->setVisible(false);   // in neither shot
    readPicturesAhead(eng::Director::getInstance()->getRunningScene());
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string dir = files->getWritablePath();
    files->removeFile(dir + kShareImage);
    // The cache must not hand back the shots of the last time.
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    textures->removeTextureForKey(dir + kShot1);
    textures->removeTextureForKey(dir + kShot2);
    textures->removeUnusedTextures();

    Shots* shots = eng::makeObject<Shots>([](Shots*) { return true; });
    waiting->setUserObject(shots);   // without it the compose reads the files back
    if (shots) {
        const eng::Size size = eng::Director::getInstance()->getVisibleSize();
        shots->target = eng::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    }
    screen->setVisible(false);
    eng::Texture2D* first = state()->screenShoot(kShot1, nullptr, shots ? shots->target.get() : nullptr);
    if (shots) shots->pictures[0] = first;
    screen->setVisible(true);
    waiting->setVisible(true);
    // The second shot in the next frame: each shot draws the whole scene,
    // and one frame need not pay for both. It is read back and written a
    // frame later still: the frame that draws it uploads the pictures only
    // the result screen shows, which is enough for one frame.
    waiting->runAction(eng::Sequence::create(eng::DelayTime::create(0.02f), eng::CallFuncN::create([](eng::Node* w) {
        w->setVisible(false);
        Shots* kept = shotsOf(w);
        if (kept) kept->open = state()->drawScreenShot(nullptr, kept->target.get());
        else state()->screenShoot(kShot2, nullptr);
        w->setVisible(true);
        // Started from inside this frame's actions, so it runs in the next frame.
        if (kept) w->runAction(eng::CallFuncN::create([](eng::Node* n) { finishSecondShot(shotsOf(n)); }));
    })));
}

eng::LayerColor* composePicture(eng::Node* screen, eng::Node* waiting) {
    finishSecondShot(shotsOf(waiting));   // should the compose come that soon
    waiting->setVisible(false);
    const Visible v = visible();
    eng::Sprite* first = shotSprite(waiting, 0);
    eng::Sprite* second = shotSprite(waiting, 1);
    Shots* shots = shotsOf(waiting);
    eng::Ref<eng::RenderTexture> target = shots ? shots->target : nullptr;
    waiting->setUserObject(nullptr);   // the sprites hold the pictures now
    eng::Sprite* title = eng::Sprite::createWithSpriteFrameName(isCN() ? "title_cn.png" : "title_en.png");
    eng::Sprite* line = eng::Sprite::create("xian.png");
    eng::LayerColor* page = eng::LayerColor::create(eng::Color4B(bg(), 255));
    if (!page) {
        eng::logWarning("share: the share page could not be built; nothing is written");
        waiting->setVisible(true);
        return nullptr;
    }
    screen->addChild(page, 10);
    for (eng::Sprite* part : {title, line}) {
        if (!part) continue;
        part->setColor(fg());
        part->setPosition(0.5f * v.w, (part == title ? 0.85f : 0.76f) * v.h);
        page->addChild(part);
    }
    for (eng::Sprite* shot : {first, second}) {
        if (!shot) continue;
        shot->setScale(0.5f);
        shot->setAnchorPoint(eng::Vec2(0.f, 0.f));
        shot->setPosition(shot == first ? shot->getContentSize().width * 0.5f : 0.f, 0.15f * v.h);
        page->addChild(shot);
    }
    if (!first || !second) eng::logWarning("share: a screenshot could not be read back; the share picture is incomplete");
    state()->screenShoot(kShareImage, page, target.get());
    waiting->setVisible(true);
    page->setVisible(false);
    return page;
}

bool pictureWritten(eng::Node* waiting) {
    state()->waitForScreenShots();
    const std::string path = eng::FileUtils::getInstance()->getWritablePath() + kShareImage;
    waiting->removeFromParent();
    if (eng::FileUtils::getInstance()->isFileExist(path)) return true;
    eng::logWarning("share: %s was not written; nothing is shared", kShareImage);
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        if (TipMsgUI* tip = TipMsgUI::create(pick("分享失败,请稍后再试", "Share failed, please try again")))
            scene->addChild(tip, 100);
    return false;
}

void addParticles(eng::Node* parent, const std::string& file, const eng::Vec2& pos, int z,
                  eng::ParticleSystem::PositionType type) {
    eng::ParticleSystemQuad* p = eng::ParticleSystemQuad::create(file);
    if (!p) {
        eng::logWarning("the particle effect \"%s\" is missing; no burst shown", file.c_str());
        return;
    }
    p->setAutoRemoveOnFinish(true);
    p->setPositionType(type);
    p->setPosition(pos);
    parent->addChild(p, z);
}

void scheduleFireworks(eng::Node* target, const std::function<void()>& burst) {
    if (!target) return;
    for (float delay : {0.5f, 1.0f, 1.5f})
        target->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create(burst)));
}

void fireworkBurst(eng::Node* screen, int n, const FireworkLayout& layout) {
    const Visible v = visible();
    const std::string sound = eng::formatString("fireworks_%02d.mp3", n + 1);
    state()->playEffect(sound);
    eng::Vec2 at(v.cx, v.bottom + 0.7f * v.h);
    if (n == 0) at = eng::Vec2(v.cx - 0.11f * v.w, v.bottom + layout.heights[0] * v.h);
    else if (n == 1) at = eng::Vec2(v.cx + 0.11f * v.w, v.bottom + layout.heights[1] * v.h);
    else if (n == 2) at = eng::Vec2(v.cx + 0.05f * v.w, v.bottom + layout.heights[2] * v.h);
    addParticles(screen, "bomb.plist", at, layout.z, layout.positionType);
    if (n == 2) {
        state()->playEffect(sound);
        addParticles(screen, "bomb.plist", eng::Vec2(v.cx - 0.05f * v.w, v.bottom + layout.heights[2] * v.h + 9.f),
                     layout.z, layout.positionType);
    }
}

}   // namespace resultkit
