/*
 * Builds one lane per column, each with its own line, hero container and block countdown, and runs
 * the dodging game on them. initData fixes the spawn timing and lays out the lanes through
 * initZhuzi; updateGame then counts down, spawns, moves the falling nodes, adds the time and calls
 * checkHits, in that order. Touches reach the lanes through checkTouchPos, which marks a column as
 * held and lets switchHero move its hero. m_columns and m_heroes are parallel lists sharing one
 * index, while m_falling holds blocks and coins together, told apart by their tag. A hit goes to
 * showGameOver, which hands the elapsed time on as the score.
 */
#include "game/modes/intersect/IntersectModeScene.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/modes/rings/ModeKit.h"
#include "game/run/RunArt.h"

namespace {

constexpr const char* kScoreFormat = "%.3f'";
constexpr float kTrailPeriod = 0.1f;
constexpr float kTrailSeconds = 0.3f;
constexpr float kHeroHeightShare = 0.32f;   // of the visible height, from the bottom

SingletonState* state() { return SingletonState::getInstance(); }

// A static object, so the mode id is tied to its scene factory during static initialisation,
// before a scene is asked for. This mode takes nothing from the arguments; it reads the difficulty
// from the shared state instead.
ModeSceneRegistrar kIntersectRegistrar(IntersectModeScene::kModeId, [](const ModeSceneArgs&) {
    return IntersectModeScene::createScene();
});

// Carries the visible origin as well as the size, so edges taken from it stay right when the
// visible area does not start at 0.
eng::Rect visibleRect() {
    eng::Director* d = eng::Director::getInstance();
    return eng::Rect(d->getVisibleOrigin(), d->getVisibleSize());
}

} // namespace

eng::Scene* IntersectModeScene::createScene() {
    return GameModeConfig::sceneAroundMode(create(), "the Intersect mode");
}

IntersectModeScene* IntersectModeScene::create() { return eng::makeInitialised<IntersectModeScene>(); }

IntersectModeScene::IntersectModeScene() = default;

IntersectModeScene::~IntersectModeScene() {
    m_falling.clear();
    m_heroes.clear();
    m_columns.clear();
}

bool IntersectModeScene::init() {
    if (!BaseGameLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, true);
    listenForTouches(true);
    modekit::addBackground(this);
    initData();
    createPauseBT(0.8f);
    return true;
}

// Clears the lists before refilling them, and sets m_color and m_visibleSize first because the
// lanes and blocks are built from them.
void IntersectModeScene::initData() {
    m_falling.clear();
    m_heroes.clear();
    m_columns.clear();
    m_color = modekit::foreground();
    m_visibleSize = eng::Director::getInstance()->getVisibleSize();
    schedule([this](float dt) { updateGame(dt); }, "updateGame");
    m_elapsed = 0.f;

    const int n = state()->m_curDifficulty;
    m_difficulty = n;
    // Up to difficulty 2 the plain font is shrunk and tinted; above that the shaded font keeps its
    // own colours and size. A missing label is tolerated here and in updateGame.
    m_scoreLabel = modekit::scoreLabel(n <= 2 ? "number.fnt" : "number_shade.fnt", "0.0");
    if (m_scoreLabel) {
        if (n <= 2) {
            m_scoreLabel->setScale(0.8f);
            m_scoreLabel->setColor(m_color);
        }
        addChild(m_scoreLabel, 1);
    }

    // Limits of the wait between two blocks in one column, in frames. Difficulty 3 gives 1.5 * 3 +
    // 12 = 16.5 as the minimum and 3 * 16.5 * 0.9 = 44.55 as the maximum.
    m_minSpawnFrames = 1.5f * static_cast<float>(n) + 12.f;
    m_maxSpawnFrames = static_cast<float>(n) * m_minSpawnFrames * 0.9f;

    m_columnCount = n - 1;
    // Stops before the division by the column count below. The layer then stays up with no lanes.
    if (m_columnCount < 1) {
        eng::logWarning("difficulty %d leaves no column to play in", n);
        m_columnCount = 0;
        return;
    }
    const eng::Rect vis = visibleRect();
    const float d = m_visibleSize.width / static_cast<float>(m_columnCount);
    // Lanes count from 1, so the centre lies half a width back from the lane's right edge. With a
    // width of 640 and two columns, d is 320 and the centres are at 160 and 480 from the left
    // edge.
    for (int i = 1; i <= m_columnCount; ++i)
        initZhuzi(vis.getMinX() + d * static_cast<float>(i) - d / 2.f, vis.getMidY(), i);
}

