// Visits to structures: walking to a structure's entry and going in, what
// the object does inside (praying round a temple, taking a weapon and
// practising at an armory, climbing a tower, breeding in a hut or a nest,
// carving at a carver), how long it stays, and stepping out through the
// entry again. Game thread only; the only random draw is the choice of the
// walk away from a hut or a nest.
#include <cstdlib>
#include <span>

#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/sound_id.h"
#include "world/sound_link.h"
#include "world/tribe.h"

namespace {

// Moves an object through a visit in stages, chosen on each call from where it stands. ActOnTarget
// works on TaskTarget and ActUseSecondTarget on SecondTarget; both wait for the object to reach
// the entry hex, register it with AddOccupant and then call EnterStructure. From there the visit
// routines only set destinations and states, and LeaveStructure makes the step and strikes the
// object off the occupant list when that step lands on the entry. StayStart ties the parts
// together: it holds the tick of entry, and the visit routines read 0 in it as the order to go
// out.
constexpr int32_t kStorey = 36;

// Level is ignored, so a climber at any height, or a flyer above the entry hex, counts as being on
// that cell. Compare whole positions with == where height matters, as the tower code does.
bool SameCell(HexPos a, HexPos b) { return a.col == b.col && a.row == b.row; }

// Null counts as no structure, so callers can pass an untested target.
bool IsStructure(BaseObject* o) { return o && IsStructureCategory(o->GetCategory()); }

// The hex one step from `at` in direction d, at the same level.
HexPos Neighbour(HexPos at, int d)
{
    HexPos n = at;
    n.Step(HexDirection::Of(d, 0, 1));
    return n;
}

// The fixed walks away from a structure, applied to its entry position.
constexpr int kArmoryWalk[] = {5, 5, 5, 4, 4, 4};
constexpr int kTowerWalk[] = {4, 4, 5};
constexpr int kHutWalk[] = {0, 0, 5, 5};
constexpr int kNestWalk[] = {0, 0, 5, 4};
constexpr int kSideWalk[] = {0, 0, 1, 1};

uint32_t GameTickNow() { return objctx::GameTick(); }

}  // namespace

// The walk is summed up into its end cell; the hexes between are not kept as a route. Three steps
// of 5 and three of 4 from an armory's entry therefore give one destination. The post position is
// read back from Destination, so it matches whatever SetDestination stored.
void AnimateObject::SendOnWalk(HexPos entry, std::span<const int> walk)
{
    HexCoord end{entry.col, entry.row};
    for (int d : walk) end.Step(d);
    SetDestination(end.col, end.row, entry.level);
    SetPostPosition(Destination.col, Destination.row, Destination.level);
}

// Forgets the structure just left: no longer held, seen again, no tasks
// toward it.
void AnimateObject::ForgetVisitedStructure()
{
    // Both target pointers are cleared here, so a caller that still needs the structure must hold
    // its own pointer to it, or a value read earlier, as LeaveStructure does with the category.
    SetGarrisoned(false);
    SetConcealed(false);
    ExploreAround(false);
    SetTarget(nullptr);
    SetSecondTarget(nullptr);
    SetActivity(ToUnderlying(ActivityId::None));
}

