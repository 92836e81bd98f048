/*
 * Draws small node trees offscreen and compares chosen pixels with colours worked out by hand. The
 * usual path is to write a picture, hang a node under a fresh root, call render and probe the
 * result with EXPECT_PIXEL, whose y runs upwards. Tests that need another ground colour or output
 * size drive SdlOffscreenRenderer themselves: beginFrame, visit on the root, endFrame, then
 * readPixel, whose rows run downwards. A rendered result does not follow later changes to the
 * nodes, so tests that alter a node render again before probing.
 */
#include <gtest/gtest.h>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/MediaFixture.h"

namespace eng::test {
namespace {

// Black doubles as the ground that render leaves bare, so a black probe outside a node means that
// nothing was drawn there.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

TEST_F(MediaTest, TintedSpriteCoversItsBoxOnly) {
    writeSolidPng("white.png", 10, 10, kWhite);
    Ref<Node> root(Node::create());
    Sprite* s = Sprite::create("white.png");
    ASSERT_TRUE(s);
    s->setPosition(50, 50);
    // Ten pixels at scale 2 make a box of 40..60 both ways. The probes at 41 and 59 lie just
    // inside it, those at 62 and 38 just outside.
    s->setScale(2.f);
    s->setColor(Color3B(255, 0, 0));
    root->addChild(s);
    auto r = render(root);
    EXPECT_PIXEL(r, 50, 50, kRed);
    EXPECT_PIXEL(r, 41, 41, kRed);
    EXPECT_PIXEL(r, 59, 59, kRed);
    EXPECT_PIXEL(r, 62, 50, kBlack);
    EXPECT_PIXEL(r, 50, 38, kBlack);
    // Half opacity blends over the black ground.
    s->setOpacity(128);
    r = render(root);
    EXPECT_PIXEL(r, 50, 50, Color4B(128, 0, 0, 255));
}

TEST_F(MediaTest, FlippedSpriteMirrorsItsPicture) {
    // Left half red, right half blue.
    writePng("halves.png", 20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; });
    Ref<Node> root(Node::create());
    Sprite* s = Sprite::create("halves.png");
    s->setPosition(100, 100);
    // The 20x10 picture becomes 80x40 and spans 60..140 across. Its colours change at x = 100, so
    // 70 and 130 each sit well inside one half.
    s->setScale(4.f);
    root->addChild(s);
    auto r = render(root);
    EXPECT_PIXEL(r, 70, 100, kRed);
    EXPECT_PIXEL(r, 130, 100, kBlue);
    s->setFlippedX(true);
    r = render(root);
    EXPECT_PIXEL(r, 70, 100, kBlue);
    EXPECT_PIXEL(r, 130, 100, kRed);
}

TEST_F(MediaTest, TurnedAndFlippedSpritesShowTheirQuartersWhereTheyBelong) {
    // Quarters: red top left, green top right, blue bottom left, white bottom right.
    writePng("quarters.png", 20, 20, [](int x, int y) {
        // Picture rows count from the top, so y < 10 is the upper half even though y runs upwards
        // on screen.
        if (y < 10) return x < 10 ? kRed : kGreen;
        return x < 10 ? kBlue : kWhite;
    });
    const Color4B kGrey(128, 128, 128, 255);
    // One placement and the colours it should show. Positive rotation is clockwise, and a flip
    // acts on the picture before the turn. In the last case the flip gives green, red over white,
    // blue; the clockwise turn then brings the lower left white to the upper left and the green to
    // the upper right.
    struct Case {
        const char* what;
        float rotation;
        bool flipX, flipY;
        Color4B upLeft, upRight, downLeft, downRight;   // seen on screen, 20 points from the centre
    } cases[] = {
        {"upright", 0.f, false, false, kRed, kGreen, kBlue, kWhite},
        {"a quarter turn clockwise", 90.f, false, false, kBlue, kRed, kWhite, kGreen},
        {"half a turn", 180.f, false, false, kWhite, kBlue, kGreen, kRed},
        {"a quarter turn back", -90.f, false, false, kGreen, kWhite, kRed, kBlue},
        {"flipped across", 0.f, true, false, kGreen, kRed, kWhite, kBlue},
        {"flipped upside down", 0.f, false, true, kBlue, kWhite, kRed, kGreen},
        {"flipped both ways", 0.f, true, true, kWhite, kBlue, kGreen, kRed},
        {"flipped across, then a quarter turn", 90.f, true, false, kWhite, kGreen, kBlue, kRed},
    };
    // Every case gets its own root and sprite, so no flip or rotation carries over from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Node> root(Node::create());
        Sprite* s = Sprite::create("quarters.png");
        ASSERT_TRUE(s);
        s->setPosition(100, 100);
        s->setScale(4.f);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        root->addChild(s);
        auto r = render(root);
        // The box is 80 wide and spans 60..140, so points 20 off the centre fall in the middle of
        // each quarter, far from the borders where colours could blend.
        EXPECT_PIXEL(r, 80, 120, c.upLeft);
        EXPECT_PIXEL(r, 120, 120, c.upRight);
        EXPECT_PIXEL(r, 80, 80, c.downLeft);
        EXPECT_PIXEL(r, 120, 80, c.downRight);
        // Five points above the box. All the turns here are multiples of 90 degrees, so a square
        // box keeps its outline and this stays clear.
        EXPECT_PIXEL(r, 100, 145, kBlack);
    }
    // An eighth of a turn: straight up from the centre lies the red quarter,
    // to the right the green one; the corners of the box stay clear.
    Ref<Node> root(Node::create());
    Sprite* s = Sprite::create("quarters.png");
    s->setPosition(100, 100);
    s->setScale(4.f);
    s->setRotation(45.f);
    // The tint scales each channel by 128/255, so full red comes out as 128 and the white quarter
    // as grey.
    s->setColor(Color3B(128, 128, 128));
    root->addChild(s);
    auto r = render(root);
    EXPECT_PIXEL(r, 100, 125, Color4B(128, 0, 0, 255));
    EXPECT_PIXEL(r, 125, 100, Color4B(0, 128, 0, 255));
    EXPECT_PIXEL(r, 100, 75, kGrey);
    EXPECT_PIXEL(r, 75, 100, Color4B(0, 0, 128, 255));
    // This point is about 54 from the centre along the diagonal. Upright, the box would cover it,
    // as its corner is about 57 away; turned by 45 degrees, only a flat side 40 away faces it.
    EXPECT_PIXEL(r, 138, 138, kBlack);
}

