// Owner change: membership of a tribe is the owner's player list, the tribe's
// food and food need, the mana limit of its religious structures and the end
// of every fight against the object. SetOwner keeps all of it consistent.
#include "objects/static_object.h"

#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/task_code_id.h"
#include "world/object_list.h"
#include "world/tribe.h"

#include <vector>

namespace {

int32_t ManaLimitOf(uint8_t category)
{
    switch (category) {
    case ToUnderlying(ObjectCategory::TotemPole): return 10000;   // totem pole
    case ToUnderlying(ObjectCategory::Altar): return 20000;   // altar
    case ToUnderlying(ObjectCategory::Temple): return 100000;  // temple
    default: return 0;
    }
}

bool IsPlayerSlot(int32_t player) { return player >= 0 && player <= 8; }

}  // namespace

void StaticObject::SetOwner(int32_t player)
{
    ResetSpriteFrame();
    // Any value outside the player slots is "no owner", never an index.
    if (!IsPlayerSlot(player)) player = -1;

    Gamestate* state = GetGamestate();
    const uint8_t category = GetCategory();
    const int32_t old = Owner;
    // Re-owning to the same player changes no membership: leaving and
    // rejoining would cut mana above the lowered limit for nothing.
    const bool sameTribe = IsPlayerSlot(old) && old == player;

    if (state && IsPlayerSlot(old) && !sameTribe) {
        if (PlayerObjectList* list = state->GetPlayerList(old)) list->Remove(this);
        if (Tribe* tribe = state->GetTribe(old)) {
            tribe->AddFood(-int32_t(uint8_t(GetFoodProduced())));
            tribe->AddFoodNeeded(-int32_t(GetFoodNeeded()));
            if (int32_t mana = ManaLimitOf(category)) tribe->RaiseManaLimit(-mana);
        }
    }

    // Only owned objects are listed in the map's sectors: an object that
    // loses its owner leaves its sector list, one that gains one while placed
    // in the world joins it.
    HexMap* map = GetHexMap();
    const bool linked = map && objmap::InSectorList(*map, this);
    if (linked && player < 0) map->UnlinkObject(this);
    Owner = int8_t(player);
    if (map && !linked && player >= 0 && IsInObjectList()) map->LinkObject(this);

    if (state && IsPlayerSlot(player) && !sameTribe) {
        if (PlayerObjectList* list = state->GetPlayerList(player)) list->Insert(this);
        if (Tribe* tribe = state->GetTribe(player)) {
            tribe->AddFood(int32_t(uint8_t(GetFoodProduced())));
            tribe->AddFoodNeeded(int32_t(GetFoodNeeded()));
            if (int32_t mana = ManaLimitOf(category)) tribe->RaiseManaLimit(mana);
        }
        ExploreAround(false);
    }

    if (Owner >= 0) LastOwner = Owner;

    if (HexPosition != NoPosition())
        UpdateMinimapPosition(HexPosition.col, HexPosition.row, HexPosition.col, HexPosition.row, true, false);

    // Nobody fights an object that changed sides. Only the objects that
    // hold a reference to it can be fighting it; they are asked in the order
    // of the object list, and should the list change or a new reference
    // come on the way, the walk goes on over the whole list from there.
    if (state && state->objectList) {
        ObjectList& list = *state->objectList;
        auto stopFighting = [this](BaseObject* o) {
            if (o->GetAttackTarget() != this) return;
            o->SetAttackTarget(nullptr);
            o->StartTask(ToUnderlying(TaskCodeId::None));
            o->SetNeedsNewTask(true);
            o->SetIdleCountdown(0);
        };
        std::vector<BaseObject*> referrers;
        if (ReferrersInObjectListOrder(referrers)) {
            const uint32_t generation = list.Generation();
            const uint32_t added = ReferrersAdded;
            for (BaseObject* o : referrers) {
                stopFighting(o);
                if (list.Generation() == generation && ReferrersAdded == added) continue;
                for (BaseObject* p = list.Next(o); p; p = list.Next(p)) stopFighting(p);
                break;
            }
        } else {
            for (BaseObject* o = list.Next(nullptr); o; o = list.Next(o)) stopFighting(o);
        }
    }
    SetAttackTarget(nullptr);
    StartTask(ToUnderlying(TaskCodeId::None));
    GetState(true);
}
