// The run state's media services and the holiday decoration, on a headless engine.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <map>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioRecorder.h"
#include "engine/scene/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "tests/game/core/CoreTestEnv.h"
#include "tests/harness/RecordingMedia.h"

namespace {

// Checks the date-bound decoration, the win and lose animations, the chat banner and the
// screenshot files by running them on real nodes and reading back positions, displayed frames and
// file signatures. The fixture writes its own pictures first, because the code under test loads
// them by name, and then puts a fresh layer on a running scene. Animation checks translate the
// displayed frame back to a name through a map filled when the frames are registered. Dates are
// built in local time, with daylight saving left to mktime, so a pinned day is the same calendar
// day in whatever time zone the tests run.
std::time_t localDate(int year, int month, int day, int hour) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Gives an empty string when the file is missing or shorter than n, since a short read puts the
// stream in a failed state. A signature comparison then fails instead of matching half-read data.
std::string readBytes(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    return in ? s : std::string();
}

class CoreMediaTest : public CoreTestEnv {
protected:
    // A plain picture saved where the game finds it.
    void picture(const std::string& fullPath, int w, int h, eng::Image::Format format = eng::Image::Format::PNG) {
        // Four bytes per pixel, all 200, so the picture is an even, partly transparent grey. The
        // ASSERT lines below leave only this helper on failure; the calling test carries on.
        std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 200);
        eng::Ref<eng::Image> image(eng::Image::create());
        ASSERT_TRUE(image->initWithRawData(rgba.data(), w, h));
        ASSERT_TRUE(image->saveToFile(fullPath, format, true));
    }
    void asset(const std::string& name, int w, int h) { picture(m_harness->assetRoot() + name, w, h); }
    // Frames "stem_00.png" ... in the sprite-frame cache; remembers which is which.
    void frames(const std::string& stem, int count) {
        // One strip holds all frames side by side, each 8 by 8. For a count of 12 it is 96 by 8,
        // and frame 3 is cut at x = 24 under the name "stem_03.png". Call this before creating a
        // sprite from a frame name.
        asset(stem + ".png", 8 * count, 8);
        eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(stem + ".png");
        ASSERT_NE(texture, nullptr);
        for (int i = 0; i < count; ++i) {
            std::string name = eng::formatString("%s_%02d.png", stem.c_str(), i);
            eng::SpriteFrame* f = eng::SpriteFrame::createWithTexture(texture, eng::Rect(8.f * i, 0, 8, 8));
            eng::SpriteFrameCache::getInstance()->addSpriteFrame(f, name);
            m_frameNames[f] = name;
        }
    }
    // Reverse lookup among the frames registered through frames(). A sprite showing something else
    // yields "?", which matches no expected name and so shows up in the failure message.
    std::string shown(eng::Sprite* s) {
        for (const auto& [frame, name] : m_frameNames)
            if (s->isFrameDisplayed(frame)) return name;
        return "?";
    }
    // Each call replaces the running scene, so child counts start from zero even within a loop.
    eng::Layer* runLayer() {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer);
        m_harness->runScene(scene);
        return layer;
    }
    // Raw pointers used as keys for lookup only; the map does not keep the frames alive.
    std::map<eng::SpriteFrame*, std::string> m_frameNames;
};

} // namespace

TEST_F(CoreMediaTest, HolidayDecorationOnWholeDaysOfTheWindows) {
    asset("xmasTop.png", 340, 40);
    asset("xmasBottom.png", 680, 30);
    m_harness->writeAsset("snow_particle.plist",
                          "<plist><dict><key>maxParticles</key><integer>10</integer>"
                          "<key>duration</key><real>-1</real><key>particleLifespan</key><real>1</real>"
                          "</dict></plist>");
    struct Case {
        int month, day;
        bool decorated;
    };
    // The cases sit on both edges: 23 February is the last decorated day of one window, 22
    // December the first of the other. The clock is pinned to 18:00, so the evening of the last
    // day still has to count.
    for (const Case& c : std::vector<Case>{{2, 23, true}, {2, 24, false}, {12, 21, false}, {12, 22, true}}) {
        SCOPED_TRACE(testing::Message() << c.month << "-" << c.day);
        eng::Device::pinClock(localDate(2026, c.month, c.day, 18));
        eng::Layer* layer = runLayer();
        GameModeConfig::addHolidayScene(layer, false);
        EXPECT_EQ(layer->getChildrenCount(), c.decorated ? 3u : 0u);
    }

    eng::Device::pinClock(localDate(2026, 12, 24, 10));
    eng::Layer* layer = runLayer();
    GameModeConfig::addHolidayScene(layer, true);
    // Passing true leaves out the snow, so only the top and bottom pictures are added, against
    // three children with false.
    ASSERT_EQ(layer->getChildrenCount(), 2u);
    const eng::Size visible = m_harness->director()->getVisibleSize();
    eng::Node* top = layer->getChildren()[0].get();
    eng::Node* bottom = layer->getChildren()[1].get();
    EXPECT_EQ(top->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(top->getScale(), visible.width / 340.f);
    // 20 is half of the picture's unscaled height of 40, although the picture itself is stretched
    // to the visible width. The bottom one likewise sits at 15, half of 30.
    EXPECT_FLOAT_EQ(top->getPositionY(), visible.height - 20.f);
    EXPECT_FLOAT_EQ(bottom->getScale(), 1.f);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 15.f);
    EXPECT_FLOAT_EQ(bottom->getPositionX(), visible.width / 2.f);

    // The same layer is decorated again, this time with snow, which is expected at the end of the
    // child list.
    GameModeConfig::addHolidayScene(layer, false);
    auto* snow = dynamic_cast<eng::ParticleSystem*>(layer->getChildren().back().get());
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->getLocalZOrder(), 999999);
    EXPECT_EQ(snow->getPositionType(), eng::ParticleSystem::PositionType::FREE);
    EXPECT_FLOAT_EQ(snow->getPositionY(), visible.height * 0.6f);
}

