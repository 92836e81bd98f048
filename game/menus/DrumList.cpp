/*
 * Moves a ring of rows and turns touches into drags, flings and taps. Drags, the coast and
 * centring all go through moveBy, the one place where rows wrap, change their item and are
 * rescaled. A touch stops the coast, its release sets speed and direction, and step then spends
 * that speed frame by frame.
 */
#include "game/menus/DrumList.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/menus/MenuClock.h"

// All rows shift before any wraps, so the search for the lowest or highest row compares positions
// that have all moved. A row wraps only when its whole height has passed the line.
void DrumList::moveBy(float dy) {
    for (const eng::Ref<eng::Node>& row : m_rows) row->setPositionY(row->getPositionY() + dy);
    const float h = m_params.rowHeight;
    for (const eng::Ref<eng::Node>& row : m_rows) {
        const float half = row->getContentSize().height / 2.f;
        if (dy > 0.f && row->getPositionY() - half > m_params.topLine) {
            // Comes back below the lowest row, with the item after it.
            float lowestY = row->getPositionY();
            int lowestTag = 0;
            for (const eng::Ref<eng::Node>& other : m_rows) {
                if (other->getPositionY() < lowestY) {
                    lowestY = other->getPositionY();
                    lowestTag = other->getTag();
                }
            }
            row->setPositionY(lowestY - h);
            // With 13 items, a row coming in below item 12 shows item 0; below item 8 it shows
            // item 9.
            row->setTag(lowestTag >= m_itemCount - 1 ? 0 : lowestTag + 1);
            if (m_redraw) m_redraw(row.get());
        } else if (dy <= 0.f && row->getPositionY() + half < m_params.bottomLine) {
            // Comes back above the highest row, with the item before it.
            float highestY = row->getPositionY();
            int highestTag = 0;
            for (const eng::Ref<eng::Node>& other : m_rows) {
                if (other->getPositionY() > highestY) {
                    highestY = other->getPositionY();
                    highestTag = other->getTag();
                }
            }
            row->setPositionY(highestY + h);
            row->setTag(highestTag <= 0 ? m_itemCount - 1 : highestTag - 1);
            if (m_redraw) m_redraw(row.get());
        }
        if (m_params.scaleDivisor > 0.f) row->setScale(scaleAt(row->getPositionY()));
    }
}

// With lines at 900 and 100, the centre at 500 and a divisor of 2, a row at 900 gets 1 - 400 / 800
// / 2 = 0.75. The negated tests turn NaN away too.
float DrumList::scaleAt(float y) const {
    const float span = m_params.topLine - m_params.bottomLine;
    if (!(span > 0.f) || !(m_params.scaleDivisor > 0.f)) return 1.f;
    return 1.f - std::fabs(m_params.centreY - y) / span / m_params.scaleDivisor;
}

void DrumList::centreRow(eng::Node* row) {
    if (!row) return;
    const float d = m_params.centreY - row->getPositionY();
    const float unit = d > 0.f ? 1.f : -1.f;
    // Rounded up, so a distance of 40.5 takes 41 steps and the row rests within a point of the
    // line.
    const int steps = static_cast<int>(std::ceil(std::fabs(d)));
    for (int i = 0; i < steps; ++i) moveBy(unit);
}

void DrumList::touchBegan(const eng::Vec2& point) {
    stop();
    m_beganPoint = point;
    m_lastPoint = point;
    m_isMoved = false;
    m_beganMsec = MenuClock::nowMsec();
}

void DrumList::touchMoved(const eng::Vec2& point) {
    moveBy(point.y - m_lastPoint.y);
    m_isMoved = true;
    m_lastPoint = point;
}

void DrumList::touchEnded(const eng::Vec2& point) {
    const float lastStep = point.y - m_lastPoint.y;
    // The last movement decides the direction; a finger lifted where it last moved falls back on
    // the whole drag.
    if (lastStep != 0.f) m_direction = lastStep > 0.f ? 1 : -1;
    else m_direction = point.y - m_beganPoint.y > 0.f ? 1 : -1;

    const float d = std::fabs(point.y - m_beganPoint.y);
    if (d > kLongDrag) {
        // A zero duration gives an infinite speed, which does not coast.
        const float ms = static_cast<float>(MenuClock::nowMsec() - m_beganMsec);
        // Past the long-drag limit only the time counts: 200 ms gives 10 points a frame, whether
        // the drag was 50 points or 500. A short drag of 20 points gives 5.
        m_speed = ms > 0.f ? 2000.f / ms : INFINITY;
    } else {
        m_speed = d * 0.25f;
    }
    eng::log("pos:%f", d);
    eng::log("_moveSpeed:%f", m_speed);

    // The handler runs after speed and direction are set, so a stop() made in it holds.
    const bool tap = !m_isMoved || m_beganPoint.distance(point) < kTapDistance;
    if (tap && m_tap) m_tap(point);
}

void DrumList::step() {
    if (!(m_speed > 0.f && m_speed < kMaxCoastSpeed)) return;
    // Friction comes off before the move: a speed of 5 first moves 4.8 points and is used up after
    // about 25 frames and 60 points.
    m_speed = static_cast<float>(std::max(static_cast<double>(m_speed) - kFriction, 0.0));
    moveBy(m_speed * static_cast<float>(m_direction));
}

DrumList::Params DrumList::window(float rowHeight, float centreY, float rowsEachSide, float scaleDivisor) {
    Params p;
    p.rowHeight = rowHeight;
    p.centreY = centreY;
    p.topLine = centreY + rowsEachSide * rowHeight;
    p.bottomLine = centreY - rowsEachSide * rowHeight;
    p.scaleDivisor = scaleDivisor;
    return p;
}

float DrumList::rowHeightFor(float factor, const char* drum) {
    constexpr float kFallback = 16.f;
    if (eng::Sprite* probe = eng::Sprite::create("white_node.png")) return factor * probe->getContentSize().height;
    eng::logWarning("white_node.png is missing; the %s drum takes rows of %g points", drum,
                    static_cast<double>(factor * kFallback));
    return factor * kFallback;
}
