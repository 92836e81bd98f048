#pragma once
// The registry and factory of the Shuttle courses, one for the whole
// process. It builds map pieces from "ShuttleObstruct_%d.json" and floor
// strips from "ShuttleGround.json", gives every body it makes the current
// collision category, starts the maps' motions, and keeps every obstacle,
// ground and gap arrow it built (with their bodies) until a sweep erases
// them or the Shuttle scene empties it when the scene goes away. Also plays
// the tap melody. Every lane and both versus players share it.
//
// Map data is in map units; one unit is 0.591 points. A piece is 1620 units
// long; the lane runner stretches its pieces four times in x.
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {
class PhysicsBody;
class Sprite;
}
class ObstructSprite;

class ShuttleMap : public eng::Node {
public:
    static constexpr double kUnit = 0.591;
    static constexpr float kPieceLength = 957.42f;       // 1620 units
    static constexpr float kStretchedLength = 3829.68f;  // 6480 units
    static constexpr float kStripHeight = 12.411f;       // the floor strip, 21 units
    static constexpr float kGapHalfWidth = 35.46f;       // 60 units
    static constexpr int kGroup = -2;                    // obstacles and grounds never meet each other
    static constexpr int kMapCount = 15;

    static ShuttleMap* getInstance();

    // Categories of lanes or floors 1 to 5; any other number keeps the current one.
    void setBitMask(int n);
    int getMapNumber();

    eng::Node* createMap(int mapNumber, const eng::Color3B& color, bool stretched, int postMode);
    eng::Node* createGroundArrow(int mapNumber, int floor, const eng::Color3B& color, bool pairGap, int postMode);
    // Size and centre in map units.
    ObstructSprite* createGround(int floor, const eng::Size& size, const eng::Vec2& centre,
                                 const eng::Color3B& color, int postMode);
    ObstructSprite* createSquare(double rotation, const eng::Size& size, const eng::Vec2& centre);

    void doMapAction(const std::vector<ObstructSprite*>& obstacles, int mapNumber);
    void mapAction_6(const std::vector<ObstructSprite*>& obstacles);
    void mapAction_7(const std::vector<ObstructSprite*>& obstacles);
    void mapAction_8(const std::vector<ObstructSprite*>& obstacles);
    void mapAction_9(const std::vector<ObstructSprite*>&) {}
    void mapAction_10(const std::vector<ObstructSprite*>& obstacles);
    void mapAction_12(const std::vector<ObstructSprite*>&) {}
    void mapAction_14(const std::vector<ObstructSprite*>& obstacles);
    void mapAction_15(const std::vector<ObstructSprite*>& obstacles);
    // The approach motions, started by the sweeps once an obstacle nears the hero.
    void mapAction_11(ObstructSprite* obstacle);
    void mapAction_13(ObstructSprite* obstacle);

    // Drop the first equal entries from the registry (the caller takes the
    // sprite off its parent and the body out of the world).
    void obstructEraseObj(ObstructSprite* obstacle, eng::PhysicsBody* body);
    void groundEraseObj(ObstructSprite* ground, eng::PhysicsBody* body);
    void arrowEraseObj(ObstructSprite* arrow);
    // The sweeps' form, for a registry walked by position: drops entry i
    // (with its body), takes the sprite off its parent and the body out of
    // the world, in that order.
    void removeObstructAt(size_t i);
    void removeGroundAt(size_t i);
    void removeArrowAt(size_t i);
    // Takes everything registered off the screen and out of the world, then empties the lists.
    void clearVectors();

    void doTouchMusic();
    void arrowMoveAction(eng::Sprite* sprite);

    int m_bitMask = 0;
    std::vector<eng::Ref<ObstructSprite>> m_obstructs;
    std::vector<eng::Ref<eng::PhysicsBody>> m_obstructBodies;   // entry i belongs to m_obstructs[i]
    std::vector<eng::Ref<eng::PhysicsBody>> m_groundBodies;     // entry i belongs to m_grounds[i]
    std::vector<eng::Ref<ObstructSprite>> m_grounds;
    std::vector<eng::Ref<ObstructSprite>> m_arrows;
    int m_touchCount = 0;
    std::time_t m_touchTime = 0;

private:
    ShuttleMap();
};
