// The 26 rituals: religion, mana cost, button picture, cast sound and the
// rules for choosing a target.
#include "objects/object_type_table.h"

#include "world/sound_id.h"

namespace {

// One row of kRituals. The rows are filled by position, so moving a field here means changing
// every row as well.
struct RitualValues {
    uint8_t religion;
    // Can be zero, as it is for rituals 4 and 5.
    int32_t cost;
    int32_t valueA;
    int32_t valueB;
    SoundId castSound;
    // Set for ritual 12 only; targetFlagB is set for ritual 24 only.
    uint8_t targetFlagA;
    uint8_t targetFlagB;
    int16_t targetType;
    // Kept apart from targetType because a zero type does not mean that no target is needed:
    // rituals 11 and 23 have type 0 and still need one.
    uint8_t needsTarget;
};

// Religions: 0 Earth, 1 Death, 2 Sky, 3 every religion.
constexpr RitualValues kRituals[kRitualCount - 1] = {
    {3, 10000, 1, 48, SoundId::Transformation, 0, 0, 0x19, 1},    // 1
    {3, 10000, 1, 24, SoundId::Transformation, 0, 0, 0x15, 1},    // 2
    {3, 20000, 0, 0, SoundId::SpellDisenchant, 0, 0, 0x80, 1},    // 3
    {3, 0, 0, 42, SoundId::Transformation, 0, 0, 0x11, 1},        // 4
    {3, 0, 0, 44, SoundId::Transformation, 0, 0, 0x61, 1},        // 5
    {3, 2000, 1, 0, SoundId::MagicRising, 0, 0, 0, 0},            // 6
    {3, 4000, 1, 8, SoundId::MagicRising, 0, 0, 0, 0},            // 7
    {3, 20000, 1, 16, SoundId::MagicRising, 0, 0, 0, 0},          // 8
    {0, 10000, 0, 16, SoundId::RitualStoneskin, 0, 0, 0, 0},      // 9
    {0, 20000, 0, 18, SoundId::RitualHealLand, 0, 0, 0, 0},       // 10
    {0, 40000, 0, 20, SoundId::RitualPetrify, 0, 0, 0, 1},        // 11
    {0, 60000, 0, 22, SoundId::RitualEarthquake, 1, 0, 0, 0},     // 12
    {0, 80000, 0, 24, SoundId::RitualEarthquake, 0, 0, 0, 0},     // 13
    {0, 100000, 0, 26, SoundId::RitualEarthquake, 0, 0, 0, 0},    // 14
    {1, 10000, 0, 30, SoundId::Transformation, 0, 0, 0, 0},       // 15
    {1, 20000, 0, 32, SoundId::Transformation, 0, 0, 0x11, 1},    // 16
    {1, 40000, 0, 34, SoundId::RitualInferno, 0, 0, 0, 0},        // 17
    {1, 60000, 0, 36, SoundId::RitualEarthquake, 0, 0, 0, 0},     // 18
    {1, 80000, 0, 38, SoundId::RitualRaiseDead, 0, 0, 0, 0},      // 19
    {1, 100000, 0, 40, SoundId::RitualPlague, 0, 0, 0, 0},        // 20
    {2, 10000, 0, 2, SoundId::Transformation, 0, 0, 0, 0},        // 21
    {2, 20000, 0, 6, SoundId::Transformation, 0, 0, 0x11, 1},     // 22
    {2, 40000, 0, 4, SoundId::RitualLightningBolt, 0, 0, 0, 1},   // 23
    {2, 60000, 0, 8, SoundId::RitualMeteor, 0, 1, 0, 0},          // 24
    {2, 80000, 0, 10, SoundId::RitualGeyser, 0, 0, 0, 0},         // 25
    {2, 100000, 0, 12, SoundId::RitualTornado, 0, 0, 0, 0},       // 26
};

}  // namespace

// Copies the constant rows into the table's ritual records. The art set makes no difference to
// these values, so the argument is unnamed.
void ObjectTypeTable::SetupRituals(bool /*art8*/)
{
    // Ritual numbers start at 1 while the rows start at 0, so ritual r is read from row r - 1:
    // ritual 9 uses kRituals[8]. Rituals[0] is not written here.
    for (int r = 1; r < kRitualCount; ++r) {
        const RitualValues& v = kRituals[r - 1];
        RitualRecord& rec = Rituals[r];
        rec.Religion = v.religion;
        rec.Cost = v.cost;
        rec.RitualValueA = v.valueA;
        rec.RitualValueB = v.valueB;
        rec.CastSound = ToUnderlying(v.castSound);
        // The one field set here that has no column in the table; it is cleared for every ritual
        // from 1 up.
        rec.RitualFlagA = 0;
        rec.TargetFlagA = v.targetFlagA;
        rec.TargetFlagB = v.targetFlagB;
        rec.TargetType = v.targetType;
        rec.NeedsTarget = v.needsTarget;
    }
}
