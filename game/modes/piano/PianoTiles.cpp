/*
 * Runs a tile-tapping mode in which one layer holds the whole grid and the player must hit the
 * target of the lowest row that still has one. The variant in m_def.type decides whether that
 * layer scrolls by itself every frame or steps on with each hit, and how the clock and the score
 * label are driven. init builds the grid and schedules update, which does nothing until the first
 * hit sets m_started. Touches and frames share m_tiles, a list in row order: a hit turns a target
 * into kDone, and the per-frame code drops old rows and catches missed targets. A wrong tap, a
 * miss, a run-out clock or the last finite row all lead to gameOver, which lets just the first of
 * them through.
 */
#include "game/modes/piano/PianoTiles.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/modes/rings/ModeKit.h"

namespace {

constexpr const char* kWhiteImage = "white_node.png";
// Three decimals and two quote marks, so 12.5 seconds reads 12.500''.
constexpr const char* kClockFormat = "%0.3f''";
constexpr const char* kHitsFormat = "%02d";
constexpr int kRowsAhead = 8;            // rows built at the start of the endless variants
constexpr int kFirstSliderRow = 6;
constexpr float kSpeedStep = 0.01f;      // per frame of scrolling
constexpr float kWarnSeconds = 3.f;
constexpr float kBeepGap = 0.5f;
constexpr float kStepSeconds = 0.08f;
constexpr float kMissSeconds = 0.2f;
constexpr uint8_t kHitOpacity = 40;

SingletonState* state() { return SingletonState::getInstance(); }

// The countdown's sounds go straight to the audio engine: they are part of
// the clock, not effects the player can switch off.
void playClockSound(const char* file) { eng::AudioEngine::getInstance()->playEffect(file, false, 1.f, 0.f, 1.f); }

// Constructed during static initialisation, which ties kModeId to a factory that reads args.piano.
ModeSceneRegistrar kPianoRegistrar(PianoTiles::kModeId,
                                   [](const ModeSceneArgs& args) { return PianoTiles::createScene(args.piano); });

} // namespace

eng::Scene* PianoTiles::createScene(ModeDef def) {
    return GameModeConfig::sceneAroundMode(create(def), "the piano tiles");
}

PianoTiles* PianoTiles::create(ModeDef def) {
    return eng::makeObject<PianoTiles>([&def](PianoTiles* p) { return p->init(def); });
}

PianoTiles::PianoTiles() = default;

PianoTiles::~PianoTiles() { m_tiles.clear(); }

eng::Size PianoTiles::getVisibleSize() const { return eng::Director::getInstance()->getVisibleSize(); }

eng::Size PianoTiles::getTileSize() const {
    const eng::Size v = getVisibleSize();
    return eng::Size(v.width / kColumns, v.height / kVisibleRows);
}

