// Building upkeep: the Water Cistern sends tribe members to put out its
// tribe's fires, and a campfire in use sends up smoke.
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/session_effects.h"

namespace {

constexpr uint8_t kFireWatchReload = 20;
constexpr int32_t kFighterReach = 30;
constexpr int32_t kFireReach = 70;
constexpr int kMaxTaken = 3;

}  // namespace

void StaticObject::DispatchFireFighters()
{
    if (GetIdleCountdown() != 0) {
        SetIdleCountdown(uint8_t(GetIdleCountdown() - 1));
        return;
    }
    SetIdleCountdown(kFireWatchReload);
    const int32_t player = GetOwner();
    Gamestate* state = GetGamestate();
    PlayerObjectList* list = state && player >= 0 && player < kPlayerSlots ? state->GetPlayerList(player) : nullptr;
    if (!list) return;

    BaseObject* fighters[kMaxTaken] = {};
    BaseObject* fires[kMaxTaken] = {};
    int fighterCount = 0;
    int fireCount = 0;
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
        const uint8_t category = o->GetCategory();
        const int32_t distance = HexDistance(HexPosition.col, HexPosition.row, o->HexPosition.col, o->HexPosition.row);
        if (IsTribeMemberCategory(category)) {
            const uint8_t item = o->GetItem();
            if (o->IsGarrisoned() || IsFetishItem(item) || IsShieldWeaponItem(item) || o->GetVehicle()) continue;
            if (distance <= kFighterReach && (fighterCount == 0 || !o->GetAttackTarget()) && fighterCount < kMaxTaken)
                fighters[fighterCount++] = o;
        } else if (o->IsBurning() && distance <= kFireReach && fireCount < kMaxTaken) {
            fires[fireCount++] = o;
            o->SetSecondTarget(this);
        }
    }
    if (fighterCount == 0 || fireCount == 0) return;
    // Paired from the back of both lists; spare fighters go to the first fire.
    int j = fireCount;
    for (int i = fighterCount - 1; i >= 0; --i) {
        if (j > 0) --j;
        fighters[i]->OrderActOn(fires[j], 0, false);
    }
}

void StaticObject::EmitCampfireSmoke(bool)
{
    if (objctx::TerrainEditorOn() || GetSimulationEffectsLevel() < 2 || GetState(false) != ObjectState::InUse) return;
    const HexPos hex = WorldPosition.ToHexPos();
    if (((objctx::GameTick() + uint32_t(hex.row)) & 7u) != 0) return;
    Gamestate* state = GetGamestate();
    if (!state) return;
    const int32_t level = (WorldPosition.z >> 10) + 40;
    const WorldPos at = ststep::HexCentre(hex.col, hex.row, level);
    BaseObject* smoke = state->CreateObject(IdIndex(ObjectTypeId::MediumSmoke), -1, at, false);
    if (!smoke) return;
    smoke->SetDestination(hex.col, hex.row, level);
    smoke->SetStation(hex.col, hex.row, level);
    smoke->SetWorldPosition(at.x, at.y, at.z);
    smoke->SetLegTime(0);
    smoke->AnimationStart = objctx::DisplayClock();
    smoke->SetLegStart(int32_t(objctx::GameTick()));
    smoke->SetVelocityX(0);
    smoke->SetVelocityY(0);
    smoke->SetVelocityZ(0);
    smoke->Launch();
}
