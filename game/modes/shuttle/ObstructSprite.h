#pragma once
// One piece of a Shuttle course: an obstacle of a map file, a floor strip
// (ground) or a gap arrow. The fields tell the contact listener and the
// sweeps what the sprite is, which map and which player it belongs to and
// whether its motion has started. Held by its piece and by ShuttleMap.
#include <string>

#include "engine/scene/Sprite.h"

class ObstructSprite : public eng::Sprite {
public:
    // Sprite kinds (spriteType).
    static constexpr int kGround = 0;
    static constexpr int kObstacle = 1;

    static ObstructSprite* create(const std::string& frameName);
    static ObstructSprite* create(const std::string& fileName, const eng::Rect& rect);
    static ObstructSprite* createWithTexture(eng::Texture2D* texture, const eng::Rect& rect);

    bool getIsHaveAction() const { return m_isHaveAction; }
    void setIsHaveAction(bool v) { m_isHaveAction = v; }
    int getActionType() const { return m_actionType; }
    void setActionType(int v) { m_actionType = v; }
    int getSpriteType() const { return m_spriteType; }
    void setSpriteType(int v) { m_spriteType = v; }
    bool getIsGeneralAction() const { return m_isGeneralAction; }
    void setIsGeneralAction(bool v) { m_isGeneralAction = v; }
    int getMapNumber() const { return m_mapNumber; }
    void setMapNumber(int v) { m_mapNumber = v; }
    bool getIsActioned() const { return m_isActioned; }
    void setIsActioned(bool v) { m_isActioned = v; }
    int getPostMode() const { return m_postMode; }
    void setPostMode(int v) { m_postMode = v; }

private:
    bool m_isHaveAction = false;
    int m_actionType = 0;
    int m_spriteType = 0;
    bool m_isGeneralAction = false;
    int m_mapNumber = 0;
    bool m_isActioned = false;
    int m_postMode = 0;
};
