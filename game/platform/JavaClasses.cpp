/*
 * Defines the exported strings from the shared constants, keeping both equal.
 */
#include "game/platform/JavaClasses.h"

extern "C" {
const char* const NativeActivityClassName = javaclass::kHostActivity;
const char* const AppPlatformActivityClassName = javaclass::kAppPlatform;
}
