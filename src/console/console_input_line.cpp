/*
 * Edits the console's one input line from key and character events, and cuts the page of answers
 * shown above it. A key press reaches OnKeyDown first and the character it makes reaches OnChar
 * after, so a flag set by the one tells the other to swallow the open key's character. The Page
 * keys move the scroll position without an upper bound; Answers, which knows the log's length,
 * brings it back into range.
 */
#include "console/console_input_line.h"

#include <algorithm>

namespace {

constexpr uint32_t kBackspace = 0x08;
constexpr uint32_t kEnter = 0x0D;
constexpr uint32_t kEscape = 0x1B;
constexpr uint32_t kPageUp = 0x21;
constexpr uint32_t kPageDown = 0x22;

}  // namespace

bool ConsoleInputLine::OnKeyDown(uint32_t key, std::string& submitted)
{
    if (!open_) {
        if (key != kOpenKey) return false;
        open_ = true;
        skipOpenChar_ = true;
        text_.clear();
        scrollBack_ = 0;
        return true;
    }
    switch (key) {
    case kEnter:
        if (text_.empty()) {
            open_ = false;
            break;
        }
        submitted = text_;
        text_.clear();
        scrollBack_ = 0;
        break;
    case kOpenKey:
        // Open already: the key and its character are swallowed.
        skipOpenChar_ = true;
        return true;
    case kPageUp:
        scrollBack_ += kAnswerLines;
        break;
    case kPageDown:
        // The count is unsigned, so a plain subtraction would wrap: 15 becomes 3, but 5 becomes 0.
        scrollBack_ = scrollBack_ > kAnswerLines ? scrollBack_ - kAnswerLines : 0;
        break;
    case kEscape:
        text_.clear();
        open_ = false;
        break;
    case kBackspace:
        if (!text_.empty()) text_.pop_back();
        break;
    default:
        break;
    }
    // Any key but the open key ends the wait for its character, so a ` typed later is not lost.
    skipOpenChar_ = false;
    return true;
}

bool ConsoleInputLine::OnKeyUp(uint32_t) const
{
    return open_;
}

bool ConsoleInputLine::OnChar(uint32_t code)
{
    if (!open_) return false;
    if (skipOpenChar_) {
        skipOpenChar_ = false;
        if (code == '`' || code == '~') return true;
    }
    // Control characters (Enter, Esc, Backspace come as keys) stay out.
    if (code < 0x20 || code == 0x7F || code > 0xFF) return true;
    if (text_.size() < kMaxLength) text_.push_back(char(uint8_t(code)));
    return true;
}

std::string ConsoleInputLine::Shown() const
{
    return open_ ? "> " + text_ + "_" : std::string();
}

std::vector<std::string> ConsoleInputLine::Answers(const std::vector<std::string>& log) const
{
    // Paged back past the oldest lines, the page stays full with them (and
    // the next Page Down moves on from there).
    scrollBack_ = std::min(scrollBack_, log.size() > kAnswerLines ? log.size() - kAnswerLines : size_t(0));
    const size_t newest = log.size() - scrollBack_;
    const size_t oldest = newest > kAnswerLines ? newest - kAnswerLines : 0;
    std::vector<std::string> lines;
    for (size_t i = oldest; i < newest; ++i) {
        std::string line;
        for (char c : log[i]) {
            // A tab gives at least one blank, then fills to a multiple of four: after "ab" two,
            // after "abcd" four.
            if (c != '\t') line.push_back(c);
            else do line.push_back(' '); while (line.size() % 4 != 0);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

ConsoleInputLine& TheConsoleInputLine()
{
    static ConsoleInputLine line;
    return line;
}