TEST_F(MediaTest, TextureRectLargerThanPlainImageStretchesIt) {
    writeSolidPng("white_node.png", 4, 4, kWhite);
    Ref<Node> root(Node::create());
    // The rectangle asks for 120x20 out of a 4x4 picture. The node takes its size from the
    // rectangle, and the plain colour has to fill all of it: 40..160 across and 90..110 upwards.
    Sprite* block = Sprite::create("white_node.png", Rect(0, 0, 120, 20));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->getContentSize(), Size(120, 20));
    block->setPosition(100, 100);
    block->setColor(Color3B(0, 255, 0));
    root->addChild(block);
    auto r = render(root);
    EXPECT_PIXEL(r, 42, 100, kGreen);
    EXPECT_PIXEL(r, 158, 108, kGreen);
    EXPECT_PIXEL(r, 100, 113, kBlack);
}

TEST_F(MediaTest, NineSliceKeepsCornersAtPreferredSize) {
    // 30x30: a 10-pixel red frame round a green middle.
    writePng("box.png", 30, 30, [](int x, int y) {
        bool frame = x < 10 || x >= 20 || y < 10 || y >= 20;
        return frame ? kRed : kGreen;
    });
    Ref<Node> root(Node::create());
    Scale9Sprite* box = Scale9Sprite::create("box.png");
    ASSERT_TRUE(box);
    // The outer slices keep their 10 pixels and the middle takes the rest, 140 by 60. Plain
    // stretching would widen the left band to about 53, and the probe at x = 35 would then read
    // red.
    box->setPreferredSize(Size(160, 80));
    EXPECT_EQ(box->getContentSize(), Size(160, 80));
    box->setPosition(100, 100);   // spans 20..180 x 60..140
    root->addChild(box);
    auto r = render(root);
    EXPECT_PIXEL(r, 25, 100, kRed);     // left edge, 5 in
    EXPECT_PIXEL(r, 175, 100, kRed);    // right edge, 5 in
    EXPECT_PIXEL(r, 100, 135, kRed);    // top edge
    EXPECT_PIXEL(r, 100, 65, kRed);     // bottom edge
    EXPECT_PIXEL(r, 35, 100, kGreen);   // 15 in: the frame stays 10 wide
    EXPECT_PIXEL(r, 100, 100, kGreen);
    EXPECT_PIXEL(r, 100, 125, kGreen);
    EXPECT_PIXEL(r, 185, 100, kBlack);
    EXPECT_PIXEL(r, 100, 145, kBlack);
}

