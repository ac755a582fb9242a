// Random numbers. GameRandom feeds everything that must come out the same on
// every machine of a game; LocalRandom feeds choices that may differ between
// machines (sound variations, display dithering, computer players).
#pragma once

#include <cstdint>

// Number of bytes in the synchronised random table.
constexpr int kGameRandomTableSize = 8192;

// Widest range GameRandom accepts: n x w must stay below 2^31 with w < 65536.
constexpr int32_t kGameRandomMaxRange = 32768;

// Returns a value in [min(a, b), max(a, b)] from the synchronised table.
// Consumes one table byte when the range holds at most 256 values, two bytes
// otherwise. Game thread only (no lock). Ranges wider than kGameRandomMaxRange
// values are outside the contract: they assert in debug builds and otherwise
// are clamped to the first kGameRandomMaxRange values with one log line.
int32_t GameRandom(int32_t a, int32_t b);

// Returns a value in [min(a, b), max(a, b)] from the calling thread's own
// generator. Any thread.
int32_t LocalRandom(int32_t a, int32_t b);

// Restarts the calling thread's generator from `seed` (every thread starts
// from 1).
void SeedLocalRandom(uint32_t seed);

// Next raw output (0..32767) of the calling thread's generator:
// state = state x 214013 + 2531011 (wrapping), output = bits 16..30.
int32_t NextLocalRandom();

// Builds the synchronised table when it does not exist: seeds the calling
// thread's generator with 10, fills the table from LocalRandom(0, 255) and
// starts reading at position 0. Does nothing while the table exists.
void BuildGameRandomTable();

// Drops the table, so that the next build starts the sequence again.
void FreeGameRandomTable();

// The table's read position.
uint32_t GameRandomPosition();
void SetGameRandomPosition(uint32_t position);

// Where a loaded game's random numbers go on from: the table read from
// position 0 and the calling thread's own generator seeded as building the
// table seeds it. A saved game holds neither, and loading draws from both as
// it builds the world; the load ends with this call, so every machine that
// loads the same file goes on alike. A game that was never saved goes on
// like the one loaded from its save once this is called at the save.
void StartRandomAsLoaded();

// The scaling step of GameRandom: min + n x w / 65536 for a two-byte draw w,
// with n limited to kGameRandomMaxRange so that the product cannot overflow.
int32_t ScaleGameRandomWord(int32_t min, int64_t n, uint32_t w);
