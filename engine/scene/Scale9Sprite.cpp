/*
 * Draws a picture stretched to any size while its corners keep their own size, by cutting it into
 * a three by three grid. The init functions and setSpriteFrame() only store the texture, source
 * rectangle, rotation and cap insets; draw() computes the cuts afresh each time. It lays sixteen
 * grid points in world space, lets snapGrid() move them to pixel edges, and builds up to nine
 * quads from these shared points. With m_scale9Enabled off, the whole picture is stretched as one
 * quad.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/QuadBuilder.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace eng {

// Has no texture yet, so draw() shows nothing until setSpriteFrame() or one of the init functions
// supplies one.
Scale9Sprite* Scale9Sprite::create() {
    return makeObject<Scale9Sprite>([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& filename) {
    return makeObject<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(filename, Rect(), Rect()); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect& rect) {
    return makeObject<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(filename, rect, Rect()); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect& rect, const Rect& capInsets) {
    return makeObject<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(filename, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return makeObject<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        logError("Scale9Sprite: no sprite frame \"%s\"", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& filename, const Rect& rect, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    // A rectangle without area stands for the whole texture, which is how create(filename) asks
    // for it.
    Rect r = rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(Vec2(), texture->getContentSize());
    return initWithTexture(texture, r, false, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return false;
    return initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets) {
    // The texture is tested first, so a missing one fails before the node is set up.
    if (!texture || !init()) return false;
    m_texture = texture;
    m_rect = rect;
    m_rotated = rotated;
    m_originalSize = rect.size;
    m_capInsets = capInsets;
    setContentSize(m_originalSize);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return;
    // A new frame keeps the size the node already had. Only a node with no size yet, such as one
    // from create(), takes the size of the frame.
    Size keep = m_contentSize;
    m_texture = frame->getTexture();
    m_rect = frame->getRect();
    m_rotated = frame->isRotated();
    m_originalSize = m_rect.size;
    m_capInsets = capInsets;
    setContentSize(keep.width > 0 || keep.height > 0 ? keep : m_originalSize);
}

// Stored unchecked; draw() tests the insets against the picture and falls back to thirds.
void Scale9Sprite::setCapInsets(const Rect& insets) { m_capInsets = insets; }

void Scale9Sprite::setContentSize(const Size& size) {
    // Negative sizes become 0, which draw() treats as nothing to show.
    Node::setContentSize(Size(std::max(0.f, size.width), std::max(0.f, size.height)));
}

namespace {

// Snaps a grid column (or row) of world values to pixel edges. An outer
// extent that rounding would close keeps one pixel, so a hairline stays.
void snapCuts(float v[4], float (Renderer::*snap)(float) const, const Renderer& renderer) {
    // Kept from before rounding: once both ends land on the same edge, only these tell whether
    // there was an extent and which way it ran.
    float first = v[0], last = v[3];
    for (int i = 0; i < 4; ++i) v[i] = (renderer.*snap)(v[i]);
    if (v[0] == v[3] && first != last) {
        // Finds the pixel step by snapping a point one unit further on. If edges lie on whole
        // units, 10.2 and 10.4 both snap to 10, the next edge is 11, and the extent becomes
        // 10..11. If one unit further snaps to the same edge, the extent stays closed.
        float onePixel = (renderer.*snap)(v[3] + (last > first ? 1.f : -1.f)) - v[3];
        if (onePixel == 0.f) return;
        v[3] += onePixel;
        // The values may run downwards, as a column's y does, and std::clamp needs its lower bound
        // first, hence the min and max.
        v[1] = std::clamp(v[1], std::min(v[0], v[3]), std::max(v[0], v[3]));
        v[2] = std::clamp(v[2], std::min(v[0], v[3]), std::max(v[0], v[3]));
    }
}

} // namespace

void Scale9Sprite::snapGrid(Vec2 grid[4][4], const Renderer& renderer, const AffineTransform& t) {
    // Only a picture that stays upright (or turned by quarter turns) lies
    // on the pixel grid; any other turn is drawn as it falls.
    const float eps = 1e-5f;
    // With b and c near zero, world x depends on node x alone; with a and d near zero it depends
    // on node y alone. In both cases the grid lines stay parallel to the screen axes.
    bool upright = std::fabs(t.b) < eps && std::fabs(t.c) < eps;
    bool quarter = std::fabs(t.a) < eps && std::fabs(t.d) < eps;
    if (!upright && !quarter) return;
    // World x follows the grid's columns when upright, its rows when turned.
    float xs[4], ys[4];
    for (int k = 0; k < 4; ++k) {
        // Four points are enough per axis, since all points on one grid line share that world
        // coordinate.
        xs[k] = upright ? grid[0][k].x : grid[k][0].x;
        ys[k] = upright ? grid[k][0].y : grid[0][k].y;
    }
    snapCuts(xs, &Renderer::snapX, renderer);
    snapCuts(ys, &Renderer::snapY, renderer);
    // Rebuilds all sixteen points from the four x and four y values, so pieces that share an edge
    // get the same rounded edge.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) grid[j][i] = upright ? Vec2(xs[i], ys[j]) : Vec2(xs[j], ys[i]);
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture || m_originalSize.width <= 0 || m_originalSize.height <= 0) return;
    float W = m_contentSize.width, H = m_contentSize.height;
    if (W <= 0 || H <= 0) return;
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    Color4B color = vertexColor(getDisplayedColor(), opacity);
    TextureRegion region = TextureRegion::make(m_texture->getPixelsWide(), m_texture->getPixelsHigh(), m_rect, m_rotated);

    m_command.texture = m_texture.get();
    m_command.blend = m_blend;
    m_command.clipped = false;
    m_command.tag = m_name.empty() ? "Scale9Sprite" : m_name;
    m_command.vertices.clear();

    if (!m_scale9Enabled) {
        appendRect(m_command.vertices, nodeToWorld, Rect(0, 0, W, H), region, 0, 0, 1, 1, color);
        renderer.submit(m_command);
        return;
    }

    float ow = m_originalSize.width, oh = m_originalSize.height;
    Rect in = m_capInsets;
    // Insets that are empty or reach outside the picture are replaced by its middle third: a 30 by
    // 30 picture gets a centre from 10 to 20 on both axes.
    if (in.size.width <= 0 || in.size.height <= 0 || in.getMinX() < 0 || in.getMinY() < 0 || in.getMaxX() > ow ||
        in.getMaxY() > oh)
        in = Rect(ow / 3.f, oh / 3.f, ow / 3.f, oh / 3.f);
    // Source cuts in picture pixels (x from the left, y from the top).
    float sx[4] = {0, in.getMinX(), in.getMaxX(), ow};
    float sy[4] = {0, in.getMinY(), in.getMaxY(), oh};
    // The sizes of the fixed borders in picture pixels. A width of 60 with insets from 20 to 40
    // gives left 20 and right 20.
    float left = sx[1], right = ow - sx[2], top = sy[1], bottom = oh - sy[2];
    // Shrinks the borders in proportion when they do not fit. Borders of 20 and 20 in a width of
    // 30 give kx = 0.75, so each is drawn 15 wide and nothing is left for the centre.
    float kx = left + right > W ? W / (left + right) : 1.f;
    float ky = top + bottom > H ? H / (top + bottom) : 1.f;
    // Destination cuts in node space (x right, y up; row 0 is the top).
    float dx[4] = {0, left * kx, W - right * kx, W};
    // Runs from H down to 0 because node y points up, while sy counts from the top. Row 0 is thus
    // the top in both.
    float dy[4] = {H, H - top * ky, bottom * ky, 0};
    // Every corner of the grid goes to world space once, and the pieces are
    // built from those shared points, so neighbours meet exactly.
    Vec2 grid[4][4];   // [row of dy][column of dx]
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) grid[j][i] = nodeToWorld.apply(Vec2(dx[i], dy[j]));
    // Must come before the pieces are built, since they take their corners from the snapped grid.
    snapGrid(grid, renderer, nodeToWorld);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Drops rows and columns without size, such as the centre when the borders use up the
            // whole width. dy falls from row to row, hence the reversed subtraction.
            if (dx[col + 1] - dx[col] <= 0 || dy[row] - dy[row + 1] <= 0) continue;
            const Vec2 &tl = grid[row][col], &tr = grid[row][col + 1];
            const Vec2 &bl = grid[row + 1][col], &br = grid[row + 1][col + 1];
            if ((tl == tr && bl == br) || (tl == bl && tr == br)) continue;   // snapped away
            // Source cuts as fractions of the picture, so 20 of 60 becomes 0.333. t counts down
            // from the top, so the bottom corners below take t1 and the top corners t0.
            float s0 = sx[col] / ow, s1 = sx[col + 1] / ow, t0 = sy[row] / oh, t1 = sy[row + 1] / oh;
            appendQuad(m_command.vertices, bl, br, tl, tr, region.at(s0, t1), region.at(s1, t1), region.at(s0, t0),
                       region.at(s1, t0), color);
        }
    }
    renderer.submit(m_command);
}

} // namespace eng
