// Ageing of tribe members: the age counter of a human player's member rises
// by 2 per update; at five stage ages a Neanderthal or Cromagnon passes into
// the next life stage (weaker and slower, wiser and more spiritual) and may
// die of old age, certainly at the last.
#include "core/game_random.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/static_object_steps.h"
#include "world/victory.h"

namespace {

constexpr int32_t kStageAges[] = {30000, 50000, 70000, 80000, 90000};

bool IsStageAge(int32_t age)
{
    for (int32_t stage : kStageAges)
        if (age == stage) return true;
    return false;
}

}  // namespace

void StaticObject::GrowOlder()
{
    const uint8_t category = GetCategory();
    // An owner outside the player slots 0..8 counts as no human player.
    if (IsAgeless() || IsShieldWeaponItem(CarriedItem) || IsFetishItem(CarriedItem) || category < ObjectCategory::Neanderthal ||
        category > ObjectCategory::Saurian || IsLost(false) || GetAgeStage() < 0 || !ststep::IsHumanSlot(GetOwner()) ||
        (GetVictoryRule().flags & 1u) != 0 || objctx::TerrainEditorOn())
        return;
    Age += 2;
    if (category == ObjectCategory::Saurian || !IsStageAge(Age)) return;

    ResetSpriteFrame();
    SetAgeStage(GetAgeStage() + 1);
    if (GetStrength(true) > 1) SetStrength(uint8_t(GetStrength(true) - 1));
    if (GetSpeed() > 1) SetSpeed(uint8_t(GetSpeed() - 1));
    SetSmarts(uint8_t(GetSmarts(true) + 1));
    if (!IsConcealed()) ExploreAround(false);
    SetSpirit(uint8_t(GetSpirit() + 1));
    UpdateCombatRatings();
    if (GameRandom(3, 9) <= Age / 10000) {
        ReportDestroyed(GetOwner(), 0);
        SetDamage(kMaxDamage);
    }
}
