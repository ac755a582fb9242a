// What the scripted game of the play test plays: a hash of its last save and
// one of its states at every tick, for the game played to the save and for
// the game loaded from it and played on. The test fails when the game plays
// otherwise.
//
// Change these values only on purpose: a change meant to alter what is
// played (the rules, the sample scenario, the scripted player) sets the
// values the failing test prints, and its commit says why the game changed.
// A change meant to leave the game alone (a faster path, a refactoring, a
// compiler) must leave them as they are.
#pragma once

#include <cstdint>

namespace play {

inline constexpr uint64_t kPlayedSave = 0xf505fe3c770477ccull;
inline constexpr uint64_t kPlayedStates = 0x5168f684e2499aabull;
inline constexpr uint64_t kLoadedGameSave = 0x716c6bc8c217bd9aull;
inline constexpr uint64_t kLoadedGameStates = 0xd35fb4fadecf0555ull;

}  // namespace play
