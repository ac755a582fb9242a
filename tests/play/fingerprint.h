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

inline constexpr uint64_t kPlayedSave = 0x6510f2a8401f1595ull;
inline constexpr uint64_t kPlayedStates = 0xe051896544614c43ull;
inline constexpr uint64_t kLoadedGameSave = 0x3373a061b70eac13ull;
inline constexpr uint64_t kLoadedGameStates = 0x34d143c52b44030bull;

}  // namespace play
