#pragma once
// Node's link to the Director's ActionManager (kept out of Node.h so that the
// node header does not pull in the actions).
#include <cstddef>

namespace eng {

class Action;
class Node;

namespace nodeactions {
void add(Action* action, Node* target, bool paused);
void remove(Action* action);
void removeAll(Node* target);
void removeByTag(int tag, Node* target);
Action* getByTag(int tag, const Node* target);
size_t count(const Node* target);
void pause(Node* target);
void resume(Node* target);
} // namespace nodeactions

} // namespace eng
