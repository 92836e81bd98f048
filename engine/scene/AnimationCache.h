#pragma once
// Process-wide registry of frame animations by name.
#include <string>
#include <unordered_map>

#include "engine/base/Object.h"

namespace eng {

class Animation;

class AnimationCache {
public:
    static AnimationCache* getInstance();

    void addAnimation(Animation* animation, const std::string& name);
    // Null when no animation has that name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();

private:
    std::unordered_map<std::string, Ref<Animation>> m_animations;
};

} // namespace eng
