// The in-game console line: a one-line box at the foot of the main window.
// The open key (` or ~) opens it; typed characters go into it; Enter hands
// the line to the console and closes it; Esc closes it; while it is open it
// takes every key, so no hotkey fires. Window thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ConsoleInputLine {
public:
    // The key that opens the box: VK_OEM_3, the ` ~ key left of 1.
    static constexpr uint32_t kOpenKey = 0xC0;
    // The longest line the box holds (the console's command text).
    static constexpr size_t kMaxLength = 255;

    bool IsOpen() const { return open_; }
    // A key went down. True when the box took it: the open key while
    // closed, and every key while open. Enter puts the line (possibly empty)
    // into `submitted` and closes the box; `submitted` is left alone otherwise.
    bool OnKeyDown(uint32_t key, std::string& submitted);
    // A key went up: true (swallowed) while the box is open.
    bool OnKeyUp(uint32_t key) const;
    // A typed character (Latin-1); printable ones join the line while open.
    bool OnChar(uint32_t code);
    // What the box shows: the prompt and the line; empty while closed.
    std::string Shown() const;

private:
    bool open_ = false;
    bool skipOpenChar_ = false;  // the character of the open key itself follows it
    std::string text_;
};

// The main window's box (window thread).
ConsoleInputLine& TheConsoleInputLine();
