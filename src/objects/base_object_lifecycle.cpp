// Object identity and lifetime: initialisation of a new object, ids, counted
// references, the removed test, computer control and dropping every
// reference to an object.
#include "map/placement_result_id.h"
#include "objects/activity_id.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "objects/task_code_id.h"
#include "world/display_link.h"

#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_lifecycle.h"
#include "objects/object_map_access.h"
#include "objects/object_state.h"
#include "world/object_list.h"
#include "world/path_finder.h"
#include "world/timed_event.h"

#include <algorithm>
#include <vector>

namespace {

int32_t nextObjectId = 1;

void CopyCell(const HexMap* map, const HexPos& at, uint32_t (&out)[4])
{
    const HexCell* cell = map ? map->GetCell(at.col, at.row) : nullptr;
    if (!cell) return;
    out[0] = cell->w0;
    out[1] = cell->w1;
    out[2] = cell->w2;
    out[3] = cell->w3;
}

// Joins the DrawList with the key of its position.
void JoinDrawList(BaseObject* object)
{
    Gamestate* state = GetGamestate();
    if (!state || !state->drawList) return;
    object->DrawKey = object->GetDrawOrderKey();
    state->drawList->Insert(object, true);
}

}  // namespace

// ---- ids ----

int32_t TakeNextObjectId() { return nextObjectId++; }
int32_t PeekNextObjectId() { return nextObjectId; }
void ResetObjectIds() { nextObjectId = 1; }
void BeginLoadedObjectIds() { nextObjectId = 0; }

void NoteLoadedObjectId(int32_t id)
{
    if (id > nextObjectId) nextObjectId = id;
}

void EndLoadedObjectIds() { nextObjectId += 1; }

// ---- counted references ----

bool BaseObject::TryAcquire()
{
    if (HasObjectFlag(kObjDeleted)) return false;
    RefCount += 1;
    return true;
}

void BaseObject::Release() { RefCount -= 1; }

bool HoldObjectRef(ObjectHolder& holder, BaseObject* object)
{
    ReleaseObjectRef(holder);
    if (!object || !object->TryAcquire()) return false;
    holder.object = object;
    return true;
}

void ReleaseObjectRef(ObjectHolder& holder)
{
    if (holder.object) holder.object->Release();
    holder.object = nullptr;
}

// ---- queries ----

bool BaseObject::IsRemoved() const
{
    // The display asks this too: a question that set the flag would make the
    // saved world depend on what one machine drew.
    return Type == ObjectTypeId::ArmoryCompanion || HasObjectFlag(kObjRemoved);
}

bool BaseObject::IsComputerControlled()
{
    const int32_t owner = GetOwner();
    if (owner < 0) return true;
    const Gamestate* state = GetGamestate();
    // An owner beyond the player slots has no human-player flag: no human.
    if (!state || owner >= kPlayerSlots) return true;
    return state->humanPlayer[owner] == 0;
}

// ---- initialisation ----