bool PianoTiles::init(ModeDef def) {
    if (!BaseGameLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, true);
    m_def = def;
    m_visible = getVisibleSize();
    const eng::Size tile = getTileSize();
    m_w = tile.width;
    m_h = tile.height;
    const float W = m_visible.width, H = m_visible.height;

    // onTouchBegan returns true on every path, so with swallowing on, this layer claims each touch
    // it is offered, even one that hits no tile.
    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // Children added without an explicit order draw in the order they are added: backdrop, veil,
    // tiles, then bar and score on top.
    if (eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(modekit::background(), 255), W, H)) addChild(back);
    if (eng::LayerColor* veil = eng::LayerColor::create(eng::Color4B(modekit::foreground(), 60), W, H)) addChild(veil);
    m_tileLayer = eng::Node::create();
    m_tileLayer->setPosition(eng::Vec2(0.f, 0.f));
    addChild(m_tileLayer);

    if (eng::Sprite* barSprite = createTextureNode(eng::Size(W, 5.f), eng::Color3B::GREEN)) {
        m_timeBar = eng::ProgressTimer::create(barSprite);
        m_timeBar->setType(eng::ProgressTimer::Type::BAR);
        // The midpoint at the left edge and a change rate of x alone make the bar grow from left
        // to right at full height. It is 5 points high and centred 2.5 below the top, so it sits
        // flush with the screen edge.
        m_timeBar->setMidpoint(eng::Vec2(0.f, 0.5f));
        m_timeBar->setBarChangeRate(eng::Vec2(1.f, 0.f));
        m_timeBar->setPosition(eng::Vec2(W / 2.f, H - 2.5f));
        m_timeBar->setPercentage(0.f);
        addChild(m_timeBar);
    }

    m_scoreLabel = eng::Label::createWithBMFont("number_shade.fnt", "");
    if (!m_scoreLabel) {
        eng::logWarning("the bitmap font \"number_shade.fnt\" is missing; the score uses the system font");
        m_scoreLabel = eng::Label::createWithSystemFont("", "Helvetica-Light", 40);
    }
    if (m_scoreLabel) {
        m_scoreLabel->setPosition(eng::Vec2(W / 2.f, 0.96f * H));
        addChild(m_scoreLabel);
    }

    // Must come before the two calls below: updateModes shows the clock set here, and
    // showBeganLabel needs a target to sit on.
    initTiles();
    // Labels and bar as they stand before the first hit; nothing moves yet.
    updateModes(0.f);
    showBeganLabel();

    scheduleUpdate();
    createPauseBT(0.8f);
    return true;
}

// ---- The grid ----------------------------------------------------------------------

eng::Vec2 PianoTiles::getTilePosition(int row, int col) const {
    // Positions are in the tile layer's space and stay fixed; scrolling moves the layer instead.
    // With tiles 100 by 200 on a screen 800 high, row 1 of column 2 is centred at (250, 300), or
    // at (250, 500) when inverse, where rows count down from the top.
    const float x = m_w / 2.f + static_cast<float>(col) * m_w;
    const float y = m_def.isInverse ? m_visible.height - m_h / 2.f - static_cast<float>(row) * m_h
                                    : m_h / 2.f + static_cast<float>(row) * m_h;
    return eng::Vec2(x, y);
}

eng::Sprite* PianoTiles::createTextureNode(const eng::Size& size, const eng::Color3B& color) {
    eng::Sprite* sprite = modekit::imageSprite(kWhiteImage, size);
    if (sprite) sprite->setColor(color);
    return sprite;
}

eng::Sprite* PianoTiles::createTileNode(const eng::Color3B& color, int col) {
    // A one-point seam right of the first three columns; touches still see
    // the whole tile.
    const float width = col == kColumns - 1 ? m_w : m_w - 1.f;
    eng::Sprite* sprite = modekit::imageSprite(kWhiteImage, eng::Size(width, m_h));
    if (!sprite) return nullptr;
    sprite->setContentSize(eng::Size(m_w, m_h));
    sprite->setColor(color);
    return sprite;
}

eng::Color3B PianoTiles::tileColor(int row, int kind) const {
    // Row 0 is red whatever its kind. Elsewhere targets and done tiles take the foreground colour,
    // while blanks and the slider's base blend into the background.
    if (row == 0) return modekit::kRedAccent;
    return kind == kBlank || kind == kSliderBase ? modekit::background() : modekit::foreground();
}

// Builds a tile in row m_nextRow without advancing it, so all tiles of a row share the number
// until createOneRowTiles moves on. The result is a copy: changing its kind would not reach the
// entry in m_tiles, though both refer to the same node.
TileInfo PianoTiles::createTile(int col, int kind) {
    TileInfo info;
    info.row = m_nextRow;
    info.col = col;
    info.kind = kind;
    const eng::Color3B color = tileColor(info.row, kind);
    eng::Vec2 at = getTilePosition(info.row, col);
    eng::Sprite* node = nullptr;
    if (info.row == 0) {
        node = createTextureNode(eng::Size(m_w, m_h - 1.f), color);
    } else if (kind == kSliderBase) {
        // The slider's base is one tile as wide as the screen, so it is centred on the screen and
        // not on its column.
        node = createTextureNode(eng::Size(m_visible.width, m_h - 1.f), color);
        at.x = m_visible.width / 2.f;
    } else {
        node = createTileNode(color, col);
    }
    if (!node) node = eng::Sprite::create();   // keeps the grid's rules without a picture
    node->setPosition(at);
    m_tileLayer->addChild(node, 0);
    info.node = node;
    m_tiles.push_back(info);
    return info;
}

