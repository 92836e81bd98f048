#pragma once
// Intrusive reference counting for every engine object.
//
// An object starts with a count of one owned by its creator. `create()`
// functions hand that count to the ReleasePool, which drops it at the end of
// the frame: whatever nobody retained by then is destroyed. Parents, actions,
// containers and `Ref<T>` handles retain what they keep.
#include <cstdint>
#include <new>
#include <utility>

namespace eng {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void retain() { ++m_refCount; }
    void release();
    // Hands one count to the release pool; returns this for chaining.
    Object* autorelease();
    uint32_t getReferenceCount() const { return m_refCount; }

private:
    uint32_t m_refCount = 1;
};

// Strong handle: retains on copy, releases on destruction.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_ptr(p) { if (m_ptr) m_ptr->retain(); }
    Ref(const Ref& o) : m_ptr(o.m_ptr) { if (m_ptr) m_ptr->retain(); }
    Ref(Ref&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) : m_ptr(o.get()) { if (m_ptr) m_ptr->retain(); }
    ~Ref() { if (m_ptr) m_ptr->release(); }

    Ref& operator=(const Ref& o) { reset(o.m_ptr); return *this; }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            T* old = m_ptr;
            m_ptr = std::exchange(o.m_ptr, nullptr);
            if (old) old->release();
        }
        return *this;
    }
    Ref& operator=(T* p) { reset(p); return *this; }
    template <class U>
    Ref& operator=(const Ref<U>& o) { reset(o.get()); return *this; }

    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = m_ptr;
        m_ptr = p;
        if (old) old->release();
    }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    operator T*() const { return m_ptr; }

private:
    T* m_ptr = nullptr;
};

// Two-step creation used by every engine and game class:
//   auto* s = makeObject<Sprite>([](Sprite* s) { return s->init(); });
// Allocates without throwing, runs init, deletes and answers null on failure,
// otherwise autoreleases.
template <class T, class Init>
T* makeObject(Init&& init) {
    T* obj = new (std::nothrow) T();
    if (!obj) return nullptr;
    if (!init(obj)) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

// The plain create() of a class whose init() takes nothing.
template <class T>
T* makeInitialised() {
    return makeObject<T>([](T* obj) { return obj->init(); });
}

} // namespace eng
