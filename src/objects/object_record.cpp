// The BaseObject part of the object save record, the loading checks and the
// resolution of saved references.
#include "objects/object_record.h"

#include "core/byte_io.h"
#include "core/log.h"
#include "map/hex_cell.h"
#include "map/hex_item_id.h"
#include "objects/animate_object.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/work_kind_id.h"
#include "world/object_list.h"

namespace {

}  // namespace

void WriteWorld(ByteWriter& out, const WorldPos& p)
{
    out.I32(p.x);
    out.I32(p.y);
    out.I32(p.z);
}

WorldPos ReadWorld(ByteReader& in)
{
    WorldPos p;
    p.x = in.I32();
    p.y = in.I32();
    p.z = in.I32();
    return p;
}

void WriteHex(ByteWriter& out, const HexPos& p)
{
    out.I32(p.col);
    out.I32(p.row);
    out.I32(p.level);
}

HexPos ReadHex(ByteReader& in)
{
    int32_t col = in.I32();
    int32_t row = in.I32();
    int32_t level = in.I32();
    return HexPos(col, row, level);
}

void WriteCoord(ByteWriter& out, const HexCoord& c)
{
    out.I32(c.col);
    out.I32(c.row);
}

HexCoord ReadCoord(ByteReader& in)
{
    int32_t col = in.I32();
    int32_t row = in.I32();
    return HexCoord{col, row};
}

void WriteDirection(ByteWriter& out, const HexDirection& d)
{
    out.I8(d.dir);
    out.I8(d.levelStep);
    out.U8(d.valid);
}

HexDirection ReadDirection(ByteReader& in)
{
    int8_t dir = in.I8();
    int8_t step = in.I8();
    uint8_t valid = in.U8();
    return HexDirection::Of(dir, step, valid);
}

bool IsLoadableType(int32_t type)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || !ObjectTypeTable::IsValidType(type)) return false;
    // A type some set-up filled: it has a name, or, like the unnamed companion
    // sprites of the armory and the bushes, a category of its own.
    const ObjectType& t = table->Type(type);
    return t.TypeName[0] != '\0' || t.Category != ObjectCategory::None;
}

bool IsLoadableOwner(int32_t owner) { return owner >= -1 && owner <= 8; }
bool IsLoadableFacing(int32_t facing) { return facing >= -1 && facing <= 11; }
bool IsLoadableDirection(uint8_t direction) { return direction <= 5 || direction == 255; }
bool IsLoadableLevelStep(int8_t step) { return step >= -1 && step <= 1; }
bool IsLoadableWorkKind(uint8_t kind) { return kind <= kLastHexItem || kind == WorkKindId::Supply || kind == WorkKindId::Salvage; }

bool IsLoadableLevel(int32_t level) { return level >= -kMaxLoadedLevel && level <= kMaxLoadedLevel; }

bool IsLoadableHexCoord(const HexCoord& c)
{
    return c.col >= -kMaxLoadedHex && c.col <= kMaxLoadedHex && c.row >= -kMaxLoadedHex && c.row <= kMaxLoadedHex;
}

bool IsLoadableHex(const HexPos& hex) { return IsLoadableHexCoord(HexCoord{hex.col, hex.row}) && IsLoadableLevel(hex.level); }

bool IsStandingHex(const HexPos& h)
{
    auto within = [](int32_t v, int32_t limit) { return v >= -limit && v <= limit; };
    return within(h.col, kMaxStandingHex) && within(h.row, kMaxStandingHex) && within(h.level, kMaxStandingLevel);
}

bool IsLoadableGoal(const HexPos& goal, const HexPos& standing, int32_t mapWidth, int32_t mapHeight)
{
    auto within = [](int64_t v, int64_t low, int64_t high) { return v >= low - kHexReach && v <= high + kHexReach; };
    if (within(goal.col, 0, int64_t(mapWidth) - 1) && within(goal.row, 0, int64_t(mapHeight) - 1)) return true;
    return within(goal.col, standing.col, standing.col) && within(goal.row, standing.row, standing.row);
}

bool IsLoadableWorldCoordinates(const WorldPos& p)
{
    auto inRange = [](int32_t v) { return v >= -kMaxLoadedCoordinate && v <= kMaxLoadedCoordinate; };
    return inRange(p.x) && inRange(p.y) && inRange(p.z);
}