void PianoTiles::createOneRowTiles() {
    const int r = m_nextRow;
    // Row 0 is made of kDone tiles, so it can be neither tapped nor missed, and play begins at row
    // 1.
    if (r == 0) {
        for (int col = 0; col < kColumns; ++col) createTile(col, kDone);
    } else if (eng::arc4random() % 100 <= 9 && m_def.type == kPianoMove && r >= kFirstSliderRow) {
        // The target goes into m_tiles before its base because onTouchBegan takes the first box
        // that holds the touch, and the base covers the full width. The base is then added to the
        // layer later and would draw over the target, hence the raised z-order below.
        TileInfo target = createTile(0, kTarget);
        TileInfo base = createTile(1, kSliderBase);
        target.node->setLocalZOrder(base.node->getLocalZOrder() + 1);
        // To the last column in 1 s and back.
        const eng::Vec2 across(m_visible.width - m_w, 0.f);
        // On a screen 400 wide with tiles of 100 the move is 300 points, taking the centre from 50
        // to 350 and back, so the tile never leaves the screen.
        target.node->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveBy::create(1.f, across), eng::MoveBy::create(1.f, eng::Vec2(-across.x, 0.f)))));
    } else {
        // The two low random bits give a column from 0 to 3, so the row gets exactly one target.
        const int t = static_cast<int>(eng::arc4random() & 3u);
        for (int col = 0; col < kColumns; ++col) createTile(col, col == t ? kTarget : kBlank);
    }
    m_nextRow = r + 1;
}

// Each call returns at once unless m_def.type is one of its own, so the order does not matter.
// updateModes works the same way.
void PianoTiles::initTiles() {
    initArcadeMode();
    initStepMode();
    initTimeMode();
    initRelayMode();
}

void PianoTiles::initArcadeMode() {
    if (m_def.type != kPianoArcade && m_def.type != kPianoMove) return;
    // The eight rows are 0 to 7, so a kPianoMove run can already start with sliders in rows 6 and
    // 7.
    for (int i = 0; i < kRowsAhead; ++i) createOneRowTiles();
}

void PianoTiles::initStepMode() {
    if (m_def.type != kPianoFinite) return;
    // Runs to count inclusive because row 0 is no target: a count of 50 builds 51 rows with 50
    // targets, and the band starts at 51 tile heights.
    for (int i = 0; i <= m_def.count; ++i) createOneRowTiles();
    // The finish band sits on top of the last target row and covers the
    // screen when the grid steps past it.
    const int rows = m_def.count < 0 ? 0 : m_def.count + 1;
    eng::LayerColor* band =
        eng::LayerColor::create(eng::Color4B(0, 160, 80, 255), m_visible.width, m_visible.height);
    if (!band) return;
    band->setPosition(eng::Vec2(0.f, m_h * static_cast<float>(rows)));
    m_tileLayer->addChild(band, 1);
    m_doneLabel = eng::Label::createWithSystemFont(state()->isCN() ? "完成" : "DONE", "Helvetica-Light", 160);
    if (m_doneLabel) {
        m_doneLabel->setColor(modekit::foreground());
        m_doneLabel->setPosition(eng::Vec2(m_visible.width / 2.f, m_visible.height / 2.f));
        m_doneLabel->setVisible(false);
        band->addChild(m_doneLabel);
    }
}

void PianoTiles::initTimeMode() {
    if (m_def.type != kPianoTime) return;
    for (int i = 0; i < kRowsAhead; ++i) createOneRowTiles();
    m_clock = m_def.seconds;
}

