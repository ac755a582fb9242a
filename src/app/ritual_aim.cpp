/*
 * Tests a ritual's aim against an object or a hex and turns a refusal into words. For objects the
 * reason comes first: WhyRitualMissesObject checks the target bits of the ritual's record in turn,
 * and CanAimRitualAtObject only asks whether the answer was None. For hexes it is the reverse:
 * CanAimRitualAtHex holds the ground rules, and WhyRitualMissesHex picks a reason by ritual once
 * that has said no. RitualRefusalMessage takes the reason from either path. Nothing is kept
 * between calls; the type table, game state and map are fetched each time.
 */
#include "app/ritual_aim.h"

#include "core/id_enum.h"
#include "core/text_id.h"
#include "map/hex_cell.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "map/placement_result_id.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type.h"
#include "objects/object_texts.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/ritual_id.h"
#include "ui/refusal_notice.h"
#include "world/gamestate.h"

bool CanAimRitualAtObject(int32_t ritual, BaseObject* t)
{
    return t && WhyRitualMissesObject(ritual, t) == RitualAimRefusal::None;
}

RitualAimRefusal WhyRitualMissesObject(int32_t ritual, BaseObject* t)
{
    using enum RitualAimRefusal;
    const ObjectTypeTable* table = GetObjectTypeTable();
    const Gamestate* state = GetGamestate();
    // A missing table or game state, or a ritual number out of range, reads as an empty click;
    // this also guards the record lookup below.
    if (!t || !table || !state || ritual < 0 || ritual >= kRitualCount) return NothingThere;
    const int32_t rules = table->Ritual(ritual).TargetType & 0xff;
    bool male = IsMaleTargetType(t->Type), female = IsFemaleTargetType(t->Type);
    const bool structure = IsStructureCategory(t->GetCategory());
    const bool own = t->GetOwner() == state->localPlayer;
    if (t->IsZombie()) {
        if (ritual == RitualId::Rage) return NotUndead;
        // With both cleared, a rule for men answers ManOnly and a rule for women WomanOnly.
        male = female = false;
    }
    // Must stay ahead of the other rules: an accepted wreck passes whoever owns it and whether or
    // not it can be held.
    if ((rules & kTargetWreckAccepted) && structure && t->GetState(false) == ObjectState::Wrecked) return None;
    if ((rules & kTargetCapability) && !t->CanBePetrified()) return CannotHold;
    // The order decides what the player is told: a ritual for the caster's own men, aimed at
    // another player's woman, answers OwnOnly and not ManOnly.
    if ((rules & kTargetOwnedByCaster) && !own) return OwnOnly;
    if ((rules & kTargetOwnedByOther) && own) return NotOwn;
    if ((rules & kTargetMaleType) && !male) return ManOnly;
    if ((rules & kTargetFemaleType) && !female) return WomanOnly;
    if ((rules & kTargetNotStructure) && structure) return NotBuilding;
    if ((rules & kTargetStructure) && !structure) return BuildingOnly;
    return None;
}

bool CanAimRitualAtHex(int32_t ritual, HexPos hex)
{
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(hex.col, hex.row) : nullptr;
    if (!cell) return false;
    // Strictly above: ground at height 3 under a liquid level of 3 is not dry, and then the kind
    // of liquid decides.
    const bool dry = cell->Height() > cell->LiquidLevel();
    switch (ritual) {
    case 25: return dry || cell->Liquid() == LiquidType::Sea;
    case 18: return dry || cell->Liquid() == LiquidType::Tar;
    // Placement is asked about only on dry ground, and any result other than Refused will do.
    case 26: return dry && map->CanPlaceObject(hex.col, hex.row, hex.level, ToUnderlying(ObjectTypeId::Tornado), 0, false, true) != PlacementResultId::Refused;
    default: return false;
    }
}

RitualAimRefusal WhyRitualMissesHex(int32_t ritual, HexPos hex)
{
    if (CanAimRitualAtHex(ritual, hex)) return RitualAimRefusal::None;
    if (ritual == RitualId::Geyser) return RitualAimRefusal::DryOrSea;
    if (ritual == RitualId::TarPit) return RitualAimRefusal::DryOrTar;
    // Covers whatever else failed, so a tornado aimed at wet ground gets this reason as well as
    // one that was refused a place.
    return RitualAimRefusal::GroundBusy;
}

namespace {

// The text of a refusal: the run of reasons in the order of the refusals,
// but for an empty click what the ritual's rules take (one of the caster's
// own or anyone's, a creature or a building), and for unexplored ground a
// text of its own.
int32_t RitualRefusalText(int32_t ritual, RitualAimRefusal why)
{
    // Neither test above returns Unexplored; it can only come from the caller.
    if (why == RitualAimRefusal::Unexplored) return ToUnderlying(TextId::RitualGroundUnexplored);
    if (why == RitualAimRefusal::NothingThere) {
        const ObjectTypeTable* table = GetObjectTypeTable();
        const int32_t rules = table && ritual > 0 && ritual < kRitualCount ? table->Ritual(ritual).TargetType & 0xff : 0;
        const bool own = rules & kTargetOwnedByCaster;
        if (rules & kTargetNotStructure) return ToUnderlying(own ? TextId::RitualWantsOwnCreature : TextId::RitualWantsCreature);
        if (rules & kTargetStructure) return ToUnderlying(own ? TextId::RitualWantsOwnBuilding : TextId::RitualWantsBuilding);
    }
    // NothingThere is 1 and gives the first text, OwnOnly is 3 and gives the first plus 2. The
    // texts must therefore keep the order of the enum, and None must not be passed in.
    return ToUnderlying(TextId::FirstRitualAimRefusal) + int32_t(why) - 1;
}

}  // namespace

std::string RitualRefusalMessage(int32_t ritual, RitualAimRefusal why)
{
    return RefusalNotice(GetRitualText(ritual), RitualRefusalText(ritual, why));
}
