// The console's overlay-mode and sound-level tools: the SHOW words that set
// the debug display level, the mode texts, and the "sound" command over the
// sound manager's levels and its sound-level file.
#pragma once

#include <cstdint>
#include <string>

class ConsoleHost;

// "SHOW WORD": sets the debug level by the word ("list" prints every mode),
// then prints the current mode. False without a word.
bool SetShowMode(ConsoleHost& host, const std::string& line);
// The current mode's text, or with false every mode's text; then an empty line.
void PrintShowModes(ConsoleHost& host, bool currentOnly);
// "sound [ID [LEVEL]]": reload the levels, hear one, or set and save one.
// A sound number outside 0..161 prints the usage line.
bool SoundLevelCommand(ConsoleHost& host, const std::string& line);