void PianoTiles::initRelayMode() {
    if (m_def.type != kPianoRelay) return;
    for (int i = 0; i < kRowsAhead; ++i) createOneRowTiles();
    m_clock = m_def.seconds;
}

// The marker is a child of the tile layer like the target, so it can copy the target's position
// unchanged and moves along with it.
void PianoTiles::showBeganLabel() {
    const TileInfo* target = firstTarget();
    if (!target) return;
    m_startMarker = eng::Sprite::createWithSpriteFrameName("piano.png");
    if (!m_startMarker) return;
    m_startMarker->setColor(modekit::background());
    m_startMarker->setPosition(target->node->getPosition());
    m_tileLayer->addChild(m_startMarker, 10);
}

void PianoTiles::removeBeganLabel() {
    if (!m_startMarker) return;
    m_startMarker->removeFromParent();
    m_startMarker = nullptr;
}

// createTile appends with row numbers that never fall and erasing keeps the order, so the first
// target found is in the lowest open row. The pointer leads into m_tiles, so don't keep it across
// a call that adds or removes tiles.
const TileInfo* PianoTiles::firstTarget() const {
    for (const TileInfo& t : m_tiles)
        if (t.kind == kTarget) return &t;
    return nullptr;
}

// Gives -1 when no target is left, as after the last hit of a finite run; onTouchBegan then
// ignores the tap.
int PianoTiles::getTouchEnableRow() const {
    const TileInfo* t = firstTarget();
    return t ? t->row : -1;
}

eng::Node* PianoTiles::getTouchedEnabledNodeInRow(int row) const {
    for (const TileInfo& t : m_tiles)
        if (t.row == row && t.kind == kTarget) return t.node;
    return nullptr;
}

void PianoTiles::removeTileByRow(int row) {
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (it->row != row) {
            ++it;
            continue;
        }
        if (it->node) it->node->removeFromParent();
        it = m_tiles.erase(it);
    }
    // One row is built at the far end for each row dropped, as long as hasRows allows it, so the
    // grid keeps its length.
    if (hasRows()) createOneRowTiles();
}

// ---- Per frame ---------------------------------------------------------------------

void PianoTiles::update(float dt) {
    // Until the first hit neither the clock nor the scrolling runs, so the player may wait as long
    // as they like at the start.
    if (!m_started || m_ended) return;
    updateModes(dt);
    updateRemove();
}

void PianoTiles::updateModes(float dt) {
    updateArcadeMode(dt);
    updateStepMode(dt);
    updateTimeMode(dt);
    updateRelayMode(dt);
    warnBeforeTimeOut(dt);
}

void PianoTiles::updateTilesAutoMove() {
    // The speed is in points per frame, so dt plays no part. m_def.startSpeed itself holds the
    // current speed and grows by 0.01 a frame: from 4 to a maximum of 10 takes about 600 frames.
    const float step = m_def.isInverse ? m_def.startSpeed : -m_def.startSpeed;
    m_tileLayer->setPositionY(m_tileLayer->getPositionY() + step);
    if (m_def.startSpeed < m_def.maxSpeed) m_def.startSpeed += kSpeedStep;
}

void PianoTiles::updateArcadeMode(float) {
    if (m_def.type != kPianoArcade && m_def.type != kPianoMove) return;
    // init also comes through here to fill in the label, and the grid must stay put then.
    if (m_started) updateTilesAutoMove();
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString(kHitsFormat, m_hits));
}

void PianoTiles::updateStepMode(float dt) {
    if (m_def.type != kPianoFinite) return;
    m_clock += dt;
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString(kClockFormat, m_clock));
    // Progress in hits, not time: 25 of 50 gives 50 percent. A count of zero or less leaves the
    // bar empty instead of dividing by it.
    setBarPercentAge(m_def.count > 0 ? 100.f * static_cast<float>(m_hits) / static_cast<float>(m_def.count) : 0.f);
}

