// StaticObject carried item, step, facing, owner, age, delivered materials
// and food.
#include "objects/static_object.h"

#include <bit>
#include <string>

#include "core/text_id.h"
#include "core/text_table.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_texts.h"
#include "objects/object_state.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "objects/work_kind_id.h"
#include "world/gamestate.h"
#include "world/interface_link.h"
#include "world/shell_link.h"

bool StaticObject::KeepsPickaxe() { return HasStatusFlag(kStKeepsPickaxe); }
void StaticObject::SetKeepsPickaxe(bool on) { SetStatusFlag(kStKeepsPickaxe, on); }

uint8_t StaticObject::GetPendingFetch()
{
    return uint8_t((StatusFlags & kStPendingFetchMask) >> kStPendingFetchShift);
}

void StaticObject::SetPendingFetch(uint8_t v)
{
    StatusFlags = (StatusFlags & ~uint32_t(kStPendingFetchMask)) |
                  ((uint32_t(v) << kStPendingFetchShift) & kStPendingFetchMask);
}

int32_t StaticObject::GetItemAnimationIndex()
{
    if (CarriedItem == ItemKind::None) return 0;
    uint32_t v = CarriedItem;
    if (CarriedItem == ItemKind::Pickaxe) {  // the pickaxe: fighting, quarrying or building
        if (GetAttackTarget()) {
            v = 1;
        } else if (GetWorkKind() == WorkKindId::Quarry) {
            v = 2;
        } else {
            v = GetBuildSite() == NoCoordinate() ? 1 : 2;
        }
    }
    const ObjectType* type = TypeRecord();
    uint8_t state = GetState(false);
    if (!type || state >= kAnimationCount) return 0;
    uint32_t mask = type->Animations[state].ItemMask;
    if (mask == 0) return 0;
    if (v > 31) v = 31;
    uint32_t upTo = v == 31 ? mask : mask & ((2u << v) - 1);
    int count = std::popcount(upTo);
    return count > 0 ? count - 1 : 0;
}

HexDirection StaticObject::GetStep() { return StepRecord; }

int8_t StaticObject::GetFacing() { return (Facing >= 0 && Facing <= 11) ? Facing : int8_t(-1); }
void StaticObject::SetFacing(int32_t facing) { Facing = (facing >= 0 && facing <= 11) ? int8_t(facing) : int8_t(-1); }

void StaticObject::SetLastOwner(int32_t player) { LastOwner = int8_t(player); GetState(true); }

int32_t StaticObject::GetAge() { return Age; }
void StaticObject::SetAge(int32_t v) { Age = v; }
int32_t StaticObject::GetAgeStage() { return AgeStage; }

int32_t StaticObject::GetAgeGroup()
{
    if (GetCategory() > ObjectCategory::Saurian) return -1;
    return AgeStage > 3 ? 3 : AgeStage;
}

int32_t StaticObject::GetAgeSexIndex()
{
    int32_t group = GetAgeGroup();
    if (group < 0) return group;
    const ObjectType* type = TypeRecord();
    return (type && type->TypeFlags.Sex == 2) ? group + 4 : group;
}

void StaticObject::SetAgeStage(int32_t v) { AgeStage = v; }

uint8_t StaticObject::GetDeliveredBone() { return DeliveredBone; }
void StaticObject::SetDeliveredBone(uint8_t v) { DeliveredBone = v; GetState(true); }
uint8_t StaticObject::GetDeliveredStone() { return DeliveredStone; }
uint8_t StaticObject::GetDeliveredWood() { return DeliveredWood; }

// A delivery can finish a construction site, so the shown state follows;
// the local player hears when a site has exactly what it needs.
void StaticObject::SetDeliveredStone(uint8_t v)
{
    const uint8_t before = DeliveredStone;
    DeliveredStone = v;
    AnnounceSiteSupplied(before, v);
    GetState(true);
}

void StaticObject::SetDeliveredWood(uint8_t v)
{
    const uint8_t before = DeliveredWood;
    DeliveredWood = v;
    AnnounceSiteSupplied(before, v);
    GetState(true);
}

// Told only for a load that arrives: the count rises by one, as a builder's
// or a carver's delivery raises it. A building made whole at once (placed
// finished by a scenario, raised by a ritual, a raft rebuilt), a count
// stored again unchanged or one taken back says nothing; a site that lost
// some of its stone or wood is told again when the last of it comes back.
void StaticObject::AnnounceSiteSupplied(uint8_t before, uint8_t after)
{
    if (after != uint8_t(before + 1)) return;
    const ObjectType* type = TypeRecord();
    const Gamestate* state = GetGamestate();
    if (!type || !state || GetState(false) != ObjectState::UnderConstruction || LastOwner != state->localPlayer) return;
    if (DeliveredStone != type->StoneNeeded || DeliveredWood != type->WoodNeeded) return;
    // The text comes from the text file: its first "%s" takes the type name,
    // and it is never used as a format.
    std::string text = GetShellLink().GetText(ToUnderlying(TextId::SiteSupplied));
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, GetObjectTypeText(Type));
    GetInterfaceLink().AddMapMessage(text, HexPosition.col, HexPosition.row);
}

void StaticObject::SetFoodOutput(uint8_t v) { FoodOutput = v; }

uint8_t StaticObject::GetFoodProduced()
{
    if (FoodOutput == 0) return 0;
    return uint8_t(FoodOutput + GetTech3Level());
}

uint8_t StaticObject::GetFoodNeeded()
{
    if (IsZombie()) return 0;
    const ObjectType* type = TypeRecord();
    return type ? type->FoodNeeded : 0;
}

bool StaticObject::IsHiveReady()
{
    // A finished hive whose swarm is not out.
    return GetState(false) == ObjectState::Finished && LinkedObject == nullptr;
}
