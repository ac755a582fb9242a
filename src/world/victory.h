// The victory rule of a game and the names of its condition kinds. The
// decision itself is Gamestate::CheckVictory (gamestate.h, victory.cpp).
#pragma once

#include <cstdint>

// What the local player must achieve to win.
enum VictoryKind : int32_t {
    kVictoryAllDead = 0,           // every other tribe is dead
    kVictoryTotalUnits = 1,        // at least count 0 members
    kVictoryNumberUnits = 2,       // the required numbers of the five types
    kVictoryBirthUnits = 3,        // the same among objects made during play
    kVictoryResources = 4,         // only the general rule
    kVictoryShamanTakesTemple = 5, // a shaman stands next to its target
    kVictoryAssassinate = 6,       // no other tribe has a marked target left
    kVictoryEveryoneDead = 7,      // no other tribe has fighting units but pterodactyls
};
inline constexpr int32_t kVictoryKindCount = 8;
inline constexpr int kVictoryRequirements = 5;

// The scenario's rule, read from its rules block or the console's research
// file. A requirement count of 0 makes that requirement void.
struct VictoryRule {
    int32_t condition = kVictoryAllDead;
    int32_t types[kVictoryRequirements] = {};
    int32_t counts[kVictoryRequirements] = {};
    uint32_t flags = 0;  // bit 0 quest, bit 1 magic only, bit 2 snow (not used by the decision)

    bool operator==(const VictoryRule&) const = default;
};

// The rule of the running game: the victory part of the scenario rules
// record (files/scenario_rules.h). Game thread.
VictoryRule& GetVictoryRule();

// "ALL_DEAD" .. "EVERYONE_DEAD"; null outside 0..7.
const char* VictoryKindName(int32_t kind);
// The kind of a name (exact letter case as written by the game); -1 when
// the name is none of them.
int32_t VictoryKindFromName(const char* name);

