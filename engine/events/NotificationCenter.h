#pragma once
// Named notifications between parts that do not know each other. Observers
// are keyed by (target, name); posting calls them at once, in the order they
// were added. An observer may add or remove observers (itself included)
// while a post runs: removed ones are not called any more, added ones wait
// for the next post.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Object;

class NotificationCenter {
public:
    using Handler = std::function<void(Object*)>;

    static NotificationCenter* getInstance();

    // A second observer for the same (target, name) is ignored.
    void addObserver(const void* target, const std::string& name, Handler handler);
    void removeObserver(const void* target, const std::string& name);
    // Answers how many observers were removed.
    int removeAllObservers(const void* target);
    void postNotification(const std::string& name, Object* object = nullptr);

    bool hasObserver(const void* target, const std::string& name) const;
    size_t observerCount() const;
    // Drops every observer (tests).
    void clear();

private:
    struct Observer {
        const void* target;
        std::string name;
        Handler handler;
        bool removed = false;
    };

    void compact();

    std::vector<std::unique_ptr<Observer>> m_observers;
    int m_posting = 0;
    bool m_needsCompact = false;
};

} // namespace eng
