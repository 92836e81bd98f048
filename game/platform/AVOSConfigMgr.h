#pragma once
// Turns the remote ad-priority table (or, until one arrives, the table
// shipped in "json/ads_config.json") into one record per ad network, and
// reads the red-packet promotion that no screen shows. Created on first use,
// never destroyed; engine thread only.
#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

class AVOSConfigMgr {
public:
    // A network's value per kind of ad: 2 or more (read unsigned) is its
    // priority in that kind's list, 1 makes it a substitute, 0 leaves it out.
    struct Ads_Info {
        std::string name;
        int32_t b_s = 0;
        int32_t i_s = 0;
        int32_t s_s = 0;
        int32_t v_s = 0;
    };
    struct RedPack_Info {
        int32_t time = 0;
        std::string pkgName;
        std::vector<std::string> messages;   // in random order
    };

    static AVOSConfigMgr* getInstance();
    // Tests and scripted runs: the next getInstance builds a fresh manager.
    static void resetInstance();

    void loadAdsConfig();
    void loadRedpackInfo();
    void loadAdsJson(const Json::Value& doc);
    void loadRedpackJson(const Json::Value& list);

    bool getIsShowRedpack();
    std::string getRedPackPkgeName();
    std::string getRedpackStr();

    // The table member this build's channel reads.
    static const char* channelNode(const std::string& channel);

    bool isLoading() const { return m_loading; }
    bool isRemotePending() const { return m_remotePending; }
    const std::string& getRedpackText() const { return m_RedpackStr; }
    const RedPack_Info& getRedpackInfo() const { return m_redpack; }
    const std::vector<Ads_Info>& getAdsTable() const { return m_adsTable; }

private:
    AVOSConfigMgr() = default;
    Json::Value readAssetTable() const;

    std::string m_RedpackStr;
    bool m_remotePending = true;
    RedPack_Info m_redpack;
    std::vector<Ads_Info> m_adsTable;
    bool m_loading = false;
};
