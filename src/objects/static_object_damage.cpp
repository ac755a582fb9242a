// Fire and the bucket spills of stat-bearing objects: fire is set and put
// out (a burning tar bucket spills), a bucket's contents poured where the
// object stands, a structure restored, and a construction site's damage
// that follows its deliveries.
#include "objects/object_type_id.h"
#include "objects/item_kind.h"
#include "objects/static_object.h"

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/object_map_edits.h"
#include "objects/object_type.h"
#include "world/gamestate.h"
#include "world/sound_link.h"
#include "world/tribe.h"

namespace {


}  // namespace

void StaticObject::SetBurning(bool on)
{
    HexMap* map = GetHexMap();
    // A lying item that stops burning has burnt up.
    if (Type == ObjectTypeId::LyingItem && !on && Burning != 0) {
        if (map && objmap::CanPlaceItem(*map, 0, HexPosition.col, HexPosition.row))
            objmap::SetItem(*map, HexPosition.col, HexPosition.row, 0, 0, -1);
        AddDamage(kMaxDamage);
    }
    if (on && IsPetrified()) return;
    if (uint8_t(on ? 1 : 0) != Burning) {
        Burning = on ? 1 : 0;
        if (GetCorpseAge() != 0) UpdateCorpse();
        GetState(true);
    }
    // A burning tar bucket spills its tar, which flies off in drops.
    if (Burning != 0 && CarriedItem == ItemKind::TarBucket && map) {
        const HexCell* cell = map->GetCell(HexPosition.col, HexPosition.row);
        const int32_t level = (cell ? cell->Height() : HexPosition.level) + 40;
        map->SpillTar(HexPosition.col, HexPosition.row, level);
        if (Gamestate* state = GetGamestate()) {
            const WorldPos at = HexToWorld(HexPos(HexPosition.col, HexPosition.row, level));
            state->SpawnDroplets(-1, ToUnderlying(ItemKind::TarBucket), at.x, at.y, at.z, 500);
        }
    }
    ClearTask(false, 0, true, true);
    if (Burning == 0 && SoundHandle != -1) {
        GetSoundLink().StopSound(SoundHandle);
        SoundHandle = -1;
    }
}

void StaticObject::SpillMedicineHere()
{
    if (HexMap* map = GetHexMap()) map->SpillMedicine(HexPosition.col, HexPosition.row, HexPosition.level);
}

void StaticObject::SpillPoisonHere()
{
    if (HexMap* map = GetHexMap()) map->SpillPoison(HexPosition.col, HexPosition.row, HexPosition.level);
}

void StaticObject::SpillTarHere()
{
    if (HexMap* map = GetHexMap()) map->SpillTar(HexPosition.col, HexPosition.row, HexPosition.level);
}

void StaticObject::SpillWaterHere()
{
    if (HexMap* map = GetHexMap()) map->SpillWater(HexPosition.col, HexPosition.row, HexPosition.level);
}

void StaticObject::ClearTarHere()
{
    if (HexMap* map = GetHexMap()) map->ClearTar(HexPosition.col, HexPosition.row, HexPosition.level);
}

void StaticObject::Restore()
{
    SetDamage(0);
    SetStatusFlag(kStResetMark, true);
    SetShowsDamage(false);
    if (LastOwner < 0 || LastOwner >= kPlayerSlots) return;
    Gamestate* state = GetGamestate();
    Tribe* tribe = state ? state->GetTribe(LastOwner) : nullptr;
    if (!tribe) return;
    // The tribe's food follows what the restored object produces.
    tribe->AddFood(-int32_t(GetFoodProduced()));
    const ObjectType* type = TypeRecord();
    FoodOutput = type ? type->FoodProduced : 0;
    tribe->AddFood(int32_t(GetFoodProduced()));
}

int32_t StaticObject::GetConstructionDamage()
{
    const ObjectType* type = TypeRecord();
    const int32_t needed = type ? int32_t(type->StoneNeeded) + int32_t(type->WoodNeeded) : 0;
    if (needed == 0) return 0;
    const int32_t full = int32_t(Strength) * 10;
    return full - full * (int32_t(DeliveredStone) + int32_t(DeliveredWood)) / needed;
}
