/*
 * Moves the rules record between its file bytes, the running game and the game objects it governs.
 * Write and Read walk the same fields in the same order, so a change to one needs the same change
 * in the other. ApplyScenarioRules first lifts an old layout out of LegacyRules into the record,
 * then hands the record's values to tribes, technologies, computer players and climate. Its full
 * pass leaves the stocks in the record; a resourcesOnly pass gives them to the tribes without
 * converting anything, so for versions up to 32 the full pass has to come first.
 */
#include "files/scenario_rules.h"

#include "core/byte_io.h"
#include "map/hex_map.h"
#include "ai/ai_player.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/race_id.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"
#include "world/world_collaborators.h"

#include <algorithm>

namespace {

constexpr int32_t kPersonalityDefault = 50;
constexpr uint32_t kQuestAndMagicOnly = 3u;
constexpr int32_t kObjectTypes = kObjectTypeCount;

void WriteInts(ByteWriter& out, const int32_t (&v)[kRulesSlots])
{
    for (int32_t x : v) out.I32(x);
}
void ReadInts(ByteReader& in, int32_t (&v)[kRulesSlots])
{
    for (int32_t& x : v) x = in.I32();
}

// A little-endian signed 32-bit value at `offset` of an old layout.
int32_t At32(const uint8_t* block, size_t offset)
{
    ByteReader r(block + offset, 4);
    return r.I32();
}
int32_t SlotAt(const uint8_t* block, size_t offset, int slot) { return At32(block, offset + size_t(slot) * 4); }

}  // namespace

void ScenarioRules::Reset()
{
    for (int i = 1; i < kRulesSlots; ++i) {
        Race[i] = kRaceNotGiven;
        Religion[i] = kReligionNotGiven;
        MagicStopLevel[i] = 6;
        StartWood[i] = 50;
        StartStone[i] = 50;
        StartMana[i] = 0;
        for (int t = 0; t < kRulesTechs; ++t) {
            // None counts as owned in every slot from 1 up, a rule that gathering and applying
            // keep as well.
            TechOwned[i][t] = t == TechnologyId::None ? 1 : 0;
            TechForbidden[i][t] = 0;
        }
        AIIntelligence[i] = AIMilitarism[i] = AIAggressiveness[i] = AICreativity[i] = kPersonalityDefault;
    }
    victory.condition = 0;
    for (int k = 0; k < kVictoryRequirements; ++k) victory.types[k] = victory.counts[k] = 0;
    victory.flags &= ~1u;
}

void ScenarioRules::Write(ByteWriter& out) const
{
    WriteInts(out, Race);
    out.Bytes(Religion, kRulesSlots);
    // Three bytes after the nine of Religion bring the next integer to a multiple of four: 36 + 9
    // + 3 = 48.
    out.Zeros(3);
    WriteInts(out, MagicStopLevel);
    WriteInts(out, StartWood);
    WriteInts(out, StartStone);
    WriteInts(out, StartMana);
    out.Bytes(TechOwned, sizeof TechOwned);
    out.Bytes(TechForbidden, sizeof TechForbidden);
    // The two technology tables take 2 * 9 * 29 = 522 bytes, so 2 more restore the multiple of
    // four; the other 36 hold nothing and Read skips them. The whole adds up to 48 + 144 + 522 +
    // 38 + 144 + 48 = 944.
    out.Zeros(2 + 36);
    WriteInts(out, AIIntelligence);
    WriteInts(out, AIMilitarism);
    WriteInts(out, AIAggressiveness);
    WriteInts(out, AICreativity);
    out.I32(victory.condition);
    for (int32_t t : victory.types) out.I32(t);
    for (int32_t c : victory.counts) out.I32(c);
    out.U32(victory.flags);
}

