// The in-game console: a box at the foot of the main window with the
// console's newest answer lines above its input line. The open key (` or ~)
// opens it; typed characters go into the line; Enter hands the line to the
// console and keeps the box open for its answer (Enter on an empty line, or
// Esc, closes it); Page Up and Page Down move through earlier answers; while
// it is open it takes every key, so no hotkey fires. Window thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ConsoleInputLine {
public:
    // The key that opens the box: VK_OEM_3, the ` ~ key left of 1.
    static constexpr uint32_t kOpenKey = 0xC0;
    // The longest line the box holds (the console's command text).
    static constexpr size_t kMaxLength = 255;
    // Answer lines shown above the input line, and a Page key's step.
    static constexpr size_t kAnswerLines = 12;

    bool IsOpen() const { return open_; }
    // A key went down. True when the box took it: the open key while
    // closed, and every key while open. Enter puts a typed line into
    // `submitted` and empties the line (an empty one closes the box);
    // `submitted` is left alone otherwise.
    bool OnKeyDown(uint32_t key, std::string& submitted);
    // A key went up: true (swallowed) while the box is open.
    bool OnKeyUp(uint32_t key) const;
    // A typed character (Latin-1); printable ones join the line while open.
    bool OnChar(uint32_t code);
    // What the box shows: the prompt and the line; empty while closed.
    std::string Shown() const;
    // The answer lines to show from `log` (oldest first): the newest
    // kAnswerLines, moved back by the Page keys; tabs become blanks.
    std::vector<std::string> Answers(const std::vector<std::string>& log) const;

private:
    bool open_ = false;
    bool skipOpenChar_ = false;  // the character of the open key itself follows it
    std::string text_;
    // Lines moved back from the newest; the answers' reading stops it at
    // the oldest full page.
    mutable size_t scrollBack_ = 0;
};

// The main window's box (window thread).
ConsoleInputLine& TheConsoleInputLine();