bool IsStandingPosition(const WorldPos& p)
{
    // The first step files the object under the level its height gives.
    return IsLoadableWorldCoordinates(p) && IsStandingHex(p.ToHexPos());
}

bool IsLoadablePlace(const WorldPos& position, const HexPos& hex, const WorldPos& anchor)
{
    return IsStandingPosition(position) && IsStandingHex(hex) && IsLoadableWorldCoordinates(anchor);
}

WorldPos ClampToLoadableWorld(int64_t x, int64_t y, int64_t z)
{
    // The box's sides run through the centres of the outermost standing
    // columns and of the even columns' outermost rows: every point inside
    // falls in a standing hex.
    auto clamp = [](int64_t v, int64_t limit) { return int32_t(v < -limit ? -limit : v > limit ? limit : v); };
    return WorldPos{clamp(x, int64_t(kMaxStandingHex) * kWorldColumn), clamp(y, int64_t(kMaxStandingHex) * kWorldRow),
                    clamp(z, int64_t(kMaxStandingLevel) * kWorldLevel)};
}

bool IsLoadableVelocity(int32_t v) { return v >= -kMaxLoadedVelocity && v <= kMaxLoadedVelocity; }

bool IsLoadableImpact(int32_t t) { return t >= -kMaxLoadedImpact && t <= kMaxLoadedImpact; }

bool IsLoadableGravity(int32_t gravity) { return gravity >= kMinLoadedGravity && gravity <= kMaxLoadedGravity; }

bool BaseObject::Save(ByteWriter& file)
{
    file.U8(CreationType);
    file.I32(pendingIds_ ? pendingIds_->linked : SavedIdOf(LinkedObject));
    file.I32(pendingIds_ ? pendingIds_->second : SavedIdOf(SecondLink));

    // The raw block, 140 bytes; unused bytes are 0.
    file.U8(Type);
    file.Zeros(3);
    file.I32(Id);
    file.I32(DrawKey);
    WriteWorld(file, WorldPosition);
    WriteHex(file, HexPosition);
    WriteWorld(file, Anchor);
    file.U8(State);
    file.U8(ActionRepeats);
    file.U8(ActionTicks);
    file.Zeros(1);
    // The display's clocks, which run by each machine's own frames, are
    // that machine's alone (declared so for the world checksum).
    file.U32(file.PerMachine(FrameTimer));
    file.U8(Frame);
    file.Zeros(1);
    file.I8(FrameStep);
    file.Zeros(1);
    file.I32(file.PerMachine(LastUpdateClock));
    file.U32(file.PerMachine(AnimationStart));
    file.I32(StepCount);
    file.U32(file.PerMachine(LastDisplayTime));
    file.U32(file.PerMachine(LastShiftTime));
    file.I32(Power);
    file.I32(CreationTick);
    file.I32(LiquidDepth);
    file.I32(ToUnderlying(LiquidKind));
    // The cell a lying item or sawdust carries keeps this machine's marks.
    const HexCell own = HexCell::PerMachineBits();
    file.U32(file.PerMachine(ItemCell[0], own.w0));
    file.U32(file.PerMachine(ItemCell[1], own.w1));
    file.U32(file.PerMachine(ItemCell[2], own.w2));
    file.U32(file.PerMachine(ItemCell[3], own.w3));
    // Taken from the art this machine loaded (none on a machine without a display).
    file.I32(file.PerMachine(SequenceOffsetX));
    file.I32(SequenceOffset);
    file.I32(SequenceFrame);
    file.I32(SequenceLength);
    file.U8(StatusCode);
    file.Zeros(3);
    file.I32(file.PerMachine(CreationClock));
    file.U32(file.PerMachine(ObjectFlags, uint32_t(kObjPerMachineBits)));

    return WriteExtension(file);
}

