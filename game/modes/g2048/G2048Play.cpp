/*
 * Builds the board screen, turns swipes into moves on a grid of numbers and their sprites, and
 * ends the run on a win or a dead board. A touch that starts on the board and travels far enough
 * picks one of four directions, and one shared line routine merges and slides the tiles; a swipe
 * that changed something adds a random tile. When that tile has grown in, the same routine runs as
 * a dry check to see whether a move remains. The numbers change at once while the sprites catch up
 * by actions, so a counter of running slides holds back the next swipe.
 */
#include "game/modes/g2048/G2048Play.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/run/GameOverLayer.h"
#include "game/run/GamePause.h"

namespace {

constexpr const char* kFont = "Helvetica-Light";
constexpr int kHeroCount = 10;

SingletonState* state() { return SingletonState::getInstance(); }

// One row of the colour table: the tile's number, its background and the colour of its digits.
struct TileColors {
    int value;
    eng::Color3B tile, number;
};

// Tile and number colours by value; anything past 8192 takes the last row.
constexpr TileColors kTileColors[] = {
    {2, {184, 243, 74}, {46, 177, 12}},     {4, {84, 192, 253}, {6, 133, 255}},
    {8, {254, 200, 91}, {255, 124, 34}},    {16, {254, 155, 86}, {254, 210, 156}},
    {32, {1, 157, 135}, {128, 231, 149}},   {64, {118, 98, 252}, {203, 198, 249}},
    {128, {245, 88, 195}, {250, 190, 163}}, {256, {63, 183, 174}, {218, 216, 167}},
    {512, {225, 57, 76}, {243, 213, 186}},  {1024, {236, 229, 116}, {255, 78, 80}},
    {2048, {224, 186, 0}, {255, 255, 255}}, {4096, {255, 90, 0}, {255, 255, 255}},
    {8192, {255, 6, 0}, {255, 255, 255}},
};
// Used for a value with no row in the table, such as 16384. The lookup does not read its value
// field.
constexpr TileColors kLargeTileColors = {0, {27, 141, 79}, {255, 255, 255}};

// The whole part of a stored float, safe for any value.
int wholePart(float v) {
    // NaN is the one value unequal to itself. It has to go first, because the two range tests
    // below are false for it and casting it to int is undefined.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31; the next one up no longer fits an int. From here
    // on the result is pinned to the largest int instead of cast.
    if (v >= 2147483520.f) return 2147483647;
    if (v <= -2147483648.f) return -2147483647 - 1;
    return static_cast<int>(v);
}

// The angle in degrees from one point to another; kept from the mode's
// first version, nothing calls it.
[[maybe_unused]] float angleBetween(const eng::Vec2& from, const eng::Vec2& to) {
    return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

// Lines of the four moves: the k-th cell from the leading edge.
std::pair<int, int> leftCell(int row, int k) { return {k, row}; }
// Cells are {column, row}, with column 0 on the left and row 0 at the top. The literal 3 ties this
// and downCell to a board of four cells a side: for a right move k = 0 gives column 3, the edge
// the tiles pile up against.
std::pair<int, int> rightCell(int row, int k) { return {3 - k, row}; }
std::pair<int, int> upCell(int column, int k) { return {column, k}; }
std::pair<int, int> downCell(int column, int k) { return {column, 3 - k}; }

// Built during static initialisation, so the factory is handed over before any scene is asked for.
// The target number travels in the scene arguments.
ModeSceneRegistrar k2048Registrar(G2048Play::kModeId,
                                  [](const ModeSceneArgs& a) { return G2048Play::createScene(a.target); });

} // namespace

const std::vector<std::string>& G2048Play::proverbs() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. init() takes a random index modulo the size, so the table must keep at least
    // one entry.
    static const std::vector<std::string> table = {
        "PAIN PAST IS PLEASURE",        "IN DOING WE LEARN",           "BETTER LATE THAN NEVER",
        "LIFELESS, FAULTLESS",          "ALL ROADS LEAD TO ROME",      "ART IS LONG, LIFE IS SHORT",
        "BAD NEWS TRAVELS FAST",        "THE BAIT HIDES THE HOOK",     "BOYS WILL BE BOYS",
        "A CAT HAS NINE LIVES",         "CATCH AS CATCH CAN",          "DIAMOND CUT DIAMOND",
        "DO AS I SAY, NOT AS I DO",     "DON'T RIDE THE HIGH HORSE",   "EASIER SAID THAN DONE",
        "EAST OR WEST, HOME IS BEST",   "EASY COME, EASY GO",          "EVERYONE TO HIS TASTE",
        "THE GRAPES ARE SOUR",          "GRASP ALL, LOSE ALL",         "HASTE MAKES WASTE",
        "HE WHO HESITATES IS LOST",     "HEALTH IS BETTER THAN WEALTH", "HISTORY REPEATS ITSELF",
        "HONESTY IS THE BEST POLICY",   "HUNGER IS THE BEST SAUCE",    "IF THE CAP FITS, WEAR IT",
        "TAKE THE WORLD AS IT IS",      "TAKE THINGS AS THEY COME",    "TAKE TIME BY THE FORELOCK",
        "TALL TREES CATCH MUCH WIND",   "TASTES DIFFER",               "THE SHORTEST ANSWER IS DOING",
        "GREAT HOPES MAKE GREAT MAN",
    };
    return table;
}

