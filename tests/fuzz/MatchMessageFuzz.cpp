// Messages of the outside match service: a dictionary of texts. The input
// is read as lines "key=value" into the dictionary every reader is given.
#include <sstream>

#include "engine/base/Boxed.h"
#include "engine/base/ReleasePool.h"
#include "game/run/MatchMessages.h"
#include "tests/fuzz/FuzzEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::folder();
    eng::ValueMap fields;
    std::istringstream in(fuzzenv::text(data, size));
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        fields[line.substr(0, eq)] = eng::Value(eq == std::string::npos ? std::string() : line.substr(eq + 1));
    }
    eng::DictionaryObject* payload = eng::DictionaryObject::create(std::move(fields));
    MatchMessages::readAddBlock(payload);
    MatchMessages::readJump(payload);
    MatchMessages::readJumpToLine(payload);
    MatchMessages::readGameOver(payload);
    MatchMessages::readMessageType(payload);
    MatchMessages::readPlayerMessage(payload);
    eng::ReleasePool::getInstance()->drain();
    return 0;
}
