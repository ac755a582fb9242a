// Drives one program's window on an X display as a player does: the pointer
// and the keys through the XTEST extension (the server takes them for real
// device input), and pictures of the window read back from the server.
#pragma once

#include "screen/frame.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

class XDriver {
public:
    XDriver() = default;
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    // Connects to `display`; false with the reason in Error() when it cannot,
    // or when the server lacks XTEST.
    bool Open(const std::string& display);
    const std::string& Error() const { return error_; }

    // Looks for the viewable top-level window of process `pid` (by its
    // _NET_WM_PID); true once one is found.
    bool FindWindowOf(pid_t pid);
    bool HasWindow() const { return window_ != 0; }
    // True while the window found is still there and viewable.
    bool WindowAlive();
    // The window's size.
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The window's contents as they are on the screen now; empty when the
    // window is gone.
    Frame Grab();

    // Pointer and buttons, in window coordinates. A click presses and
    // releases in place; a drag presses at the first point, moves there in
    // steps, and releases.
    void MoveTo(int x, int y);
    void Press(int button = 1);
    void Release(int button = 1);
    void Click(int x, int y, int button = 1);
    void Drag(int fromX, int fromY, int toX, int toY, int button = 1);
    // A key by its X key name ("Escape", "Return", "grave", "a"), pressed and
    // released.
    void Key(const std::string& keyName);
    // Types `text` key by key (letters, digits, space and a few marks).
    void Type(const std::string& text);
    // A key by its X key name pressed and held, then let go: the keys the
    // game reads while they are held (the arrows scroll the view).
    void KeyDown(const std::string& keyName);
    void KeyUp(const std::string& keyName);
    // Waits until the server has handled every request sent so far.
    void Sync();

private:
    void ToRoot(int x, int y, int& rootX, int& rootY);
    void PressKeycode(unsigned keycode, bool shift);

    void* display_ = nullptr;  // Display*
    unsigned long window_ = 0;
    int width_ = 0, height_ = 0;
    std::string error_;
};