// Takes one step toward Destination and treats a step onto the entry hex as going out. It does not
// test IsInside itself, so the choice of when to use it rests with the caller. Any other step just
// goes ahead at the end, apart from the special cases for armory and tower.
void AnimateObject::LeaveStructure(bool fullUpdate)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    // Face the destination; the station is the next cell that way.
    const HexDirection toward = HexPosition.StepDirectionTo(Destination.col, Destination.row, Destination.level);
    HexPos station = HexPosition;
    station.Step(toward);
    BaseObject* second = SecondTarget;
    // A mating flyer bound for its nest, like an object on top of a structure, keeps the level
    // given by the step direction instead of being set to the standing level of the next cell.
    const bool matingFlyer = Type == ObjectTypeId::Pterodactyl && IsMating() && second && second->GetCategory() == ObjectCategory::Nest;
    if (!matingFlyer && !IsOnStructure()) {
        const HexPos stand = GetStandLevel(*map, station, GetMovementClass(), false, Type, HexPosition, 0);
        // When there is no place to stand, the station keeps its unadjusted level and is judged by
        // move cost where a branch checks it.
        if (stand != NoPosition()) station = stand;
    }
    Station = station;
    ReplanFlag = 0;
    // 255 is the no-route value, the same as uint8_t(-1) in the wandering code.
    RouteStep = 255;

    // If the station cannot be entered, asks whatever is there to make way and puts the station
    // back on the object's own cell. The caller then returns before any leaving is done, so the
    // object remains an occupant and can try again on a later call.
    auto blocked = [&] {
        if (MoveCostTo(Station) != IMPASSABLE) return false;
        RequestMakeWay(Station.col, Station.row, ToUnderlying(MakeWayKindId::MakeWay), 0);
        Station = HexPosition;
        return true;
    };

    BaseObject* target = TaskTarget;
    if (IsStructure(target)) {
        const uint8_t category = target->GetCategory();
        const HexPos entry = target->GetDoorHex(this);
        if (SameCell(entry, Station)) {
            if (blocked()) return;
            if (Station != HexPosition) {
                BeginStep();
                if (category == ObjectCategory::Armory) {
                    // Armory and tower visitors are sent clear of the entry; visitors to other
                    // kinds of TaskTarget get no walk here.
                    SendOnWalk(entry, kArmoryWalk);
                } else {
                    target->UpdateOccupiedFrame(1);
                    if (target->Type == ObjectTypeId::Tower) SendOnWalk(entry, kTowerWalk);
                }
                target->RemoveOccupant(this);
                ForgetVisitedStructure();
                // Replaces the Pray job that ActOnTarget gave on entry.
                if (category == ObjectCategory::Temple) SetJob(ToUnderlying(JobId::Hunt));
            }
            SetInside(false);
            return;
        }
        if (category == ObjectCategory::Armory) {
            if (IsConcealed() && SameCell(Station, target->HexPosition)) BeginStep();
        } else if (target->Type == ObjectTypeId::Tower) {
            // The top lies 36 levels above the base for each storey: a three-storey tower at level
            // 0 has its top at 108. Without a type record the top is the base itself.
            const ObjectType* type = target->TypeRecord();
            const HexPos top(target->HexPosition.col, target->HexPosition.row,
                             target->HexPosition.level + kStorey * (type ? type->HeightStoreys : 0));
            if (IsConcealed() && Station == top) {
                if (MoveCostTo(Station) == IMPASSABLE) {
                    // The object waits hidden below the top until there is room, and asks for room
                    // only on full updates.
                    if (fullUpdate) RequestMakeWay(Station.col, Station.row, ToUnderlying(MakeWayKindId::MakeWay), 0);
                    Station = HexPosition;
                    return;
                }
                if (Station != HexPosition) {
                    // Stepping onto the top makes the climber visible and no longer inside, but it
                    // remains on the tower's occupant list. It is removed when it goes out through
                    // the entry.
                    BeginStep();
                    SetConcealed(false);
                    ExploreAround(false);
                    SetInside(false);
                    return;
                }
            }
        }
    } else if (IsStructure(second) && SameCell(second->GetDoorHex(this), Station)) {
        // Reached only if TaskTarget is not a structure, so TaskTarget takes precedence when both
        // targets are structures.
        if (blocked()) return;
        if (Station != HexPosition) {
            BeginStep();
            second->UpdateOccupiedFrame(1);
            second->RemoveOccupant(this);
            const uint8_t category = second->GetCategory();
            if (category == ObjectCategory::Hut || category == ObjectCategory::Nest) {
                // The last one out takes the breeding mark with it.
                if (second->GetOccupantCount() == 0) second->SetItem(0);
                // Breeders get no walk, and no random number is drawn for them. The draw must
                // depend on game state alone, or machines playing the same game would drift apart.
                if (Job != JobId::Breed) {
                    const HexPos entry = second->GetDoorHex(this);
                    if (GameRandom(0, 1) == 0)
                        SendOnWalk(entry, kSideWalk);
                    else if (category == ObjectCategory::Hut)
                        SendOnWalk(entry, kHutWalk);
                    else
                        SendOnWalk(entry, kNestWalk);
                }
            }
            ForgetVisitedStructure();
        }
        SetInside(false);
        return;
    }
    // A station equal to the current position means there is nowhere to step, so no step is begun.
    if (Station != HexPosition) BeginStep();
}

