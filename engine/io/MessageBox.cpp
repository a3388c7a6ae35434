// The message box's handler slot and its recorder for tests.
#include "engine/io/MessageBox.h"

#include "engine/io/Log.h"

namespace eng {
namespace {

MessageBoxHandler& currentHandler() {
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

void messageBox(const std::string& text, const std::string& title) {
    // Copied so that a handler replacing itself (a recorder going away) stays valid while it runs.
    const MessageBoxHandler handler = currentHandler();
    if (handler) {
        handler(text, title);
    } else {
        log("Message box \"%s\": %s", title.c_str(), text.c_str());
    }
}

void setMessageBoxHandler(MessageBoxHandler handler) {
    currentHandler() = std::move(handler);
}

MessageBoxRecorder::MessageBoxRecorder() : previous_(currentHandler()) {
    currentHandler() = [this](const std::string& text, const std::string& title) {
        messages_.push_back({text, title});
    };
}

MessageBoxRecorder::~MessageBoxRecorder() {
    currentHandler() = std::move(previous_);
}

} // namespace eng
