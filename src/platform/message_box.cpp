/*
 * Asks SDL for a modal box when there is a display, and otherwise writes the text to standard
 * error and takes the caller's default. The display path returns from inside its block. Headless
 * runs and a box SDL failed to show both fall through to the same logging and default answer.
 */
#include "platform/message_box.h"

#include "platform/display_window.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                                bool exclamation, MessageBoxAnswer headlessAnswer)
{
    if (!HeadlessMode()) {
        SDL_MessageBoxButtonData data[2] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Cancel"},
        };
        SDL_MessageBoxData box{};
        box.flags = exclamation ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
        box.title = caption.c_str();
        box.message = text.c_str();
        // The count cuts the table short: with one button SDL sees only the OK entry, so Cancel
        // must stay second.
        box.numbuttons = buttons == MessageBoxButtons::OkCancel ? 2 : 1;
        box.buttons = data;
        int pressed = 0;
        if (SDL_ShowMessageBox(&box, &pressed) == 0) {
            if (pressed == 1) return MessageBoxAnswer::Ok;
            // Closing the box counts as its escape answer.
            return buttons == MessageBoxButtons::OkCancel ? MessageBoxAnswer::Cancel : MessageBoxAnswer::Ok;
        }
    }
    std::fprintf(stderr, "[%s] %s (%s)\n", caption.c_str(), text.c_str(),
                 headlessAnswer == MessageBoxAnswer::Ok ? "OK" : "Cancel");
    return headlessAnswer;
}

void MessageBeep()
{
    std::fputs("(beep)\n", stderr);
}

}  // namespace platform
