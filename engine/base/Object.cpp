/*
 * Drops reference counts, either at once in release() or later through the pool, which holds raw
 * pointers and owes each entry one release.
 */
#include "engine/base/Object.h"

#include <cassert>

#include "engine/base/ReleasePool.h"

namespace eng {

void Object::release() {
    assert(m_refCount > 0);
    if (--m_refCount == 0) delete this;
}

Object* Object::autorelease() {
    ReleasePool::getInstance()->add(this);
    return this;
}

ReleasePool* ReleasePool::getInstance() {
    static ReleasePool pool;
    return &pool;
}

// Duplicates are kept: an object added twice is released twice.
void ReleasePool::add(Object* obj) { m_objects.push_back(obj); }

void ReleasePool::drain() {
    // Destructors may autorelease new objects; keep going until empty.
    while (!m_objects.empty()) {
        std::vector<Object*> batch;
        // Swapping lets m_objects grow during the loop without invalidating its iterators.
        batch.swap(m_objects);
        for (Object* obj : batch) obj->release();
    }
}

bool ReleasePool::contains(const Object* obj) const {
    for (const Object* o : m_objects)
        if (o == obj) return true;
    return false;
}

} // namespace eng
