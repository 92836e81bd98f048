// GameModeConfig: heroes, colour themes and the holiday windows.
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"

namespace {

// Found by id minus 1 through heroName, so the order of the names in the table is what ties them
// to their heroes.
struct HeroName {
    const char* en;
    const char* cn;
};

// Display names of heroes 1 to 10.
constexpr HeroName kHeroNames[10] = {
    {"Stickman", "火柴人"}, {"Ninja", "忍者"},     {"Robot", "机器人"},   {"Pirate", "海盗"},
    {"Knight", "骑士"},     {"Wizard", "巫师"},    {"Astronaut", "宇航员"}, {"Cowboy", "牛仔"},
    {"Samurai", "武士"},    {"King", "国王"},
};

// One line of the hero chooser: two heroes side by side, each with its own price.
struct HeroPair {
    int idA, priceA, idB, priceB;
};

// Ids pair up as 1-5, 2-6, 3-7 and 4-8, then 9-10, so a hero's id can't be worked out from its row
// number. Ids have to stay within 1 to 10, or heroName gives them an empty name.
constexpr HeroPair kHeroRows[5] = {
    {1, 0, 5, 1360},
    {2, 2240, 6, 2388},
    {3, 3360, 7, 4200},
    {4, 5050, 8, 5839},
    {9, 7679, 10, 7750},
};

// Modes whose hero chooser offers the mixed line-up row first.
constexpr int kMixRowModes[] = {100001, 100003, 100006, 100007};

// Both languages are kept in the row; getColorsList picks one of them when it copies the row out.
struct ThemeRow {
    eng::Color3B fg, bg;
    int price;
    const char* nameEn;
    const char* nameCn;
    const char* appEn;   // promoted app
    const char* appCn;
    const char* appId;   // its store id
};

// A theme's position here is the index getColorByIndex takes, so a row put in the middle shifts
// the index of those behind it. Row 0 costs nothing and is also the fallback for a bad index.
constexpr ThemeRow kThemes[13] = {
    {{33, 33, 33},    {255, 255, 255}, 0,    "BLACK",       "经典黑",   "",              "",         ""},
    {{227, 38, 145},  {255, 189, 185}, 768,  "ROSE",        "玫瑰红",   "Tovak Dash",    "托瓦冲刺", "731204001"},
    {{118, 190, 158}, {228, 243, 201}, 820,  "GREEN BEAN",  "护眼绿",   "Tovak Tiles",   "托瓦方块", "731204002"},
    {{34, 131, 195},  {167, 232, 255}, 1020, "SKY BLUE",    "文艺蓝",   "Tovak Jumper",  "托瓦跳跃", "731204003"},
    {{249, 10, 96},   {255, 235, 190}, 580,  "CHERRY RED",  "双色物语", "Tovak Dual",    "双色托瓦", "731204004"},
    {{252, 145, 58},  {225, 245, 196}, 1152, "FRUIT SALAD", "水果沙拉", "Tovak Fruit",   "托瓦水果", "731204005"},
    {{3, 160, 176},   {249, 236, 187}, 960,  "PEARL SHELL", "珍珠贝壳", "Tovak Shell",   "托瓦贝壳", "731204006"},
    {{211, 168, 9},   {255, 255, 255}, 1780, "GOLDEN",      "土豪金",   "Tovak Gold",    "托瓦黄金", "731204007"},
    {{130, 140, 44},  {246, 241, 222}, 1920, "JAM GREEN",   "果酱绿",   "Tovak Jam",     "托瓦果酱", "731204008"},
    {{255, 110, 40},  {205, 223, 223}, 1400, "SUNSET",      "日不落",   "Tovak Sunset",  "托瓦日落", "731204009"},
    {{131, 64, 191},  {255, 255, 255}, 768,  "MYSTERIOUS",  "神秘紫",   "Tovak Mystery", "托瓦神秘", "731204010"},
    {{255, 61, 127},  {127, 199, 175}, 896,  "WATER LILY",  "水百合",   "Tovak Lily",    "托瓦百合", "731204011"},
    {{190, 44, 69},   {244, 243, 241}, 640,  "NAUTILUS",    "古铜红",   "Tovak Shells",  "托瓦鹦鹉螺", "731204012"},
};

// Ids count from 1 and the table from 0: id 10 reads entry 9, while 0 and 11 give an empty string.
std::string heroName(int id, bool cn) {
    if (id < 1 || id > 10) return {};
    return cn ? kHeroNames[id - 1].cn : kHeroNames[id - 1].en;
}

} // namespace

// Gives six rows in the modes of kMixRowModes and five in the others. A row's position therefore
// depends on the mode, and callers should go by the ids inside the entry.
std::vector<tagHeroSt> GameModeConfig::getHeroList() {
    SingletonState* s = SingletonState::getInstance();
    const bool cn = s->isCN();
    std::vector<tagHeroSt> list;
    for (int mode : kMixRowModes) {
        if (s->m_curMode == mode) {
            // Both halves carry the same id and name, so either side of the row stands for the
            // mixed line-up.
            list.push_back({kMixHeroId, "Mix", 0, kMixHeroId, "Mix", 0});
            break;
        }
    }
    for (const HeroPair& row : kHeroRows)
        list.push_back({row.idA, heroName(row.idA, cn), row.priceA, row.idB, heroName(row.idB, cn), row.priceB});
    return list;
}

