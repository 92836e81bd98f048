/*
 * Runs per-frame call-backs and timers for targets known only by their address. Each live entry
 * points at a per-target state in m_targets that holds the pause flag and counts the entries; map
 * elements stay put when the table grows, so the pointers hold until the state is erased. A tick
 * runs the queued functions, then update call-backs, then timers. Removal only flags an entry, and
 * compact() deletes it when no tick is running, so a call-back may unschedule itself.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Timers fire when their accumulated time reaches the interval within this
// margin, so that sums of float frame times (1/60 is not exact in binary)
// land on the frame a designer expects: 0.5 s at 60 fps fires on frame 30.
constexpr double kFrameEpsilon = 1e-5;
} // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// The paused argument counts only for a target without a state; a known target keeps its current
// pause flag. Each call adds one entry to the count that dropEntry() takes down.
Scheduler::TargetState* Scheduler::stateFor(void* target, bool paused) {
    auto [it, inserted] = m_targets.try_emplace(target);
    if (inserted) it->second.paused = paused;
    ++it->second.entries;
    return &it->second;
}

// A paused target keeps its state with no entries left, so whatever is scheduled for it later
// still starts paused.
void Scheduler::dropEntry(void* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    if (--it->second.entries <= 0 && !it->second.paused) m_targets.erase(it);
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
    for (auto& u : m_updates) {
        if (!u->removed && u->target == target) {
            // Already there: keep the running call-back (it may be the caller).
            if (u->priority == priority) return;
            // The old entry goes first. If it was the only one of a running target, its state is
            // erased here and stateFor() below makes a new one from the paused argument.
            u->removed = true;
            dropEntry(target);
            m_needsCompact = true;
            break;
        }
    }
    auto entry = std::make_unique<UpdateEntry>(
        UpdateEntry{target, priority, m_nextOrder++, std::move(callback), stateFor(target, paused)});
    // Keep the list sorted; a new entry goes after every entry of its priority.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    if (m_ticking) {
        // Inserting mid-list would shift the running index; append now, sort after the tick.
        m_updates.push_back(std::move(entry));
        // compact() sorts as well as deletes, which brings the appended entry to its place.
        m_needsCompact = true;
    } else {
        m_updates.insert(pos, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : m_updates) {
        if (!u->removed && u->target == target) {
            u->removed = true;
            m_needsCompact = true;
            dropEntry(target);
            return;
        }
    }
}

bool Scheduler::isUpdateScheduled(void* target) const {
    for (const auto& u : m_updates)
        if (!u->removed && u->target == target) return true;
    return false;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (interval < 0.f) interval = 0.f;
    if (delay < 0.f) delay = 0.f;
    for (auto& t : m_timers) {
        if (!t->removed && t->target == target && t->key == key) {
            t->interval = interval;
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->delay = delay;
    timer->repeat = repeat;
    // Without a delay the timer starts in its interval phase, so the first call comes after one
    // full interval.
    timer->delayDone = delay <= 0.f;
    timer->state = stateFor(target, paused);
    m_timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& t : m_timers) {
        if (!t->removed && t->target == target && t->key == key) {
            t->removed = true;
            m_needsCompact = true;
            dropEntry(target);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto& t : m_timers)
        if (!t->removed && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : m_timers) {
        if (!t->removed && t->target == target) {
            t->removed = true;
            m_needsCompact = true;
        }
    }
    for (auto& u : m_updates) {
        if (!u->removed && u->target == target) {
            u->removed = true;
            m_needsCompact = true;
        }
    }
    // The state goes whatever its count, which leaves the flagged entries with a dead pointer:
    // code that walks the lists must test removed before it touches state.
    m_targets.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& t : m_timers) t->removed = true;
    for (auto& u : m_updates) u->removed = true;
    m_needsCompact = true;
    m_targets.clear();
    m_nextTick.clear();
    // During a tick update() is still walking these lists, so the deletion is left to its end.
    if (!m_ticking) compact();
}

// Makes a state if there is none, so a target can be paused before anything is scheduled for it.
void Scheduler::pauseTarget(void* target) { m_targets[target].paused = true; }

void Scheduler::resumeTarget(void* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    it->second.paused = false;
    if (it->second.entries <= 0) m_targets.erase(it);
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.paused;
}

size_t Scheduler::timerCount() const {
    return std::count_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return !t->removed; });
}

size_t Scheduler::updateCount() const {
    return std::count_if(m_updates.begin(), m_updates.end(), [](const auto& u) { return !u->removed; });
}

// The count is compared after each call and then raised, so repeat 2 gives three calls: the test
// sees 0, 1 and 2, and the last unschedules the timer. The timer object outlives that, as it is
// only flagged.
void Scheduler::fire(Timer& t, float dt) {
    t.elapsed += dt;
    if (!t.delayDone) {
        if (t.elapsed + kFrameEpsilon < t.delay) return;
        t.elapsed -= t.delay;
        t.delayDone = true;
        float since = static_cast<float>(t.delay);
        t.callback(since);
        if (t.removed) return;
        if (t.repeat != kRepeatForever && t.timesFired++ >= t.repeat) {
            unschedule(t.key, t.target);
            return;
        }
        // An every-frame timer drops the time left over from the delay, so it fires once in this
        // frame.
        if (t.interval <= 0.0) {
            t.elapsed = 0.0;
            return;
        }
    }
    if (t.interval <= 0.0) {
        float since = static_cast<float>(t.elapsed);
        t.elapsed = 0.0;
        t.callback(since);
        if (t.removed) return;
        if (t.repeat != kRepeatForever && t.timesFired++ >= t.repeat) unschedule(t.key, t.target);
        return;
    }
    // A long frame may cover several intervals; each one fires.
    while (t.elapsed + kFrameEpsilon >= t.interval) {
        // With interval 0.1, a frame of 0.35 gives three calls of 0.1 each and leaves about 0.05
        // for later frames.
        t.elapsed -= t.interval;
        // The margin lets a timer fire a hair early, which would leave a tiny negative rest.
        if (t.elapsed < 0.0) t.elapsed = 0.0;
        t.callback(static_cast<float>(t.interval));
        // A call-back that pauses its target stops the catching up; the unused time stays in
        // elapsed until the target resumes.
        if (t.removed || t.state->paused) return;
        if (t.repeat != kRepeatForever && t.timesFired++ >= t.repeat) {
            unschedule(t.key, t.target);
            return;
        }
    }
}

void Scheduler::update(float dt) {
    // A count, not a flag: an update() called from a call-back must not compact the lists that the
    // outer one is walking.
    ++m_ticking;
    if (!m_nextTick.empty()) {
        std::vector<std::function<void()>> fns;
        // Swapped out first, so a function that queues another leaves it for the next update().
        fns.swap(m_nextTick);
        for (auto& fn : fns) fn();
    }
    // Entries added during the tick wait for the next one.
    size_t updates = m_updates.size();
    for (size_t i = 0; i < updates && i < m_updates.size(); ++i) {
        // Entries sit behind unique_ptr, so this reference survives when a call-back makes the
        // vector grow.
        UpdateEntry& u = *m_updates[i];
        if (u.removed || u.state->paused) continue;
        u.callback(dt);
    }
    size_t timers = m_timers.size();
    for (size_t i = 0; i < timers && i < m_timers.size(); ++i) {
        Timer& t = *m_timers[i];
        if (t.removed || t.state->paused) continue;
        fire(t, dt);
    }
    --m_ticking;
    if (!m_ticking && m_needsCompact) compact();
}

void Scheduler::compact() {
    m_needsCompact = false;
    std::erase_if(m_timers, [](const auto& t) { return t->removed; });
    std::erase_if(m_updates, [](const auto& u) { return u->removed; });
    std::stable_sort(m_updates.begin(), m_updates.end(), [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
}

} // namespace eng
