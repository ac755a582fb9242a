// Saved games (version 2.33): the whole running game as a sequence of
// chunks, each written and read by the part of the program that owns its
// data: file header, starting scenario name, game-info block, globals,
// map, world, objects, terminator and the scenario rules. Game thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "files/globals_block.h"
#include "files/scenario_file.h"

// Writes the running game to `path` through a temporary file beside it, so
// a failed write leaves an earlier save as it was. `globals` carries the
// controller's settings; the view position is taken from the file link.
// False, with the failing chunk's log line, when no world exists or a
// chunk cannot be written.
bool WriteSavedGame(const std::filesystem::path& path, const GameFileState& state, GlobalsBlock globals);

// Reads a saved game into a new map and world; no map may exist. Every
// chunk is checked field by field; a refused file logs its line, leaves no
// world behind and gives false. With `skipVersionCheck` any version is
// read. On success `state` and `globals` hold what the file carried, the
// game tick is restored and the game random table starts at position 0.
bool ReadSavedGame(const std::filesystem::path& path, bool skipVersionCheck, bool keepMode, GameFileState& state,
                   GlobalsBlock& globals);

// The same two on bytes in memory. The save is written over `bytes`, in
// its storage (a buffer kept between saves does not grow again); it is
// empty when the save fails.
bool BuildSavedGameBytes(const GameFileState& state, GlobalsBlock globals, std::vector<uint8_t>& bytes);
bool ReadSavedGameBytes(const uint8_t* data, size_t size, bool skipVersionCheck, bool keepMode, GameFileState& state,
                        GlobalsBlock& globals);

// The bytes of a saved game of the running world with every value that a
// chunk declares one machine's own (its player, view, display clocks and
// marks, fog, settings, computer players) written as zero: what every
// machine of a network game must hold alike, for a checksum to compare.
bool BuildWorldChecksumBytes(std::vector<uint8_t>& bytes);