eng::Scene* G2048Play::createScene(int target) {
    return GameModeConfig::sceneAroundMode(create(target), "the 2048 mode");
}

G2048Play* G2048Play::create(int target) {
    return eng::makeObject<G2048Play>([target](G2048Play* g) { return g->init(target); });
}

G2048Play::~G2048Play() = default;

// Before the board exists this falls back to the same 92% of the screen width that init() gives
// it. Once it exists, its real size rules the cell geometry.
float G2048Play::side() const { return m_board ? m_board->getContentSize().width : 0.92f * m_visibleSize.width; }
float G2048Play::getGirdWidth() const { return 0.97f * side() * 0.25f; }
float G2048Play::getGirdHeight() const {
    return 0.97f * (m_board ? m_board->getContentSize().height : side()) * 0.25f;
}

// ---- Set-up ------------------------------------------------------------------------

bool G2048Play::init(int target) {
    if (!eng::Layer::init()) return false;
    GameModeConfig::addHolidayScene(this, true);
    // gameEnd() sets this shared flag on a win, so it is cleared here or a win from an earlier run
    // would still show.
    state()->m_is2048Reached = false;
    m_visibleSize = eng::Director::getInstance()->getVisibleSize();
    const float W = m_visibleSize.width, H = m_visibleSize.height;
    const tagColorSt& theme = state()->m_curColor;
    const bool cn = state()->isCN();

    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(theme.bgColor, 255), W, H)) addChild(back, -1);
    m_target = target;
    m_won = m_ended = false;
    m_score = m_movingTiles = 0;

    const float S = 0.92f * W;
    // The board is the one sprite init() cannot do without: the cells and tiles become its
    // children and their positions are in its space. The other boxes may be missing and are
    // skipped.
    m_board = createTextureNode(eng::Size(S, S), theme.fgColor);
    if (!m_board) {
        eng::logError("the 2048 board cannot be drawn without \"rBox.png\"");
        return false;
    }
    m_board->setPosition(eng::Vec2(0.5f * W, 0.45f * H));
    m_board->setOpacity(125);
    addChild(m_board, 0);

    // The band above the board holds the pause button and the two score boxes.
    const float T = H - (0.45f * H + S / 2.f);
    // The button is a square of 80% of the band's height, and the two score boxes share 75% of the
    // width left beside it. The rest makes five equal gaps: one left of the button, two after it,
    // one between the boxes and one at the right. With W = 1000 and H = 1600: T = 420, e = 336, L
    // = 249 and g = 33.2.
    const float e = 0.8f * T;
    const float L = 0.75f * (W - e) / 2.f;
    const float g = (W - e - 2.f * L) / 5.f;
    const eng::Vec2 button(g + e / 2.f, H - T / 2.f);
    eng::Scale9Sprite* normal = createTextureNode(eng::Size(e, e), theme.fgColor);
    eng::Scale9Sprite* pressed = createTextureNode(eng::Size(e, e), eng::Color3B(166, 166, 166));
    if (eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(normal, pressed, [this](eng::Object* sender) { pause(sender); })) {
        item->setPosition(button);
        if (eng::Menu* menu = eng::Menu::create(item)) {
            menu->setPosition(eng::Vec2(0.f, 0.f));
            addChild(menu, 0);
        }
    }

    // The setting is stored from 0, while the sprite names and the tag count from 1. An unset key
    // therefore gives hero 1.
    m_heroNumber = eng::UserDefault::getInstance()->getIntegerForKey(kKeyUserLikeHero, 0) + 1;
    if (m_heroNumber < 1 || m_heroNumber > kHeroCount) {
        eng::logWarning("hero %d is not one of the %d heroes; hero 1 cheers", m_heroNumber, kHeroCount);
        m_heroNumber = 1;
    }
    if (eng::Sprite* hero =
            eng::Sprite::createWithSpriteFrameName(eng::formatString("role%d_win_00.png", m_heroNumber))) {
        hero->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        hero->setPosition(eng::Vec2(button.x, button.y - e / 2.f));
        hero->setScale(0.9f);
        // The hero's number doubles as its tag, which is how showHeroAnimation() finds it and
        // tells whether it is idle.
        addChild(hero, 1, m_heroNumber);
    }

    // Order matters: the first box becomes m_boxes[0], the running score that chgScore() rewrites,
    // and the second m_boxes[1], retitled below for the best score.
    createSingleUI(L, e);
    createSingleUI(L, e);
    const float box0 = button.x + e / 2.f + 2.f * g + L / 2.f;
    const float xs[2] = {box0, box0 + L + g};
    for (size_t k = 0; k < m_boxes.size() && k < 2; ++k)
        if (m_boxes[k].box) m_boxes[k].box->setPosition(eng::Vec2(xs[k], button.y));
    if (m_boxes.size() > 1) {
        SingletonState* s = state();
        const std::string key = GameModeConfig::getBestScoreKey(s->m_curMode, s->m_curDifficulty, false);
        const float best = key.empty() ? 0.f : eng::UserDefault::getInstance()->getFloatForKey(key, 0.f);
        if (m_boxes[1].title) m_boxes[1].title->setString(cn ? "最佳" : "BEST");
        if (m_boxes[1].value) m_boxes[1].value->setString(eng::formatString("%d", wholePart(best)));
    }

    const int difficulty = state()->m_curDifficulty;
    m_targetLabel = eng::Label::createWithSystemFont(eng::formatString("%d", m_target), kFont,
                                                     difficulty == 6 ? 88.f : 106.f);
    if (m_targetLabel) {
        const float width = m_targetLabel->getContentSize().width;
        // Shrinks a number too wide for the button it sits on. With e = 336 the limit is 309.12,
        // so a label 400 wide is scaled to about 0.77; a narrower one keeps its size.
        if (width > 0.92f * e) m_targetLabel->setScale(0.92f * e / width);
        m_targetLabel->setPosition(button);
        m_targetLabel->setColor(theme.bgColor);
        addChild(m_targetLabel, 1);
    }

    const std::vector<std::string>& sayings = proverbs();
    if (eng::Label* proverb =
            eng::Label::createWithSystemFont(sayings[eng::arc4random() % sayings.size()], kFont, 28.f)) {
        proverb->setColor(theme.fgColor);
        const float boardBottom = 0.45f * H - S / 2.f;
        proverb->setPosition(eng::Vec2(0.5f * W, boardBottom / 2.f + 10.f));
        addChild(proverb, 0);
    }

    // The empty cells are faint backing only, and the tiles lie above them at z-order 1. Both are
    // 95% of the pitch wide, which leaves the gaps between neighbours.
    const float p = pitch();
    for (int i = 0; i < kSize; ++i)
        for (int j = 0; j < kSize; ++j)
            if (eng::Scale9Sprite* cell = createTextureNode(eng::Size(0.95f * p, 0.95f * p), theme.bgColor)) {
                cell->setOpacity(100);
                cell->setPosition(getGirdPos(i, j));
                m_board->addChild(cell);
            }

    // The grids must be empty before firstCreator(), since findFree() takes a zero as a free cell.
    for (auto& column : m_values)
        for (int& v : column) v = 0;
    for (auto& column : m_tiles)
        for (auto*& t : column) t = nullptr;
    firstCreator();

    m_listener = eng::EventListenerTouchOneByOne::create();
    m_listener->onTouchBegan = [this](eng::Touch* t, eng::Event* ev) { return onTouchBegan(t, ev); };
    m_listener->onTouchMoved = [this](eng::Touch* t, eng::Event* ev) { onTouchMoved(t, ev); };
    m_listener->onTouchEnded = [this](eng::Touch* t, eng::Event* ev) { onTouchEnded(t, ev); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
    setTouchOn(true);
    return true;
}