TEST_F(CoreMediaTest, LoseAnimationPlaysTwentyTwoFramesInOrder) {
    frames("role3_lose", 12);
    eng::Layer* layer = runLayer();
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("role3_lose_00.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100.f, 50.f);
    layer->addChild(sprite);
    // Index 2 selects the "role3" frames, so the role number in the name is the index plus one.
    // The call also moves the sprite from (100, 50) to (96, 49) and sets its anchor to the lower
    // left corner.
    state()->showLoseAnimate(sprite, 2);
    EXPECT_EQ(sprite->getAnchorPoint(), eng::Vec2(0.f, 0.f));
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 96.f);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), 49.f);

    // Twelve frames fill 22 slots: forward 0 to 8, back 8 to 4, then on from 4 to 11. The turning
    // frames 8 and 4 each take two slots in a row.
    const std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 4, 5, 6, 7, 8, 9, 10, 11};
    int elapsed = 0;   // frames of 1/60 s
    for (size_t k = 0; k < order.size(); ++k) {
        // Samples the middle of each 0.08 s slot, which lasts 4.8 engine frames, to stay clear of
        // the edges where rounding could pick a neighbour. Slot 0 is read after 2 frames, slot 1
        // after 7 and slot 21 after 103; elapsed runs on across slots.
        const int mid = static_cast<int>((k + 0.5) * 0.08 * 60.0);
        while (elapsed < mid) {
            m_harness->frame();
            ++elapsed;
        }
        EXPECT_EQ(shown(sprite), eng::formatString("role3_lose_%02d.png", order[k])) << "slot " << k;
    }
    // The last frame stays through the pause.
    m_harness->advance(0.5);
    EXPECT_EQ(shown(sprite), "role3_lose_11.png");
}

TEST_F(CoreMediaTest, WinAnimationAndBuiltAnimations) {
    frames("role1_win", 12);
    eng::Layer* layer = runLayer();
    // Starts on frame 05, which is neither the first nor the last of the play, so its return
    // afterwards can be told apart from both.
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("role1_win_05.png");
    layer->addChild(sprite);
    state()->showWinAnimate(sprite, 0);
    m_harness->frame();
    EXPECT_EQ(shown(sprite), "role1_win_00.png");
    // Together with the single frame above this reaches about 0.70 s, inside the last slot, which
    // runs from 0.66 to 0.72 s.
    m_harness->advance(0.06 * 11 + 0.02);
    EXPECT_EQ(shown(sprite), "role1_win_11.png");
    m_harness->advance(0.2);   // one play is over: the earlier frame is back for the pause
    EXPECT_EQ(shown(sprite), "role1_win_05.png");
    m_harness->advance(0.8);
    EXPECT_NE(shown(sprite), "role1_win_05.png");   // the next play has started

    eng::Ref<eng::Action> once(state()->addAnimations("role1_win", 12, false, 0.1f));
    auto* finite = dynamic_cast<eng::FiniteTimeAction*>(once.get());
    ASSERT_NE(finite, nullptr);
    // Twelve frames at 0.1 s each give 1.2 s.
    EXPECT_FLOAT_EQ(finite->getDuration(), 1.2f);
    eng::Ref<eng::Action> forever(state()->addAnimations("role1_win", 12, true, 0.1f));
    EXPECT_EQ(dynamic_cast<eng::FiniteTimeAction*>(forever.get()), nullptr);
    // Frames that are not loaded give a pause of the same length.
    eng::Ref<eng::Action> missing(state()->addAnimations("role9_win", 12, false, 0.1f));
    EXPECT_FLOAT_EQ(dynamic_cast<eng::FiniteTimeAction*>(missing.get())->getDuration(), 1.2f);
}