void PianoTiles::updateTimeMode(float dt) {
    if (m_def.type != kPianoTime) return;
    m_clock -= dt;
    setBarPercentAge(m_def.seconds > 0.f ? 100.f * static_cast<float>(m_clock) / m_def.seconds : 0.f);
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString(kHitsFormat, m_hits));
    if (m_clock < 0.0) {
        showTimeupLabel();
        gameOver(true);
    }
}

void PianoTiles::updateRelayMode(float dt) {
    if (m_def.type != kPianoRelay) return;
    setBarPercentAge(m_def.count > 0 ? 100.f * static_cast<float>(m_relayHits) / static_cast<float>(m_def.count)
                                     : 0.f);
    m_clock -= dt;
    if (m_clock < 0.0) {
        // Clamped so that the clock does not stay negative when it runs out.
        m_clock = 0.0;
        showTimeupLabel();
        gameOver(false);
    }
    if (m_scoreLabel) m_scoreLabel->setString(eng::formatString(kClockFormat, m_clock));
}

void PianoTiles::warnBeforeTimeOut(float dt) {
    if (m_def.type != kPianoTime && m_def.type != kPianoRelay) return;
    // A relay refill that lifts the clock back to 3 seconds or more silences the beeps. The first
    // one comes just over half a second into the warning, with about 2.5 seconds left.
    if (m_ended || m_clock >= kWarnSeconds) return;
    m_beepTimer += dt;
    if (m_beepTimer > kBeepGap) {
        playClockSound("Bomb_Timer.mp3");
        m_beepTimer = 0.f;
    }
}

void PianoTiles::setBarPercentAge(float percent) {
    if (!m_timeBar) return;
    m_timeBar->setPercentage(percent);
    // Both limits are strict: exactly 70 percent is already yellow and exactly 30 is orange.
    const eng::Color3B color =
        percent > 70.f ? eng::Color3B::GREEN : percent > 30.f ? eng::Color3B::YELLOW : eng::Color3B::ORANGE;
    m_timeBar->setColor(color);
}

void PianoTiles::updateRemove() {
    // updateModes may have ended the run earlier in this same frame, when the clock ran out;
    // without this test a miss could be handled on top of it.
    if (m_ended || m_tiles.empty()) return;
    const float H = m_visible.height;
    // Rows leave one a frame once they are well off the screen.
    const TileInfo& oldest = m_tiles.front();
    const float y = modekit::worldPosition(oldest.node).y;
    // At -2.5 tile heights the row's top edge is two tiles below the screen. A missed target is
    // caught much earlier, at -0.5, so its tile still exists for failedMove to bring back. The
    // reference to the oldest tile must not be used after this call, which erases it.
    if (m_def.isInverse ? y > H + 2.5f * m_h : y < -2.5f * m_h) removeTileByRow(oldest.row);

    const TileInfo* target = firstTarget();
    if (!target) return;
    const float ty = modekit::worldPosition(target->node).y;
    // Half a tile beyond the edge means the target has just left the screen completely: with tiles
    // 200 high, its centre is below -100.
    if (m_def.isInverse ? ty > H + 0.5f * m_h : ty < -0.5f * m_h) failedMove(target->node);
}

// ---- Taps --------------------------------------------------------------------------