bool BaseObject::Init(int32_t type, int32_t owner, int32_t x, int32_t y, int32_t z, bool unchecked,
                      bool keepFootprint)
{
    const ObjectType* record = objctx::TypeOf(type);
    Gamestate* state = GetGamestate();
    HexMap* map = GetHexMap();
    const uint8_t category = record ? record->Category : 0;

    CreationType = uint8_t(type);
    const uint8_t before = Type;
    Type = uint8_t(type);
    if (Type != before) NotePlayerListTypeChanged(this);
    if (category == ObjectCategory::Effect || type == ObjectTypeId::Signpost) unchecked = true;

    // Companion sprites only follow their holder on screen.
    if (type == ObjectTypeId::FirstCompanion || type == ObjectTypeId::SecondCompanion) {
        WorldPosition = WorldPos{x, y, z};
        HexPosition = WorldPosition.ToHexPos();
        JoinDrawList(this);
        GetState(true);
        return true;
    }

    SetGravity(record ? record->Gravity : 0);
    CreationTick = int32_t(objctx::GameTick());
    CreationClock = int32_t(objctx::DisplayClock());
    LastDisplayTime = objctx::DisplayClock();
    HexPosition = WorldPos{x, y, z}.ToHexPos();

    if (type == ObjectTypeId::SmallSmoke) {
        WorldPosition = WorldPos{x, y, z};
        HexPosition.level = 1000;
        AnimationStart = objctx::DisplayClock();  // the animation begins now
        JoinDrawList(this);
        GetState(true);
        return true;
    }

    if (type == ObjectTypeId::Sawdust) {
        WorldPosition = WorldPos{x, y, z};
        CopyCell(map, HexPosition, ItemCell);
        const HexCell* cell = map ? map->GetCell(HexPosition.col, HexPosition.row) : nullptr;
        const ObjectTypeTable* table = GetObjectTypeTable();
        if (cell && table && cell->Item() < kHexItemCount) {
            const HexItemRecord& item = table->HexItem(cell->Item());
            SequenceFrame = item.ItemVariant;
            SequenceLength = item.ItemFrames;
            // The shift of the sequence: the middle of the image the map
            // shows for the cell's item, advanced by the sequence frame.
            int32_t image[4];
            GetDisplayLink().GetSpriteImageRect(kItemSpriteBase + cell->Item(), map->GetItemFrame(cell) + SequenceFrame, image);
            SequenceOffsetX = image[0] + image[2] / 2;
            SequenceOffset = SequenceFrame * item.ItemFrameTicks;
            WorldPosition.z = (cell->Height() + SequenceFrame) * kWorldLevel;
        }
        JoinDrawList(this);
        Id = TakeNextObjectId();
        GetState(true);
        UpdateBoundingBox();
        return true;
    }

    if (type == ObjectTypeId::LyingItem) CopyCell(map, HexPosition, ItemCell);

    if (type == ObjectTypeId::Fire) {
        if (IsFireTickDue()) return false;
        SetBurning(true);
    }

    // Placement tests.
    const bool editor = objctx::TerrainEditorOn();
    if (!unchecked && (editor || IsShrineCategory(category))) {
        if (!map || !objmap::CanPlaceInRadius(*map, HexPosition.col, HexPosition.row, HexPosition.level, type))
            return false;
    }
    if (!unchecked && !keepFootprint) {
        // The owner is passed negated, as computer players pass theirs: it
        // counts for the ownership rules (a building rising over its own
        // signpost) but not for exploration, since a scenario's objects are
        // made while every explored mark is cleared.
        const int32_t player = owner > 0 ? -owner : 0;
        if (!map || objmap::CanPlaceObject(*map, HexPosition.col, HexPosition.row, HexPosition.level, type, player,
                                           0, 0) == PlacementResultId::Refused)
            return false;
    }

    if (map) {
        if (IsShrineCategory(category)) {
            objmap::ClearItemsUnderObject(*map, HexPosition.col, HexPosition.row, type, owner);
        } else if (IsStructureCategory(category) && GetMovementClass() <= 6 &&
                   (editor || objctx::GameTick() < 11)) {
            objmap::ClearItemsUnderObject(*map, HexPosition.col, HexPosition.row, type, -1);
        }
    }

    // Position: footprint objects stand on the centre of their hex.
    const bool snap = (record && record->FootprintRadius != 0 && !unchecked) || type == ObjectTypeId::Signpost;
    HexPos stand = NoPosition();
    if (snap && map)
        stand = objmap::GetStandLevel(*map, HexPosition.col, HexPosition.row, HexPosition.level, GetMovementClass(),
                                      type, NoPosition());
    if (snap && stand != NoPosition()) {
        HexPosition = stand;
        WorldPosition = HexToWorld(stand);
    } else {
        WorldPosition = WorldPos{x, y, z};
    }
    Anchor = WorldPosition;

    // Lists and id; the update group follows the id. The id is taken before
    // the object joins the object list, which finds objects by id.
    JoinDrawList(this);
    const int32_t group = PeekNextObjectId() % 16 + 1;
    Id = TakeNextObjectId();
    // Only stat-bearing objects have the links of the ObjectList; a plain
    // object keeps its group in its flags and joins the DrawList alone.
    if (IsBaseObject()) {
        ObjectFlags = (ObjectFlags & ~uint32_t(kObjUpdateGroupMask)) | (uint32_t(group) << kObjUpdateGroupShift);
    } else if (state && state->objectList) {
        state->objectList->InsertSorted(this, group);
    }

    if (record) {
        SetInnateStrength(record->BaseStrength);
        SetStrength(GetInnateStrength());
        SetInnateSpeed(record->BaseSpeed);
        SetSpeed(GetInnateSpeed());
        SetInnateSmarts(record->BaseSmarts);
        SetSmarts(GetInnateSmarts());
        SetInnateSpirit(record->BaseSpirit);
        SetSpirit(GetInnateSpirit());
        SetArmour(record->BaseArmor);
    }

    SetPostPosition(HexPosition.col, HexPosition.row, HexPosition.level);
    SetDestination(HexPosition.col, HexPosition.row, HexPosition.level);
    SetStation(HexPosition.col, HexPosition.row, HexPosition.level);
    SetLaunchStart(WorldPosition.x, WorldPosition.y, WorldPosition.z);

    if (IsShrineCategory(category) && record) {
        // A new shrine rises out of the ground unless placed as it stands.
        SequenceLength = record->FrameStride;
        if (!unchecked) {
            SequenceFrame = record->FrameStride + 1;
            SequenceOffsetX = 0;
            SequenceOffset = record->FrameStride * record->FrameTicks;
            SetEmerging(true);
        } else {
            SequenceFrame = -1;
            SequenceLength = -1;
            SequenceOffsetX = 0;
            SequenceOffset = 0;
        }
    }

    if (type == ObjectTypeId::Crystal147 || type == ObjectTypeId::Fireball || type == ObjectTypeId::BallLightning || (type >= ObjectTypeId::CromagnonParts170 && type <= ObjectTypeId::SaurianParts179)) {
        Frame = uint8_t(GameRandom(0, record ? record->Animations[IdIndex(ObjectState::None)].Frames : 0));
        if (type == ObjectTypeId::Crystal147) {
            SetAction(ToUnderlying(ObjectState::None));
            SetActionState(ToUnderlying(ObjectState::None));
        }
        if (type >= ObjectTypeId::CromagnonParts170) {
            const int32_t turn = GameRandom(0, 5);
            const HexDirection step = GetStep();
            if (step.valid && step.dir >= 0 && step.dir <= 5) SetStep(step.Rotate(turn).Packed());
        }
    }

    if (owner > 8) owner = 0;
    SetOwner(owner);

    if (record) {
        const int8_t colourSet = record->TypeFlags.ColourSet;
        SetStatusCode(colourSet < 0 ? uint8_t(255) : uint8_t(colourSet));
    }

    // The owner change may have listed the object in its sector already.
    if (map && !objmap::InSectorList(*map, this)) map->LinkObject(this);
    if (!keepFootprint) {
        PlaceFootprint(true, true);
        BoardRaftHere(true);
    }

    if (record && record->StepSpeed != 0) SetWalkCycleFlag(1);
    UpdateCombatRatings();
    ExploreAround(false);
    SetDestination(HexPosition.col, HexPosition.row, HexPosition.level);
    SetStation(HexPosition.col, HexPosition.row, HexPosition.level);

    if (IsTribeMemberCategory(category)) SetItem(ToUnderlying(ItemKind::Pickaxe));  // a new tribe member carries a pickaxe

    GetState(true);
    RevealToExplorers();
    return true;
}

