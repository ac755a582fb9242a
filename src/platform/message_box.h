// Message boxes and beeps. With a display, the window system's message box;
// headless, the text goes to standard error and the default answer is taken.
#pragma once

#include <string>

namespace platform {

enum class MessageBoxButtons { Ok, OkCancel };
enum class MessageBoxAnswer { Ok, Cancel };

// Shows a message box with no owner and waits for the answer. Headless (or
// when the box cannot be shown) answers `headlessAnswer` at once.
MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                                bool exclamation, MessageBoxAnswer headlessAnswer);

// The default system sound. There is no sound here: it only notes the beep on
// standard error.
void MessageBeep();

}  // namespace platform