bool BaseObject::Load(ByteReader& file, uint8_t type, ObjectLoadSink* sink)
{
    CreationType = type;
    SavedIds& ids = PendingIds();
    ids = SavedIds{};
    ids.linked = file.I32();
    ids.second = file.I32();
    LinkedObject = nullptr;
    SecondLink = nullptr;

    const uint8_t before = Type;
    Type = file.U8();
    if (Type != before) NotePlayerListTypeChanged(this);
    file.Skip(3);
    Id = file.I32();
    DrawKey = file.I32();
    WorldPosition = ReadWorld(file);
    HexPosition = ReadHex(file);
    Anchor = ReadWorld(file);
    State = file.U8();
    ActionRepeats = file.U8();
    ActionTicks = file.U8();
    file.Skip(1);
    FrameTimer = file.U32();
    Frame = file.U8();
    file.Skip(1);
    FrameStep = file.I8();
    file.Skip(1);
    LastUpdateClock = file.I32();
    AnimationStart = file.U32();
    StepCount = file.I32();
    LastDisplayTime = file.U32();
    LastShiftTime = file.U32();
    Power = file.I32();
    CreationTick = file.I32();
    LiquidDepth = file.I32();
    LiquidKind = LiquidType(file.I32());
    for (uint32_t& word : ItemCell) word = file.U32();
    SequenceOffsetX = file.I32();
    SequenceOffset = file.I32();
    SequenceFrame = file.I32();
    SequenceLength = file.I32();
    StatusCode = file.U8();
    file.Skip(3);
    CreationClock = file.I32();
    ObjectFlags = file.U32();

    if (!file.Ok()) {
        DebugPrint("Object record cut short.\n");
        return false;
    }
    if (!IsLoadableType(CreationType) || !IsLoadableType(Type)) {
        DebugPrintf("Object record %i refused: type %i (created as %i) is not a known type.\n", Id, int(Type),
                    CreationType);
        return false;
    }
    if (State > kMaxObjectState) {
        DebugPrintf("Object record %i refused: state %i.\n", Id, State);
        return false;
    }
    if (!IsLoadablePlace(WorldPosition, HexPosition, Anchor)) {
        DebugPrintf("Object record %i refused: position outside the world.\n", Id);
        return false;
    }
    if (!ReadExtension(file)) return false;

    // The whole record is sound: the object joins the world.
    if (sink) {
        sink->InsertIntoDrawList(*this);
        if (!IsBaseObject()) {
            auto& obj = static_cast<StaticObject&>(*this);
            if (obj.Owner >= 0 && obj.Owner <= 8) {
                uint8_t category = GetCategory();
                bool atBack = IsStructureCategory(category) || Type == ObjectTypeId::Signpost;
                sink->InsertIntoPlayerList(obj, obj.Owner, atBack);
            }
            sink->InsertIntoObjectList(obj);
            sink->LinkIntoSector(obj);
        }
    }
    return true;
}

void BaseObject::ResolveIds(const ObjectLookup& find)
{
    if (!pendingIds_) return;
    const SavedIds ids = *pendingIds_;
    pendingIds_.reset();
    auto lookUp = [&find](int32_t id) -> BaseObject* { return (id != 0 && find) ? find(id) : nullptr; };

    LinkedObject = lookUp(ids.linked);
    SecondLink = lookUp(ids.second);
    if (IsBaseObject()) return;

    // References are restored as they were saved, without the bookkeeping
    // that setting them by order would do (counts, task changes).
    auto& obj = static_cast<StaticObject&>(*this);
    obj.AttackTarget = lookUp(ids.attackTarget);
    obj.TaskTarget = lookUp(ids.taskTarget);
    if (ids.secondTarget != 0) obj.SetSecondTarget(lookUp(ids.secondTarget));
    if (ids.makeWayObject != 0) obj.SetMakeWayObject(lookUp(ids.makeWayObject));
    for (int i = 0; i < kOccupantSlots; ++i) obj.Occupants[i] = lookUp(ids.held[i]);
    // An occupant is held once: a later slot naming the same object is
    // emptied (play never fills two, though a game loaded with an occupant
    // past the capacity once could, so the file is not refused for it).
    for (int i = 1; i < kOccupantSlots; ++i) {
        if (!obj.Occupants[i]) continue;
        for (int j = 0; j < i; ++j) {
            if (obj.Occupants[j] != obj.Occupants[i]) continue;
            DebugPrintf("Object record %i: occupant %i in slots %i and %i, kept in slot %i.\n", Id,
                        obj.Occupants[i]->Id, j, i, j);
            obj.Occupants[i] = nullptr;
            break;
        }
    }
    // The saved count is taken from the slots as they resolved: a count
    // that left an occupant out would run below none when it leaves, one
    // that counted more than they hold would keep the holder full, and an
    // occupant id that names no object is held by no one.
    obj.RecountOccupants();
    if (IsAnimateObject()) {
        auto& mobile = static_cast<AnimateObject&>(*this);
        mobile.Vehicle = lookUp(ids.vehicle);
        mobile.AssignedObject = lookUp(ids.guarded);
    }
}