// The object is inside, held by the structure, and its stay starts now.
void AnimateObject::EnterStructure()
{
    // Call this after the structure has accepted the object through AddOccupant; it does not touch
    // the occupant list itself.
    SetInside(true);
    StayStart = int32_t(GameTickNow());
    SetGarrisoned(true);
}

// Sorts the object by position: on the entry and not yet inside, still approaching, or already in.
// A target that is no structure is simply walked to, and the destination is set again only when
// the target has moved.
void AnimateObject::ActOnTarget()
{
    BaseObject* target = TaskTarget;
    if (!target) {
        SetActivity(ToUnderlying(ActivityId::None));
        return;
    }
    const HexPos at = target->HexPosition;
    if (!IsStructure(target)) {
        if (Destination != at) SetDestination(at.col, at.row, at.level);
        return;
    }
    const uint8_t category = target->GetCategory();
    const HexPos entry = target->GetDoorHex(this);
    const ObjectType* type = target->TypeRecord();
    // This is the hex beside the centre on the entrance side, distinct from the entry given by
    // GetDoorHex. Only temples use it, as the first hex of the round and the one where praying
    // ends. Without a valid entrance direction it falls back to the centre.
    HexPos door = at;
    if (type && type->EntranceDirection.valid && type->EntranceDirection.dir >= 0 &&
        type->EntranceDirection.dir <= 5)
        door.Step(type->EntranceDirection);
    const uint32_t tick = GameTickNow();

    // An object that went in is not let in again while it still stands on
    // the entry: it would be counted twice.
    if (SameCell(HexPosition, entry) && !IsInside()) {
        // Arrival at the entry position.
        SetPlayerOrdered(false);
        // Arrival is all there is to these visits: nobody goes inside or becomes an occupant.
        if (category == ObjectCategory::TotemPole || category == ObjectCategory::Campfire) return;
        if (category == ObjectCategory::Temple) {
            // A new temple stays shut for a short time after its creation. With a FrameStride of
            // 80 it opens 1 + 80 / 8 = 11 ticks after CreationTick. The opening is tested before
            // AddOccupant, so a visitor who comes too early is not registered and can try again
            // from the entry.
            const int64_t open = int64_t(target->CreationTick) + 1 + (type ? type->FrameStride : 1) / 8;
            if (open > int64_t(tick) || !target->AddOccupant(this)) return;
            EnterStructure();
            SetDestination(door.col, door.row, door.level);
            SetJob(ToUnderlying(JobId::Pray));
            return;
        }
        // A refused object changes nothing and stays on the entry, where the next call tries
        // again.
        if (!target->AddOccupant(this)) return;
        EnterStructure();
        SetDestination(at.col, at.row, at.level);
        Deselect();
        if (target->Type == ObjectTypeId::Tower)
            SetJob(ToUnderlying(JobId::Guard));
        else
            target->UpdateOccupiedFrame(1);
        return;
    }
    if (!IsInside() && !IsOnStructure()) {
        // Approach: aim at the entry again once stopped short of it.
        if (SameCell(HexPosition, Destination) && !SameCell(Destination, entry))
            SetDestination(entry.col, entry.row, entry.level);
        return;
    }
    if (category == ObjectCategory::Temple) {
        PrayRoundTemple(target, door);
        return;
    }
    // The comparison ignores level, so an object anywhere up a tower's height is handled as being
    // at the centre.
    if (SameCell(HexPosition, at))
        VisitStructureCentre(target);
    else
        VisitBesideStructure(target);
}

