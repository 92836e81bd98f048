#pragma once
// The leaderboard screen's mode page: a pager over the fourteen modes and a
// table of the shown mode's difficulties 2 to 6, each with the player's
// place on the all-players board. Its boards are requested once per mode
// and opening; the outside service delivers them into the bridge's maps
// and calls refresh. Also the two drawing helpers of the leaderboard pages.
#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace eng {
class Label;
class Object;
class Sprite;
class TableView;
class TableViewCell;
}

// A white rectangle of the size, anchored at its centre ("white_node.png").
eng::Sprite* createTextureSprite(const eng::Size& size);
// A frame of four sides (and, with the bar, a line under the header band)
// of thickness t round the node, in the colour.
void addFrame(eng::Node* node, const eng::Color3B& color, bool withBar, float t);

class LeaderboardPage : public eng::Node, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    static constexpr int kFirstMode = 100001;
    static constexpr int kLastMode = 100014;
    static constexpr int kTagPlace = 9;
    static constexpr int kTagRowName = 10;

    static LeaderboardPage* create();
    bool init() override;

    void leftClick(eng::Object* sender);
    void rightClick(eng::Object* sender);
    void modeChged();
    void touchMode(int modeId, int difficulty);
    // A board arrived: redraw the places and, when it shows it, the ranking page.
    void refresh(const char* boardId);

    float getCellHeight() const;
    eng::Vec2 getCellPosition(int index) const;

    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(eng::TableView* table) override { return 5; }
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    int getModeId() const { return m_modeId; }
    eng::TableView* getTableView() const { return m_tableView; }
    eng::Label* getModeTitle() const { return m_modeTitle; }
    const std::vector<int>& getRequestedModes() const { return m_requestedModes; }

private:
    void paged(int modeId);

    eng::Size m_winSize;
    eng::TableView* m_tableView = nullptr;   // child
    int m_modeId = kFirstMode;
    std::vector<int> m_requestedModes;
    eng::Label* m_modeTitle = nullptr;       // child of the header box
};
