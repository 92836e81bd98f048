#include <gtest/gtest.h>

#include "engine/platform/Settings.h"
#include "engine/scene/Label.h"
#include "tests/engine/render/MediaFixture.h"

namespace eng::test {
namespace {

const char* const kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Columns and rows of a texture holding any ink.
struct Ink {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1, count = 0;
};

Ink inkOf(Texture2D* t, uint8_t threshold = 60) {
    Ink ink;
    if (!t) return ink;
    for (int y = 0; y < t->getPixelsHigh(); ++y)
        for (int x = 0; x < t->getPixelsWide(); ++x)
            if (t->getPixel(x, y).a > threshold) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

class LabelTest : public MediaTest {
protected:
    void TearDown() override { Settings::getInstance()->clear(); }
};

TEST_F(LabelTest, ContentSizeFollowsTextLinesAndEffects) {
    Label* one = Label::createWithSystemFont("Hi", "Helvetica-Light", 30);
    Label* two = Label::createWithSystemFont("Hi\nHi", "Helvetica-Light", 30);
    ASSERT_TRUE(one && two);
    Size s1 = one->getContentSize(), s2 = two->getContentSize();
    EXPECT_GT(s1.width, 20.f);
    EXPECT_NEAR(s2.width, s1.width, 0.5f);
    EXPECT_NEAR(s2.height, 2 * s1.height, 1.f);

    one->setString("Hi there");
    EXPECT_GT(one->getContentSize().width, s1.width);
    EXPECT_EQ(one->getString(), "Hi there");
    one->setString("Hi");

    Label* outlined = Label::createWithSystemFont("Hi", "Helvetica-Light", 30);
    outlined->enableOutline(Color4B::BLACK, 2);
    EXPECT_NEAR(outlined->getContentSize().width, s1.width + 4, 0.5f);
    Label* shadowed = Label::createWithSystemFont("Hi", "Helvetica-Light", 30);
    shadowed->enableShadow(Color4B(128, 128, 128, 90), Size(2, -2), 0);
    EXPECT_NEAR(shadowed->getContentSize().width, s1.width + 2, 0.5f);
    EXPECT_NEAR(shadowed->getContentSize().height, s1.height + 2, 0.5f);
    shadowed->disableEffect();
    EXPECT_EQ(shadowed->getContentSize(), s1);

    Label* empty = Label::createWithSystemFont("", "Helvetica-Light", 30);
    EXPECT_EQ(empty->getContentSize(), Size());
}

TEST_F(LabelTest, DimensionsWrapWordsAndAlignTheInk) {
    Label* wrapped = Label::createWithSystemFont("one two three four five six", "Helvetica-Light", 24,
                                                 Size(120, 0));
    ASSERT_TRUE(wrapped);
    Label* line = Label::createWithSystemFont("one", "Helvetica-Light", 24);
    EXPECT_EQ(wrapped->getContentSize().width, 120.f);
    EXPECT_GE(wrapped->getContentSize().height, 2.5f * line->getContentSize().height);
    Ink wi = inkOf(wrapped->getTexture());
    EXPECT_LT(wi.maxX, 120);

    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        int centreX, centreY;   // where the ink's centre should be, in a 200x100 box
    } cases[] = {{TextHAlignment::LEFT, TextVAlignment::TOP, 20, 20},
                 {TextHAlignment::CENTER, TextVAlignment::CENTER, 100, 50},
                 {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 180, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h));
        Label* l = Label::createWithSystemFont("Ok", "Helvetica-Light", 30, Size(200, 100), c.h, c.v);
        EXPECT_EQ(l->getContentSize(), Size(200, 100));
        Ink ink = inkOf(l->getTexture());
        ASSERT_GT(ink.count, 20);
        EXPECT_NEAR((ink.minX + ink.maxX) / 2, c.centreX, 20);
        EXPECT_NEAR((ink.minY + ink.maxY) / 2, c.centreY, 20);
    }
}

TEST_F(LabelTest, ChineseTextFallsBackToTheCjkFontPerGlyph) {
    Label* mixed = Label::createWithSystemFont("获得奖励", "Helvetica-Light", 30);
    Label* direct = Label::createWithTTF("获得奖励", kCjkFont, 30);
    ASSERT_TRUE(mixed && direct);
    Texture2D* a = mixed->getTexture();
    Texture2D* b = direct->getTexture();
    ASSERT_TRUE(a && b);
    EXPECT_GT(inkOf(a).count, 200);
    // The same glyphs as the CJK font draws them on its own.
    ASSERT_EQ(a->getPixelsWide(), b->getPixelsWide());
    EXPECT_EQ(a->getPixels(), b->getPixels());
    // Latin text beside it stays in the main font and widens the line.
    Label* both = Label::createWithSystemFont("6倍金币 x6", "Helvetica-Light", 30);
    EXPECT_GT(both->getContentSize().width, mixed->getContentSize().width * 0.75f);
}

TEST_F(LabelTest, TextColourIsBakedAndNodeColourTints) {
    Label* l = Label::createWithSystemFont("HH", "Helvetica-Light", 40);
    l->setTextColor(Color4B(255, 0, 0, 255));
    Ink ink = inkOf(l->getTexture(), 250);
    ASSERT_GT(ink.count, 10);
    Color4B c = l->getTexture()->getPixel((ink.minX + ink.maxX) / 2, (ink.minY + ink.maxY) / 2);
    bool found = false;
    for (int y = ink.minY; y <= ink.maxY && !found; ++y)
        for (int x = ink.minX; x <= ink.maxX && !found; ++x) {
            c = l->getTexture()->getPixel(x, y);
            found = c.a == 255;
        }
    ASSERT_TRUE(found);
    EXPECT_EQ(c, Color4B(255, 0, 0, 255));

    // The node colour multiplies: a blue tint over red text leaves no red.
    Ref<Node> root(Node::create());
    l->setPosition(100, 100);
    root->addChild(l);
    auto countRed = [&]() {
        std::vector<uint8_t> px = render(root)->readPixels();
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4) n += px[i] > 200 && px[i + 1] < 40;
        return n;
    };
    EXPECT_GT(countRed(), 10);
    l->setColor(Color3B(0, 0, 255));
    EXPECT_EQ(countRed(), 0);
}