// A dark nine-slice on a white ground, at positions, sizes and scales that
// put its slice edges between pixels: no row or column inside it may show
// the ground through a seam.
TEST_F(MediaTest, NineSliceShowsNoSeamAtFractionalPlaces) {
    writeSolidPng("dark.png", 30, 30, kBlack);
    // One placement of the box. The 20.4 square leaves the middle slice only 0.4 wide, and the
    // 14.3x9.7 one is smaller than two 10-pixel corners side by side, so the outer slices
    // themselves have to shrink.
    struct Case {
        Vec2 position;
        Size size;
        float scale;
    } cases[] = {
        {{100.3f, 100.6f}, {137.7f, 61.3f}, 1.f},  {{100.5f, 99.5f}, {20.4f, 20.4f}, 1.f},
        {{99.81f, 100.27f}, {57.2f, 44.9f}, 1.37f}, {{100.f, 100.f}, {70.1f, 33.3f}, 0.71f},
        {{100.66f, 101.13f}, {14.3f, 9.7f}, 2.6f},   {{100.25f, 100.75f}, {150.5f, 20.f}, 1.f},
    };
    for (const Case& c : cases) {
        // The position, size and scale go into the trace because the cases carry no name of their
        // own.
        SCOPED_TRACE("at " + std::to_string(c.position.x) + "," + std::to_string(c.position.y) + " size " +
                     std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " scale " +
                     std::to_string(c.scale));
        Ref<Node> root(Node::create());
        Scale9Sprite* box = Scale9Sprite::create("dark.png");
        ASSERT_TRUE(box);
        box->setPreferredSize(c.size);
        box->setPosition(c.position);
        box->setScale(c.scale);
        root->addChild(box);
        // Drawn by hand rather than through render, since the ground has to be white: a seam in a
        // black box over a black ground could not be seen.
        auto r = SdlOffscreenRenderer::create(200, 200);
        ASSERT_TRUE(r);
        r->beginFrame(kWhite);
        root->visit(*r, AffineTransform::identity());
        r->endFrame();
        // Every pixel whose square lies wholly inside the box is dark.
        Rect b = box->getBoundingBox();
        int light = 0;
        std::string first;
        for (int py = 0; py < 200; ++py)
            for (int px = 0; px < 200; ++px) {
                // Pixel px covers px..px+1 across, and row py covers 199-py..200-py upwards.
                // Pixels that are only partly inside are skipped, as the ground may rightly show
                // there. In the first case the box runs from 31.45 to 169.15, so columns 32 to 168
                // are checked.
                float x0 = static_cast<float>(px), yTop = 200.f - static_cast<float>(py);
                if (x0 < b.getMinX() || x0 + 1 > b.getMaxX() || yTop > b.getMaxY() || yTop - 1 < b.getMinY())
                    continue;
                // The box is black and the ground 255, so a value above 60 means that roughly a
                // quarter or more of the ground shows through.
                if (r->readPixel(px, py).r > 60) {
                    // Only the first offender is noted, which gives the failure message a place to
                    // look while the count tells how far the fault spreads.
                    if (light++ == 0) first = std::to_string(px) + "," + std::to_string(py);
                }
            }
        EXPECT_EQ(light, 0) << "first light pixel at " << first;
    }
}

