// The display window's translation of mouse-button events into the button
// messages, with double-clicks counted by the time each press happened.
// Window thread only.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform {

// Two presses of one button make a double-click when the second comes at
// most this many milliseconds after the first, and this near to it in pixels.
constexpr uint32_t kDoubleClickTime = 500;
constexpr int kDoubleClickDistance = 32;

class MouseButtonTranslation {
public:
    // Takes note of a window-system event (SDL_SYSWMEVENT) that comes ahead of
    // the button event it was made from: under X it tells when the press
    // happened.
    void NoteSystemEvent(const SDL_Event& e);

    // The message of a button press or release; 0 for buttons the game
    // ignores. A press is a double-click when it follows a single press of the
    // same button closely enough by the times the two presses happened, not
    // by when they were taken from the queue: on a slow machine two presses
    // seconds apart can be handled in one batch.
    uint32_t Message(const SDL_MouseButtonEvent& e);

private:
    // The time of the last window-system press noted and not yet used.
    bool pendingTime_ = false;
    uint8_t pendingButton_ = 0;
    uint32_t pendingMs_ = 0;

    // The last press: its button, where and when, which clock that time is
    // on (the window system's or the queue's), and whether it ended a pair.
    bool havePress_ = false;
    uint8_t lastButton_ = 0;
    int lastX_ = 0, lastY_ = 0;
    uint32_t lastMs_ = 0;
    bool lastOnSystemClock_ = false;
    bool lastWasDouble_ = false;
};

}  // namespace platform
