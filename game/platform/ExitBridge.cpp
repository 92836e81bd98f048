/*
 * Forwards each request as one static Java call without arguments; no outcome is returned to the
 * caller.
 */
#include "game/platform/ExitBridge.h"

#include "engine/platform/JavaBridge.h"
#include "game/platform/JavaClasses.h"

void ExitBridge::exitGame() { eng::JavaBridge::callStaticVoid(javaclass::kExit, "exitGame", "()V"); }

void ExitBridge::moreGame() { eng::JavaBridge::callStaticVoid(javaclass::kExit, "moreGame", "()V"); }