// Two plain pictures that meet at a fraction of a pixel leave no light
// column between them.
TEST_F(MediaTest, PicturesThatMeetShowNoSeam) {
    writeSolidPng("dark.png", 10, 10, kBlack);
    Ref<Node> root(Node::create());
    // Running left edge of the next picture. It goes from 60.6 to 75.3, 98.65 and 108.55 and ends
    // near 140, so each join falls inside a pixel.
    float x = 60.6f;
    for (float width : {14.7f, 23.35f, 9.9f, 31.45f}) {
        Sprite* s = Sprite::create("dark.png");
        ASSERT_TRUE(s);
        // With the anchor in the lower left corner the position is the left edge itself, so adding
        // the width gives exactly where the neighbour must begin.
        s->setAnchorPoint(Vec2(0, 0));
        // The picture is 10 wide, so width / 10 scales it to the wanted width. The height of 30
        // spans 85.3..115.3 and covers the row that is read below.
        s->setScale(width / 10.f, 3.f);
        s->setPosition(x, 85.3f);
        root->addChild(s);
        x += width;
    }
    auto r = SdlOffscreenRenderer::create(200, 200);
    ASSERT_TRUE(r);
    r->beginFrame(kWhite);
    root->visit(*r, AffineTransform::identity());
    r->endFrame();
    // The range starts and stops short of the outer ends, where a partly covered column may be
    // light without being a seam.
    for (int px = 62; px < static_cast<int>(x) - 1; ++px) EXPECT_LT(r->readPixel(px, 100).r, 60) << "column " << px;
}

// Unequal insets: each band of the frame keeps its own thickness on its own
// side. Bands: top 8 red, bottom 16 blue, left 4 green, right 12 yellow
// (rows win over columns in the corners), white middle.
TEST_F(MediaTest, NineSliceKeepsEachInsetOnItsOwnSide) {
    const Color4B kYellow(255, 255, 0, 255);
    writePng("bands.png", 40, 40, [&](int x, int y) {
        // The order of these tests decides the corners: a pixel at (0, 0) is both top and left and
        // comes out red because the rows are asked first.
        if (y < 8) return kRed;
        if (y >= 24) return kBlue;
        if (x < 4) return kGreen;
        if (x >= 28) return kYellow;
        return kWhite;
    });
    Ref<Node> root(Node::create());
    // The second rectangle is the stretchable middle, measured from the picture's top left: x
    // 4..28 and y 8..24. What remains of the 40 pixels is 12 on the right and 16 at the bottom.
    Scale9Sprite* box = Scale9Sprite::create("bands.png", Rect(), Rect(4, 8, 24, 16));
    ASSERT_TRUE(box);
    // Less the fixed bands, the middle becomes 120 - 4 - 12 = 104 wide and 100 - 8 - 16 = 76 high.
    box->setPreferredSize(Size(120, 100));
    box->setPosition(100, 100);   // spans 40..160 x 50..150
    root->addChild(box);
    auto r = render(root);
    // One point, the colour due there and its name for the trace. Each side has two points within
    // its band and one just past it, so swapped insets show up: a top band of 16 instead of 8
    // would turn the point 10 below the top red. All points keep to the middle of the other axis,
    // away from the corners.
    struct Probe {
        float x, y;
        Color4B want;
        const char* where;
    } probes[] = {
        {100, 149.5f, kRed, "just inside the top"},      {100, 143.5f, kRed, "6 below the top"},
        {100, 140.5f, kWhite, "10 below the top"},       {100, 50.5f, kBlue, "just inside the bottom"},
        {100, 63.5f, kBlue, "14 above the bottom"},      {100, 68.5f, kWhite, "18 above the bottom"},
        {40.5f, 100, kGreen, "just inside the left"},    {42.5f, 100, kGreen, "3 in from the left"},
        {45.5f, 100, kWhite, "6 in from the left"},      {159.5f, 100, kYellow, "just inside the right"},
        {149.5f, 100, kYellow, "10 in from the right"},  {145.5f, 100, kWhite, "14 in from the right"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_PIXEL(r, p.x, p.y, p.want);
    }
}

TEST_F(MediaTest, LabelInkLiesInsideItsBoundingBox) {
    Ref<Node> root(Node::create());
    Label* label = Label::createWithSystemFont("Hello", "Helvetica-Light", 30);
    ASSERT_TRUE(label);
    label->setPosition(100, 100);
    root->addChild(label);
    Rect box = label->getBoundingBox();
    // Lower limits on the box itself. Without them an oversmall box could only be blamed on the
    // ink, and an empty one would make the fill check at the end too easy.
    EXPECT_GT(box.size.width, 40.f);
    EXPECT_GT(box.size.height, 20.f);
    auto r = render(root);
    std::vector<uint8_t> px = r->readPixels();
    // The minima start huge and the maxima at -1, so the first inked pixel sets all four.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, inked = 0;
    // The buffer holds 200 rows of 200 pixels with four bytes each. Only the first byte is looked
    // at, and values up to 40 are passed over as too faint to count as ink.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (px[(static_cast<size_t>(y) * 200 + x) * 4] > 40) {
                ++inked;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // Stops here when hardly anything was drawn, since the extents would still hold their starting
    // values and the comparisons below would mean nothing.
    ASSERT_GT(inked, 50);
    // Pixel rows run downwards: design y = 200 - row.
    EXPECT_GE(minX, box.getMinX() - 1);
    EXPECT_LE(maxX, box.getMaxX() + 1);
    // Row maxY is the lowest inked one and its lower edge lies at 200 - maxY - 1. The further 1 on
    // each side leaves room for smoothed glyph edges.
    EXPECT_GE(200 - maxY - 1, box.getMinY() - 1);
    EXPECT_LE(200 - minY, box.getMaxY() + 1);
    // The ink fills a fair part of the box, not a corner of it.
    EXPECT_GT(maxX - minX, box.size.width * 0.7f);
}

TEST_F(MediaTest, ClippingNodeHidesWhatLiesOutsideItsStencil) {
    // The same window is tried upright and turned, so a clip that ignored the node's rotation
    // would pass the first round and fail the second.
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned 180 degrees" : "upright");
        Ref<Node> root(Node::create());
        ClippingNode* clip = ClippingNode::create();
        DrawNode* stencil = DrawNode::create();
        Vec2 corners[4] = {Vec2(20, 20), Vec2(80, 20), Vec2(80, 60), Vec2(20, 60)};
        stencil->drawPolygon(corners, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
        clip->setStencil(stencil);
        // The layer is much larger than the window, so any blue beyond it got there because the
        // clip did not hold. Turned, each point (x, y) goes to (200 - x, 200 - y), and the layer
        // still covers the whole picture.
        clip->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 200, 200));
        root->addChild(clip);
        if (turned) {
            // Half a turn about the origin, then moved to the far corner.
            clip->setPosition(200, 200);
            clip->setRotation(180.f);
        }
        auto r = render(root);
        // Upright the window is 20..80 x 20..60; turned, 120..180 x 140..180.
        float ox = turned ? 200 - 50 : 50, oy = turned ? 200 - 40 : 40;
        // The window is 60x40 round this centre. Offsets of 27 and 17 stay 3 points inside its
        // edges, while 33 and 23 lie 3 points outside.
        EXPECT_PIXEL(r, ox, oy, kBlue);
        EXPECT_PIXEL(r, ox - 27, oy - 17, kBlue);
        EXPECT_PIXEL(r, ox + 27, oy + 17, kBlue);
        EXPECT_PIXEL(r, ox - 33, oy, kBlack);
        EXPECT_PIXEL(r, ox + 33, oy, kBlack);
        EXPECT_PIXEL(r, ox, oy + 23, kBlack);
        EXPECT_PIXEL(r, ox, oy - 23, kBlack);
    }
}

