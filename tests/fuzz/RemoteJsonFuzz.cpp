// Remote parameters: the lenient JSON reader and the readers of the ad
// table, the red packets and the remote switches behind it.
#include "game/platform/AVOSConfigMgr.h"
#include "game/platform/KTMgr.h"
#include "game/platform/Platform.h"
#include "game/platform/RemoteText.h"
#include "game/platform/UmengConfigMgr.h"
#include "tests/fuzz/FuzzEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::folder();
    const std::string text = fuzzenv::text(data, size);
    bool ok = false;
    const Json::Value doc = remotetext::parseJson(text, &ok);
    remotetext::readIntText(remotetext::member(doc, "ad_enable"), "1", "ad_enable");
    remotetext::readText(remotetext::member(doc, "up_url"));
    remotetext::isWebAddress(text);
    remotetext::isPlainPackageName(text);
    Platform::setOnlineConfigSource([&text](const std::string&) { return text; });
    UmengConfigMgr::resetInstance();
    UmengConfigMgr* switches = UmengConfigMgr::getInstance();
    switches->isMustUp();
    switches->getUpUrl();
    KTMgr::resetInstance();
    KTMgr::getInstance()->load();
    Platform::setOnlineConfigSource({});
    return 0;
}
