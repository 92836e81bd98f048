/*
 * Keeps a list of observers and calls the matching ones synchronously when a name is posted.
 * Removal only marks an entry, and compact erases the marked ones once no post is running, so the
 * indexes of a running post stay valid.
 */
#include "engine/events/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Object.h"

namespace eng {

NotificationCenter* NotificationCenter::getInstance() {
    // Created on first use and never deleted, so it stays usable while static objects are
    // destroyed at exit.
    static NotificationCenter* instance = new NotificationCenter();
    return instance;
}

void NotificationCenter::addObserver(const void* target, const std::string& name, Handler handler) {
    if (!handler) {
        logWarning("NotificationCenter: observer of \"%s\" without a handler ignored", name.c_str());
        return;
    }
    // Entries marked as removed do not count, so a target can remove itself and register again
    // within the same post.
    if (hasObserver(target, name)) return;
    m_observers.push_back(std::make_unique<Observer>(Observer{target, name, std::move(handler)}));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (auto& o : m_observers) {
        if (!o->removed && o->target == target && o->name == name) {
            o->removed = true;
            m_needsCompact = true;
        }
    }
    if (!m_posting) compact();
}

int NotificationCenter::removeAllObservers(const void* target) {
    int n = 0;
    for (auto& o : m_observers) {
        if (!o->removed && o->target == target) {
            o->removed = true;
            m_needsCompact = true;
            ++n;
        }
    }
    if (!m_posting) compact();
    return n;
}

void NotificationCenter::postNotification(const std::string& name, Object* object) {
    // The object lives at least as long as the post.
    Ref<Object> keep(object);
    // A counter rather than a flag, because a handler may post again. With two nested posts it
    // goes to 2, and only the outer one, on reaching 0, compacts.
    ++m_posting;
    // Observers are held by pointer, so entries added meanwhile do not move
    // these; only the ones present when the post began are called.
    size_t count = m_observers.size();
    for (size_t i = 0; i < count; ++i) {
        Observer& o = *m_observers[i];
        if (o.removed || o.name != name) continue;
        o.handler(object);
    }
    --m_posting;
    if (!m_posting && m_needsCompact) compact();
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    for (const auto& o : m_observers)
        if (!o->removed && o->target == target && o->name == name) return true;
    return false;
}

// Skips marked entries, so a removal shows in the count at once, even during a post.
size_t NotificationCenter::observerCount() const {
    return std::count_if(m_observers.begin(), m_observers.end(), [](const auto& o) { return !o->removed; });
}

void NotificationCenter::clear() {
    // Marking instead of emptying the vector keeps a handler that calls this from destroying
    // itself while it runs.
    for (auto& o : m_observers) o->removed = true;
    m_needsCompact = true;
    if (!m_posting) compact();
}

void NotificationCenter::compact() {
    m_needsCompact = false;
    std::erase_if(m_observers, [](const auto& o) { return o->removed; });
}

} // namespace eng
