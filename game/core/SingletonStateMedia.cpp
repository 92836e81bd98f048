// SingletonState: screenshots and the heroes' frame animations.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/SingletonState.h"

namespace {

// Frames of the cache by name; missing ones are left out with one log line.
std::vector<eng::SpriteFrame*> framesNamed(const std::vector<std::string>& names) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    std::vector<eng::SpriteFrame*> frames;
    int missing = 0;
    for (const std::string& name : names) {
        // A left-out frame also shortens the animation, since the delay counts per frame found.
        if (eng::SpriteFrame* f = cache->getSpriteFrameByName(name)) frames.push_back(f);
        else ++missing;
    }
    if (missing > 0)
        eng::logWarning("animation %s...: %d of %zu frames are not loaded", names.empty() ? "" : names[0].c_str(),
                        missing, names.size());
    return frames;
}

// One play of the frames, `delay` seconds each. Without any frame it is a
// pause of the same length, so a sequence or repeat around it keeps its pace.
eng::FiniteTimeAction* playOnce(const std::vector<std::string>& names, float delay, bool restoreFrame) {
    std::vector<eng::SpriteFrame*> frames = framesNamed(names);
    // Twelve missing frames at 0.06 s give a pause of 0.72 s. The max keeps a negative delay from
    // reaching the action.
    if (frames.empty()) return eng::DelayTime::create(std::max(0.f, delay * static_cast<float>(names.size())));
    eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, delay, 1);
    animation->setRestoreOriginalFrame(restoreFrame);
    return eng::Animate::create(animation);
}

// Numbers are padded to two digits: stem "role1_win" and index 3 give "role1_win_03.png".
std::vector<std::string> numberedFrames(const std::string& stem, const std::vector<int>& indexes) {
    std::vector<std::string> names;
    names.reserve(indexes.size());
    for (int i : indexes) names.push_back(eng::formatString("%s_%02d.png", stem.c_str(), i));
    return names;
}

// Both ends are included and the direction follows from them: range(8, 4) gives 8, 7, 6, 5, 4. The
// result holds at least one number.
std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) v.push_back(i);
    return v;
}

// The node is drawn as it stands, so callers set anchor, scale and position beforehand. The file
// is written after end, when the drawing is complete.
bool renderAndSave(eng::RenderTexture* texture, eng::Node* node, const std::string& file, eng::Image::Format format) {
    texture->begin();
    texture->renderNode(node);
    texture->end();
    return texture->saveToFile(file, format, true);
}

} // namespace

// Runs both steps in a row, for callers that can spend the whole cost in one frame.
eng::Texture2D* SingletonState::screenShoot(const std::string& file, eng::Node* node, eng::RenderTexture* target) {
    eng::RenderTexture* drawn = drawScreenShot(node, target);
    return drawn ? finishScreenShot(file, drawn) : nullptr;
}

eng::RenderTexture* SingletonState::drawScreenShot(eng::Node* node, eng::RenderTexture* target) {
    eng::Director* director = eng::Director::getInstance();
    if (!node) node = director->getRunningScene();
    if (!node) {
        eng::logWarning("screenshot: no scene is running");
        return nullptr;
    }
    const eng::Size visible = director->getVisibleSize();
    // Cut to whole pixels, and a target is compared with these cut sizes, so one made from the
    // same visible size still fits.
    const int w = static_cast<int>(visible.width), h = static_cast<int>(visible.height);
    const bool shared = target && target->getPixelsWide() == w && target->getPixelsHigh() == h;
    // A target of another size is passed over without a message, so the caller must go on with the
    // returned texture and not with its own.
    eng::RenderTexture* texture = shared ? target : eng::RenderTexture::create(w, h);
    if (!texture) return nullptr;
    const eng::Vec2 anchor = node->getAnchorPoint();
    // A reused target still holds the previous shot, which would show through wherever the node
    // draws nothing.
    if (shared) texture->beginWithClear(0.f, 0.f, 0.f, 0.f);
    else texture->begin();
    node->setAnchorPoint(eng::Vec2(0.f, 0.f));
    texture->renderNode(node);
    // The node may be the scene on screen, so its anchor is moved for the drawing alone and put
    // back at once.
    node->setAnchorPoint(anchor);
    return texture;
}

eng::Texture2D* SingletonState::finishScreenShot(const std::string& file, eng::RenderTexture* drawn) {
    if (!drawn) return nullptr;
    // Closes the drawing that drawScreenShot left open; it has to come before the save and the
    // pixel read below.
    drawn->end();
    // Encoded and written off the frame; readers wait (waitForScreenShots).
    if (!drawn->saveToFileInBackground(file, eng::Image::Format::JPG, true)) return nullptr;
    // Answered as the file holds it: a JPEG has no alpha, so uncovered
    // pixels are the black they are in the file. A copy, as a shared
    // target is drawn over by the next shot.
    std::vector<uint8_t> pixels = drawn->getTexture()->getPixels();
    // Pixels are four bytes with alpha last, so alpha sits at 3, 7, 11 and so on.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return eng::Texture2D::createWithPixels(std::move(pixels), drawn->getPixelsWide(), drawn->getPixelsHigh());
}

void SingletonState::waitForScreenShots() { eng::RenderTexture::waitForPendingSaves(); }