// Leads a worshipper round the six hexes next to the temple, one hex per call, until StayStart is
// 0 and it stands on the door hex.
void AnimateObject::PrayRoundTemple(BaseObject* temple, HexPos door)
{
    const HexPos at = temple->HexPosition;
    if (SameCell(HexPosition, door) && StayStart == 0) {
        // The job is set after UpdateBrain so that Hunt is what remains, whatever the brain chose.
        UpdateBrain();
        SetJob(ToUnderlying(JobId::Hunt));
        SetAction(ToUnderlying(ObjectState::None));
        SetActionState(ToUnderlying(ObjectState::None));
        Frame = 0;
        return;
    }
    if (HexDistance(at.col, at.row, HexPosition.col, HexPosition.row) != 1) return;
    SetAction(ToUnderlying(ObjectState::FetishBearer));
    SetActionState(ToUnderlying(ObjectState::FetishBearer));
    // One hex on round the temple.
    HexDirection d = HexPosition.StepDirectionTo(at.col, at.row, at.level);
    // Turning one sixth from the direction of the centre gives a hex that also touches the centre.
    // If the centre lies in direction 2, the step goes in direction 3, and six such steps close
    // the circle.
    d = d.Rotate(1);
    HexPos next = HexPosition;
    next.Step(d);
    SetDestination(next.col, next.row, next.level);
    // Once the stay is over the object no longer waits for others, so it keeps moving toward the
    // door. The hex on side 4 never waits either; in a full ring everyone would otherwise wait for
    // the one ahead.
    if (StayStart == 0 || SameCell(HexPosition, Destination) || SameCell(HexPosition, Neighbour(at, 4))) return;
    // Wait while another object is stepping onto that hex.
    HexMap* map = GetHexMap();
    if (!map) return;
    // A copy is needed because the loop below may overwrite Destination while it still compares
    // stations with this hex.
    const HexPos ahead = Destination;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (BaseObject* o = map->NextObjectInSector(nullptr, ahead.col, ahead.row, dx, dy); o;
                 o = map->NextObjectInSector(o, ahead.col, ahead.row, dx, dy)) {
                if (o == this) continue;
                if (SameCell(o->GetStation(), ahead)) SetDestination(HexPosition.col, HexPosition.row, HexPosition.level);
            }
}

// Sets the next goal for an object in the structure's own cell. In an armory that is first side 5
// for the weapon, then a practice spot, and finally the entry.
void AnimateObject::VisitStructureCentre(BaseObject* target)
{
    const HexPos at = target->HexPosition;
    const uint8_t category = target->GetCategory();
    if (category == ObjectCategory::Armory) {
        if (!IsPractising()) {
            const HexPos side = Neighbour(at, 5);
            SetDestination(side.col, side.row, side.level);
            const ObjectType* type = target->TypeRecord();
            if (type && type->TypeFlags.HasDoor) target->Frame = 1;
        } else if (PracticeStart == -1) {
            // PracticeStart has three meanings: 0 is not begun, -1 is finished, and anything else
            // is the tick when practice started. Here it is finished, so the object heads out, and
            // the reset to 0 lets a later visit start afresh.
            const HexPos entry = target->GetDoorHex(this);
            SetDestination(entry.col, entry.row, entry.level);
            SetAttackTarget(nullptr);
            SetPractising(false);
            PracticeStart = 0;
        } else {
            const ObjectType* own = TypeRecord();
            // The item index is checked before it is used on the table. Ranged weapons are
            // practised on side 3, others on side 1.
            const bool ranged = own && CarriedItem < kItemKindCount && own->ItemKinds[CarriedItem].Ranged;
            const HexPos spot = Neighbour(at, ranged ? 3 : 1);
            SetDestination(spot.col, spot.row, spot.level);
        }
        return;
    }
    if (target->Type == ObjectTypeId::Tower) {
        const ObjectType* type = target->TypeRecord();
        const HexPos top(at.col, at.row, at.level + kStorey * (type ? type->HeightStoreys : 0));
        if (HexPosition == top) {
            if (StayStart == 0) {
                SetInside(true);
                // The flag is off just while SetDestination runs, so that call sees an object that
                // is not on a structure; keep the order. The goal is the base of the tower.
                SetOnStructure(false);
                SetDestination(at.col, at.row, at.level);
                SetOnStructure(true);
                Deselect();
                return;
            }
            // Spread to the first passable hex of the top.
            HexMap* map = GetHexMap();
            if (!map) return;
            // Sides are tried in order from 0 to 5; if none is passable, the destination stays as
            // it was.
            for (int d = 0; d <= 5; ++d) {
                const HexPos n = Neighbour(HexPosition, d);
                if (GetMoveCost(*map, n, GetMovementClass(), Type, HexPosition, false, false, -1, false,
                                IsOnStructure(), false) != IMPASSABLE) {
                    SetDestination(n.col, n.row, n.level);
                    break;
                }
            }
            return;
        }
        // On the way down the object is hidden one storey below the top: at level 72 when the top
        // is at 108. On the way up StayStart is not 0, so this does not apply.
        if (StayStart == 0 && HexPosition == HexPos(top.col, top.row, top.level - kStorey)) SetConcealed(true);
        if (HexPosition == at) {
            if (StayStart == 0) {
                // Back at the base with the stay over, the brain picks what comes next. With the
                // stay still running, the object is marked as on the structure instead, which also
                // keeps LeaveStructure from resetting its level.
                SetOnStructure(false);
                UpdateBrain();
            } else {
                SetOnStructure(true);
                SetDestination(HexPosition.col, HexPosition.row, HexPosition.level);
            }
        }
        return;
    }
    if (WantedItem != ItemKind::None) TakeWantedItem();
}