// Builds one lane around the centre x. The index counts from 1, while the hero choice further down
// counts from 0.
void IntersectModeScene::initZhuzi(float x, float y, int index) {
    const eng::Rect vis = visibleRect();
    const float d = m_visibleSize.width / static_cast<float>(m_columnCount);
    eng::Scale9Sprite* column = runart::whiteNode(eng::Size(d, m_visibleSize.height));
    eng::Scale9Sprite* line = runart::whiteNode(eng::Size(kLineWidth, m_visibleSize.height));
    const eng::Size lying = runart::frameSize("role1_00.png");
    // Width and height are swapped because the hero picture is turned by 90 degrees inside this
    // container.
    eng::Scale9Sprite* hero = runart::whiteNode(eng::Size(lying.height, lying.width));
    // Checked before anything is added to a list, so a failed lane adds neither a column nor a
    // hero and the two lists keep matching indexes.
    if (!column || !line || !hero) {
        eng::logError("column %d lacks a picture and is left out of play", index);
        return;
    }
    // The column carries two values: its tag counts the frames to its next
    // block, its opacity marks a finger holding it.
    column->setColor(eng::Color3B::BLACK);
    column->setOpacity(0);
    column->setPosition(eng::Vec2(x, y));
    // The tag starts at the truncated minimum, so at difficulty 3 the first block comes on the
    // 16th counted frame, in all columns at once.
    addChild(column, 0, static_cast<int>(m_minSpawnFrames));
    m_columns.push_back(column);

    line->setColor(m_color);
    line->setPosition(eng::Vec2(x, y));
    addChild(line, 0);

    // The container is the hit box; the hero lies in it on its side.
    hero->setOpacity(0);
    const eng::Size box = hero->getContentSize();
    addChild(hero, 1);
    m_heroes.push_back(hero);
    // Heroes start on the left. The gap is measured from the middle of the line, so the
    // container's near edge is at x - 6.
    hero->setPosition(eng::Vec2(x - kHeroGap - box.width / 2.f, vis.getMinY() + kHeroHeightShare * m_visibleSize.height));
    hero->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(kTrailPeriod), eng::CallFuncN::create([this](eng::Node* n) { trailStep(n); }))));

    if (eng::Sprite* sprite = modekit::heroSprite(modekit::laneHero(index - 1))) {
        sprite->setRotation(-90.f);
        sprite->setPosition(eng::Vec2(box.width / 2.f, box.height / 2.f));
        hero->addChild(sprite, 0, kTagHeroSprite);
    }
}

// Drops one trail square under the hero. It is a child of the hero container, so squares still on
// their way move along when the hero changes sides.
void IntersectModeScene::trailStep(eng::Node* hero) {
    const eng::Size box = hero->getContentSize();
    const float side = 0.3f * box.width;
    eng::Scale9Sprite* square = runart::whiteNode(eng::Size(side, side));
    if (!square) return;
    square->setColor(m_color);
    square->setOpacity(150);
    square->setPosition(eng::Vec2(box.width / 2.f, -square->getContentSize().height / 2.f));
    hero->addChild(square);
    square->runAction(eng::Spawn::create(eng::MoveBy::create(kTrailSeconds, eng::Vec2(0.f, -3.f * box.height)),
                                         eng::ScaleTo::create(kTrailSeconds, 0.1f),
                                         eng::FadeOut::create(kTrailSeconds)));
    // Runs beside the spawn above and lasts just as long, so the square is taken out when its fade
    // ends. Without it the trail would pile up children under the hero.
    square->runAction(eng::Sequence::create(eng::DelayTime::create(kTrailSeconds), eng::RemoveSelf::create()));
}

// ---- Per frame ---------------------------------------------------------------------

