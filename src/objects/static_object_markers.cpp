// Planned-site markers: a signpost stands where a building is planned, marker
// posts ring a large one, and road and trench signposts link to the segment
// planned just before them. They move with the ground, and remove themselves
// once the planned building can no longer be placed.
#include "map/placement_result_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "map/hex_item_id.h"
#include "objects/object_map_access.h"
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"
#include "world/gamestate.h"
#include "world/object_list.h"

namespace {

// Keeps planned-site markers in step with the world, one marker per call. UpdatePlanMarker first
// follows the ground height, then lets a road or trench plan look for its partner, and last tests
// at intervals whether the planned type still fits the site. CarriedItem doubles as the "already
// linked" mark and the idle countdown as the test timer, so neither has its usual meaning on a
// marker. Removal goes through DestroyMarker, for a single signpost as for a whole ring.
constexpr uint8_t kLinked = 101;
// Calls spent counting down between two placement tests: after a reload to 30 the next 30 calls
// only count down, and the 31st tests again.
constexpr uint8_t kTestReload = 30;

void DestroyMarker(BaseObject& o)
{
    // The flags go on before the damage, so they already hold when the damage ends the object.
    o.SetObjectFlag(kObjNoRemains | kObjVanishing, true);
    o.TakeDamage(kMaxDamage, nullptr, 0, 0);
}

PlayerObjectList* ListOf(int32_t player)
{
    // Gives null for a missing game state or a player outside 0 to kPlayerSlots - 1, so callers
    // must test the result before walking it.
    Gamestate* state = GetGamestate();
    return state && player >= 0 && player < kPlayerSlots ? state->GetPlayerList(player) : nullptr;
}

bool CanStillPlace(BaseObject& marker, const HexPos& at, int32_t owner)
{
    HexMap* map = GetHexMap();
    // The owner is passed negated, so owner 3 goes in as -3. Without a map the answer is false,
    // which the callers treat like a lost site.
    return map && objmap::CanPlaceObject(*map, at.col, at.row, at.level, marker.GetBuildType(), -owner, 0, 0) != PlacementResultId::Refused;
}

// Links a road or trench signpost of the planned type to its partner.
void LinkPlan(StaticObject& o, int32_t plannedType)
{
    PlayerObjectList* list = o.GetOwner() >= 1 ? ListOf(o.GetOwner()) : nullptr;
    if (!list) return;
    for (BaseObject* p = list->Next(nullptr); p; p = list->Next(p)) {
        const int64_t gap = int64_t(p->CreationTick) - int64_t(o.CreationTick);
        // The partner may be older or newer by up to 25 ticks. For ticks 1000 and 1020 the gap is
        // 20 and fits; for 1000 and 1030 it does not. Widening to 64 bits keeps the difference
        // from overflowing.
        if (p->Type == ObjectTypeId::Signpost && p->GetBuildType() == plannedType && (gap < 0 ? -gap : gap) <= 25 && p->Frame == 0) {
            const HexPos site = p->GetPostPosition();
            o.SetPostPosition(site.col, site.row, site.level);
            // This mark ends the search. Until a partner is found, UpdatePlanMarker tries again at
            // each call.
            o.CarriedItem = kLinked;
            return;
        }
    }
}

}  // namespace

void StaticObject::UpdatePlanMarker()
{
    const HexCell* cell = ststep::CellOf(*this);
    if (!cell) return;
    if (cell->Height() != HexPosition.level) SetHexPosition(HexPosition.col, HexPosition.row, cell->Height());

    const uint8_t planned = GetBuildType();
    if (planned == 100 && CarriedItem != kLinked) LinkRoadPlan();
    else if (planned == 101 && CarriedItem != kLinked) LinkTrenchPlan();

    if (Type == ObjectTypeId::MarkerPost) {
        BaseObject* signpost = GetTarget();
        // A marker post has no site of its own to test, so it goes as soon as its signpost is
        // gone.
        if (!signpost) {
            DestroyMarker(*this);
            return;
        }
        if (GetIdleCountdown() != 0) {
            SetIdleCountdown(uint8_t(GetIdleCountdown() - 1));
            return;
        }
        SetIdleCountdown(kTestReload);
        if (CanStillPlace(*this, signpost->HexPosition, signpost->GetOwner())) return;
        // The site is gone: the signpost, all its marker posts and this one.
        if (PlayerObjectList* list = ListOf(GetOwner())) {
            for (BaseObject* p = list->Next(nullptr); p;) {
                // The successor is read first, because destroying p may take it out of the list
                // being walked.
                BaseObject* next = list->Next(p);
                if (p != this && (p->Type == ObjectTypeId::Signpost || p->Type == ObjectTypeId::MarkerPost) &&
                    (p == signpost || p->GetTarget() == signpost))
                    DestroyMarker(*p);
                p = next;
            }
        }
        // This post is skipped in the loop and destroyed last, so the object whose method is
        // running stays intact during the walk.
        DestroyMarker(*this);
        return;
    }
    if (Type != ObjectTypeId::Signpost) return;
    if (GetIdleCountdown() != 0) {
        SetIdleCountdown(uint8_t(GetIdleCountdown() - 1));
        return;
    }
    SetIdleCountdown(kTestReload);
    if (!CanStillPlace(*this, HexPosition, GetOwner()) || cell->Item() == HexItemId::Wall) DestroyMarker(*this);
}

void StaticObject::LinkRoadPlan() { LinkPlan(*this, 100); }

void StaticObject::LinkTrenchPlan() { LinkPlan(*this, 101); }

BaseObject* StaticObject::FindRecentRoadSignpost()
{
    PlayerObjectList* list = ListOf(GetLastOwner());
    if (!list) return nullptr;
    for (BaseObject* p = list->Next(nullptr); p; p = list->Next(p)) {
        const ObjectType* planned = objctx::TypeOf(p->GetBuildType());
        const int64_t gap = int64_t(p->CreationTick) - int64_t(CreationTick);
        // Here any planned type of the wall, road and trench category will do, within 15 ticks
        // either way, and the list is that of the last owner, not the present one.
        if (p->Type == ObjectTypeId::Signpost && planned && planned->Category == ObjectCategory::WallRoadTrench && p->Frame != 1 && (gap < 0 ? -gap : gap) <= 15)
            return p;
    }
    return nullptr;
}