eng::Scale9Sprite* G2048Play::createTextureNode(const eng::Size& size, const eng::Color3B& color) {
    // The box may be packed in a loaded atlas or lie as a file of its own. The atlas is asked
    // first, so a missing frame leads to the file rather than to a failed lookup.
    eng::Scale9Sprite* box = eng::SpriteFrameCache::getInstance()->hasSpriteFrame("rBox.png")
                                 ? eng::Scale9Sprite::createWithSpriteFrameName("rBox.png")
                                 : eng::Scale9Sprite::create("rBox.png");
    if (!box) {
        eng::logWarning("\"rBox.png\" is missing; a box of %.0f x %.0f is not drawn", size.width, size.height);
        return nullptr;
    }
    box->setPreferredSize(size);
    box->setContentSize(size);
    box->setColor(color);
    return box;
}

void G2048Play::createSingleUI(float width, float height) {
    const tagColorSt& theme = state()->m_curColor;
    const bool cn = state()->isCN();
    SingleUI ui;
    ui.box = createTextureNode(eng::Size(width, height), theme.fgColor);
    if (ui.box) {
        addChild(ui.box, 1);
        ui.title = eng::Label::createWithSystemFont(cn ? "分数" : "SCORE", kFont, cn ? 40.f : 36.f);
        if (ui.title) {
            ui.title->setPosition(eng::Vec2(width / 2.f, 0.6f * height));
            ui.title->setColor(theme.bgColor);
            ui.box->addChild(ui.title);
        }
        ui.value = eng::Label::createWithSystemFont("0", kFont, 38.f);
        if (ui.value) {
            ui.value->setPosition(eng::Vec2(width / 2.f, 0.25f * height));
            ui.value->setColor(theme.bgColor);
            ui.box->addChild(ui.value);
        }
    }
    // Pushed even when the box could not be made, so that the indices 0 and 1 keep their meaning.
    // Users of m_boxes therefore test the pointers inside.
    m_boxes.push_back(ui);
}

