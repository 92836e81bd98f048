// SingletonState: the opponent's chat banner of an online match.
#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"

namespace {

// Used for the banner, its frame, the photo's scale and the text box; the slide at the end relies
// on half of it as a plain 60.
constexpr float kBannerHeight = 120.f;
constexpr float kPhotoWidth = 132.f;   // the text starts behind the photo

} // namespace

// Slides a banner in from above the screen, holds it for 3.5 s and slides it out again, 4.5 s in
// all. yOffset lowers the resting place. The sound comes first and is heard even if the banner
// image is missing.
void SingletonState::showMessagebyPlayer(const std::string& text, float yOffset, eng::Node* parent) {
    if (!parent) return;
    playEffect("getMessage.mp3");

    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const float w = visible.width;
    const float centreX = origin.x + w / 2.f;
    const float top = origin.y + visible.height;

    eng::Scale9Sprite* banner = eng::Scale9Sprite::create("white_node.png");
    if (!banner) {
        eng::logWarning("chat banner image white_node.png is missing; message not shown");
        return;
    }
    banner->setPreferredSize(eng::Size(w, kBannerHeight));
    // Banner and text take the two theme colours, so m_curColor has to be set by now; in its
    // initial state both are black and the text would not show.
    banner->setColor(m_curColor.bgColor);
    parent->addChild(banner, 10);
    // The centre starts 120 above the top edge, which puts the lower edge 60 above it, out of
    // sight.
    banner->setPosition(centreX, top + banner->getContentSize().height);

    if (eng::Scale9Sprite* frame = eng::Scale9Sprite::create("msgBox.png")) {
        frame->setPreferredSize(eng::Size(w, kBannerHeight));
        frame->setColor(m_curColor.fgColor);
        frame->setPosition(w * 0.5f, kBannerHeight / 2.f);
        banner->addChild(frame);
    }

    bool withPhoto = false;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string photoPath = files->getWritablePath() + "otherplayerPhoto.jpg";
    if (files->isFileExist(photoPath)) {
        if (eng::Sprite* photo = eng::Sprite::create(photoPath)) {
            const float h = photo->getContentSize().height;
            // A photo 240 high is scaled by 0.5. If square it then fills 0 to 120, leaving 12
            // points before the text at 132.
            if (h > 0.f) photo->setScale(kBannerHeight / h);
            photo->setPosition(kBannerHeight / 2.f, kBannerHeight / 2.f);
            banner->addChild(photo);
            withPhoto = true;
        }
    }

    const std::string name = eng::UserDefault::getInstance()->getStringForKey(kKeyOtherPlayName, "");
    // On a width of 680 the text starts at 132 and is 548 wide with a photo; without one it has
    // the full width.
    const float textX = withPhoto ? kPhotoWidth : 0.f;
    eng::Label* label = eng::Label::createWithSystemFont(
        eng::formatString("%s: %s", name.c_str(), text.c_str()), "Helvetica-Light", 38.f,
        eng::Size(withPhoto ? w - kPhotoWidth : w, kBannerHeight), eng::TextHAlignment::LEFT,
        eng::TextVAlignment::CENTER);
    if (label) {
        label->setColor(m_curColor.fgColor);
        // With the anchor at the left edge, textX is where the text box begins.
        label->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        label->setPosition(textX, kBannerHeight / 2.f);
        banner->addChild(label, 9);
    }

    // 60 is half the banner: at rest with yOffset 0 its upper edge meets the top of the screen,
    // and at the end its lower edge does. RemoveSelf comes last and takes the children along.
    banner->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, eng::Vec2(centreX, top - 60.f - yOffset)),
                                            eng::DelayTime::create(3.5f),
                                            eng::MoveTo::create(0.5f, eng::Vec2(centreX, top + 60.f)),
                                            eng::RemoveSelf::create()));
}