bool ScenarioRules::Read(ByteReader& in, ScenarioRules& out)
{
    // A short record marks the reader itself as failed; a bad value further down only gives false,
    // with the bytes already consumed.
    if (in.Remaining() < kScenarioRulesBytes) {
        in.Fail();
        return false;
    }
    ScenarioRules r;
    ReadInts(in, r.Race);
    in.Bytes(r.Religion, kRulesSlots);
    in.Skip(3);
    ReadInts(in, r.MagicStopLevel);
    ReadInts(in, r.StartWood);
    ReadInts(in, r.StartStone);
    ReadInts(in, r.StartMana);
    in.Bytes(r.TechOwned, sizeof r.TechOwned);
    in.Bytes(r.TechForbidden, sizeof r.TechForbidden);
    in.Skip(2 + 36);
    ReadInts(in, r.AIIntelligence);
    ReadInts(in, r.AIMilitarism);
    ReadInts(in, r.AIAggressiveness);
    ReadInts(in, r.AICreativity);
    r.victory.condition = in.I32();
    for (int32_t& t : r.victory.types) t = in.I32();
    for (int32_t& c : r.victory.counts) c = in.I32();
    r.victory.flags = in.U32();
    if (!in.Ok()) return false;
    // The condition and the types index tables of the victory test.
    if (r.victory.condition < 0 || r.victory.condition >= kVictoryKindCount) return false;
    for (int32_t t : r.victory.types)
        if (t < 0 || t >= kObjectTypes) return false;
    out = r;
    return true;
}

ScenarioRules& GetScenarioRules()
{
    static ScenarioRules rules = [] {
        ScenarioRules r;
        r.Reset();
        return r;
    }();
    return rules;
}

LegacyRules& GetLegacyRules()
{
    static LegacyRules legacy;
    return legacy;
}

void GatherScenarioRules(ScenarioRules& rules, const Gamestate& gs, const HexMap* map)
{
    const TechnologyTable* tech = gs.technology.get();
    for (int i = 1; i < kRulesSlots; ++i) {
        const Tribe* tribe = gs.GetTribe(i);
        // A slot without a tribe keeps what the record held before, be it reset values or those of
        // an earlier game.
        if (!tribe) continue;
        rules.Race[i] = tribe->GetRace();
        for (int t = IdIndex(TechnologyId::None) + 1; t < kRulesTechs; ++t) {
            rules.TechOwned[i][t] = tech && tech->IsOwned(i, t) ? 1 : 0;
            rules.TechForbidden[i][t] = tech && !tech->IsAllowed(i, t) ? 1 : 0;
        }
        rules.TechOwned[i][IdIndex(TechnologyId::None)] = 1;
        rules.TechForbidden[i][IdIndex(TechnologyId::None)] = 0;
        if (tribe->IsActive()) {
            rules.Religion[i] = uint8_t(tribe->GetReligion());
            rules.MagicStopLevel[i] = tribe->knownRituals;
        } else {
            // Religion 255 is how the record says that a tribe is absent; ApplyScenarioRules
            // deactivates the tribe when it meets this value.
            rules.Religion[i] = kReligionNoTribe;
            rules.MagicStopLevel[i] = 0;
        }
        rules.StartWood[i] = tribe->GetWood();
        rules.StartStone[i] = tribe->GetStone();
        rules.StartMana[i] = int32_t(tribe->GetMana());
        if (const AiPlayer* ai = gs.aiPlayers[i].get()) {
            ai->GetPersonality(rules.AIIntelligence[i], rules.AIMilitarism[i], rules.AIAggressiveness[i],
                rules.AICreativity[i]);
        }
    }
    // Climate 3 is the snowy one. With no map the bit is cleared. ApplyScenarioRules turns the bit
    // back into climate 3 or 0.
    const bool snow = map && map->GetClimate() == 3;
    rules.victory.flags = snow ? (rules.victory.flags | kRulesSnowClimate) : (rules.victory.flags & ~kRulesSnowClimate);
}

