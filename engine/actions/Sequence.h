#pragma once
// Runs actions one after another. Time left over when one finishes goes to
// the next within the same frame, so every step lands at its moment
// (a 0.8 s delay and a call-back: the call-back fires on frame 48 at 60 fps).
// Each child starts when its turn comes, reading the node as it is then.
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace eng {

class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    // Sequence::create(a, b, c); a trailing nullptr is accepted and ignored.
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

    size_t getActionCount() const { return m_actions.size(); }

private:
    std::vector<Ref<FiniteTimeAction>> m_actions;
    std::vector<double> m_ends;   // cumulative end time of each child
    double m_total = 0.0;
    size_t m_current = 0;         // the child now running (or next to start)
    bool m_currentStarted = false;
};

} // namespace eng
