#pragma once
// The save file "dynamic_data": games started per mode and the style of the
// main menu's mode menu. One document per process, read at the first
// getInstance and rewritten after every change.
#include <string>

#include "game/core/BaseDatas.h"

class DynamicData : public BaseDatas {
public:
    static DynamicData* getInstance();

    std::string getFile() const override;

    // "IN_GAME_NUMS_MODEL_<mode>" += 1, then the file is written.
    void addInGameNums(int modeId);
    int getInGameNums(int modeId) const;

    // "MENUE_MODE_UI_KEY": 1 paged mode menu, 2 wheel list; 0 while unset.
    bool setLastMenuModeState(int style);
    int getLastMenuModeState() const;
};
