// The scenario rules record: each player slot's starting race, religion,
// ritual level, stocks, technologies and computer-player personality, and
// the victory rule of the whole game. A scenario file carries it after its
// game-info block, a saved game at its very end; two older layouts are still
// read from old scenarios and converted when the rules are applied.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "world/technology_id.h"
#include "world/victory.h"

class ByteReader;
class ByteWriter;
class Gamestate;
class HexMap;

inline constexpr size_t kScenarioRulesBytes = 944;
inline constexpr size_t kLegacyRulesABytes = 928;
inline constexpr size_t kLegacyRulesBBytes = 984;
inline constexpr int kRulesSlots = 9;
inline constexpr int kRulesTechs = kTechnologyCount;
inline constexpr int32_t kRaceNotGiven = -2;
inline constexpr uint8_t kReligionNoTribe = 255;
inline constexpr uint8_t kReligionNotGiven = 254;
inline constexpr uint32_t kRulesSnowClimate = 1u << 2;

// The 944-byte record, field by field in file order. Arrays are indexed by
// player slot 0..8; the operations use slots 1..8 and carry slot 0.
struct ScenarioRules {
    int32_t Race[kRulesSlots] = {};
    uint8_t Religion[kRulesSlots] = {};
    int32_t MagicStopLevel[kRulesSlots] = {};
    int32_t StartWood[kRulesSlots] = {};
    int32_t StartStone[kRulesSlots] = {};
    int32_t StartMana[kRulesSlots] = {};
    uint8_t TechOwned[kRulesSlots][kRulesTechs] = {};
    uint8_t TechForbidden[kRulesSlots][kRulesTechs] = {};
    int32_t AIIntelligence[kRulesSlots] = {};
    int32_t AIMilitarism[kRulesSlots] = {};
    int32_t AIAggressiveness[kRulesSlots] = {};
    int32_t AICreativity[kRulesSlots] = {};
    // Condition, Type, Count and Flags: the rule the victory test reads.
    VictoryRule victory;

    // The reset values for slots 1..8, the victory rule cleared and the
    // quest bit cleared (other flag bits kept).
    void Reset();
    // Appends exactly kScenarioRulesBytes bytes.
    void Write(ByteWriter& out) const;
    // Reads kScenarioRulesBytes bytes into `out`. False, with `out`
    // unchanged, when the record is short or holds a condition outside
    // 0..7 or a victory type outside 0..179.
    static bool Read(ByteReader& in, ScenarioRules& out);

    bool operator==(const ScenarioRules&) const = default;
};

// The two older layouts, kept as the bytes an old scenario held.
struct LegacyRules {
    std::array<uint8_t, kLegacyRulesABytes> a{};  // versions 1.24 .. 1.27
    std::array<uint8_t, kLegacyRulesBBytes> b{};  // versions 1.28 .. 1.32
};

// The rules of the running game (held for the game controller), and the
// buffers an old scenario's block is read into. Game thread.
ScenarioRules& GetScenarioRules();
LegacyRules& GetLegacyRules();

// Fills the record from the running game: races, technologies, presence,
// religion and ritual level, stocks, personality and the snow bit. The
// victory rule and flag bits 0 and 1 are kept.
void GatherScenarioRules(ScenarioRules& rules, const Gamestate& gs, const HexMap* map);

// Applies the record (first converting an older layout for versions up to
// 32) to tribes 1..8, the technology table, the computer players and the
// map climate. `version` is the scenario minor version 24..34. With
// `resourcesOnly` only wood, stone and mana are set.
void ApplyScenarioRules(ScenarioRules& rules, const LegacyRules& legacy, uint32_t version, bool resourcesOnly,
                        Gamestate& gs, HexMap* map);