eng::Vec2 G2048Play::getGirdPos(int column, int row) const {
    // The result is in the board's own space. A margin of 1.5% of the side is left at each edge,
    // and y is taken down from the top because the engine's y axis points up while rows count
    // downwards.
    const float S = side(), p = pitch();
    return eng::Vec2(0.015f * S + p / 2.f + static_cast<float>(column) * p,
                     S - 0.015f * S - p / 2.f - static_cast<float>(row) * p);
}

std::pair<eng::Color3B, eng::Color3B> G2048Play::getNumColorCfg(int value) {
    for (const TileColors& c : kTileColors)
        if (c.value == value) return {c.tile, c.number};
    return {kLargeTileColors.tile, kLargeTileColors.number};
}

// ---- Tiles -------------------------------------------------------------------------

G2048Play::Free G2048Play::findFree() const {
    // Free cells are packed at the front of the array, column by column, so just the first count
    // entries mean anything.
    Free free;
    for (int i = 0; i < kSize; ++i)
        for (int j = 0; j < kSize; ++j)
            if (m_values[i][j] == 0) free.cells[free.count++] = {i, j};
    return free;
}

void G2048Play::placeRandomTile() {
    const Free free = findFree();
    // A full board gets no tile, and the modulo below must not see a count of zero.
    if (free.count == 0) return;
    const std::pair<int, int> cell = free.cells[eng::arc4random() % static_cast<uint32_t>(free.count)];
    // One new tile in ten, on average, is a 4.
    const int value = eng::arc4random() % 10 == 0 ? 4 : 2;
    addNew(cell.first, cell.second, value);
}

