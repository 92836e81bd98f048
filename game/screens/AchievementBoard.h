#pragma once
// The achievement board: a full-screen overlay with a title that counts the
// unlocked achievements, a back button and a scrolling list of the
// manager's entries; touching a row slides in that entry's detail page.
// Opened on one entry without its list, it is the unlock pop-up. Swallows
// every touch, goes back on the device's back key, and on its end reloads a
// narrowed achievement list and tells the main menu to take touches again.
#include <sys/types.h>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"
#include "game/screens/AchievementMgr.h"

namespace eng {
class Event;
class Label;
class Object;
class TableView;
class TableViewCell;
class Touch;
}
class AchievementDetail;

class AchievementBoard : public eng::Layer, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    static constexpr int kTagBack = 0, kTagTitle = 1;
    static constexpr int kTagRowBackground = 101;
    static constexpr int kTagRowName = 102, kTagRowText = 103, kTagRowBadge = 104;
    static constexpr const char* kLockedBadge = "huizhang_why.png";

    static AchievementBoard* create();
    // Installs the manager's ways to open the board and the unlock pop-up.
    static void installHooks();
    ~AchievementBoard() override;
    bool init() override;

    void setTittle(const char* title);
    void refreshDetail(const AchievementMgr::AchmtInfo& info, bool fromList);
    void menuCallback(eng::Object* sender);
    float getCellHeight() const;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override {}
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override {}
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    void scrollViewDidScroll(eng::ScrollView* view) override {}
    void scrollViewDidZoom(eng::ScrollView* view) override {}
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellHighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellUnhighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(eng::TableView* table) override;

    bool isShowDetail() const { return m_isShowDetail; }
    eng::Label* getTitleLabel() const { return m_titleLabel; }
    eng::TableView* getTableView() const { return m_tableView; }
    AchievementDetail* getDetail() const { return m_detail; }

private:
    void back();

    bool m_isShowDetail = false;
    eng::Size m_winSize;
    eng::Label* m_titleLabel = nullptr;     // child
    eng::TableView* m_tableView = nullptr;  // child
    AchievementDetail* m_detail = nullptr;  // child while shown
};