bool PianoTiles::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (m_ended) return true;
    const int row = getTouchEnableRow();
    if (row < 0) return true;
    // In the layer's space the touch can be compared with tile positions directly, however far the
    // grid has scrolled.
    const eng::Vec2 p = m_tileLayer->convertToNodeSpace(touch->getLocation());
    for (TileInfo& t : m_tiles) {
        if (t.row != row) continue;
        eng::Rect box = t.node->getBoundingBox();
        // Widens the box by a sixth of a tile below and above: a tile 180 high takes touches over
        // 240 points. As the loop tests the active row alone, a touch in those strips counts for
        // it even where a neighbouring row is drawn.
        box.origin.y -= m_h / 6.f;
        box.size.height += m_h / 3.f;
        if (!box.containsPoint(p)) continue;

        eng::Node* tile = t.node;
        // In a slider row the base fills the width, so a tap beside the moving target lands here
        // and ends the run.
        if (t.kind != kTarget) {
            if (!m_started) return true;   // blanks wait for the first hit
            flash(tile, 0.1f);
            gameOver(false);
            state()->playEffect("crash.mp3");
            return true;
        }
        state()->playEffect(eng::formatString("%d.mp3", m_note));
        // The sound number climbs to 6 and falls to 2, and turning round leaves it unchanged, so
        // both ends play twice: 5, 6, 6, 5, 4, 3, 2, 2, 3.
        if (m_noteRising) {
            if (m_note >= 6)
                m_noteRising = false;
            else
                ++m_note;
        } else {
            if (m_note <= 2)
                m_noteRising = true;
            else
                --m_note;
        }
        // Stops a slider's endless travel, so the hit tile fades where it was caught.
        tile->stopAllActions();
        tile->setScale(0.7f);
        tile->runAction(eng::Spawn::create(eng::ScaleTo::create(0.15f, 1.f), eng::FadeTo::create(0.15f, kHitOpacity)));
        // Moves the active row on at once, since firstTarget now passes this tile by. The entry
        // itself stays in m_tiles until its row is dropped.
        t.kind = kDone;
        addCoins(tile, eng::Vec2());
        m_started = true;
        m_hits += 1;
        m_relayHits += 1;
        // m_relayHits counts hits since the last refill. With a count of 25, the 25th hit sets the
        // clock back to the full m_def.seconds; time left over is not added.
        if (m_def.type == kPianoRelay && m_relayHits == m_def.count) {
            m_relayHits = 0;
            m_clock = m_def.seconds;
            showTimeResetLabel();
        }
        // Must follow the increment of m_hits, which rightMove compares with the count to
        // recognise the last row.
        rightMove(tile);
        removeBeganLabel();
        return true;
    }
    // A tap outside the active row's boxes is no mistake and changes nothing.
    return true;
}

void PianoTiles::flash(eng::Node* tile, float half) {
    // The colour is read before the tint starts, so the endless blinking returns to the tile's own
    // colour.
    const eng::Color3B own = tile->getColor();
    tile->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::TintTo::create(half, modekit::kRedAccent), eng::TintTo::create(half, own))));
}

void PianoTiles::rightMove(eng::Node* tile) {
    // The arcade and move variants scroll every frame in updateTilesAutoMove, and a step action
    // would fight that over the layer's position.
    if (m_def.type != kPianoFinite && m_def.type != kPianoTime && m_def.type != kPianoRelay) return;
    m_tileLayer->stopAllActions();
    if (m_def.type == kPianoFinite && m_hits == m_def.count) {
        // The last row steps just below the screen; the finish band covers it.
        if (m_doneLabel) m_doneLabel->setVisible(true);
        // The step goes one tile further than usual. After row 50 the layer ends at -51 tile
        // heights, which cancels the band's offset and puts it exactly over the screen.
        m_tileLayer->runAction(eng::MoveTo::create(kStepSeconds, eng::Vec2(0.f, -m_h / 2.f - tile->getPositionY())));
        setBarPercentAge(100.f);
        gameOver(true);
        return;
    }
    // Brings the hit row to the bottom of the screen, with the next target right above it. The
    // goal is absolute, so a quick second tap that cuts off a step leaves no error: row 7 always
    // ends at -7 tile heights.
    m_tileLayer->runAction(eng::MoveTo::create(kStepSeconds, eng::Vec2(0.f, m_h / 2.f - tile->getPositionY())));
}

void PianoTiles::failedMove(eng::Node* tile) {
    // The missed target comes back into the second row from the edge.
    const float y = m_def.isInverse ? m_visible.height - 1.5f * m_h - tile->getPositionY()
                                    : 1.5f * m_h - tile->getPositionY();
    m_tileLayer->stopAllActions();
    m_tileLayer->runAction(eng::MoveTo::create(kMissSeconds, eng::Vec2(0.f, y)));
    flash(tile, 0.15f);
    gameOver(false);
    state()->playEffect("crash.mp3");
}