void G2048Play::firstCreator() {
    placeRandomTile();
    placeRandomTile();
}

void G2048Play::addNew(int column, int row, int value) {
    if (column < 0 || column >= kSize || row < 0 || row >= kSize) {
        eng::logWarning("no cell (%d, %d) on the board", column, row);
        return;
    }
    // The number is recorded before anything is drawn. If no sprite can be made, the cell still
    // counts as taken and the moves work on the number with a null tile.
    m_values[column][row] = value;
    m_tiles[column][row] = nullptr;
    const float p = pitch();
    const auto colors = getNumColorCfg(value);
    eng::Scale9Sprite* tile = createTextureNode(eng::Size(0.95f * p, 0.95f * p), colors.first);
    if (!tile) tile = eng::Scale9Sprite::create();
    if (!tile) return;
    tile->setContentSize(eng::Size(0.95f * p, 0.95f * p));
    if (eng::Label* number = eng::Label::createWithSystemFont(eng::formatString("%d", value), kFont, 70.f)) {
        // The tile is 0.95 of the pitch wide, so 0.475 is its middle.
        number->setPosition(eng::Vec2(0.475f * p, 0.475f * p));
        number->setColor(colors.second);
        tile->addChild(number, 0, kTagNumber);
    }
    tile->setScale(0.f);
    tile->setPosition(getGirdPos(column, row));
    m_board->addChild(tile, 1);
    // A bare pointer: the board's child list keeps the tile alive, so an entry must be cleared
    // whenever its tile is taken off the board.
    m_tiles[column][row] = tile;
    eng::Ref<G2048Play> self(this);
    // The tile waits 0.2 s at scale 0 and grows for 0.2 s, so scaleEnd() looks for a lost game
    // about 0.4 s after the placing.
    tile->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::ScaleTo::create(0.2f, 1.f),
                                          eng::CallFuncN::create([self](eng::Node* n) { self->scaleEnd(n); })));
}

void G2048Play::scaleEnd(eng::Node*) {
    // These calls change nothing, because in check mode each returns at the first possible merge
    // or slide. They read the numbers, which are already final while sprites still slide. On a
    // dead board the newest tile cannot have been merged away, so its callback does get here.
    // After a win, gameEnd() merely keeps touches off.
    if (comLeft(true, m_values, m_tiles) || comRight(true, m_values, m_tiles) || comUp(true, m_values, m_tiles) ||
        comDowm(true, m_values, m_tiles))
        return;
    gameEnd(false);
}

// ---- Moves -------------------------------------------------------------------------

bool G2048Play::comLeft(bool checkOnly, Values& values, Tiles& tiles) {
    return moveLines(checkOnly, values, tiles, &leftCell);
}
bool G2048Play::comRight(bool checkOnly, Values& values, Tiles& tiles) {
    return moveLines(checkOnly, values, tiles, &rightCell);
}
bool G2048Play::comUp(bool checkOnly, Values& values, Tiles& tiles) {
    return moveLines(checkOnly, values, tiles, &upCell);
}
bool G2048Play::comDowm(bool checkOnly, Values& values, Tiles& tiles) {
    return moveLines(checkOnly, values, tiles, &downCell);
}

