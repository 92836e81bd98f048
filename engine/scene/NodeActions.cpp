#include "engine/scene/NodeActions.h"

namespace eng::nodeactions {

// Wired to the ActionManager once it exists.
void add(Action*, Node*, bool) {}
void remove(Action*) {}
void removeAll(Node*) {}
void removeByTag(int, Node*) {}
Action* getByTag(int, const Node*) { return nullptr; }
size_t count(const Node*) { return 0; }
void pause(Node*) {}
void resume(Node*) {}

} // namespace eng::nodeactions