TEST_F(MediaTest, InvertedClippingShowsOnlyOutside) {
    Ref<Node> root(Node::create());
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(50, 50), Vec2(150, 150), Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(stencil);
    // Turns the stencil from a window into a hole: the layer should show everywhere except in the
    // square 50..150.
    clip->setInverted(true);
    clip->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 200, 200));
    root->addChild(clip);
    auto r = render(root);
    // The centre of the hole shows the bare ground; the three probes after it lie left of, above
    // and diagonally below the hole.
    EXPECT_PIXEL(r, 100, 100, kBlack);
    EXPECT_PIXEL(r, 20, 100, kBlue);
    EXPECT_PIXEL(r, 100, 180, kBlue);
    EXPECT_PIXEL(r, 180, 20, kBlue);
}

TEST_F(MediaTest, ProgressBarAtHalfFillsFromTheLeft) {
    writeSolidPng("white_node.png", 4, 4, kWhite);
    Ref<Node> root(Node::create());
    // The timer draws through the sprite it is given, so the sprite is not added to the tree by
    // itself.
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("white_node.png", Rect(0, 0, 100, 10)));
    ASSERT_TRUE(bar);
    bar->setType(ProgressTimer::Type::BAR);
    // The midpoint is the place the bar grows from, here the left end, and the change rate of (1,
    // 0) lets only the width follow the percentage.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setPosition(100, 100);   // spans 50..150
    root->addChild(bar);
    auto r = render(root);
    EXPECT_PIXEL(r, 55, 100, kWhite);
    // At 50 percent the fill ends at x = 100, so this probe and the next stand 3 points either
    // side of the edge.
    EXPECT_PIXEL(r, 97, 100, kWhite);
    EXPECT_PIXEL(r, 103, 100, kBlack);
    EXPECT_PIXEL(r, 145, 100, kBlack);
    bar->setPercentage(150);   // clamped
    EXPECT_EQ(bar->getPercentage(), 100.f);
    r = render(root);
    // The same point was black at half, which shows that the new percentage reaches the drawing
    // and not just the getter.
    EXPECT_PIXEL(r, 145, 100, kWhite);
}