// Appends to a comma-separated text in the store. Starting from an empty list, unlocking 3 and
// then 5 stores ",3,5"; the empty item before the first comma matches no id. An id already listed
// leaves the store untouched.
void GameModeConfig::unlockHeroByIndex(int heroId) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const std::string list = store->getStringForKey(kKeyHeroUnlockedList, "");
    if (isHaveStr(list, ",", std::to_string(heroId))) return;
    store->setStringForKey(kKeyHeroUnlockedList, eng::formatString("%s,%d", list.c_str(), heroId));
}

// Compares whole items, not parts of them: in ",3,10" with separator "," the items are "", "3" and
// "10", so "10" is found and "1" is not. A plain text search would take hero 1 for unlocked as
// soon as hero 10 is.
bool GameModeConfig::isHaveStr(const std::string& list, const std::string& separator, const std::string& item) {
    // find would match an empty separator at start itself and the loop would not move on, so the
    // whole text counts as one item.
    if (separator.empty()) return list == item;
    size_t start = 0;
    while (true) {
        size_t end = list.find(separator, start);
        // The last item has no separator behind it and runs to the end of the text. After a
        // trailing separator start equals the length, which compare accepts and reads as an empty
        // item.
        if (list.compare(start, end == std::string::npos ? std::string::npos : end - start, item) == 0) return true;
        if (end == std::string::npos) return false;
        start = end + separator.size();
    }
}

bool GameModeConfig::isCanRateGetHero(int heroId) { return heroId == 2 || heroId == 6 || heroId == 7; }

// Built anew on each call, so the texts follow the device language at that moment. The order is
// that of kThemes.
std::vector<tagColorSt> GameModeConfig::getColorsList() {
    const bool cn = SingletonState::getInstance()->isCN();
    std::vector<tagColorSt> list;
    list.reserve(13);
    for (const ThemeRow& t : kThemes)
        list.push_back({t.fg, t.bg, cn ? t.nameCn : t.nameEn, cn ? t.appCn : t.appEn, t.price, t.appId});
    return list;
}

// Valid indexes are 0 to 12; -1 or 13 logs a warning and gives the BLACK theme. The entry is
// returned by value, as the list it comes from ends with the call.
tagColorSt GameModeConfig::getColorByIndex(int index) {
    std::vector<tagColorSt> list = getColorsList();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        eng::logWarning("colour theme %d does not exist; theme 0 is used", index);
        index = 0;
    }
    return list[static_cast<size_t>(index)];
}

// Despite the name it takes a store id, the last column of kThemes, and not a theme index. The
// plist is searched from the top and the first entry with that id wins; without one the answer is
// empty.
std::string GameModeConfig::getUrlByColorID(const std::string& storeId) {
    eng::ValueMap config = eng::FileUtils::getInstance()->getValueMapFromFile("AdConfig.plist");
    const bool cn = SingletonState::getInstance()->isCN();
    for (const eng::Value& app : eng::valueAt(config, "Apps").asValueVector()) {
        const eng::ValueMap& entry = app.asValueMap();
        if (eng::valueAt(entry, "app_id").asString() != storeId) continue;
        return eng::valueAt(entry, cn ? "app_android_url_cn" : "app_android_url_en").asString();
    }
    return {};
}

// Needs two windows because isBettwenTime puts the current year on both ends: a single one from
// December to February would end before it starts and never match.
bool GameModeConfig::isHolidayTime() {
    SingletonState* s = SingletonState::getInstance();
    return s->isBettwenTime("12-22 00:00:00", "12-31 12:59:59") || s->isBettwenTime("01-01 00:00:00", "02-23 12:59:59");
}

// Height the garland takes when stretched to the visible width: a picture of 340 x 50 on a width
// of 680 gives 100. The width is checked first because it is the divisor.
float GameModeConfig::holidayTopBand() {
    if (!isHolidayTime()) return 0.f;
    eng::Texture2D* garland = eng::TextureCache::getInstance()->addImage("xmasTop.png");
    if (!garland || garland->getContentSize().width <= 0.f) return 0.f;
    const eng::Size g = garland->getContentSize();
    return g.height * eng::Director::getInstance()->getVisibleSize().width / g.width;
}

// Each decoration stands alone, so a missing picture drops only that piece. Outside the holidays
// nothing is added, which lets a screen call this all year round.
void GameModeConfig::addHolidayScene(eng::Node* layer, bool withoutSnow) {
    if (!layer || !isHolidayTime()) return;
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const float centreX = origin.x + visible.width / 2.f;

    if (eng::Sprite* top = eng::Sprite::create("xmasTop.png")) {
        const eng::Size size = top->getContentSize();
        layer->addChild(top, 1);
        if (size.width > 0.f) top->setScale(visible.width / size.width);
        top->setPosition(centreX, origin.y + visible.height - size.height * 0.5f);
    }
    if (eng::Sprite* bottom = eng::Sprite::create("xmasBottom.png")) {
        layer->addChild(bottom, 1);
        bottom->setPosition(centreX, origin.y + bottom->getContentSize().height * 0.5f);
    }
    // Placed after the two pictures, so the flag leaves out the snow alone.
    if (withoutSnow) return;
    if (eng::ParticleSystemQuad* snow = eng::ParticleSystemQuad::create("snow_particle.plist")) {
        snow->setAutoRemoveOnFinish(true);
        snow->setPositionType(eng::ParticleSystem::PositionType::FREE);
        // The emitter sits at 60% of the visible height: 568 + 113.6 = 681.6 above the origin when
        // the height is 1136.
        snow->setPosition(centreX, origin.y + visible.height / 2.f + visible.height * 0.1f);
        layer->addChild(snow, 999999);
    }
}
