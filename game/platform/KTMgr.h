#pragma once
// The community service's interstitial notices: a list of ids from an online
// parameter and a stored index that rotates over it. Nothing is shown in this
// build. Created on first use by the main menu; engine thread only.
#include <string>
#include <vector>

class KTMgr {
public:
    static KTMgr* getInstance();
    static void resetInstance();

    void load();
    void showInterstitialNotification();
    // The stored index, kept inside the list (0 for an empty list).
    int getCurInterstitialIndex();
    std::string getCurInterstitialID();
    // Stores the next index, back to 0 after the last.
    void setCurInterstitialIndex();

    const std::vector<std::string>& getList() const { return m_ids; }

private:
    KTMgr() = default;
    std::vector<std::string> m_ids;
};
