/*
 * Plays the opponent of an online match on the local machine. Each tick moves the clock on, looks
 * at which scene is running, steps through the phases Idle, Searching, Playing and Result, and
 * last runs the timers that are due. It acts on the game by filling in the opponent's data in the
 * shared state and the store and by posting match notifications, which carry the opponent's jumps,
 * blocks, crash and chat. Its observer listens for the game's own messages, such as a rematch
 * request. Delayed actions check the phase again when they run, because the player may have moved
 * on.
 */
#include "host/MatchService.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"
#include "game/modes/classic/GameScene.h"
#include "game/run/HeroMode.h"
#include "game/run/LaneRules.h"
#include "game/run/LoadingLayer.h"
#include "game/run/MatchEnding.h"
#include "game/run/MatchMessages.h"
#include "game/run/MatchOverLayer.h"
#include "game/run/MatchScenes.h"
#include "game/run/OnlineChooseHeroScene.h"
#include "game/run/RunArt.h"
#include "game/modes/survive/SurviveModeScene.h"
#include "host/RunningScene.h"

namespace host {
namespace {

// The local player as the service names it to both devices.
const char* localName() { return SingletonState::getInstance()->isCN() ? "我" : "You"; }
constexpr const char* kRivalNames[] = {"Kiko", "Tamsin", "Oru", "Vela", "Juno", "Pim", "Rasko", "Ilse",
                                       "Moss", "Tova", "Brann", "Quill", "Seren", "Dax", "Nell", "Ottie"};
constexpr const char* kReplies[] = {"gg!", "nice run", "one more?", "so close", "haha", "wow"};
// The bot misses its block at last this long after it stopped dodging.
constexpr double kMissTimeout = 15.0;

SingletonState* state() { return SingletonState::getInstance(); }

// Payload fields are text, so numbers travel with three decimals: 1.23456 goes out as "1.235".
std::string decimal(double v) { return eng::formatString("%.3f", v); }

// A missing hero counts as not standing, so callers can ask before they order a jump.
bool standing(const eng::Node* hero) { return hero && hero->getTag() == LaneRules::kTagStanding; }

bool hasCountdown(eng::Node* scene) { return findChild<LoadingLayer>(scene) != nullptr; }

} // namespace

// All random choices come from m_rng, so the seed fixes the sequence of draws. The observer holds
// `this`; the destructor has to take it off again.
MatchService::MatchService(uint32_t seed) : m_rng(seed ^ 0x6d61u) {
    eng::NotificationCenter::getInstance()->addObserver(this, kNotifyMatchGameMessage,
                                                        [this](eng::Object* o) { onMessage(o); });
}

MatchService::~MatchService() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

double MatchService::uniform(double lo, double hi) {
    return lo + (hi - lo) * std::uniform_real_distribution<double>(0.0, 1.0)(m_rng);
}

// chance(0.7) holds when the draw is below 0.7, about seven times in ten.
bool MatchService::chance(double p) { return uniform(0.0, 1.0) < p; }

// The due time is on the service's own clock, which only tick moves, so no action runs while ticks
// stop.
void MatchService::after(double seconds, std::function<void()> action) {
    m_timers.push_back({m_clock + seconds, std::move(action)});
}

void MatchService::runTimers() {
    // An action may add timers or clear them all (a new phase): take the due
    // ones out first.
    std::vector<Timer> due;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->due <= m_clock) {
            due.push_back(std::move(*it));
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
    // Due actions run in the order they were added, not by due time: if 5.2 was added before 5.1,
    // a tick at 5.3 runs the 5.2 one first. Clearing m_timers does not stop the rest of this
    // batch, so actions need their own phase checks. A timer added here waits for a later tick.
    for (Timer& t : due) t.action();
}

// With no fields the notification goes out with a null payload. m_posting stays set during the
// call so that onMessage, when reached from inside it, does not take the service's own message for
// one from the game.
void MatchService::post(const char* name, std::initializer_list<std::pair<const char*, std::string>> fields) {
    eng::Ref<eng::DictionaryObject> payload;
    if (fields.size() > 0) payload = MatchMessages::makePayload(fields);
    m_posting = true;
    eng::NotificationCenter::getInstance()->postNotification(name, payload.get());
    m_posting = false;
}

// The pointers are gathered afresh and not owned, so a View must not be kept for a later tick;
// delayed actions call look() again. A classic or survive scene counts only when it is online, so
// the service leaves offline runs alone.
MatchService::View MatchService::look() const {
    View v;
    v.lobby = runningLayer<OnlineChooseHeroScene>();
    if (GameScene* g = runningLayer<GameScene>(); g && g->isOnline()) v.classic = g;
    if (SurviveModeScene* s = runningLayer<SurviveModeScene>(); s && s->isOnline()) v.survive = s;
    eng::Node* scene = v.classic ? static_cast<eng::Node*>(v.classic) : static_cast<eng::Node*>(v.survive);
    if (scene) v.result = dynamic_cast<MatchOverLayer*>(scene->getChildByTag(MatchEnding::kTagResult));
    return v;
}

// The address serves only as the identity of a match, to notice when another scene has taken its
// place. Null means no online match is running.
const void* MatchService::matchOf(const View& v) const {
    if (v.classic) return v.classic;
    return v.survive;
}

// The phase is settled before the timers run. A search cancelled in this tick thus clears its
// timer before found() can fire, even if it was already due.
void MatchService::tick(double dt) {
    m_clock += dt;
    const View v = look();
    if (v.lobby) {
        // Back in the lobby (or there for the first time): the old match is over.
        if (m_phase == Phase::Playing || m_phase == Phase::Result) {
            m_phase = Phase::Idle;
            m_timers.clear();
            m_match = nullptr;
            // Makes the next search draw a new opponent. A rematch does not pass through here and
            // keeps the present one.
            m_hasRival = false;
            m_rivalGone = false;
        }
        searching(v);
    } else if (matchOf(v)) {
        // A new scene address, as after a rematch, resets everything that belongs to one match
        // before the bot plays in it.
        if (matchOf(v) != m_match) startMatch(v);
        if (m_phase == Phase::Playing) playing(v);
        if (m_phase == Phase::Result && v.result) watchChat(v.result);
    } else if (m_phase == Phase::Searching) {
        // Neither lobby nor match is running, so the search is dropped. A match scene that appears
        // later is still picked up, because startMatch sets the phase itself.
        m_phase = Phase::Idle;
        m_timers.clear();
    }
    runTimers();
}

// ---- The lobby -------------------------------------------------------------------------

void MatchService::searching(const View& v) {
    // The lobby's band is the sign that the player is searching: its appearance starts a search
    // and its absence ends one. Leaving Idle at once keeps later ticks from adding a second timer.
    const bool bandUp = v.lobby->band() != nullptr;
    if (m_phase == Phase::Idle && bandUp) {
        m_phase = Phase::Searching;
        m_rivalGone = false;
        eng::log("match service: looking for an opponent");
        after(uniform(kSearchMin, kSearchMax), [this] { found(); });
        return;
    }
    if (m_phase == Phase::Searching && !bandUp) {
        // The player cancelled the search: nobody is matched.
        eng::log("match service: the search was cancelled");
        m_phase = Phase::Idle;
        m_timers.clear();
    }
}

void MatchService::found() {
    SingletonState* s = state();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // Cancelling a search does not clear m_hasRival, so a player already matched who searches
    // again without playing meets the same opponent with the same counters.
    if (!m_hasRival) {
        m_hasRival = true;
        m_rivalName = kRivalNames[m_rng() % (sizeof(kRivalNames) / sizeof(kRivalNames[0]))];
        s->m_rivalHeroIndex = static_cast<int>(m_rng() % 10);
        s->m_rivalWinCount = static_cast<int>(m_rng() % 40);
        s->m_rivalLoseCount = static_cast<int>(m_rng() % 40);
    }
    // The side decides who does what later: when the local player is player two, this service
    // invents the blocks and gives the start signal.
    s->m_isPlayerOne = chance(0.5);
    s->m_isRivalRematch = false;
    if (s->m_curMode == MatchScenes::kClassicMatch) s->getRandomClassicModeRowHeroCount();
    store->setStringForKey(kKeyOurPlayName, localName());
    store->setStringForKey(kKeyOtherPlayName, m_rivalName);
    eng::log("match service: %s found, the local player is player %s", m_rivalName.c_str(),
             s->m_isPlayerOne ? "one" : "two");
    // This notification carries no payload, so the names have to be in the store and the state
    // filled in before it goes out.
    post(kNotifyGetGameCenterName, {});
    post(kNotifyMatchGameMessage, {{"MessageType", std::to_string(MatchMessages::kRivalReady)}});
    // The player may close the band or leave the lobby during the delay, so phase, lobby and band
    // are all checked again before the match is declared ready.
    after(kReadyDelay, [this] {
        const View v = look();
        if (m_phase != Phase::Searching || !v.lobby || !v.lobby->band()) return;
        post(kNotifyMatchReady, {});
    });
}

// ---- The match -------------------------------------------------------------------------

void MatchService::startMatch(const View& v) {
    // Drops what the search or the previous result still had waiting, so nothing from there
    // reaches the new match.
    m_timers.clear();
    m_match = matchOf(v);
    m_phase = Phase::Playing;
    m_started = false;
    m_botCrashed = false;
    m_missing = false;
    m_rematchPending = false;
    m_chatLine.clear();
    // Most opponents last a while; now and then one lasts long.
    const double mean = kSurviveMean;
    // kSurviveMean is the mean of the extra time on top of kSurviveMin, before the cap at
    // kSurviveMax. An exponential draw is often short and sometimes long.
    m_plannedTime = std::min(kSurviveMax, kSurviveMin + std::exponential_distribution<double>(1.0 / mean)(m_rng));
    const int lanes = v.classic ? v.classic->m_laneCount : v.survive->m_laneCount;
    m_spawnGaps.assign(static_cast<size_t>(lanes), 0.f);
    m_triggers.assign(static_cast<size_t>(lanes), 0.f);
    // The distance to a block at which the bot reacts, one per lane. It is drawn again after each
    // reaction, so the timing varies.
    for (float& t : m_triggers) t = static_cast<float>(uniform(20.0, 110.0));
    eng::log("match service: the match starts; the opponent lasts about %.1f s", m_plannedTime);
}

void MatchService::playing(const View& v) {
    BaseGameLayer* scene = v.classic ? static_cast<BaseGameLayer*>(v.classic) : v.survive;
    const bool over = v.classic ? v.classic->m_isMatchOver : v.survive->m_isMatchOver;
    // The end can show as a result layer, the scene's match-over flag or its game-over flag;
    // whichever comes first moves to Result, so matchEnded counts a match once.
    if (v.result || over || scene->m_isGameOver) {
        matchEnded();
        return;
    }
    if (!m_started) {
        // The bot does nothing until the countdown layer has gone. The tick that notices this only
        // starts the match; play begins with the next one.
        if (hasCountdown(scene)) return;
        m_started = true;
        // Player one's countdown starts its own match; player two waits for the service.
        if (!state()->m_isPlayerOne) post(kNotifyMatchStart, {});
        return;
    }
    if (scene->m_isPaused || m_rivalGone) return;
    if (v.classic) playClassic(v.classic);
    else playSurvive(v.survive);
}

// Reports the crash once per match, however many blocks touch the hero. The flag also tells
// matchEnded whose counter to raise.
void MatchService::rivalCrashed(double useTime) {
    if (m_botCrashed) return;
    m_botCrashed = true;
    eng::log("match service: the opponent crashed at %.3f s", useTime);
    // The opponent lost: the local player won.
    post(kNotifyMatchGameOver, {{"player1Won", state()->m_isPlayerOne ? "1" : "0"}, {"useTime", decimal(useTime)}});
}

// m_botCrashed decides the outcome: the opponent takes a loss if it crashed and a win otherwise.
// If it has disconnected, neither counter changes and no message is sent.
void MatchService::matchEnded() {
    m_phase = Phase::Result;
    m_timers.clear();
    if (m_rivalGone) return;
    // The counters as the opponent's device keeps them.
    SingletonState* s = state();
    if (m_botCrashed) s->m_rivalLoseCount += 1;
    else s->m_rivalWinCount += 1;
    after(0.8, [this] {
        if (m_phase == Phase::Result && !m_rivalGone)
            post(kNotifyMatchGameMessage, {{"MessageType", std::to_string(MatchMessages::kRivalCounters)}});
    });
}

void MatchService::playClassic(GameScene* scene) {
    if (!state()->m_isPlayerOne) spawnClassic(scene);
    const double now = scene->m_useTime;
    // Once the planned time is up the bot stops dodging for good, and the first block to overlap a
    // front hero ends its run. The start of this stage is kept for the timeout below.
    if (!m_missing && now >= m_plannedTime) {
        m_missing = true;
        m_missingSince = now;
    }
    for (int lane = 0; lane < scene->m_laneCount; ++lane) {
        if (scene->isLocalLane(lane)) continue;
        const auto& heroes = scene->m_heroRows[static_cast<size_t>(lane)];
        if (heroes.empty()) continue;
        eng::Sprite* front = heroes.back().get();
        const eng::Rect box = front->getBoundingBox();
        for (const auto& block : scene->m_blockRows[static_cast<size_t>(lane)]) {
            const eng::Rect b = block->getBoundingBox();
            if (m_missing) {
                if (b.intersectsRect(box)) {
                    rivalCrashed(now);
                    return;
                }
                // While missing, every block of the lane is tested for a hit; the search for the
                // nearest block ahead is not needed.
                continue;
            }
            // The nearest block still ahead of the front hero.
            if (b.getMinX() <= box.getMaxX()) continue;
            // Takes the row as ordered from left to right, so the first block past the hero is the
            // nearest and the loop stops there. With the hero's right edge at 300 and a trigger of
            // 50, a block at 340 causes a jump and one at 360 waits. A hero in mid-jump is asked
            // again on a later tick.
            if (b.getMinX() - box.getMaxX() < m_triggers[static_cast<size_t>(lane)] && standing(front)) {
                post(kNotifyMatchPlayJump, {{"heroIndex", std::to_string(lane)}});
                m_triggers[static_cast<size_t>(lane)] = static_cast<float>(uniform(20.0, 110.0));
            }
            break;
        }
    }
    // Without this a match could go on if no block ever hit the bot: with a planned time of 30 s,
    // it is over soon after 45 s at the latest.
    if (m_missing && now - m_missingSince > kMissTimeout) rivalCrashed(now);
}

void MatchService::spawnClassic(GameScene* scene) {
    // The opponent, as player one, invents the blocks of its own lanes and
    // sends them for the upper lanes, where the local player runs.
    const int n = scene->m_laneCount;
    const int half = scene->halfLanes();
    const eng::Rect& vis = scene->m_visibleRect;
    // Blocks start outside the view, further out with more lanes: 200 past the right edge for
    // four.
    const float spawnX = vis.getMaxX() + 50.f * static_cast<float>(n);
    const eng::Size reference = runart::frameSize("role1_00.png");
    const eng::Size lo = LaneRules::minBlockSize(reference), hi = LaneRules::maxBlockSize(n, reference);
    for (int lane = 0; lane < half; ++lane) {
        const auto& row = scene->m_blockRows[static_cast<size_t>(lane)];
        float x = spawnX;
        // A reference, so the gap drawn now is still there when a later tick measures against it.
        float& gap = m_spawnGaps[static_cast<size_t>(lane)];
        if (row.empty()) {
            // An empty lane gets its first block with even odds on each tick, which keeps the
            // lanes from starting in step.
            if (!chance(0.5)) continue;
            x += static_cast<float>(uniform(0.0, 200.0));
            gap = static_cast<float>(640.0 + 960.0 * uniform(0.0, 1.0));
        } else {
            // The next block comes when the last one has moved more than the gap from the spawn
            // point: with spawnX at 1100 and a gap of 700, once it is left of 400. The new gap is
            // 427 to 587 for two lanes and 427 to 1067 for four.
            if (!(spawnX - row.back()->getPositionX() > gap)) continue;
            gap = n == 2 ? static_cast<float>(426.667 + 160.0 * uniform(0.0, 1.0))
                         : static_cast<float>(n * 106.667 + 640.0 * uniform(0.0, 1.0));
        }
        const float w = static_cast<float>(uniform(lo.width, hi.width));
        const float h = static_cast<float>(uniform(lo.height, hi.height));
        // Spacing is read from the lower lane, but the block is sent for its upper partner: with a
        // half of 2, lanes 0 and 1 go to 2 and 3.
        const int target = lane + half;
        // y is the block's centre, so half the height is added to make it stand on the lane line:
        // 50 high on a line at 200 gives 225.
        const float y = scene->m_laneY[static_cast<size_t>(target)] + h / 2.f;
        post(kNotifyMatchAddBlock, {{"x", decimal(x)}, {"y", decimal(y)}, {"w", decimal(w)}, {"h", decimal(h)},
                                    {"lineIndex", std::to_string(target)}});
    }
}

void MatchService::playSurvive(SurviveModeScene* scene) {
    if (!state()->m_isPlayerOne) spawnSurvive(scene);
    eng::Sprite* hero = nullptr;
    for (const auto& h : scene->m_heroes)
        if (const HeroMode* mode = SurviveModeScene::heroMode(h.get()); mode && !mode->m_isLocal) hero = h.get();
    if (!hero) return;
    const double now = scene->m_useTime;
    if (!m_missing && now >= m_plannedTime) {
        m_missing = true;
        m_missingSince = now;
    }
    const eng::Rect box = hero->getBoundingBox();
    const int n = scene->m_laneCount;
    if (m_missing) {
        // The hero can change lanes here, so its box is tested against the blocks of all lanes and
        // not only its own.
        for (int lane = 0; lane < n; ++lane)
            for (const auto& block : scene->m_blockRows[static_cast<size_t>(lane)])
                if (block->getBoundingBox().intersectsRect(box)) {
                    rivalCrashed(now);
                    return;
                }
        if (now - m_missingSince > kMissTimeout) rivalCrashed(now);
        return;
    }
    const HeroMode* mode = SurviveModeScene::heroMode(hero);
    if (!mode || !standing(hero)) return;
    const int line = mode->m_line;
    if (line < 0 || line >= n) return;
    // Taken from the first two lanes, so the scene needs at least two, evenly spaced.
    const float laneHeight = scene->m_laneY[1] - scene->m_laneY[0];
    const float trigger = m_triggers[static_cast<size_t>(line)];
    const eng::Scale9Sprite* ahead = nullptr;
    for (const auto& block : scene->m_blockRows[static_cast<size_t>(line)]) {
        const eng::Rect b = block->getBoundingBox();
        // Skips blocks already passed or overlapping the hero by 4 or more. With its right edge at
        // 160, a block starting at 157 still counts and one at 156 does not. The first block left
        // decides, near enough or not.
        if (b.getMaxX() < box.getMinX() || b.getMinX() <= box.getMaxX() - 4.f) continue;
        if (b.getMinX() - box.getMaxX() < trigger) ahead = block.get();
        break;
    }
    if (!ahead) return;
    m_triggers[static_cast<size_t>(line)] = static_cast<float>(uniform(20.0, 110.0));
    // With lanes 200 apart, a block under 120 is jumped; the walls from spawnSurvive, 195 high,
    // make the hero change lanes.
    if (ahead->getContentSize().height < 0.6f * laneHeight) {
        post(kNotifyMatchPlayJump, {{"heroIndex", std::to_string(line)}});
        return;
    }
    // A wall: the nearest lane that is clear a little way ahead.
    auto clear = [&](int lane) {
        // The stretch that must be free runs from 20 behind the hero to 250 ahead: for a hero from
        // 100 to 160, any block reaching into 80 to 410 rules the lane out.
        for (const auto& block : scene->m_blockRows[static_cast<size_t>(lane)]) {
            const eng::Rect b = block->getBoundingBox();
            if (b.getMaxX() > box.getMinX() - 20.f && b.getMinX() < box.getMaxX() + 250.f) return false;
        }
        return true;
    };
    // Nearer lanes come first, and at equal distance the lower index: from lane 2 of four the
    // order is 1, 3, 0. In this message heroIndex is the lane to go to, not the present one.
    for (int d = 1; d < n; ++d)
        for (int lane : {line - d, line + d}) {
            if (lane < 0 || lane >= n || !clear(lane)) continue;
            post(kNotifyMatchPlayJumpToLine,
                 {{"heroIndex", std::to_string(lane)}, {"isGoToDownLine", lane < line ? "1" : "0"}});
            return;
        }
    // No other lane is free, so the bot jumps where it stands, even at a wall.
    post(kNotifyMatchPlayJump, {{"heroIndex", std::to_string(line)}});
}

void MatchService::spawnSurvive(SurviveModeScene* scene) {
    // As player one the opponent makes every lane's blocks, some of them walls.
    const int n = scene->m_laneCount;
    const eng::Rect& vis = scene->m_visibleRect;
    const float right = vis.getMaxX(), width = vis.size.width;
    const float laneHeight = scene->m_laneY[1] - scene->m_laneY[0];
    const eng::Size reference = runart::frameSize("role1_00.png");
    const eng::Size lo = LaneRules::minBlockSize(reference), hi = LaneRules::changerMaxBlockSize(n, reference);
    // x carries over from lane to lane, so an empty lane's start builds on the one before. With
    // right and width both 1000, a draw of 0.5 puts the first at 2500, and a draw of 0.8 then puts
    // the next at 3000.
    float x = right + width;
    for (int lane = 0; lane < n; ++lane) {
        const auto& row = scene->m_blockRows[static_cast<size_t>(lane)];
        if (row.empty()) {
            x = right + width + 0.5f * x * static_cast<float>(uniform(0.0, 1.0));
        } else if (!(x - row.back()->getPositionX() > m_spawnGaps[static_cast<size_t>(lane)])) {
            continue;
        }
        // Drawn for the block after this one. A width of 900 gives 500 to 725 for two lanes and
        // 450 to 900 for more.
        m_spawnGaps[static_cast<size_t>(lane)] =
            static_cast<float>(n == 2 ? width / 1.8 + 0.25 * width * uniform(0.0, 1.0)
                                      : 0.5 * width + 0.5 * width * uniform(0.0, 1.0));
        const float lineY = scene->m_laneY[static_cast<size_t>(lane)];
        const float w = static_cast<float>(uniform(lo.width, hi.width));
        float h = static_cast<float>(uniform(lo.height, hi.height));
        // A wall is allowed only while fewer than n - 1 tall blocks are counted nearby: with four
        // lanes and three counted, this one keeps its ordinary height, so a way past remains.
        if (chance(0.7) && scene->countTallBlocksNear(x, lineY) < n - 1) h = laneHeight - 5.f;
        post(kNotifyMatchAddBlock, {{"x", decimal(x)}, {"y", decimal(lineY + h / 2.f)}, {"w", decimal(w)},
                                    {"h", decimal(h)}, {"lineIndex", std::to_string(lane)}});
    }
}

// ---- The match result ------------------------------------------------------------------

void MatchService::onMessage(eng::Object* payload) {
    if (m_posting) return;   // the bot's own messages
    const std::optional<int> type = MatchMessages::readMessageType(payload);
    if (!type) return;
    if (*type == MatchMessages::kDisconnected) {
        // Whoever said so, the opponent of this match is gone.
        if (m_phase != Phase::Playing && m_phase != Phase::Result) return;
        // From here the bot stops playing, chatting and answering rematches. The flag lasts until
        // the player is back in the lobby or starts a new search.
        m_rivalGone = true;
        m_timers.clear();
        return;
    }
    if (*type == MatchMessages::kRematch && m_phase == Phase::Result && !m_rivalGone) rematchAsked();
}

void MatchService::rematchAsked() {
    SingletonState* s = state();
    if (s->m_isRivalRematch) {
        // The opponent asked first and is still waiting.
        if (!s->m_isPlayerOne)
            after(kReadyDelay, [this] {
                if (m_phase == Phase::Result && state()->m_isSelfRematch) post(kNotifyMatchReady, {});
            });
        return;
    }
    // Asking again while an answer is on its way must not start a second one.
    if (m_rematchPending) return;
    m_rematchPending = true;
    after(uniform(kAnswerMin, kAnswerMax), [this] {
        // Cleared before the checks, so that a later request can get an answer even if this one
        // comes to nothing.
        m_rematchPending = false;
        if (m_phase != Phase::Result || m_rivalGone) return;
        SingletonState* st = state();
        st->m_isRivalRematch = true;
        if (st->m_isPlayerOne || !st->m_isSelfRematch) {
            // Player one's result starts the rematch itself; a player who
            // has cancelled meanwhile sees the opponent ask.
            post(kNotifyMatchGameMessage, {{"MessageType", std::to_string(MatchMessages::kRematch)}});
            return;
        }
        post(kNotifyMatchGameMessage, {{"MessageType", std::to_string(MatchMessages::kRivalReadyAgain)}});
        // The player can still withdraw during this delay, so both sides' wishes are read again
        // before the match is declared ready.
        after(kReadyDelay, [this] {
            if (m_phase == Phase::Result && state()->m_isSelfRematch && state()->m_isRivalRematch)
                post(kNotifyMatchReady, {});
        });
    });
}

void MatchService::watchChat(MatchOverLayer* result) {
    // The game sends no chat line; the box shows what is typed, and the
    // return key empties it: that is the line going out.
    if (m_rivalGone || !result->m_editBox) return;
    const std::string& typed = result->m_editBox->getText();
    if (result->m_isEditing) {
        // Keeps the last text that was not empty, because the box has already been emptied when
        // the sending is noticed below.
        if (!typed.empty()) m_chatLine = typed;
        return;
    }
    // Typing "hi" and pressing return leaves "hi" remembered and the box empty, which counts as
    // sent. If text is still in the box, editing stopped without sending and nothing goes out.
    if (m_chatLine.empty() || !typed.empty()) return;
    eng::log("match service: chat line \"%s\" sent", m_chatLine.c_str());
    // Forgetting the line makes it count once; otherwise each later tick would send it again.
    m_chatLine.clear();
    after(0.3, [this] {
        if (m_phase == Phase::Result && !m_rivalGone)
            post(kNotifyMatchGameMessage, {{"MessageType", std::to_string(MatchMessages::kChatConfirmed)}});
    });
    const std::string reply = kReplies[m_rng() % (sizeof(kReplies) / sizeof(kReplies[0]))];
    // The reply is copied into the action, which outlives this call. The wait of at least 1.5 s
    // puts the answer after the confirmation, due at 0.3 s.
    after(uniform(1.5, 3.0), [this, reply] {
        if (m_phase != Phase::Result || m_rivalGone) return;
        eng::log("match service: the opponent answers \"%s\"", reply.c_str());
        post(kNotifyMatchGameMessage,
             {{"MessageType", std::to_string(MatchMessages::kChatLine)}, {"PlayerMessage", reply}});
    });
}

} // namespace host