TEST_F(MediaTest, RadialProgressSweepsClockwiseFromTwelve) {
    writeSolidPng("white.png", 100, 100, kWhite);
    Ref<Node> root(Node::create());
    ProgressTimer* dial = ProgressTimer::create(Sprite::create("white.png"));
    dial->setType(ProgressTimer::Type::RADIAL);
    // A quarter of the circle runs from twelve to three o'clock. A sweep the other way would light
    // (70, 130) instead, and a start at three o'clock would light one of the lower probes.
    dial->setPercentage(25);
    dial->setPosition(100, 100);
    root->addChild(dial);
    auto r = render(root);
    EXPECT_PIXEL(r, 130, 130, kWhite);   // top right quarter
    EXPECT_PIXEL(r, 70, 130, kBlack);
    EXPECT_PIXEL(r, 130, 70, kBlack);
    EXPECT_PIXEL(r, 70, 70, kBlack);
}

// A 100x200 screen shown in a 300x200 output: the picture sits in the
// middle third at its own shape, and nothing drawn past the screen's edges,
// clipped or not, shows in the black bars beside it.
TEST_F(MediaTest, AFittedPictureKeepsItsShapeAndLeavesTheBarsBlack) {
    Ref<Node> root(Node::create());
    // Spans -100..200 across on a screen that is 100 wide. Without a limit at the screen's edges
    // it would reach over both bars.
    LayerColor* wide = LayerColor::create(kRed, 300, 40);   // spills past both edges
    wide->setPosition(-100, 20);
    root->addChild(wide);
    ClippingNode* clip = ClippingNode::create();
    DrawNode* stencil = DrawNode::create();
    // The stencil reaches as far past the edges as the layer it clips, so the clip alone would not
    // keep the green out of the bars.
    stencil->drawSolidRect(Vec2(-100, 100), Vec2(200, 160), Color4F(1, 1, 1, 1));
    clip->setStencil(stencil);
    LayerColor* clipped = LayerColor::create(kGreen, 300, 60);
    clipped->setPosition(-100, 100);
    clip->addChild(clipped);
    root->addChild(clip);

    auto r = SdlOffscreenRenderer::create(300, 200);
    ASSERT_TRUE(r);
    // The design size is 100x200 and the output 300x200. The picture fits at scale 1, as the
    // height allows no more, and the spare 200 columns are split evenly, which puts its left edge
    // at 100.
    r->setViewport(Vec2(0, 0), Size(100, 200), Size(300, 200));
    r->setPictureSize(Size(100, 200));
    const Rect area = r->pictureArea();
    EXPECT_TRUE(area.equals(Rect(100, 0, 100, 200)));
    // Blue differs from the black of the bars, so the checks can tell the cleared screen from the
    // space beside it.
    r->beginFrame(kBlue);
    root->visit(*r, AffineTransform::identity());
    r->endFrame();
    // Output pixels, top row first: the design point (50, y) is column 150.
    auto at = [&](int x, int y) { return describe(r->readPixel(x, y)); };
    EXPECT_EQ(at(150, 190), describe(kBlue)) << "the game's clear colour fills its own screen";
    // Row 160 lies at a height of about 40, within the red layer's 20..60. Row 70 lies at about
    // 130, within the green one's 100..160.
    EXPECT_EQ(at(150, 160), describe(kRed));
    EXPECT_EQ(at(150, 70), describe(kGreen));
    // Two columns in each bar, one near the outer end and one 5 pixels from the picture, are read
    // at heights where the green layer, the red layer or the clear colour could spill over.
    for (int x : {5, 95, 205, 295})
        for (int y : {40, 70, 160, 190}) EXPECT_EQ(at(x, y), describe(kBlack)) << x << "," << y;
}

} // namespace
} // namespace eng::test