void SingletonState::saveSpriteToFile(const std::string& file, eng::Sprite* sprite) {
    if (!sprite) return;
    // The texture takes the content size, which does not include a scale set on the sprite.
    const eng::Size size = sprite->getContentSize();
    eng::RenderTexture* texture =
        eng::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!texture) return;
    // The sprite keeps this anchor: callers pass one made for the capture.
    sprite->setAnchorPoint(eng::Vec2(0.f, 0.f));
    renderAndSave(texture, sprite, file, eng::Image::Format::PNG);   // PNG whatever the name says
}

// Puts two saved shots side by side at half size under a title and a line, on the theme's
// background, and saves the page as one JPG. A shot that can't be loaded leaves its half empty.
void SingletonState::mixScreenShoot(const std::string& first, const std::string& second, const std::string& out) {
    waitForScreenShots();   // the shots may still be on their way to disk
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const float w = visible.width, h = visible.height;
    const std::string dir = eng::FileUtils::getInstance()->getWritablePath();

    eng::LayerColor* page = eng::LayerColor::create(eng::Color4B(m_curColor.bgColor, 255));
    if (!page) return;
    page->setAnchorPoint(eng::Vec2(0.f, 0.f));

    eng::Sprite* left = eng::Sprite::create(dir + first);
    eng::Sprite* right = eng::Sprite::create(dir + second);
    if (left) {
        left->setScale(0.5f);
        left->setAnchorPoint(eng::Vec2(0.f, 0.f));
        // Half the unscaled width is exactly the width drawn: with shots 680 wide this one covers
        // 340 to 680 and the other 0 to 340. The first file thus ends up on the right, whatever
        // the variable is called.
        left->setPosition(left->getContentSize().width * 0.5f, h * 0.15f);
        page->addChild(left);
    }
    if (right) {
        right->setScale(0.5f);
        right->setAnchorPoint(eng::Vec2(0.f, 0.f));
        right->setPosition(0.f, h * 0.15f);
        page->addChild(right);
    }
    // Comes from the sprite-frame cache, so its sheet must be loaded beforehand; the line below is
    // a picture file of its own.
    if (eng::Sprite* title = eng::Sprite::createWithSpriteFrameName(isCN() ? "title_cn.png" : "title_en.png")) {
        title->setColor(m_curColor.fgColor);
        title->setPosition(w * 0.5f, h * 0.85f);
        page->addChild(title);
    }
    if (eng::Sprite* line = eng::Sprite::create("xian.png")) {
        line->setColor(m_curColor.fgColor);
        line->setPosition(w * 0.5f, h * 0.76f);
        page->addChild(line);
    }
    if (eng::RenderTexture* texture = eng::RenderTexture::create(static_cast<int>(w), static_cast<int>(h)))
        renderAndSave(texture, page, out, eng::Image::Format::JPG);
    // Has to follow the rendering, which draws the shots as children of the page.
    if (left) left->removeFromParent();
    if (right) right->removeFromParent();
}

// Builds the action without running it; that is up to the caller. Frames are numbered from 0, so a
// count of 3 uses _00 to _02, and count should be at least 1.
eng::Action* SingletonState::addAnimations(const std::string& stem, int count, bool loop, float delay) {
    eng::FiniteTimeAction* once = playOnce(numberedFrames(stem, range(0, count - 1)), delay, true);
    // An action that takes no time is returned unrepeated, as an endless repeat of it would never
    // use up any time.
    if (!loop || once->getDuration() <= 0.f) return once;
    return eng::RepeatForever::create(once);
}

void SingletonState::showWinAnimate(eng::Sprite* sprite, int hero) {
    if (!sprite) return;
    // hero counts from 0 here, so 0 plays the frames of role1.
    const std::string stem = eng::formatString("role%d_win", hero + 1);
    eng::FiniteTimeAction* once = playOnce(numberedFrames(stem, range(0, 11)), 0.06f, true);
    // One round lasts 12 x 0.06 + 0.8 = 1.52 s and repeats until stopped. Nothing here ends an
    // earlier animation of the sprite.
    sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(once, eng::DelayTime::create(0.8f))));
}

void SingletonState::showLoseAnimate(eng::Sprite* sprite, int hero) {
    if (!sprite) return;
    sprite->setAnchorPoint(eng::Vec2(0.f, 0.f));
    // Falls (00-08), rocks back (08-04) and lies down (04-11): 22 frames.
    std::vector<int> order = range(0, 8);
    // The turning frames 08 and 04 occur twice in a row, so each stays for 0.16 s.
    for (int i : range(8, 4)) order.push_back(i);
    for (int i : range(4, 11)) order.push_back(i);
    const std::string stem = eng::formatString("role%d_lose", hero + 1);
    // The original frame is not restored, so the hero stays on the last one, lying down, during
    // the pause.
    eng::FiniteTimeAction* once = playOnce(numberedFrames(stem, order), 0.08f, false);
    sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(once, eng::DelayTime::create(0.8f))));
    const eng::Vec2 p = sprite->getPosition();
    // Makes up for the anchor moved to the corner: a sprite 100 wide at x 200 goes to 150. The
    // shift starts from the present position, so a second call would move the sprite again.
    sprite->setPosition(p.x - sprite->getContentSize().width * 0.5f, p.y - 1.f);
}
