#pragma once
// The drum list: a fixed set of row nodes on a vertical, endlessly wrapping
// wheel over a list of items that may be longer or shorter than the drum.
// The finger drags it one to one; a release flings it on at a speed that
// drops by 0.2 points every frame; a touch that never moved, or ended within
// 6 points of where it began, is a tap. A row that leaves past the top line
// comes back below the lowest row with the next item, one that leaves past
// the bottom line comes back above the highest with the item before. Rows
// may shrink with their distance from the centre line.
//
// The hero picker, the colour themes and the settings each own one and feed
// it their touches and frames; the rows are their nodes (the drum holds a
// reference to each), a row's tag is the index of the item it shows, and the
// owner redraws a row when the drum hands it a new item.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace eng {
class Node;
}

class DrumList {
public:
    struct Params {
        float rowHeight = 0.f;     // distance between row centres
        float centreY = 0.f;       // the centre line
        float topLine = 0.f;       // wrap bounds
        float bottomLine = 0.f;
        float scaleDivisor = 0.f;  // 0: rows keep their scale
    };
    static constexpr float kLongDrag = 40.f;         // points: beyond, the speed comes from the time taken
    static constexpr float kTapDistance = 6.f;       // points
    static constexpr double kFriction = 0.2;         // points per frame, every frame
    static constexpr float kMaxCoastSpeed = 200.f;   // from here on a fling does not coast

    // The row height of a drum: `factor` times the height of "white_node.png",
    // of 16 points when the picture is missing (one log line naming `drum`).
    static float rowHeightFor(float factor, const char* drum);
    // A drum centred on `centreY` that wraps `rowsEachSide` rows above and
    // below the centre line.
    static Params window(float rowHeight, float centreY, float rowsEachSide, float scaleDivisor);

    using RowHandler = std::function<void(eng::Node* row)>;
    using TapHandler = std::function<void(const eng::Vec2& point)>;

    void setParams(const Params& params) { m_params = params; }
    const Params& getParams() const { return m_params; }
    void setRows(std::vector<eng::Ref<eng::Node>> rows) { m_rows = std::move(rows); }
    const std::vector<eng::Ref<eng::Node>>& getRows() const { return m_rows; }
    void clearRows() { m_rows.clear(); }
    // The number of items the rows' tags run over.
    void setItemCount(int count) { m_itemCount = count; }
    int getItemCount() const { return m_itemCount; }
    void setRedrawHandler(RowHandler handler) { m_redraw = std::move(handler); }
    void setTapHandler(TapHandler handler) { m_tap = std::move(handler); }

    // Moves every row by dy (up when positive), wraps the rows that left and
    // applies the distance scale. A move of 0 only rescales.
    void moveBy(float dy);
    // Moves one point at a time until `row` stands on the centre line.
    void centreRow(eng::Node* row);
    float scaleAt(float y) const;

    // Touches, in the rows' parent space.
    void touchBegan(const eng::Vec2& point);
    void touchMoved(const eng::Vec2& point);
    void touchEnded(const eng::Vec2& point);
    // The per-frame coast.
    void step();

    float getSpeed() const { return m_speed; }
    int getDirection() const { return m_direction; }
    bool isMoved() const { return m_isMoved; }
    void stop() { m_speed = 0.f; m_direction = 0; }

private:
    Params m_params;
    std::vector<eng::Ref<eng::Node>> m_rows;
    int m_itemCount = 0;
    RowHandler m_redraw;
    TapHandler m_tap;

    eng::Vec2 m_beganPoint;
    eng::Vec2 m_lastPoint;
    float m_speed = 0.f;
    int m_direction = 0;
    bool m_isMoved = true;
    int64_t m_beganMsec = 0;
};