TEST_F(LabelTest, FontNamesMapThroughSettings) {
    const std::string sans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The game's font names stand for Helvetica's metrics; any other name
    // gets the default face.
    for (const char* name : {"Helvetica-Light", "Helvetica", "Arial"}) EXPECT_EQ(Label::fontFileFor(name), sans) << name;
    EXPECT_EQ(Label::fontFileFor("Courier"), dejavu);
    Settings::getInstance()->set("font.Arial", kCjkFont);
    EXPECT_EQ(Label::fontFileFor("Arial"), kCjkFont);
    Settings::getInstance()->set("font.Arial", "/nowhere/Arial.ttf");
    EXPECT_EQ(Label::fontFileFor("Arial"), dejavu);
    EXPECT_TRUE(harness.logContains("/nowhere/Arial.ttf"));
}

// The layouts were measured with Helvetica's metrics: the exit question at
// 45 points is about 643 pixels wide (DejaVu Sans makes it over 720).
TEST_F(LabelTest, SystemFontsHaveHelveticaWidths) {
    for (const char* name : {"Helvetica-Light", "Helvetica", "Arial"}) {
        Label* l = Label::createWithSystemFont("Are you sure you want to leave?", name, 45);
        ASSERT_TRUE(l);
        EXPECT_NEAR(l->getContentSize().width, 643.f, 10.f) << name;
    }
}

// Glyphs the main face lacks come from DejaVu Sans, then from the CJK font:
// such a glyph is as wide as in the face that has it (not a missing-glyph box).
TEST_F(LabelTest, MissingGlyphsFallBackInOrder) {
    Settings::getInstance()->set("font.OnlyCjk", kCjkFont);
    struct Case {
        const char* glyphs;
        const char* face;   // a font name that inks them itself
    } cases[] = {
        {"\u2600\u2764", "Courier"},   // sun and heart: DejaVu Sans has them, the others do not
        {"\u7ecf\u5178", "OnlyCjk"},   // Chinese
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        Label* borrowed = Label::createWithSystemFont(c.glyphs, "Helvetica", 30);
        Label* own = Label::createWithSystemFont(c.glyphs, c.face, 30);
        ASSERT_TRUE(borrowed && own);
        EXPECT_EQ(borrowed->getContentSize().width, own->getContentSize().width);
        EXPECT_GT(inkOf(borrowed->getTexture()).count, 40);
    }
}

TEST_F(LabelTest, BitmapFontLaysOutGlyphsAndTints) {
    // Two glyphs on one page: '1' a 10x20 block, '0' a 16x20 block.
    writeSolidPng("number.png", 64, 32, Color4B(255, 255, 255, 255));
    harness.writeAsset("number.fnt",
                       "info face=\"number\" size=24 bold=0\n"
                       "common lineHeight=26 base=22 scaleW=64 scaleH=32 pages=1 packed=0\n"
                       "page id=0 file=\"number.png\"\n"
                       "chars count=2\n"
                       "char id=49 x=0 y=0 width=10 height=20 xoffset=1 yoffset=2 xadvance=12 page=0 chnl=0\n"
                       "char id=48 x=20 y=0 width=16 height=20 xoffset=0 yoffset=2 xadvance=17 page=0 chnl=0\n"
                       "kernings count=1\n"
                       "kerning first=49 second=48 amount=-2\n");
    Label* score = Label::createWithBMFont("number.fnt", "101");
    ASSERT_TRUE(score);
    EXPECT_TRUE(score->isBitmapFont());
    // 12 + (17 - 2) + 12, the last glyph ending at its advance.
    EXPECT_EQ(score->getContentSize(), Size(12 + 15 + 12, 26));
    score->setString("10'");
    EXPECT_TRUE(harness.logContains("U+0027"));

    Ref<Node> root(Node::create());
    score->setString("1");
    score->setColor(Color3B(0, 255, 0));
    score->setAnchorPoint(Vec2(0, 0));
    score->setPosition(20, 20);   // glyph 1 at x 21..31, y 20+26-2-20 = 24..44
    root->addChild(score);
    auto r = render(root);
    EXPECT_PIXEL(r, 26, 34, Color4B(0, 255, 0, 255));
    EXPECT_PIXEL(r, 35, 34, Color4B(0, 0, 0, 255));
    EXPECT_PIXEL(r, 26, 47, Color4B(0, 0, 0, 255));

    EXPECT_EQ(Label::createWithBMFont("missing.fnt", "1"), nullptr);
}

} // namespace
} // namespace eng::test
