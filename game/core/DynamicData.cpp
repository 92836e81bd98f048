/*
 * Keeps counters and one menu setting as members of the JSON object that BaseDatas holds. Changes
 * go into memory first and then to disk through record; the getters read memory alone.
 */
#include "game/core/DynamicData.h"

#include <climits>

#include "engine/base/Log.h"
#include "game/core/GameKeys.h"

DynamicData* DynamicData::getInstance() {
    static DynamicData* instance = [] {
        auto* d = new DynamicData();   // lives until the process ends
        d->init();
        return d;
    }();
    return instance;
}

std::string DynamicData::getFile() const { return kSaveFileName; }

void DynamicData::addInGameNums(int modeId) {
    std::string key = eng::formatString(kKeyInGameNumsFormat, modeId);
    int count = getInGameNums(modeId);
    // The first entry stores 1, since an absent member reads as 0. At INT_MAX the count stays put,
    // as one more would overflow.
    object()[key] = count < INT_MAX ? count + 1 : count;
    record();
}

int DynamicData::getInGameNums(int modeId) const {
    return intMember(eng::formatString(kKeyInGameNumsFormat, modeId));
}

bool DynamicData::setLastMenuModeState(int style) {
    object()[kKeyMenuModeUi] = style;
    return record();
}

int DynamicData::getLastMenuModeState() const { return intMember(kKeyMenuModeUi); }
