// Desktop host entry point. Grows into the window and the scripted headless
// player; for now it only proves the engine links.
#include <cstdio>

#include "engine/base/Log.h"

int main(int argc, char** argv) {
    eng::log("brisko: desktop host");
    return 0;
}
