/*
 * Builds a menu item from up to three images, named either as files or as sprite frames. The
 * create functions lead to initWithImages, which loads the sprites and passes them to
 * initWithNormalSprite. The frame setters change an image later by wrapping the new frame in a
 * sprite.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace eng {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const Callback& callback) {
    // The empty disabled name ends up as a null disabled image.
    return create(normalFile, selectedFile, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const Callback& callback) {
    return makeObject<MenuItemImage>([&](MenuItemImage* m) {
        return m->initWithImages(normalFile, selectedFile, disabledFile, false, callback);
    });
}

MenuItemImage* MenuItemImage::createWithSpriteFrameNames(const std::string& normalFrame,
                                                         const std::string& selectedFrame,
                                                         const std::string& disabledFrame,
                                                         const Callback& callback) {
    return makeObject<MenuItemImage>([&](MenuItemImage* m) {
        return m->initWithImages(normalFrame, selectedFrame, disabledFrame, true, callback);
    });
}

bool MenuItemImage::initWithImages(const std::string& normal, const std::string& selected,
                                   const std::string& disabled, bool frames, const Callback& callback) {
    // The return type is spelled out because nullptr and a sprite pointer would not deduce to one
    // type.
    auto load = [frames](const std::string& name) -> Node* {
        if (name.empty()) return nullptr;
        return frames ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    };
    Node* n = load(normal);
    // Only the normal image is required. A selected or disabled image that is unnamed or fails to
    // load is passed on as null.
    if (!n) {
        logError("MenuItemImage: no normal image \"%s\"", normal.c_str());
        return false;
    }
    return initWithNormalSprite(n, load(selected), load(disabled), callback);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // A null frame leaves the current image in place, and the two setters below do the same.
    if (frame) setNormalImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    if (frame) setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    if (frame) setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

} // namespace eng
