#pragma once
// The piano-tiles mode (100010): a grid of four columns and four visible
// rows, one target tile a row. The player taps the target of the lowest row
// not yet played; each hit plays the next note of a walk up and down five
// notes. A wrong tile of that row or a target scrolling off the screen ends
// the run, which goes to the result screen 0.8 s later (no offer). Five
// variants (FINITE, ARCADE, TIME, MOVE, RELAY) share the grid; the factory
// hands the variant in as a ModeDef. Scrolling moves a fixed amount per
// frame; clocks follow the frame time. Lives until the scene is replaced.
#include <list>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/core/ModeDef.h"
#include "game/run/BaseGameLayer.h"

namespace eng {
class ProgressTimer;
}

// One tile of the grid; the sprite belongs to the scene graph.
struct TileInfo {
    int row = 0;   // 0 = the start row
    int col = 0;   // 0 to 3 from the left
    int kind = 0;
    eng::Node* node = nullptr;
};

class PianoTiles : public BaseGameLayer {
public:
    static constexpr int kModeId = 100010;
    static constexpr int kColumns = 4;
    static constexpr int kVisibleRows = 4;
    enum TileKind : int { kTarget = 1, kBlank = 2, kSliderBase = 3, kDone = 4 };

    static PianoTiles* create(ModeDef def);
    // What the scene factory builds: a new scene holding the layer (none
    // when the layer cannot be built).
    static eng::Scene* createScene(ModeDef def);

    PianoTiles();
    ~PianoTiles() override;
    using BaseGameLayer::init;
    bool init(ModeDef def);

    eng::Vec2 getTilePosition(int row, int col) const;
    eng::Sprite* createTextureNode(const eng::Size& size, const eng::Color3B& color);
    void createOneRowTiles();
    TileInfo createTile(int col, int kind);

    void initArcadeMode();
    void initStepMode();
    void initTimeMode();
    void initRelayMode();

    void update(float dt) override;
    void updateArcadeMode(float dt);
    void updateStepMode(float dt);
    void updateTimeMode(float dt);
    void updateRelayMode(float dt);
    void updateRemove();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override {}
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override {}
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override { onTouchEnded(touch, event); }

    void rightMove(eng::Node* tile);
    void failedMove(eng::Node* tile);
    void gameOver(bool success);
    void addCoins(eng::Node* tile, const eng::Vec2& unused);
    void showBeganLabel();
    void showTimeupLabel();
    void showTimeResetLabel();

    // Small steps the functions above share.
    eng::Size getVisibleSize() const;
    eng::Size getTileSize() const;
    void initTiles();
    void updateModes(float dt);
    void updateTilesAutoMove();
    void removeTileByRow(int row);
    int getTouchEnableRow() const;
    eng::Node* getTouchedEnabledNodeInRow(int row) const;
    void setBarPercentAge(float percent);
    eng::Sprite* createTileNode(const eng::Color3B& color, int col);
    void removeBeganLabel();

    // The run's state, in declaration order.
    ModeDef m_def;
    eng::Node* m_tileLayer = nullptr;         // child
    eng::Label* m_scoreLabel = nullptr;       // child
    eng::Sprite* m_startMarker = nullptr;     // in the tile layer, or null
    eng::Label* m_doneLabel = nullptr;        // FINITE only, or null
    eng::ProgressTimer* m_timeBar = nullptr;  // child
    std::list<TileInfo> m_tiles;
    bool m_ended = false;
    bool m_started = false;
    int m_nextRow = 0;
    int m_hits = 0;
    int m_relayHits = 0;
    int m_note = 2;
    bool m_noteRising = true;
    double m_clock = 0.0;
    float m_beepTimer = 0.f;

private:
    void warnBeforeTimeOut(float dt);
    void flash(eng::Node* tile, float half);
    eng::Color3B tileColor(int row, int kind) const;
    bool hasRows() const { return m_def.type != kPianoFinite; }
    const TileInfo* firstTarget() const;
    float m_w = 0.f, m_h = 0.f;   // one tile
    eng::Size m_visible;
};
