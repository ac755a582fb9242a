// What a console command is given when the interpreter runs it, and how a
// family of commands binds its handlers to the interpreter's keywords.
//
// To add a command: write `bool MyCommand(ConsoleCall& call)`, put
// {"keyword", MyCommand} into your family's binding list, and list the family
// in console_commands.cpp. The keyword must be one of the interpreter's
// table (its order and its access rule stay there).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

class ConsoleHost;

struct ConsoleCall {
    ConsoleHost& host;
    const std::string& text;  // the command text: the line without its repeat prefix
    bool fromNetwork;         // the line arrived from a peer
    const std::string& line = text;  // the line as it arrived, repeat prefix included

    // The index-th blank-delimited word of the text (0 is the keyword);
    // empty when the text has fewer words.
    std::string Word(size_t index) const;
    // That word read as a console number (decimal, 0x hex, leading-0 octal);
    // nothing when it is missing or not wholly a number.
    std::optional<int32_t> Number(size_t index) const;
    // The text from the index-th word on, the blanks before it skipped;
    // empty when the text has fewer words.
    std::string Rest(size_t index) const;
    // Prints a printf-style message through the host.
    void Printf(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void Print(const std::string& message) const;
    // Runs another console line in place of this one: it keeps this line's
    // from-network flag and never travels or waits for a turn.
    bool RunNested(const std::string& line) const;
};

using ConsoleHandler = bool (*)(ConsoleCall& call);

// Prints a printf-style message (at most 1023 characters) through the host.
void ConsolePrintf(ConsoleHost& host, const char* format, ...) __attribute__((format(printf, 2, 3)));

struct ConsoleBinding {
    const char* keyword;  // the primary keyword as the interpreter's table names it
    ConsoleHandler run;
};

// The handler bound to a primary keyword, or null when none is built.
ConsoleHandler FindConsoleHandler(const char* keyword);

// The binding lists of the command families.
std::span<const ConsoleBinding> GameCommandBindings();
std::span<const ConsoleBinding> SmallOperationBindings();
std::span<const ConsoleBinding> EditorCommandBindings();
std::span<const ConsoleBinding> ObjectCommandBindings();
std::span<const ConsoleBinding> TribeCommandBindings();
std::span<const ConsoleBinding> DisplayCommandBindings();
std::span<const ConsoleBinding> TestMapBindings();