// ---- dropping references ----

void BaseObject::Unlink()
{
    SetCollectSite(-1, -1);

    // A type-4 partner plays its current action backwards once.
    if (Type == ObjectTypeId::CromagnonFemale && LinkedObject && LinkedObject->Type == ObjectTypeId::CromagnonFemale) {
        BaseObject* partner = LinkedObject;
        partner->SetAttackCooldown(3);
        partner->ActionRepeats = 1;
        partner->ActionTicks = 0;
        partner->FrameStep = -1;
    }

    const uint8_t category = GetCategory();
    Gamestate* state = GetGamestate();
    if (DrawList* list = state ? state->drawList.get() : nullptr) {
        if (Type == ObjectTypeId::Signpost || Type == ObjectTypeId::MarkerPost) {
            // A builder heading for a plan holds no reference to it: every
            // object is asked.
            for (BaseObject* o = list->First(); o; o = o->DrawNext) DropReferencesOf(o, category);
        } else {
            // Only the objects that hold a reference to this one have
            // anything to let go, in the order a walk of the whole list
            // meets them. Should the list change or a new reference come
            // on the way, the walk goes on over the whole list from there.
            std::vector<BaseObject*> referrers;
            if (!ReferrersInDrawOrder(referrers)) {
                referrers.clear();
                for (BaseObject* o = list->First(); o; o = o->DrawNext) referrers.push_back(o);
            }
            const uint32_t generation = list->Generation();
            const uint32_t added = ReferrersAdded;
            for (BaseObject* o : referrers) {
                DropReferencesOf(o, category);
                if (list->Generation() == generation && ReferrersAdded == added) continue;
                for (BaseObject* p = o->DrawNext; p; p = p->DrawNext) DropReferencesOf(p, category);
                break;
            }
        }
    }

    // The computer players hold object ids and look them up at each use, so
    // they never reach a removed object. The timed events and the route
    // search hold references, which let go of it here.
    if (state && state->timedEvents) {
        for (TimedEvent* e = state->timedEvents->Next(nullptr); e; e = state->timedEvents->Next(e))
            if (e->object == this) e->object = nullptr;
    }
    if (state && state->pathFinder && state->pathFinder->unit == this) state->pathFinder->unit = nullptr;
}

