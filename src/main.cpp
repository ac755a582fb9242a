#include "app/program_entry.h"

#include <string>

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