// One routine serves the four directions: cell maps a line and a distance k from the leading edge
// to a grid cell. For a left swipe the row 2 2 4 4 merges to 4 0 8 0 and then slides to 4 8 0 0.
// With checkOnly set it returns true at the first possible change and writes nothing.
bool G2048Play::moveLines(bool checkOnly, Values& values, Tiles& tiles, CellOf cell) {
    bool changed = false;
    // Merges first: a tile made by a merge does not merge again this swipe.
    for (int line = 0; line < kSize; ++line) {
        // The last tile passed in this line that may still merge, as its distance k, or -1 if
        // there is none. Empty cells leave it alone, so 2 0 2 merges across the gap.
        int kept = -1;
        for (int k = 0; k < kSize; ++k) {
            const auto [i, j] = cell(line, k);
            if (values[i][j] == 0) continue;
            if (kept >= 0) {
                const auto [ki, kj] = cell(line, kept);
                if (values[ki][kj] == values[i][j]) {
                    if (checkOnly) return true;
                    values[ki][kj] *= 2;
                    values[i][j] = 0;
                    // The absorbed tile vanishes at once instead of sliding into its partner;
                    // cleanup also stops its pending actions.
                    if (tiles[i][j]) tiles[i][j]->removeFromParentAndCleanup(true);
                    tiles[i][j] = nullptr;
                    changed = true;
                    // Forgetting the merged cell keeps it out of a second merge: 2 2 4 becomes 4
                    // 4, not 8.
                    kept = -1;
                    // This may reach the target and end the game in the middle of the pass. The
                    // loops still run on, so the board is left fully slid.
                    mergeInto(tiles[ki][kj], values[ki][kj]);
                    continue;
                }
            }
            kept = k;
        }
    }
    // Then every tile slides up to the leading edge.
    for (int line = 0; line < kSize; ++line) {
        // The nearest empty cell to the leading edge found so far, or -1 while the line has no
        // gap. Tiles ahead of the first gap stay put.
        int dest = -1;
        for (int k = 0; k < kSize; ++k) {
            const auto [i, j] = cell(line, k);
            if (values[i][j] == 0) {
                if (dest < 0) dest = k;
                continue;
            }
            if (dest < 0) continue;
            if (checkOnly) return true;
            const auto [di, dj] = cell(line, dest);
            // The destination holds zero and null, so the swap moves the tile and empties its old
            // cell in one step.
            std::swap(values[i][j], values[di][dj]);
            std::swap(tiles[i][j], tiles[di][dj]);
            if (eng::Scale9Sprite* tile = tiles[di][dj]) {
                const eng::Vec2 to = getGirdPos(di, dj);
                // The time grows with the distance, so tiles travel at one speed whether they
                // cross one cell or three.
                moveAction(tile, kSlideSecondsPerPoint * tile->getPosition().distance(to), to);
            }
            changed = true;
            // The next cell is empty too: it is either another cell of the gap or the one just
            // vacated.
            dest += 1;
        }
    }
    return changed;
}

void G2048Play::mergeInto(eng::Scale9Sprite* tile, int value) {
    if (!tile) {
        // A merge without a sprite still scores and can still win; only the look, the coins and
        // the sound are left out.
        chgScore(value);
        return;
    }
    const auto colors = getNumColorCfg(value);
    tile->setColor(colors.first);
    if (eng::Label* number = dynamic_cast<eng::Label*>(tile->getChildByTag(kTagNumber))) {
        number->setColor(colors.second);
        number->setString(eng::formatString("%d", value));
        // Longer numbers get smaller type: 128 takes 65, 1024 takes 58 and 16384 takes 50. Shorter
        // ones keep the 70 given in addNew(), and since a tile's value only grows, the size never
        // has to go back up.
        if (value >= 10000)
            number->setSystemFontSize(50.f);
        else if (value >= 1000)
            number->setSystemFontSize(58.f);
        else if (value > 100)
            number->setSystemFontSize(65.f);
    }
    tile->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.1f), eng::ScaleTo::create(0.1f, 1.f)));
    addCoins(tile, tile->getPosition());
    mergeSound(value);
    // Comes last because it may end the game. A win starts no hero animation of its own, so the
    // cheer begun by mergeSound() is the one seen.
    chgScore(value);
}

void G2048Play::moveAction(eng::Node* tile, float seconds, const eng::Vec2& target) {
    if (!tile) return;
    // m_movingTiles counts slides whose end is still to come, and onTouchEnded() refuses swipes
    // until it is zero. Each slide started must be matched by one moveEnd() or by the correction
    // below, or the board would stop answering.
    m_movingTiles += 1;
    if (tile->getActionByTag(kTagMove)) {
        // The slide it replaces will not report its end.
        tile->stopActionByTag(kTagMove);
        m_movingTiles -= 1;
    }
    // A tile swiped during its entry delay is still at scale 0 and would slide unseen.
    tile->setScale(1.f);
    eng::Ref<G2048Play> self(this);
    eng::Action* slide = eng::Sequence::create(eng::MoveTo::create(seconds, target),
                                               eng::CallFuncN::create([self](eng::Node* n) { self->moveEnd(n); }));
    slide->setTag(kTagMove);
    tile->runAction(slide);
}