void AnimateObject::TakeWantedItem()
{
    // Only a real item kind becomes the carried item.
    if (WantedItem >= ItemKind::Pickaxe && WantedItem <= ItemKind::TRexEgg) SetItem(WantedItem);
    // The request is cleared even when its value was out of range, so it is not tried again.
    SetWantedItem(0);
}

// Handles the hexes around an armory's centre: side 5 hands out the weapon, sides 3 and 1 are for
// practice, and two hexes off the object is sent to the entry.
void AnimateObject::VisitBesideStructure(BaseObject* target)
{
    if (target->GetCategory() != ObjectCategory::Armory) return;
    const HexPos at = target->HexPosition;
    if (SameCell(HexPosition, Neighbour(at, 5))) {
        // TakeWantedItem clears the request, so standing here on later calls does not repeat the
        // handover.
        if (WantedItem == ItemKind::None) return;
        // The weapon is handed over and the practice target set up.
        SetPractising(true);
        SetAttackTarget(target->LinkedObject);
        TakeWantedItem();
        return;
    }
    if (SameCell(HexPosition, Neighbour(at, 3)) || SameCell(HexPosition, Neighbour(at, 1))) {
        const uint32_t tick = GameTickNow();
        if (PracticeStart == 0) PracticeStart = int32_t(tick);
        // Elapsed ticks times smarts, in 64 bits so that a long practice
        // never wraps round to a short one.
        const uint64_t done = uint64_t(uint32_t(tick - uint32_t(PracticeStart))) * GetSmarts(false);
        const ObjectType* own = TypeRecord();
        // A PracticeTime of 50 needs 50 * 16 = 800 points; at smarts 4 that takes 200 ticks.
        // Without a type record or a valid item the need is 0 and practice ends at once.
        const uint64_t needed = own && CarriedItem < kItemKindCount ? uint64_t(own->PracticeTime[CarriedItem]) * 16 : 0;
        if (done < needed) {
            Strike();
        } else {
            // The mark tells VisitStructureCentre to send the object out when it gets back to the
            // centre.
            PracticeStart = -1;
            SetDestination(at.col, at.row, at.level);
        }
        return;
    }
    if (HexPosition == Destination && HexDistance(at.col, at.row, HexPosition.col, HexPosition.row) == 2) {
        // Moving the start a million ticks ahead keeps EndStay from ending the visit on time while
        // the object walks out. A value of 0 is left alone because it already means the stay is
        // over.
        if (StayStart != 0) StayStart = int32_t(uint32_t(StayStart) + 1000000u);  // a tick: wraps as ticks do
        const HexPos entry = target->GetDoorHex(this);
        SetDestination(entry.col, entry.row, entry.level);
    }
}

