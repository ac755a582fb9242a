// The console's reports on the running game: the map, one tribe, one hex and
// one computer player printed on the console, and the two report files in
// the program folder (the scenario summary and the sprite and sound ranges).
// They only read the world; the caller holds WorldLock or runs in a turn.
#pragma once

#include <cstdint>

class ConsoleHost;

// The map report ("MAP INFO: ..."); nothing without a map.
void PrintMapInfo(ConsoleHost& host);
// The report of player -1..8; -2 is the local player; others print nothing.
void PrintTribeInfo(ConsoleHost& host, int32_t player);
// The report of one hex, or the out-of-range line.
void PrintHexInfo(ConsoleHost& host, int32_t column, int32_t row);
// The computer player's mode and personality of player 0..8.
void PrintAiMode(ConsoleHost& host, uint32_t player);
// Rewrites the scenario's section of "ScenarioInfo.txt".
void WriteScenarioInfo(ConsoleHost& host);
// Writes "Globals.txt"; false at the first write that fails.
bool WriteGlobals(ConsoleHost& host);