void G2048Play::moveEnd(eng::Node*) {
    if (m_movingTiles > 0) m_movingTiles -= 1;
}

// ---- Touches -----------------------------------------------------------------------

bool G2048Play::isTouchOn() const { return m_listener && m_listener->isEnabled(); }

void G2048Play::setTouchOn(bool on) {
    if (m_listener) m_listener->setEnabled(on);
}

bool G2048Play::onTouchBegan(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 p = convertTouchToNodeSpace(touch);
    // Touches are kept in the layer's space, where the board starts at 4% of the width, so a real
    // start has a positive x and -1 can mark a touch begun off the board.
    m_touchStart = m_board && m_board->getBoundingBox().containsPoint(p) ? p : eng::Vec2(-1.f, -1.f);
    // The touch is claimed even when it began off the board; onTouchEnded() then drops it by the
    // mark.
    return true;
}

void G2048Play::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (m_touchStart.x < 0.f || m_movingTiles > 0) return;
    const eng::Vec2 end = convertTouchToNodeSpace(touch);
    if (end.distance(m_touchStart) < kMinSwipe) return;
    const eng::Vec2 d = end - m_touchStart;
    // Degrees counterclockwise from the right, in the range -180 to 180. A drag of (30, -80) gives
    // about -69 and moves down; (-50, 10) gives about 169 and moves left. Exact diagonals go to
    // right or left.
    const float a = std::atan2(d.y, d.x) * 180.f / 3.14159265f;
    bool changed = false;
    if (a >= -45.f && a <= 45.f)
        changed = comRight(false, m_values, m_tiles);
    else if (a <= -135.f || a >= 135.f)
        changed = comLeft(false, m_values, m_tiles);
    else if (a > 45.f && a < 135.f)
        changed = comUp(false, m_values, m_tiles);
    else
        changed = comDowm(false, m_values, m_tiles);
    // A swipe that moves nothing costs nothing: no new tile appears and no sound plays.
    if (!changed) return;
    placeRandomTile();
    state()->playEffect("move.mp3");
}

// ---- Score and end -----------------------------------------------------------------

void G2048Play::chgScore(int value) {
    // value is the number on the merged tile, which is both the points earned and the test for the
    // win. Joining two 1024s adds 2048 and wins if that is the target. Tiles placed at random do
    // not pass through here.
    m_score += value;
    if (!m_boxes.empty() && m_boxes[0].value) m_boxes[0].value->setString(eng::formatString("%d", m_score));
    if (value == m_target) gameEnd(true);
}

void G2048Play::gameEnd(bool won) {
    // The first result stands. A second call can come from another target merge in the same swipe,
    // or from scaleEnd() after the winning swipe's new tile has grown in.
    if (m_ended) {
        setTouchOn(false);
        return;
    }
    state()->showAdByTag(2, false);
    m_ended = true;
    m_won = won;
    if (won) {
        if (m_targetLabel) m_targetLabel->runAction(eng::RepeatForever::create(eng::Blink::create(0.3f, 3)));
        state()->playEffect("combine_success.mp3");
        state()->m_is2048Reached = true;
    } else {
        showHeroAnimation(false);
        if (m_targetLabel) {
            const bool cn = state()->isCN();
            m_targetLabel->setString(cn ? "失败!" : "FAILD!");
            if (!cn) m_targetLabel->setSystemFontSize(66.f);
            if (eng::ParticleSystem* burst = eng::ParticleSystem::create("bomb3.plist")) {
                burst->setAutoRemoveOnFinish(true);
                burst->setPosition(m_targetLabel->getPosition());
                addChild(burst, 1);
            }
        }
        state()->playEffect("crash.mp3");
    }
    // Both delayed steps hold the layer through a Ref, so it outlives the wait.
    eng::Ref<G2048Play> self(this);
    runAction(eng::Sequence::create(eng::DelayTime::create(1.f),
                                    eng::CallFunc::create([self] { self->showResult(self.get()); })));
    runAction(eng::Sequence::create(eng::DelayTime::create(kResultDelay), eng::CallFunc::create([self] {
                                        GameOverLayer* result = GameOverLayer::create();
                                        if (!result) {
                                            eng::logError("the result screen could not be built");
                                            return;
                                        }
                                        // The score is passed as a float, which holds whole
                                        // numbers exactly up to 16777216.
                                        result->initData(static_cast<float>(self->m_score));
                                        self->addChild(result, kZResultScreen, kTagResultScreen);
                                    })));
    setTouchOn(false);
}

