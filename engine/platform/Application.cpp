/*
 * Keeps the most recently constructed Application in one global pointer for getInstance, which
 * answers null once that object is destroyed.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
Application* g_application = nullptr;
} // namespace

Application::Application() {
    if (g_application) logWarning("a second application object replaces the first");
    g_application = this;
}

Application::~Application() {
    // An older object that dies after being replaced must not clear its successor's registration.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

} // namespace eng
