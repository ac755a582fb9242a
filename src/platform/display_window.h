// The display window: one 640x480 window (windowed, or full screen on
// request, scaled to the window) whose events become the mouse, key,
// activation and close messages the game's handler expects. With no display
// (or EMBERFALL_HEADLESS=1) a headless back end with no window stands in.
// Window thread only, except where noted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One message produced by the window system, in the Windows layout.
struct WindowMessage {
    uint32_t message = 0;
    uint64_t wparam = 0;
    int64_t lparam = 0;
};

// True when the program must run without a window: EMBERFALL_HEADLESS=1, no
// DISPLAY or WAYLAND_DISPLAY, or a window system that failed to start. Any
// thread.
bool HeadlessMode();
// Whether EMBERFALL_HEADLESS=1 asked for it (rather than a missing display).
bool HeadlessRequested();

// Logical size of the display.
constexpr int DISPLAY_WIDTH = 640;
constexpr int DISPLAY_HEIGHT = 480;

class DisplayWindow {
public:
    virtual ~DisplayWindow() = default;

    // Opens the window, or the headless back end when there is no display or
    // the window cannot be made (HeadlessMode() then answers true). Never null.
    static std::unique_ptr<DisplayWindow> Create(const std::string& title, bool fullScreen);

    virtual bool IsHeadless() const = 0;

    // Appends the messages of every window-system event waiting now.
    virtual void PollMessages(std::vector<WindowMessage>& out) = 0;

    // Waits at most `ms` milliseconds for a window-system event.
    virtual void WaitForEvent(int ms) = 0;

    // Shows a frame: `pixels` holds 640x480 0x00RRGGBB values, or is null for
    // a cleared (black) frame.
    virtual void Present(const uint32_t* pixels) = 0;

    virtual bool SetFullScreen(bool fullScreen) = 0;
    virtual bool IsFullScreen() const = 0;

    // Where the pointer stands now, in display pixels (0..639, 0..479), as
    // the window system last reported it: false, with nothing written, when
    // the pointer is not over the window or there is no window.
    virtual bool PointerPosition(int& x, int& y) const = 0;
};

}  // namespace platform
