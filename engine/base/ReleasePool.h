#pragma once
// The deferred-release pool: objects handed over by autorelease() lose that
// count when the Director drains the pool at the end of each frame.
#include <cstddef>
#include <vector>

namespace eng {

class Object;

class ReleasePool {
public:
    static ReleasePool* getInstance();

    void add(Object* obj);
    // Releases everything added so far, including objects added while draining.
    void drain();
    bool contains(const Object* obj) const;
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Object*> m_objects;
};

} // namespace eng