// SecondTarget is the building and TaskTarget, if set, is the mate. Away from the entry, or once
// inside, the object breeds or goes on approaching; on the entry it is checked and let in.
void AnimateObject::ActUseSecondTarget()
{
    BaseObject* building = SecondTarget;
    if (!building) {
        SetActivity(ToUnderlying(ActivityId::None));
        return;
    }
    HexPos entry = building->GetDoorHex(this);
    // Keeps a flyer from being drawn down to the entry's level. The arrival test ignores level, so
    // it still works.
    if (Type == ObjectTypeId::Pterodactyl) entry.level = HexPosition.level;
    const HexPos at = building->HexPosition;
    if (!IsStructure(building)) {
        SetDestination(at.col, at.row, at.level);
        return;
    }
    const uint8_t category = building->GetCategory();
    BaseObject* mate = TaskTarget;
    // An object that went in stays in while it still stands on the entry:
    // entering again would find the building taken by itself.
    if (!SameCell(HexPosition, entry) || IsInside()) {
        if (!IsInside() && !SameCell(Destination, entry)) {
            SetDestination(entry.col, entry.row, entry.level);
        } else {
            // Height counts as extra distance, in whole storeys: one hex away and 40 levels up
            // gives 1 + 40 / 36 = 2, too far to breed, while 30 levels up still gives 1.
            const int32_t d = HexDistance(HexPosition.col, HexPosition.row, at.col, at.row) +
                              std::abs(HexPosition.level - at.level) / kStorey;
            const int32_t beside = HexDistance(HexPosition.col, HexPosition.row, at.col, at.row);
            if (d < 2 && category == ObjectCategory::Hut) {
                // Both partners must be in the same hut. Clearing both marks at once keeps the
                // mate's own call from bearing a second child.
                if (mate && IsMating() && mate->IsInside() && mate->GetSecondTarget() == building) {
                    BearChild();
                    SetMating(false);
                    mate->SetMating(false);
                }
                if (Job != JobId::Breed && beside == 1) UpdateBrain();
            } else if (d < 2 && category == ObjectCategory::Nest) {
                // No mate is needed at a nest: the mark was set on entry, and clearing it here
                // limits the visit to one hatching.
                if (IsMating()) {
                    HatchAtNest();
                    SetMating(false);
                    UpdateBrain();
                }
                if (Job != JobId::Breed && beside == 1) UpdateBrain();
            } else if (d >= 2 && !IsInside() && IsMating() && mate && mate->IsBetweenSteps() &&
                       category == ObjectCategory::Hut && mate->GetActivity() == ActivityId::Follow) {
                // The mate waiting at the door goes in first.
                if (SameCell(mate->HexPosition, entry)) {
                    // The two swap roles: the mate enters while this object follows. When the mate
                    // is let in, it turns its own TaskTarget from Follow back to UseSecondTarget,
                    // which brings this object in after it.
                    mate->SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
                    mate->SetDestination(at.col, at.row, at.level);
                    SetActivity(ToUnderlying(ActivityId::Follow));
                }
            }
        }
        CarveAt(building);
        return;
    }

    SetPlayerOrdered(false);
    if (category == ObjectCategory::Hut) {
        // The hut is free if it is empty and not burning, or if the mate is already held in it.
        const bool free = (building->GetOccupantCount() == 0 && !building->IsBurning()) ||
                          (mate && mate->GetSecondTarget() == building && mate->IsGarrisoned());
        if (LastOwner < 0) return;
        const Gamestate* state = GetGamestate();
        const Tribe* tribe = state && LastOwner < kPlayerSlots ? state->GetTribe(LastOwner) : nullptr;
        // Any failed condition calls the breeding off. A mate still outside is released too, while
        // one already inside keeps its task. Past this block, mate is known to be set.
        if (!tribe || !tribe->CanFeed(Type) || !IsMating() || !mate || !free) {
            if (mate && !mate->IsGarrisoned()) {
                mate->SetMating(false);
                mate->ClearTask(false, 0, true, true);
            }
            ClearTask(false, 0, true, true);
            SetMating(false);
            return;
        }
        // Waits on the entry until the mate is inside or at most one hex away.
        if (!mate->IsGarrisoned() && DistanceTo(mate) > 1) return;
        if (mate->GetActivity() == ActivityId::Follow) mate->SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
        building->AddOccupant(this);
    } else if (category == ObjectCategory::Nest) {
        // Only breeders with an owner may use a nest; others stay on the entry with their task
        // unchanged.
        if (LastOwner < 0 || Job != JobId::Breed) return;
        const Gamestate* state = GetGamestate();
        const Tribe* tribe = state && LastOwner < kPlayerSlots ? state->GetTribe(LastOwner) : nullptr;
        // A nest takes one visitor at a time, so an occupied or burning one ends the task.
        if (building->GetOccupantCount() != 0 || building->IsBurning() || !tribe || !tribe->CanFeed(Type)) {
            ClearTask(false, 0, true, true);
            return;
        }
        building->AddOccupant(this);
        SetMating(true);
    } else if (!building->AddOccupant(this)) {
        return;
    }
    EnterStructure();
    SetDestination(at.col, at.row, at.level);
    Deselect();
    const ObjectType* type = building->TypeRecord();
    if (type && type->TypeFlags.HasDoor) building->UpdateOccupiedFrame(1);
    CarveAt(building);
}

