#include "console/console_input_line.h"

namespace {

constexpr uint32_t kBackspace = 0x08;
constexpr uint32_t kEnter = 0x0D;
constexpr uint32_t kEscape = 0x1B;

}  // namespace

bool ConsoleInputLine::OnKeyDown(uint32_t key, std::string& submitted)
{
    if (!open_) {
        if (key != kOpenKey) return false;
        open_ = true;
        skipOpenChar_ = true;
        text_.clear();
        return true;
    }
    switch (key) {
    case kEnter:
        submitted = text_;
        text_.clear();
        open_ = false;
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

ConsoleInputLine& TheConsoleInputLine()
{
    static ConsoleInputLine line;
    return line;
}