void G2048Play::mergeSound(int value) {
    showHeroAnimation(true);
    // Merges past 4096 share its sound: 8192 plays 1_merge_4096.mp3.
    const int sound = value >= 4 && value <= 4096 ? value : 4096;
    state()->playEffect(eng::formatString("1_merge_%d.mp3", sound));
}

void G2048Play::showHeroAnimation(bool won) {
    eng::Node* hero = getChildByTag(m_heroNumber);
    if (!hero) return;   // none, or its animation is still running
    hero->stopAllActions();
    const std::string stem = eng::formatString(won ? "role%d_win" : "role%d_lose", m_heroNumber);
    // A sequence takes only finite actions. If the cast gives null, the hero just gets its tag
    // back and no animation plays.
    eng::FiniteTimeAction* cheer = dynamic_cast<eng::FiniteTimeAction*>(state()->addAnimations(stem, 12, false, 0.06f));
    const int number = m_heroNumber;
    // Captures the number by value, so the callback needs nothing from the layer.
    eng::CallFuncN* back = eng::CallFuncN::create([number](eng::Node* n) { n->setTag(number); });
    if (cheer)
        hero->runAction(eng::Sequence::create(cheer, back));
    else
        hero->runAction(back);
    // Hides the hero from getChildByTag() until the animation ends, so a second merge in the same
    // swipe does not restart the cheer.
    hero->setTag(-1);
}

void G2048Play::addCoins(eng::Node* tile, const eng::Vec2&) {
    if (!tile || !eng::UserDefault::getInstance()->getBoolForKey(kKeyShowCoinsInGame, false)) return;
    // One merge in twelve, on average, throws coins; 10 is just one of the twelve remainders.
    if (eng::arc4random() % 12 != 10) return;
    const eng::Size size = tile->getContentSize();
    // The coins are children of the tile, so the point is its middle in its own space and they
    // travel along if it slides.
    const eng::Vec2 c(size.width / 2.f, size.height / 2.f);
    for (const float dir : {-1.f, 1.f}) {
        eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("jinbi00_00.png");
        if (!coin) continue;
        coin->runAction(state()->addAnimations("jinbi00", 6, true, 0.01f));
        coin->setColor(state()->m_curColor.fgColor);
        coin->setScale(0.8f);
        coin->setPosition(c);
        tile->addChild(coin, 2);
        eng::BezierConfig flight;
        // With the first control point at the start, the coin lifts off slowly and peaks two
        // thirds along the curve, at 3 * 1/3 * 4/9 * 160, about 71 points up. It lands 90 points
        // to the side at the starting height.
        flight.controlPoint1 = c;
        flight.controlPoint2 = c + eng::Vec2(45.f * dir, 160.f);
        flight.endPosition = c + eng::Vec2(90.f * dir, 0.f);
        // The fade starts halfway through the 0.5 s flight and ends with it; the coin then removes
        // itself, which also ends its spinning animation.
        coin->runAction(eng::Spawn::create(
            eng::EaseSineOut::create(eng::BezierTo::create(0.5f, flight)),
            eng::Sequence::create(eng::DelayTime::create(0.25f), eng::FadeOut::create(0.25f),
                                  eng::RemoveSelf::create())));
    }
    // The two sprites stand for a single coin.
    state()->m_gameCoins += 1;
    state()->playEffect("COIN.mp3");
}

void G2048Play::pause(eng::Object*) {
    state()->playEffect("click.mp3");
    GamePause* menu = new (std::nothrow) GamePause();
    if (!menu) return;
    menu->m_isLeavingToMenu = false;
    // Until autorelease() is called this function owns the menu, so a failed init must delete it
    // here. On success the layer keeps it as a child and the autorelease gives up the reference
    // from new.
    if (!menu->init(m_target)) {
        delete menu;
        eng::logError("the pause menu could not be built");
        return;
    }
    menu->autorelease();
    addChild(menu, kZPauseMenu);
}
