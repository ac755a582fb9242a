#include "app/ritual_aim.h"

#include "map/hex_cell.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "map/placement_result_id.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/ritual_id.h"
#include "world/gamestate.h"

namespace {


} // namespace

bool CanAimRitualAtObject(int32_t ritual, BaseObject* t)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    const Gamestate* state = GetGamestate();
    if (!t || !table || !state || ritual < 0 || ritual >= kRitualCount) return false;
    const int32_t rules = table->Ritual(ritual).TargetType & 0xff;
    bool male = IsMaleTargetType(t->Type), female = IsFemaleTargetType(t->Type);
    const bool structure = IsStructureCategory(t->GetCategory());
    const bool own = t->GetOwner() == state->localPlayer;
    if (t->IsZombie()) {
        if (ritual == RitualId::Rage) return false;
        male = female = false;
    }
    if ((rules & kTargetWreckAccepted) && structure && t->GetState(false) == ObjectState::Wrecked) return true;
    if ((rules & kTargetCapability) && !t->CanBePetrified()) return false;
    if ((rules & kTargetOwnedByCaster) && !own) return false;
    if ((rules & kTargetOwnedByOther) && own) return false;
    if ((rules & kTargetMaleType) && !male) return false;
    if ((rules & kTargetFemaleType) && !female) return false;
    if ((rules & kTargetNotStructure) && structure) return false;
    if ((rules & kTargetStructure) && !structure) return false;
    return true;
}

bool CanAimRitualAtHex(int32_t ritual, HexPos hex)
{
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(hex.col, hex.row) : nullptr;
    if (!cell) return false;
    const bool dry = cell->Height() > cell->LiquidLevel();
    switch (ritual) {
    case 25: return dry || cell->Liquid() == LiquidType::Sea;
    case 18: return dry || cell->Liquid() == LiquidType::Tar;
    case 26: return dry && map->CanPlaceObject(hex.col, hex.row, hex.level, ToUnderlying(ObjectTypeId::Tornado), 0, false, true) != PlacementResultId::Refused;
    default: return false;
    }
}