void BaseObject::DropReferencesOf(BaseObject* o, uint8_t category)
{
    if (o->LinkedObject == this) o->LinkedObject = nullptr;
    if (o->SecondLink == this) o->SecondLink = nullptr;
    if (o->GetVehicle() == this) {
        o->SetVehicle(nullptr, 0);
        o->SetFalling(true);
    }
    if (o->IsBaseObject()) return;

    if (o->GetAttackTarget() == this) {
        SetIdleCountdown(0);
        SetObjectFlag(kObjReconsider, true);
        o->SetAttackTarget(nullptr);
        o->StartTask(ToUnderlying(TaskCodeId::None));
        if (!o->IsGarrisoned()) o->SetActivity(ToUnderlying(ActivityId::None));
        o->SetNeedsNewTask(true);
        o->SetIdleCountdown(0);
    }
    if (o->GetTarget() == this) {
        if (IsStructureCategory(category) && o->IsGarrisoned()) {
            o->TakeDamage(2560, nullptr, 0, 0);
            o->SetObjectFlag(kObjDestroyedWithCarrier, true);
        }
        o->SetTarget(nullptr);
        const uint8_t oCategory = o->GetCategory();
        if (IsTribeMemberCategory(oCategory) && o->GetItem() != ItemKind::Stone) o->ClearTask(false, 0, true, true);
    }
    if (o->GetSecondTarget() == this) {
        if ((category == ObjectCategory::Nest || category == ObjectCategory::Hut) && o->IsGarrisoned()) {
            o->TakeDamage(2560, nullptr, 0, 0);
            o->SetObjectFlag(kObjDestroyedWithCarrier, true);
        }
        o->SetSecondTarget(nullptr);
    }
    if (o->GetMakeWayObject() == this) o->SetMakeWayObject(nullptr);
    if (o->GetAssignedObject() == this) o->SetAssignment(nullptr);
    o->RemoveOccupant(this);

    // A builder heading for this planned site or marker post of the same
    // plan gives the task up.
    const uint8_t oCategory = o->GetCategory();
    if (IsTribeMemberCategory(oCategory) && o->GetBuildType() != 0 &&
        (Type == ObjectTypeId::Signpost || Type == ObjectTypeId::MarkerPost) && GetBuildType() != 0) {
        HexMap* map = GetHexMap();
        const HexCoord site = o->GetBuildSite();
        const bool onMap = map && map->ContainsCoord(HexPosition.col, HexPosition.row) &&
                           map->ContainsCoord(site.col, site.row);
        if (onMap && GetLastOwner() >= 0 && GetLastOwner() == o->GetLastOwner() &&
            GetBuildType() == o->GetBuildType() && site == HexCoord{HexPosition.col, HexPosition.row} &&
            !IsReplaced())
            o->ClearTask(false, 0, true, true);
    }
}

bool BaseObject::ReferrersInDrawOrder(std::vector<BaseObject*>& out) const
{
    out.clear();
    Gamestate* state = GetGamestate();
    const DrawList* list = state ? state->drawList.get() : nullptr;
    if (!list) return true;
    for (BaseObject* r : Referrers)
        if (list->Contains(r)) out.push_back(r);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // The list is in key order; objects of equal keys are put in the order
    // of their run in the list.
    std::sort(out.begin(), out.end(), [](const BaseObject* a, const BaseObject* b) { return a->DrawKey < b->DrawKey; });
    for (size_t i = 0; i < out.size();) {
        size_t j = i + 1;
        while (j < out.size() && out[j]->DrawKey == out[i]->DrawKey) ++j;
        if (j - i > 1) {
            const int32_t key = out[i]->DrawKey;
            BaseObject* at = out[i];
            while (at->DrawPrev && at->DrawPrev->DrawKey == key) at = at->DrawPrev;
            const std::vector<BaseObject*> run(out.begin() + std::ptrdiff_t(i), out.begin() + std::ptrdiff_t(j));
            size_t next = i;
            for (; at && at->DrawKey == key && next < j; at = at->DrawNext)
                if (std::find(run.begin(), run.end(), at) != run.end()) out[next++] = at;
            if (next != j) return false;
        }
        i = j;
    }
    return true;
}

bool BaseObject::ReferrersInObjectListOrder(std::vector<BaseObject*>& out) const
{
    out.clear();
    for (BaseObject* r : Referrers)
        if (r->IsInObjectList()) out.push_back(r);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    std::sort(out.begin(), out.end(), ObjectList::Precedes);
    for (size_t i = 1; i < out.size(); ++i)
        if (!ObjectList::Precedes(out[i - 1], out[i])) return false;
    return true;
}