TEST_F(CoreMediaTest, ChatBannerTextBoxWithAndWithoutPhoto) {
    asset("white_node.png", 16, 16);
    asset("msgBox.png", 16, 16);
    store()->setStringForKey(kKeyOtherPlayName, "Rival");
    const float w = m_harness->director()->getVisibleSize().width;
    const float top = m_harness->director()->getVisibleSize().height;

    // The run without a photo must come first, because the file written for the second run is what
    // switches the banner to its photo layout.
    for (bool photo : {false, true}) {
        SCOPED_TRACE(photo ? "with photo" : "without photo");
        if (photo) picture(path("otherplayerPhoto.jpg"), 60, 240, eng::Image::Format::JPG);
        // Clears the recorded sounds so that the count of one below belongs to this banner alone.
        eng::test::recordingAudio()->clear();
        eng::Layer* layer = runLayer();
        state()->showMessagebyPlayer("hello", 10.f, layer);
        ASSERT_EQ(layer->getChildrenCount(), 1u);
        eng::Node* banner = layer->getChildren()[0].get();
        EXPECT_EQ(banner->getLocalZOrder(), 10);
        EXPECT_FLOAT_EQ(banner->getPositionY(), top + 120.f);
        eng::Label* label = nullptr;
        for (const auto& child : banner->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(child.get())) label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Rival: hello");
        EXPECT_FLOAT_EQ(label->getPositionX(), photo ? 132.f : 0.f);
        // With a photo the text box starts at 132 and gives up the same 132 of width, so it still
        // ends at the right edge of the screen.
        EXPECT_FLOAT_EQ(label->getContentSize().width, photo ? w - 132.f : w);
        EXPECT_EQ(banner->getChildrenCount(), photo ? 3u : 2u);
        EXPECT_EQ(eng::test::recordingAudio()->countEffect("getMessage.mp3"), 1);

        // The banner starts 120 above the top edge and has slid down 190 to its resting place by
        // now.
        m_harness->advance(0.6);
        EXPECT_FLOAT_EQ(banner->getPositionY(), top - 70.f);
        // Holds the banner so its parent can still be read after it removes itself, which must
        // have happened 4.8 s after it was shown.
        eng::Ref<eng::Node> keep(banner);
        m_harness->advance(4.2);
        EXPECT_EQ(banner->getParent(), nullptr);
    }
}

TEST_F(CoreMediaTest, ScreenshotsLandInTheWritableDirectory) {
    eng::Layer* layer = runLayer();
    eng::Scene* scene = m_harness->runningScene();
    const eng::Vec2 anchor = scene->getAnchorPoint();
    state()->screenShoot("screenshoot1.jpg", nullptr);
    state()->waitForScreenShots();   // written off the frame
    // FF D8 is the marker that opens a JPEG file. The wait above must come first, or the file
    // might not be complete yet.
    EXPECT_EQ(readBytes(path("screenshoot1.jpg"), 2), std::string("\xFF\xD8", 2));
    EXPECT_EQ(scene->getAnchorPoint(), anchor);

    layer->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    state()->screenShoot("screenshoot2.jpg", layer);
    // Taking a picture of a node must leave its anchor as it was, whether the node is given or, as
    // above, null is passed.
    EXPECT_EQ(layer->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));

    asset("share.png", 20, 10);
    eng::Sprite* sprite = eng::Sprite::create("share.png");
    ASSERT_NE(sprite, nullptr);
    state()->saveSpriteToFile("Brisko.jpg", sprite);
    // The content is PNG even though the name ends in .jpg, so readers must not go by the
    // extension.
    EXPECT_EQ(readBytes(path("Brisko.jpg"), 4), "\x89PNG");
    // Unlike screenShoot, this call leaves the sprite's anchor at the origin; a caller that goes
    // on using the sprite has to allow for that.
    EXPECT_EQ(sprite->getAnchorPoint(), eng::Vec2(0.f, 0.f));

    // Takes the two pictures saved above as input, so it depends on those earlier steps, and
    // writes the result as JPEG under the third name.
    state()->mixScreenShoot("screenshoot1.jpg", "screenshoot2.jpg", "mixed.jpg");
    EXPECT_EQ(readBytes(path("mixed.jpg"), 2), std::string("\xFF\xD8", 2));
}
