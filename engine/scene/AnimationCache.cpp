/*
 * Keeps animations by name in one process-wide map.
 */
#include "engine/scene/AnimationCache.h"

#include "engine/scene/Animation.h"

namespace eng {

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* cache = new AnimationCache();   // lives as long as the process
    return cache;
}

// Null is ignored and leaves an existing entry alone; a name already in use gets the new
// animation.
void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation) m_animations[name] = animation;
}

// An unknown name gives null, so callers must check.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { m_animations.erase(name); }

void AnimationCache::removeAllAnimations() { m_animations.clear(); }

} // namespace eng
