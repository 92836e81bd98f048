#pragma once
// Per-frame work of the Director: per-target update call-backs (ordered by
// priority, then arrival) and keyed timers with interval, repeat and delay.
// Targets pause and resume as a whole. Scheduling and unscheduling while a
// tick runs is safe: removed entries are only flagged until the tick ends,
// and entries added during a tick start with the next one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"

namespace eng {

// Repeat count meaning "without end".
inline constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

class Scheduler : public Object {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler() override;

    // Runs update call-backs (priority order), then timers, in order of arrival.
    void update(float dt);

    // One update call-back per target; scheduling it again at the same
    // priority changes nothing, at another priority moves it.
    void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // Fires after `delay` (the first time), then every `interval` seconds,
    // `repeat` more times (kRepeatForever: forever); interval 0 means every
    // frame. The call-back receives the time since it last fired. Scheduling
    // an existing (target, key) only changes its interval.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // Timers and the update call-back of the target; its pause state is forgotten.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Tests: how many live entries exist.
    size_t timerCount() const;
    size_t updateCount() const;

    // Work that has to run on the next tick (used for engine-thread hand-offs
    // that must not run inside the caller).
    void performFunctionInNextTick(std::function<void()> fn) { m_nextTick.push_back(std::move(fn)); }

private:
    struct TargetState {
        bool paused = false;
        int entries = 0;
    };
    struct UpdateEntry {
        void* target;
        int priority;
        uint64_t order;
        Callback callback;
        TargetState* state;
        bool removed = false;
    };
    struct Timer {
        void* target;
        std::string key;
        Callback callback;
        double interval;
        double delay;
        unsigned repeat;
        unsigned timesFired = 0;
        double elapsed = 0.0;
        bool delayDone;
        TargetState* state;
        bool removed = false;
    };

    TargetState* stateFor(void* target, bool paused);
    void dropEntry(void* target);
    void compact();
    void fire(Timer& timer, float dt);

    std::unordered_map<const void*, TargetState> m_targets;
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;   // sorted by (priority, order)
    std::vector<std::unique_ptr<Timer>> m_timers;          // order of arrival
    std::vector<std::function<void()>> m_nextTick;
    uint64_t m_nextOrder = 0;
    int m_ticking = 0;
    bool m_needsCompact = false;
};

} // namespace eng