// Starts handing in material if the object carries some and stands within the carver's footprint.
// It is called on approach as well as inside, so it makes these checks itself. Without a type
// record the radius is 0 and only the centre will do.
void AnimateObject::CarveAt(BaseObject* building)
{
    if (!IsMaterialItem(CarriedItem) || building->GetCategory() != ObjectCategory::Carver) return;
    const HexPos at = building->HexPosition;
    const ObjectType* type = building->TypeRecord();
    const int32_t radius = type ? type->FootprintRadius : 0;
    if (HexDistance(at.col, at.row, HexPosition.col, HexPosition.row) > radius) return;
    SetActionState(ToUnderlying(ObjectState::TakeAndPut));
    SetAction(ToUnderlying(ObjectState::TakeAndPut));
    // The put half: the material is handed in.
    ActionRepeats = 1;
    // The animation runs backwards from its last frame: with 10 frames it starts at frame 9.
    FrameStep = -1;
    ActionTicks = 0;
    const ObjectType* own = TypeRecord();
    const int32_t frames = own ? own->Animations[IdIndex(ObjectState::TakeAndPut)].Frames : 0;
    Frame = uint8_t(frames - 1);
    // Face the carver.
    HexDirection d = HexPos(at.col, at.row, at.level).StepDirectionTo(HexPosition.col, HexPosition.row, HexPosition.level);
    // The direction was taken from the carver to the object, so half a turn makes the object face
    // the carver: 1 becomes 4. No valid direction, no turn.
    if (d.dir >= 0 && d.dir <= 5) d = d.Rotate(3);
    SetStep(d.Packed());
    SetWantedItem(ToUnderlying(ItemKind::Pickaxe));
}

// Plays the hatching of a young one in its hut or nest, then ends a stay whose time is up. The
// sums use 64 bits so that adding to a tick cannot overflow.
void AnimateObject::EndStay(bool fullUpdate)
{
    const ObjectType* type = TypeRecord();
    const int32_t hatch = type ? type->ResidenceTicks : 0;
    const uint32_t tick = GameTickNow();
    BaseObject* second = SecondTarget;
    const bool home = second && (second->GetCategory() == ObjectCategory::Hut || second->GetCategory() == ObjectCategory::Nest);
    int64_t limit = 20;
    // An object no older than ResidenceTicks in a hut or nest stays for that whole time; any other
    // stay lasts 20 ticks.
    if (!(int64_t(CreationTick) + hatch < int64_t(tick)) && home) {
        limit = hatch;
        const int32_t frames = type ? type->Animations[IdIndex(ObjectState::Hatching)].Frames : 0;
        if (frames > 0 && int64_t(StayStart) + hatch <= int64_t(tick) + frames) {
            // With StayStart 1000, a residence of 100 and 10 frames, hatching starts at tick 1090
            // with frame 0, shows frame 5 at 1095 and is held at 9 from 1099.
            uint8_t frame = uint8_t(int64_t(tick) + frames - (int64_t(StayStart) + hatch));
            if (frame >= frames) frame = uint8_t(frames - 1);
            SetActionState(ToUnderlying(ObjectState::Hatching));
            SetAction(ToUnderlying(ObjectState::Hatching));
            Frame = frame;
            if (frame == 0) {
                // Hatched: the young one is seen and the nest is empty.
                SetConcealed(false);
                second->SetItem(0);
                if (second->IsOnScreen()) GetSoundLink().PlaySound(ToUnderlying(SoundId::EggHatch));
            }
        }
    }
    // The limit must be passed, not just reached: a 20-tick stay begun at 1000 can end from tick
    // 1021. Objects on top of a structure are not timed out here.
    if (!fullUpdate || IsOnStructure() || !(int64_t(StayStart) + limit < int64_t(tick))) return;
    BaseObject* target = TaskTarget;
    // Armory visitors go out one by one in occupant order: only the first on the list may end its
    // stay.
    if (target && target->GetCategory() == ObjectCategory::Armory && target->NextOccupant(nullptr) != this) return;
    SetConcealed(false);
    SetActionState(ToUnderlying(ObjectState::None));
    SetAction(ToUnderlying(ObjectState::None));
    Frame = 0;
    UpdateBrain();
}

// Concealment alone is enough. A visible object must be garrisoned with a nest or beehive as
// SecondTarget, so a visible hut occupant does not count.
bool AnimateObject::StaysInStructure()
{
    BaseObject* second = SecondTarget;
    return IsConcealed() ||
           (IsGarrisoned() && second && (second->GetCategory() == ObjectCategory::Nest || second->Type == ObjectTypeId::BeeHive));
}
