#pragma once
// The leaderboard screen's ranking page: two tabs (all players, friends),
// the player's rank and best score on the all-players board, and the
// board's entries from the top in record order. A spinner turns until the
// first non-empty list of entries arrives.
#include <sys/types.h>

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"
#include "game/platform/Platform.h"

namespace eng {
class Label;
class MenuItemSprite;
class Object;
class TableView;
class TableViewCell;
}

class RankPage : public eng::Node, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    static constexpr int kTabAll = 0, kTabFriends = 1;
    static constexpr int kTagSpinner = 12;
    static constexpr int kTagTabLabel = 0;
    static constexpr int kTagRowName = 1, kTagRowScore = 2;

    static RankPage* create();
    bool init() override;

    void menuCallback(eng::Object* sender);
    void refreshPage();
    void refreshRankLabel();
    void setLeaderboardid(const char* boardId);
    void reload(const char* boardId);
    void setBoardId(const std::string& boardId) { m_boardId = boardId; }
    float getCellHeight() const;

    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override {}
    void scrollViewDidScroll(eng::ScrollView* view) override {}
    void scrollViewDidZoom(eng::ScrollView* view) override {}

    int getTab() const { return m_tab; }
    const std::string& getBoardId() const { return m_boardId; }
    eng::TableView* getTableView() const { return m_tableView; }
    eng::Label* getRankLabel() const { return m_rankLabel; }
    eng::MenuItemSprite* getTab(int tab) const { return tab == kTabAll ? m_allTab : m_friendsTab; }

private:
    // The record of the shown board on the current tab, or null.
    const Platform::KTLeaderboardInfo* record() const;

    eng::MenuItemSprite* m_allTab = nullptr;       // children of the tab menu
    eng::MenuItemSprite* m_friendsTab = nullptr;
    int m_tab = kTabAll;
    std::string m_boardId;
    eng::Size m_winSize;
    eng::TableView* m_tableView = nullptr;         // child
    eng::Label* m_rankLabel = nullptr;             // child
};