void IntersectModeScene::updateGame(float dt) {
    if (m_isGameOver) return;

    // The random part of the wait in whole frames: at difficulty 3, 44.55 - 16.5 = 28.05 becomes
    // 28.
    const uint32_t spread = static_cast<uint32_t>(m_maxSpawnFrames - m_minSpawnFrames);
    for (const eng::Ref<eng::Node>& column : m_columns) {
        column->setTag(column->getTag() - 1);
        if (column->getTag() > 0) continue;
        addBlock(column->getPositionX(), column->getPositionY());
        // Reloads the countdown with the minimum plus a random part. Columns draw separately, so
        // they drift apart after their common first block.
        column->setTag(static_cast<int>(m_minSpawnFrames + static_cast<float>(eng::Random::shared().uniform(spread))));
    }

    const float bottom = visibleRect().getMinY();
    for (size_t i = 0; i < m_falling.size();) {
        eng::Node* node = m_falling[i].get();
        node->setPositionY(node->getPositionY() - kFallStep);
        // The node goes once its position is more than its own height below the visible edge, by
        // which time it is out of sight.
        if (node->getPositionY() < bottom - node->getContentSize().height) {
            // The local reference keeps the node alive after erase drops the list's one, so
            // removeFromParent still has an object to work on. The index stays put because the
            // next entry has moved into this slot.
            eng::Ref<eng::Node> gone = m_falling[i];
            m_falling.erase(m_falling.begin() + static_cast<std::ptrdiff_t>(i));
            gone->removeFromParent();
            continue;
        }
        ++i;
    }

    m_elapsed += dt;
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString(kScoreFormat, m_elapsed));
    // Runs after the moves and the time step, so hits are judged at the new positions and a crash
    // score includes this frame.
    checkHits();

    if (m_isResurrecting && !m_isBlinkStarted) updateHeroBlinkAction();
}

// Raises the flag first, so the test in updateGame starts the blink once and not again on each
// later frame.
void IntersectModeScene::updateHeroBlinkAction() {
    m_isBlinkStarted = true;
    for (const eng::Ref<eng::Node>& hero : m_heroes) hero->runAction(createResurrectBlink(hero.get()));
}

void IntersectModeScene::addBlock(float x, float) {
    const uint32_t range = m_difficulty < 6 ? 40u : 30u;
    // Sides run from 20 to 59 points below difficulty 6 and from 20 to 49 from there on.
    const float size = 20.f + static_cast<float>(eng::arc4random() % range);
    eng::Scale9Sprite* block = runart::whiteNode(eng::Size(size, size));
    if (!block) return;
    block->setColor(m_color);
    addChild(block, 0);
    m_falling.push_back(block);

    const bool left = eng::randomFraction() < 0.5f;
    const float top = visibleRect().getMaxY();
    // The centre sits 0.6 of the side above the edge, so the block starts just out of view: a side
    // of 40 puts its lower edge 4 points above the top.
    const float y = top + 0.6f * size;
    // The gap of 10 is half the line's width, so the block slides along the line's edge. A block
    // on the left ends at x - 10 and overlaps the width of a left hero, whose box ends at x - 6; a
    // right hero starts at x + 6 and is missed.
    block->setPosition(eng::Vec2(left ? x - kBlockGap - size / 2.f : x + kBlockGap + size / 2.f, y));

    const float coinWidth = runart::frameSize("jinbi00_00.png").width;
    const float coinX = left ? x - kBlockGap - 0.55f * coinWidth : x + kBlockGap + 0.55f * coinWidth;
    // Hands over the block's upper edge as the height, so a coin follows its block down on the
    // same side.
    addCoins(eng::Vec2(coinX, y + size / 2.f));
}

void IntersectModeScene::addCoins(const eng::Vec2& position) {
    if (!modekit::isCoinsShown()) return;
    // Three draws in ten pass here and half of those pass the next test, so about 15 of 100 blocks
    // bring a coin.
    if (eng::arc4random() % 10 < 7) return;
    if (eng::arc4random() % 2 == 0) return;
    eng::Sprite* coin = modekit::coinSprite(0.05f);
    if (!coin) return;
    coin->setPosition(eng::Vec2(position.x, position.y + 1.1f * coin->getContentSize().height));
    // The tag is what lets checkHits collect this node instead of treating it as a block.
    addChild(coin, 0, kTagCoin);
    m_falling.push_back(coin);
}