namespace {

// Offsets of the fields the older layouts share and add.
constexpr size_t kOldTechOwned = 0, kOldTechForbidden = 261, kOldWood = 604, kOldStone = 640, kOldMana = 676;
constexpr size_t kOldIntelligence = 748, kOldMilitarism = 784, kOldAggressiveness = 820, kOldCreativity = 856;
// These are read from layout b alone: the flags at 980 end exactly at its 984 bytes, beyond the
// 928 of layout a.
constexpr size_t kOldReligion = 522, kOldMagicStop = 568, kOldCondition = 892, kOldTypes = 896, kOldCounts = 916,
                 kOldFlags = 980;

// Copies the fields that lie at the same offsets in both layouts, so `old` may be either block;
// the last array ends at 856 + 36 = 892, inside both.
void CopyCommonOld(ScenarioRules& r, const uint8_t* old, int i)
{
    r.StartWood[i] = SlotAt(old, kOldWood, i);
    r.StartStone[i] = SlotAt(old, kOldStone, i);
    r.StartMana[i] = SlotAt(old, kOldMana, i);
    r.AIIntelligence[i] = SlotAt(old, kOldIntelligence, i);
    r.AIMilitarism[i] = SlotAt(old, kOldMilitarism, i);
    r.AIAggressiveness[i] = SlotAt(old, kOldAggressiveness, i);
    r.AICreativity[i] = SlotAt(old, kOldCreativity, i);
}

// Corrects the value in the record as well as returning it: 150 becomes 50 in both places, while 0
// and 100 are kept.
int32_t Personality(int32_t& value)
{
    if (value < 0 || value > 100) value = kPersonalityDefault;
    return value;
}

}  // namespace

