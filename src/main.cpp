#include "app/program_entry.h"

#include <string>

// Under the leak checker of a sanitizer build: the system libraries the
// window and the sound go through keep a few blocks of their own to the
// end of the process (the desktop bus connection of the media library, and
// the media library's own start-up tables), which no call of theirs frees.
// They are not the program's; its own leaks are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libSDL2-2.0.so\n";
}

// Nor is the count of those blocks printed at the end.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv)
{
    // First of all, so that a close request is never lost nor kills the
    // program half-started.
    StartQuitSignalHandling();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    const int32_t result = WinMain(commandLine);
    StopQuitSignalHandling();
    return result;
}
