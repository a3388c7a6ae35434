// The message box: what the player must know, shown by the host (a dialog on desktop).
// Without a host handler the text goes to the log; tests install a recorder.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

using MessageBoxHandler = std::function<void(const std::string& text, const std::string& title)>;

/// Shows a message through the host's handler (or logs it when none is set).
void messageBox(const std::string& text, const std::string& title);

/// Installs the host's handler; an empty function restores logging.
void setMessageBoxHandler(MessageBoxHandler handler);

/// Records every message box while alive (tests); restores the previous handler when destroyed.
class MessageBoxRecorder {
  public:
    struct Message {
        std::string text;
        std::string title;
    };
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    /// Every message shown since construction, in order.
    const std::vector<Message>& messages() const { return messages_; }

  private:
    std::vector<Message> messages_;
    MessageBoxHandler previous_;
};

} // namespace eng
