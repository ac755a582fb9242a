/*
 * Maps button slots to command codes, decides whether a code may be given, and sends it.
 * CommandForPageButton picks a slot's code from the object's type and load. IsJobAvailable and
 * IsCommandAvailable test a code against one object or the local player's selection, and
 * IssueCommand repeats the test for its object alone before handing the code to the command
 * sender. Jobs are told from order codes by the kJobCommand bit.
 */
#include "objects/object_type_id.h"
#include "objects/item_kind.h"
#include "ui/command_vocabulary.h"

#include "net/command_sender.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "world/gamestate.h"
#include "world/interface_link.h"
#include "world/object_list.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

namespace {


bool IsStructure(BaseObject* o) { return IsStructureCategory(o->GetCategory()); }

int32_t LocalPlayer(const Gamestate& state) { return state.localPlayer; }

// The object operations the availability rules ask, in one place.
bool CanTakeJob(BaseObject* o, int32_t job) { return o->CanDoJob(job); }
bool CanTakeItem(BaseObject* o, int32_t item) { return o->CanFetchItem(item); }

// A pterodactyl can drop what it carries or the tribe member it holds.
bool PterodactylCanDrop(BaseObject* o)
{
    if (o->GetItem() != ItemKind::None) return true;
    const BaseObject* held = o->LinkedObject;
    return held && IsTribeMemberCategory(held->GetCategory());
}

// One object (single set, or fewer than two selected) or the selection.
bool SingleMode(bool single) { return single || GetInterfaceLink().SelectionCount() < 2; }

// Calls f for every selected object the local player last owned.
template <typename F>
void ForEachOwnSelected(const Gamestate& state, F f)
{
    // Without a list f never runs, so the callers' object stays null and they answer false.
    if (!state.objectList) return;
    for (BaseObject* o = state.objectList->Next(nullptr); o; o = state.objectList->Next(o))
        if (o->IsSelected() && o->GetLastOwner() == LocalPlayer(state)) f(o);
}

} // namespace

bool IsCommandAvailable(int32_t code, BaseObject* object, bool single)
{
    // A pterodactyl passed in is judged by its load alone, before the choice between object and
    // selection.
    if (code == kDropCommand && object && object->Type == ObjectTypeId::Pterodactyl) return PterodactylCanDrop(object);
    const Gamestate* state = GetGamestate();
    if (!state) return false;
    bool can = false, allStructures = true, first = true;
    int32_t item = 0, type = -1;
    if (SingleMode(single)) {
        if (!object || object->GetLastOwner() != LocalPlayer(*state)) return false;
        can = CanTakeItem(object, code - kItemCommand);
        item = object->GetItem();
        type = object->Type;
        allStructures = IsStructure(object);
    } else {
        // From here object means the last own selected object, or null when there is none.
        object = nullptr;
        ForEachOwnSelected(*state, [&](BaseObject* o) {
            can = can || CanTakeItem(o, code - kItemCommand);
            if (first) {
                item = o->GetItem();
                type = o->Type;
                first = false;
            } else {
                // Mixed loads become -1, which is non-zero and so still allows dropping: one
                // object with item 3 and one with 0 give -1. This test runs before type changes,
                // so it sees the type agreed so far.
                if (o->GetItem() != item && type != ObjectTypeId::Pterodactyl) item = -1;
                if (o->Type != type) type = -1;
            }
            allStructures = allStructures && IsStructure(o);
            object = o;
        });
    }
    if (!object) return false;
    // Huts and nests accept whatever code is asked; HasCommandPanel relies on this to rule them
    // out.
    if (IsHutOrNestType(type)) return true;
    // type is still pterodactyl here only if every counted object is one; the last of them is
    // asked.
    if (code == kDropCommand && type == ObjectTypeId::Pterodactyl) return PterodactylCanDrop(object);
    if (code == kDropCommand && item != 0) return true;
    if (allStructures || !can) return false;
    const Tribe* tribe = state->GetTribe(LocalPlayer(*state));
    return tribe && tribe->IsItemAvailable(code - kItemCommand);
}

bool IsJobAvailable(int32_t code, BaseObject* object, bool single)
{
    const Gamestate* state = GetGamestate();
    if (!state) return false;
    const int32_t job = code - kJobCommand;
    bool can = false, first = true;
    int32_t item = 0, type = -1;
    if (SingleMode(single)) {
        if (!object || object->GetOwner() != LocalPlayer(*state)) return false;
        can = CanTakeJob(object, job);
        type = object->Type;
        item = object->GetItem();
    } else {
        object = nullptr;
        ForEachOwnSelected(*state, [&](BaseObject* o) {
            can = can || CanTakeJob(o, job);
            if (first) {
                type = o->Type;
                item = o->GetItem();
                first = false;
            } else if (o->GetItem() != item && !(IsRangedWeaponItem(o->GetItem()) && IsRangedWeaponItem(item))) {
                // Two different ranged weapons count as alike and keep the first one's value.
                // Other differences give -1, which rules out the fetish case below.
                item = -1;
            }
            object = o;
        });
    }
    if (!object) return false;
    if (IsHutOrNestType(type)) return true;
    const Tribe* tribe = state->GetTribe(LocalPlayer(*state));
    if (can) can = tribe && tribe->IsJobAvailable(job);
    // The technology is found by offset: type 15 gives RaptorBreeding and 16 the next id, so types
    // and technologies must run in the same order.
    if (can && job == JobId::Breed && type >= ObjectTypeId::Raptor && type <= ObjectTypeId::TRex) {
        // Raptors, pterodactyls and T-Rexes breed once their technology is owned.
        return state->technology && state->technology->IsOwned(LocalPlayer(*state), ToUnderlying(TechnologyId::RaptorBreeding) + (type - 15));
    }
    // Fetish carriers that failed the tests above are judged by TemplePrayer alone. In a selection
    // all own objects must carry one, since a mixed load is -1.
    if (!can && job == JobId::Pray && item == ItemKind::Fetish) can = tribe && tribe->IsJobAvailable(ToUnderlying(JobId::TemplePrayer));
    return can;
}

