#pragma once
// One achievement of the table: a value record.
#include <string>

struct AchmtInfo {
    std::string id;              // also names the stored unlock flag (id + "achievement")
    std::string mode;            // the achievement key of its mode and difficulty
    std::string name_cn;
    std::string name_en;
    std::string description_cn;
    std::string description_en;
    std::string res_name;        // badge frame shown when unlocked
    bool locked = true;
    int condition = 0;           // compared with a run's result
};
