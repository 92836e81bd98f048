#pragma once
// A sprite menu item built from image files or from sprite-frame names. An
// empty name leaves that image out; a normal image that cannot be loaded
// fails the creation.
#include <string>

#include "engine/ui/MenuItemSprite.h"

namespace eng {

class SpriteFrame;

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const Callback& callback);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile = "", const Callback& callback = {});
    static MenuItemImage* createWithSpriteFrameNames(const std::string& normalFrame,
                                                     const std::string& selectedFrame,
                                                     const std::string& disabledFrame = "",
                                                     const Callback& callback = {});

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

private:
    bool initWithImages(const std::string& normal, const std::string& selected, const std::string& disabled,
                        bool frames, const Callback& callback);
};

} // namespace eng
