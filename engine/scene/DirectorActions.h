#pragma once
// The Director's use of the ActionManager, kept in one place.
namespace eng {
class ActionManager;
namespace directoractions {
ActionManager* create();
void update(ActionManager* manager, float dt);
void removeAll(ActionManager* manager);
} // namespace directoractions
} // namespace eng
