#pragma once
// One row of the hero chooser: two heroes side by side.
#include <string>

struct tagHeroSt {
    int idA = 0;
    std::string nameA;
    int priceA = 0;   // coins
    int idB = 0;
    std::string nameB;
    int priceB = 0;
};

// The id of the mixed line-up row.
inline constexpr int kMixHeroId = 123456;
