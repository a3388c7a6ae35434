// The process-wide application object and its start.
#include "engine/core/Application.h"

#include "engine/io/Log.h"

namespace eng {
namespace {
Application* current = nullptr;
}

Application::Application() {
    current = this;
}

Application::~Application() {
    if (current == this) current = nullptr;
}

Application* Application::instance() {
    return current;
}

int Application::run() {
    if (onLaunched()) return 0;
    log("Application: launch failed");
    return 1;
}

} // namespace eng
