#pragma once
// Runs actions side by side; lasts as long as the longest. A child that
// ends early is finished and stopped at its own end.
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace eng {

class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    // Spawn::create(a, b); a trailing nullptr is accepted and ignored.
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    struct Child {
        Ref<FiniteTimeAction> action;
        bool finished = false;
    };
    std::vector<Child> m_children;
    double m_total = 0.0;
};

// Shared by Sequence and Spawn: drops null entries (a failed create, or the
// trailing nullptr some callers write), with a log line for unexpected ones.
std::vector<FiniteTimeAction*> compactActionList(const std::vector<FiniteTimeAction*>& actions, const char* who);

} // namespace eng
