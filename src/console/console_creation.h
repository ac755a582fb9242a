// The console's creation by keyword: a tribe member, an animal, a building,
// a fire, a hex item or a volcano put on the map from a short word, and the
// grant of every switch technology. Each changes the world directly and draws
// only from GameRandom, so every machine running the same line at the same
// turn makes the same things. Game thread, or the console holding WorldLock.
#pragma once

#include <cstdint>
#include <string>

#include "map/hex_types.h"

class ConsoleHost;

// Creates what the keyword names at the hex (a random hex when it lies off
// the map or its level outside 0..1022) for the tribe's low byte modulo 9.
// True when an object was made; always true for hex items and volcanoes;
// false for an unknown keyword or a refused creation.
bool AddObjectByName(ConsoleHost& host, const std::string& keyword, HexPos where, uint8_t tribe);
// The same on a random hex for tribe 1, for the given tribe, or at the hex for tribe 1.
bool AddObjectAtRandom(ConsoleHost& host, const std::string& keyword);
bool AddTribeObjectAtRandom(ConsoleHost& host, const std::string& keyword, uint8_t tribe);
bool AddObjectAt(ConsoleHost& host, const std::string& keyword, HexPos where);
// The "add" keyword list, word for word.
void PrintAddHelp(ConsoleHost& host);
// A finished building of the short list at (column, row, level); an unknown
// keyword prints the list, a hex off the map is refused with a message.
bool BuildByName(ConsoleHost& host, const std::string& keyword, int8_t tribe, int32_t column, int32_t row,
                 int32_t level);
// Puts a hex item of the drop list on the hex (or a random one); true for
// every known keyword whether or not the item fits there.
bool DropResourceAtRandom(ConsoleHost& host, const std::string& keyword);
bool DropResource(ConsoleHost& host, HexPos where, const std::string& keyword);
// "ALL" owns every switch technology for the tribe (-1: every tribe); tribes
// outside -1..8 are refused.
void GrantAllResearch(ConsoleHost& host, const std::string& keyword, int8_t tribe);