bool IssueCommand(int32_t code, BaseObject* object, int32_t)
{
    CommandSender* sender = GetCommandSender();
    // The sign test must come before the bit test: -1, the code of an empty slot, has every bit
    // set and would pass as a job.
    if (!object || code < 0 || !sender) return false;
    if (code & kJobCommand) {
        if (!IsJobAvailable(code, object, true)) return false;
        return sender->SendSetState(object, code - kJobCommand);
    }
    if (!IsCommandAvailable(code, object, true)) return false;
    return sender->SendSimpleActionById(object->Id, code);
}

bool HasCommandPanel(BaseObject* object)
{
    const Gamestate* state = GetGamestate();
    // Ownership is settled first because the pterodactyl drop test below does not look at the
    // owner.
    if (!object || !state || object->GetLastOwner() != LocalPlayer(*state) || object->Type == ObjectTypeId::Signpost)
        return false;
    if (IsStructure(object) && !IsSiegeEngineType(object->Type) && object->Type != ObjectTypeId::Golem) return false;
    if (object->Type == ObjectTypeId::Pterodactyl && IsCommandAvailable(kDropCommand, object, true)) return false;
    return !IsCommandAvailable(kHutCommand, object, true);
}

int32_t CommandForPageButton(int32_t slot, BaseObject* object)
{
    const int32_t type = object ? object->Type : -1;
    const int32_t item = object ? object->GetItem() : 0;
    switch (slot) {
    case 0: return kJobCommand + ToUnderlying(JobId::Guard);
    case 1: return kJobCommand + ToUnderlying(JobId::Hunt);
    case 2: return kJobCommand + ToUnderlying(JobId::Gather);
    case 3: return kJobCommand + ToUnderlying(JobId::Build);
    case 4: return kJobCommand + ToUnderlying(JobId::Research);
    case 5: return kJobCommand + ToUnderlying(JobId::Pray);
    // Siege engines and the rock idol get unloading where others get breeding. ButtonGlyphFrame
    // has no case for it, so it shows frame 8.
    case 6: return kJobCommand + ToUnderlying(IsSiegeEngineType(type) || type == ObjectTypeId::RockIdol ? JobId::RaftUnloading : JobId::Breed);
    case 7: return IsSiegeEngineType(type) ? kSiegeCommand : kDropCommand;
    case 8: return item == ItemKind::Torch ? -1 : kItemCommand + ToUnderlying(ItemKind::Torch);
    case 9:
        // Any ranged weapon in hand empties this slot, not only the one the type would fetch
        // below.
        if (IsRangedWeaponItem(item)) return -1;
        switch (type) {
        case ToUnderlying(ObjectTypeId::NeanderthalFemale): return kItemCommand + ToUnderlying(ItemKind::ThrownAxe);
        case ToUnderlying(ObjectTypeId::CromagnonMale): return kItemCommand + ToUnderlying(ItemKind::Bow);
        case ToUnderlying(ObjectTypeId::CromagnonFemale): return kItemCommand + ToUnderlying(ItemKind::Boomerang);
        case ToUnderlying(ObjectTypeId::Saurian): return kItemCommand + ToUnderlying(ItemKind::Javelin);
        default: return kItemCommand + ToUnderlying(ItemKind::Club);
        }
    case 10: case 11: case 12: case 13: {
        // Relies on four bucket kinds numbered in a row from WaterBucket: slot 12 gives
        // WaterBucket + 2. The bucket already carried yields -1.
        const int32_t bucket = ToUnderlying(ItemKind::WaterBucket) + (slot - 10);
        return item == bucket ? -1 : kItemCommand + bucket;
    }
    default: return -1;
    }
}

int32_t ButtonGlyphFrame(int32_t code)
{
    // Frames do not follow slot order: breeding is slot 6 but frame 3, so codes are matched one by
    // one.
    switch (code) {
    case kJobCommand + ToUnderlying(JobId::Guard): return 0;
    case kJobCommand + ToUnderlying(JobId::Hunt): return 2;
    case kJobCommand + ToUnderlying(JobId::Breed): return 3;
    case kJobCommand + ToUnderlying(JobId::Gather): return 4;
    case kJobCommand + ToUnderlying(JobId::Build): return 5;
    case kJobCommand + ToUnderlying(JobId::Research): return 6;
    case kJobCommand + ToUnderlying(JobId::Pray): return 7;
    default: return 8;
    }
}

int32_t UnitIconFrame(int32_t code)
{
    // Codes other than these three, jobs included, give frame 0.
    switch (code) {
    case kDropCommand: return 22;
    case kHutCommand: return 23;
    case kSiegeCommand: return 24;
    default: return 0;
    }
}
