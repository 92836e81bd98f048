/*
 * Does no work: create returns null and the arguments are ignored.
 */
#include "engine/scene/DirectorActions.h"

namespace eng::directoractions {

ActionManager* create() { return nullptr; }
void update(ActionManager*, float) {}
void removeAll(ActionManager*) {}

} // namespace eng::directoractions
