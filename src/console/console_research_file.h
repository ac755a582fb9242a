// The research settings file "Research-NAME.ini" in the program folder: the
// parts of a scenario's set-up without an editor of their own (victory
// condition, quest and magic-only switches, and per tribe its race,
// computer-player personality, starting stocks, ritual limit and which
// technologies it has, may research or may never research), written for a
// designer to edit and read back into the running game. Game thread, or the
// console holding WorldLock.
#pragma once

#include <string>

class ConsoleHost;

// Writes the file (keys already there are replaced, other keys and sections
// stay; one write of the whole file). False when the name is not a bare
// file name, there is no program folder or game, or the file cannot be written.
bool WriteResearchFile(ConsoleHost& host, const std::string& name);
// Applies the file to the running game; false only when it cannot be read
// (or the name is not bare, or there is no game), and then nothing changes.
bool ReadResearchFile(ConsoleHost& host, const std::string& name);
