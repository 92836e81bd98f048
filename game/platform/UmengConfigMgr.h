#pragma once
// The remote switches: one JSON object of texts per distribution channel,
// delivered as an online parameter of the analytics service. Until a
// parameter arrives (empty or "1" means none) every switch keeps its
// built-in default and each query asks again; the first real answer is kept
// for good. Queries may come from the Java side's threads, so the record is
// guarded; Java calls are made outside the lock.
#include <mutex>
#include <string>

class UmengConfigMgr {
public:
    static UmengConfigMgr* getInstance();
    // Tests and scripted runs: the next getInstance builds a fresh manager.
    static void resetInstance();

    void load();

    // A remote version code above the app's own answers yes; otherwise the switch.
    bool isADEnabled();
    bool isFollowEnabled();
    bool isVideoEnabled() { return true; }
    bool isMustUp();
    bool isShowGift();
    int getVersionCode();
    std::string getUpUrl();
    std::string getUpDes();
    bool isCanShowOfficialDown();
    void downOfficial();
    bool isHaveVideoChannel();
    int videoYeziState();
    int videoMidieState();
    bool isLoaded();

    // The online parameter's name for this build's channel.
    std::string getConfigKey() const { return configKeyForChannel(kChannel); }
    static std::string configKeyForChannel(const std::string& channel);

private:
    UmengConfigMgr() = default;

    struct Switches {
        int adEnable = 0;
        int canUpdate = 0;
        int videoEnable = 0;   // stored; no rule reads it
        int mustUp = 0;
        int followEnable = 0;
        int showGift = 0;
        int versionCode = 0;
        std::string upUrl;
        std::string upDes;
        int videoYeziState = 1;
        int videoMidieState = 1;
        bool notLoaded = true;
    };

    static constexpr const char* kChannel = "xiaomi";

    Switches snapshot();
    Switches loadedSnapshot();
    bool versionRule(int Switches::*field);
    std::string upUrlRule();

    std::mutex m_mutex;
    Switches m_switches;
};