// ---- End of the run ----------------------------------------------------------------

void PianoTiles::gameOver(bool success) {
    if (m_ended) return;   // one end a run, however many ways it is reached at once
    m_ended = true;
    unscheduleUpdate();
    handOffDeath([this, success] {
        // The result screen reads the score by the current difficulty's variant.
        const int type = GameModeConfig::getPianoMode(0).type;
        if (type == kPianoFinite) {
            // A failed finite run reports -1 in place of its time, which no clock counting up from
            // zero could reach. The other variants report the number of hits.
            if (!success) m_clock = -1.0;
            doGameOver(static_cast<float>(m_clock));
            return;
        }
        m_clock = m_hits;
        doGameOver(static_cast<float>(m_hits));
    });
}

void PianoTiles::showTimeupLabel() {
    // The message takes the hidden score label's place.
    if (m_scoreLabel) m_scoreLabel->setVisible(false);
    eng::Label* label =
        eng::Label::createWithSystemFont(state()->isCN() ? "时间到了！" : "TIME OUT!", "Helvetica-Light", 64);
    if (label) {
        label->enableShadow(eng::Color4B(eng::Color3B::GRAY, 90), eng::Size(2.f, -2.f), 0);
        label->setPosition(m_scoreLabel ? m_scoreLabel->getPosition()
                                        : eng::Vec2(m_visible.width / 2.f, 0.96f * m_visible.height));
        label->setColor(modekit::kRedAccent);
        addChild(label);
        label->runAction(eng::Blink::create(1.f, 10));
    }
    playClockSound("TimerAlarm.mp3");
}

void PianoTiles::showTimeResetLabel() {
    eng::Label* label = eng::Label::createWithBMFont("number_shade.fnt", eng::formatString("+%0.3f''", m_def.seconds));
    if (label) {
        label->setPosition(eng::Vec2(m_visible.width / 2.f, 0.8f * m_visible.height));
        addChild(label);
        // The note rises from 0.8 to 0.9 of the screen height in half a second, then removes
        // itself.
        label->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, eng::Vec2(0.f, 0.1f * m_visible.height)),
                                               eng::RemoveSelf::create()));
    }
    playClockSound("addTime.mp3");
}

void PianoTiles::addCoins(eng::Node* tile, const eng::Vec2&) {
    if (!modekit::isCoinsShown()) return;
    // One remainder out of twelve passes, so about every twelfth hit gives a coin.
    if (eng::arc4random() % 12 != 10) return;
    // The coins are children of the tile, so the tile has to rise above its neighbours at order 0
    // or they would cover the flight.
    tile->setLocalZOrder(1);
    const eng::Size size = tile->getContentSize();
    const eng::Vec2 p(0.5f * size.width, 0.7f * size.height);
    for (float s : {-1.f, 1.f}) {
        eng::Sprite* coin = modekit::coinSprite(0.01f);
        if (!coin) break;
        coin->setScale(0.8f);
        coin->setPosition(p);
        tile->addChild(coin, 2);
        eng::BezierConfig path;
        path.controlPoint1 = p;
        // The two coins fly mirrored arcs ending 90 points to either side at the starting height.
        // The 360 is a control point, not the peak: the curve tops out at 160 points, two thirds
        // of the way through.
        path.controlPoint2 = eng::Vec2(p.x + 45.f * s, p.y + 360.f);
        path.endPosition = eng::Vec2(p.x + 90.f * s, p.y);
        coin->runAction(eng::EaseSineOut::create(eng::BezierTo::create(0.5f, path)));
        // Runs beside the flight: waiting and fading take 0.25 seconds each, so the coin is gone
        // just as its half-second path ends.
        coin->runAction(eng::Sequence::create(eng::DelayTime::create(0.25f), eng::FadeOut::create(0.25f),
                                              eng::RemoveSelf::create()));
    }
    // One coin an event, though two fly.
    state()->m_gameCoins += 1;
}
