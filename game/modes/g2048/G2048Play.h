#pragma once
// The 2048 mode (100011): a 4 x 4 board of sliding tiles. A swipe slides all
// tiles to one edge, equal tiles that meet merge into their sum, and every
// swipe that changed the board adds a 2 (or, one time in ten, a 4). Merging
// the difficulty's target tile wins; a full board without a move loses. The
// score is the sum of all merged values. A plain layer, not a run frame: it
// opens its own pause menu and lays the result screen over itself 2 s after
// the end. Nothing runs per frame; tiles move by timed actions.
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Event;
class EventListenerTouchOneByOne;
class Label;
class Node;
class Object;
class Scale9Sprite;
class Scene;
class Touch;
}

// One score box: the box, its title and its value.
struct SingleUI {
    eng::Scale9Sprite* box = nullptr;     // child of the mode layer
    eng::Label* title = nullptr;          // child of the box
    eng::Label* value = nullptr;          // child of the box
};

class G2048Play : public eng::Layer {
public:
    static constexpr int kModeId = 100011;
    static constexpr int kSize = 4;
    static constexpr int kTagNumber = 1;      // a tile's number label
    static constexpr int kTagMove = 4;        // a tile's slide
    static constexpr int kTagResultScreen = 998;
    static constexpr int kZResultScreen = 2;
    static constexpr int kZPauseMenu = 10;
    static constexpr float kMinSwipe = 20.f;
    static constexpr float kSlideSecondsPerPoint = 0.0002f;
    static constexpr float kResultDelay = 2.f;

    using Values = int[kSize][kSize];
    using Tiles = eng::Scale9Sprite* [kSize][kSize];
    struct Free {
        std::pair<int, int> cells[kSize * kSize];
        int count = 0;
    };

    static eng::Scene* createScene(int target);
    static G2048Play* create(int target);

    G2048Play() = default;
    ~G2048Play() override;
    using eng::Layer::init;
    bool init(int target);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override {}
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    using eng::Layer::pause;
    // The pause button's handler.
    void pause(eng::Object* sender);

    bool comLeft(bool checkOnly, Values& values, Tiles& tiles);
    bool comRight(bool checkOnly, Values& values, Tiles& tiles);
    bool comUp(bool checkOnly, Values& values, Tiles& tiles);
    bool comDowm(bool checkOnly, Values& values, Tiles& tiles);

    void addNew(int column, int row, int value);
    Free findFree() const;
    void firstCreator();
    eng::Vec2 getGirdPos(int column, int row) const;
    static std::pair<eng::Color3B, eng::Color3B> getNumColorCfg(int value);
    eng::Scale9Sprite* createTextureNode(const eng::Size& size, const eng::Color3B& color);
    void createSingleUI(float width, float height);
    void chgScore(int value);
    void gameEnd(bool won);
    void scaleEnd(eng::Node* tile);
    void moveAction(eng::Node* tile, float seconds, const eng::Vec2& target);
    void moveEnd(eng::Node* tile);
    void mergeSound(int value);
    void showHeroAnimation(bool won);
    void addCoins(eng::Node* tile, const eng::Vec2& position);
    void showResult(eng::Node* node) {}
    static bool isOut(int column, int row) { return column == 4 || row == 4; }
    float getGirdWidth() const;
    float getGirdHeight() const;

    static const std::vector<std::string>& proverbs();

    // The run's state, in declaration order.
    Values m_values{};
    Tiles m_tiles{};
    eng::Size m_visibleSize;
    std::vector<SingleUI> m_boxes;          // 0: SCORE, 1: BEST
    eng::Scale9Sprite* m_board = nullptr;   // child
    eng::Vec2 m_touchStart{-1.f, -1.f};
    eng::Label* m_targetLabel = nullptr;    // child
    int m_target = 0;
    int m_score = 0;
    bool m_won = false;
    bool m_ended = false;
    int m_movingTiles = 0;

    int heroNumber() const { return m_heroNumber; }
    bool isTouchOn() const;

private:
    // Cell (column, row) of the k-th place from the leading edge on a line.
    using CellOf = std::pair<int, int> (*)(int line, int k);
    bool moveLines(bool checkOnly, Values& values, Tiles& tiles, CellOf cell);
    void mergeInto(eng::Scale9Sprite* tile, int value);
    void placeRandomTile();
    void setTouchOn(bool on);
    float side() const;
    float pitch() const { return 0.97f * side() * 0.25f; }

    eng::EventListenerTouchOneByOne* m_listener = nullptr;   // registered for this layer
    int m_heroNumber = 1;
};