// The version picks the source of each slot's values: layout a up to 27, layout b for 28..32, and
// from 33 the record as it was read.
void ApplyScenarioRules(ScenarioRules& r, const LegacyRules& legacy, uint32_t v, bool resourcesOnly, Gamestate& gs,
                        HexMap* map)
{
    TechnologyTable* tech = gs.technology.get();
    for (int i = 1; i < kRulesSlots; ++i) {
        Tribe* tribe = gs.GetTribe(i);
        if (!tribe) continue;
        if (resourcesOnly) {
            // A stock past the store's capacity fills it, and a negative one
            // is refused as before; held there, the difference fits 32 bits.
            tribe->AddWood(std::clamp(r.StartWood[i], -1, kStockCapacity) - tribe->GetWood());
            tribe->AddStone(std::clamp(r.StartStone[i], -1, kStockCapacity) - tribe->GetStone());
            // Mana is emptied and then refilled, where wood and stone are moved by the difference:
            // a tribe with 20 wood and a start of 50 gets 30 more.
            tribe->TakeMana(tribe->GetMana());
            tribe->AddMana(uint32_t(r.StartMana[i]));
            continue;
        }
        // Only version 34 sets the race, and a value outside the range leaves the tribe's own.
        if (v > 33 && r.Race[i] >= RaceId::None && r.Race[i] <= RaceId::Saurian) tribe->race = r.Race[i];
        if (v <= 27) {
            CopyCommonOld(r, legacy.a.data(), i);
        } else if (v <= 32) {
            const uint8_t* b = legacy.b.data();
            r.Religion[i] = b[kOldReligion + size_t(i)];
            r.MagicStopLevel[i] = SlotAt(b, kOldMagicStop, i);
            CopyCommonOld(r, b, i);
        }
        // Versions 24 and 25 leave the technology table as it stands.
        if (v >= 26) {
            for (int t = IdIndex(TechnologyId::None) + 1; t < kRulesTechs; ++t) {
                // The old tables hold one row of 29 bytes per slot: slot 2, technology 5 is byte 2
                // * 29 + 5 = 63 of the owned table and 261 + 63 = 324 of the block for the
                // forbidden one.
                const size_t at = size_t(i) * kRulesTechs + size_t(t);
                if (v <= 27) {
                    r.TechOwned[i][t] = legacy.a[kOldTechOwned + at];
                    // For version 26 nothing is forbidden, so each technology not owned ends up
                    // allowed.
                    r.TechForbidden[i][t] = v < 27 ? 0 : legacy.a[kOldTechForbidden + at];
                } else if (v <= 32) {
                    r.TechOwned[i][t] = legacy.b[kOldTechOwned + at];
                    r.TechForbidden[i][t] = legacy.b[kOldTechForbidden + at];
                }
                // Without a technology table the record is still converted, only not applied.
                if (!tech) continue;
                // Owned wins over forbidden: with both marks set the technology is owned and
                // allowed.
                if (r.TechOwned[i][t]) {
                    tech->SetOwned(t, i, true);
                    tech->SetAllowed(t, i, true);
                } else if (r.TechForbidden[i][t]) {
                    tech->SetOwned(t, i, false);
                    tech->SetAllowed(t, i, false);
                } else {
                    tech->SetOwned(t, i, false);
                    tech->SetAllowed(t, i, true);
                }
            }
            if (tech) {
                tech->SetOwned(ToUnderlying(TechnologyId::None), i, true);
                tech->SetAllowed(ToUnderlying(TechnologyId::None), i, true);
            }
        }
        // Up to version 27 no religion is taken from the file, so the tribe's presence stays as it
        // is. Later, any religion but 255 makes the tribe active, 254 (not given) included.
        if (v > 27) {
            if (r.Religion[i] == kReligionNoTribe) {
                tribe->SetActive(false);
                tribe->SetRitualsKnown(0);
            } else {
                tribe->SetActive(true);
                tribe->SetRitualsKnown(r.MagicStopLevel[i]);
            }
        }
        // Done before the computer player is looked up, so the record's values are brought into
        // range for slots without one too.
        const int32_t a = Personality(r.AIIntelligence[i]);
        const int32_t b = Personality(r.AIMilitarism[i]);
        const int32_t c = Personality(r.AIAggressiveness[i]);
        const int32_t d = Personality(r.AICreativity[i]);
        // A personality the computer player already holds is not applied
        // again: that would draw new threat offsets and reset its mode.
        if (AiPlayer* ai = gs.aiPlayers[i].get()) {
            int32_t ha = 0, hb = 0, hc = 0, hd = 0;
            ai->GetPersonality(ha, hb, hc, hd);
            if (ha != a || hb != b || hc != c || hd != d) ai->SetPersonality(a, b, c, d);
        }
    }
    if (resourcesOnly) return;
    if (v <= 27) {
        r.victory.condition = 0;
        for (int k = 0; k < kVictoryRequirements; ++k) r.victory.types[k] = r.victory.counts[k] = 0;
        // Clears flag bits 0 and 1 but keeps the snow bit.
        r.victory.flags &= ~kQuestAndMagicOnly;
    } else if (v <= 32) {
        const uint8_t* b = legacy.b.data();
        // An old block's victory values index tables as well: out of range
        // they are cleared rather than used.
        const int32_t condition = At32(b, kOldCondition);
        r.victory.condition = condition >= 0 && condition < kVictoryKindCount ? condition : 0;
        for (int k = 0; k < kVictoryRequirements; ++k) {
            const int32_t type = At32(b, kOldTypes + size_t(k) * 4);
            r.victory.types[k] = type >= 0 && type < kObjectTypes ? type : 0;
            r.victory.counts[k] = At32(b, kOldCounts + size_t(k) * 4);
        }
        const uint32_t oldFlags = uint32_t(At32(b, kOldFlags));
        // Replaces the low three bits, snow included, and keeps the rest: 0x10 with old flags 0xfd
        // gives 0x15.
        r.victory.flags = (r.victory.flags & ~7u) | (oldFlags & 7u);
    }
    // Reads the flags as converted just above, so it has to come last. Versions before 31 leave
    // the map's terrain types alone.
    if (v >= 31 && map) map->LoadTerrainTypes((r.victory.flags & kRulesSnowClimate) ? 3 : 0);
}