// Compares boxes directly, which works because heroes, blocks and coins are all children of this
// layer. A coin is collected and the scan goes on; a block ends it.
void IntersectModeScene::checkHits() {
    for (const eng::Ref<eng::Node>& hero : m_heroes) {
        const eng::Rect heroBox = hero->getBoundingBox();
        for (size_t i = 0; i < m_falling.size();) {
            eng::Node* node = m_falling[i].get();
            if (!heroBox.intersectsRect(node->getBoundingBox())) {
                ++i;
                continue;
            }
            if (node->getTag() != kTagCoin) {
                showGameOver(hero.get());
                return;
            }
            state()->playEffect("COIN.mp3");
            modekit::coinBurst(this, node->getPosition());
            // Held locally so the coin outlives its list entry until it has left the scene.
            eng::Ref<eng::Node> coin = m_falling[i];
            m_falling.erase(m_falling.begin() + static_cast<std::ptrdiff_t>(i));
            coin->removeFromParent();
            state()->m_gameCoins += 1;
        }
    }
}

void IntersectModeScene::showGameOver(eng::Node* hero) {
    if (m_isResurrecting) return;   // the revived let blocks pass through
    state()->playEffect("crash.mp3");
    doPause();
    modekit::crashBurst(this, modekit::worldPosition(hero));
    handOffDeath(m_elapsed);
}

// ---- Touches -----------------------------------------------------------------------

uint8_t IntersectModeScene::heldOpacity() const { return m_difficulty < 3 ? 2 : 10; }

// An index outside the list counts as not held. Both values from heldOpacity lie above the limit
// of 1, and a released column has 0.
bool IntersectModeScene::isColumnHeld(int i) const {
    return i >= 0 && i < static_cast<int>(m_columns.size()) && m_columns[static_cast<size_t>(i)]->getOpacity() > 1;
}

bool IntersectModeScene::isHeroOnRight(int i) const {
    if (i < 0 || i >= static_cast<int>(m_heroes.size()) || i >= static_cast<int>(m_columns.size())) return false;
    return m_heroes[static_cast<size_t>(i)]->getPositionX() > m_columns[static_cast<size_t>(i)]->getPositionX();
}

// Mirrors the hero across its line. The side is read from the current position, so no separate
// flag has to be kept in step.
void IntersectModeScene::switchHero(size_t i) {
    if (i >= m_heroes.size()) return;
    eng::Node* hero = m_heroes[i].get();
    eng::Node* column = m_columns[i].get();
    eng::Node* sprite = hero->getChildByTag(kTagHeroSprite);
    const float half = hero->getContentSize().width / 2.f;
    const bool toRight = hero->getPositionX() < column->getPositionX();
    hero->setPositionX(toRight ? column->getPositionX() + kHeroGap + half : column->getPositionX() - kHeroGap - half);
    // The sprite is turned by 90 degrees, so its own vertical axis lies across the screen and a
    // vertical flip mirrors it left to right.
    if (sprite) sprite->setFlippedY(toRight);
}

void IntersectModeScene::checkTouchPos(const eng::Vec2& point, bool) {
    if (m_isGameOver) return;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        eng::Node* column = m_columns[i].get();
        // A column already held is skipped, so a resting or sliding finger switches its hero once
        // per hold and not on each move event.
        if (!column->getBoundingBox().containsPoint(point) || column->getOpacity() > 1) continue;
        column->setOpacity(heldOpacity());
        state()->playEffect(eng::formatString("%d.mp3", static_cast<int>(eng::arc4random() % 6 + 1)));
        switchHero(i);
    }
}

void IntersectModeScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    for (eng::Touch* touch : touches) checkTouchPos(touch->getLocation(), false);
}

// A finger sliding into another column switches that hero as well. Columns that none of the
// event's touches lie in are released, so entering them again counts as a new press.
void IntersectModeScene::onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event*) {
    for (eng::Touch* touch : touches) checkTouchPos(touch->getLocation(), false);
    for (const eng::Ref<eng::Node>& column : m_columns) {
        bool touched = false;
        for (eng::Touch* touch : touches)
            if (column->getBoundingBox().containsPoint(touch->getLocation())) touched = true;
        if (!touched) column->setOpacity(0);
    }
}

void IntersectModeScene::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (m_isGameOver) return;
    for (eng::Touch* touch : touches)
        for (const eng::Ref<eng::Node>& column : m_columns)
            if (column->getBoundingBox().containsPoint(touch->getLocation())) column->setOpacity(0);
}
