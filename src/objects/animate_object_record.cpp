// The AnimateObject part of the object save record: the ids of the vehicle
// and the guarded object, then the 628-byte block. The path and its serial
// are not saved: a loaded object plans its route anew.
#include <algorithm>
#include <iterator>

#include "core/byte_io.h"
#include "core/log.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/object_record.h"
#include "objects/object_type_id.h"

// Writes an object's movement and work state as a run of fixed-width fields and reads it back. The
// writer and reader must name the same fields in the same order with the same padding, because
// nothing in the stream identifies a field. Pointers to other objects travel as ids, which the
// reader parks in the pending ids while the pointers stay null. Once everything is read, the
// reader checks for a short stream and then for out-of-range values, and returns false on either.
bool AnimateObject::WriteAnimateExtension(ByteWriter& file)
{
    // While pending ids exist they are written in place of the pointers. The reader leaves both
    // pointers null, so an object saved in that state would otherwise lose its vehicle and guarded
    // object.
    const SavedIds* ids = pendingIds_.get();
    file.I32(ids ? ids->vehicle : SavedIdOf(Vehicle));
    file.I32(ids ? ids->guarded : SavedIdOf(AssignedObject));

    file.I32(LegTime);
    file.I32(TimeToImpact);
    file.I32(LegStart);
    file.I32(WalkRate);
    file.I32(WalkPeriod);
    file.U8(WalkCycleFlag);
    file.U8(SpareByte);
    // Two single bytes plus two zeros make four, which keeps the following 32-bit field aligned in
    // the block. The reader skips the same two bytes.
    file.Zeros(2);
    file.I32(SpareWord);
    file.I32(EffectStart);
    file.U32(EffectFlags);
    file.I32(LaunchStart.x);
    file.I32(LaunchStart.y);
    file.I32(LaunchStart.z);
    file.I32(FlightScratch);
    file.I32(Gravity);
    file.I32(FlightDeadline);
    file.I32(LaunchTick);
    file.I32(FlightSpell);
    file.U32(FlightFlags);
    file.I32(VelocityX);
    file.I32(VelocityY);
    file.I32(VelocityZ);
    WriteHex(file, Destination);
    WriteHex(file, Station);
    WriteHex(file, PreviousCell);
    WriteDirection(file, LegDirection);
    WriteDirection(file, WanderDirection);
    WriteDirection(file, WanderTurn);
    file.Zeros(3);
    file.I32(SearchCooldown);
    file.U8(ReplanFlag);
    file.U8(SideStepCount);
    file.U8(TurnState);
    // Three single bytes and this zero again fill four.
    file.Zeros(1);
    file.I32(StayStart);
    // A raft's passenger tally is kept by the computer players, which run on
    // the host alone.
    file.U32(file.PerMachine(MobileFlags, Type == ObjectTypeId::Raft ? uint32_t(kMvAiGroupMask) : 0u));
    WriteHex(file, PostPosition);
    // No count is stored with the arrays. They are written whole, so changing a length shifts
    // every later field and makes existing records unreadable.
    for (const auto& w : Waypoints) WriteHex(file, w);
    file.I32(WaypointIndex);
    for (const auto& h : UnreachableCells) WriteCoord(file, h);
    // These entries are already ids, so they need no SavedIdOf as the two pointers above do.
    for (int32_t id : UnreachableObjects) file.I32(id);
    file.U8(BuildType);
    file.Zeros(3);
    WriteCoord(file, BuildSite);
    file.U8(WorkKind);
    file.Zeros(3);
    WriteCoord(file, CollectSite);
    file.U8(WantedItem);
    file.Zeros(3);
    file.I32(PracticeStart);
    file.U8(SpareByte2);
    file.Zeros(3);
    file.I32(TaskArgument);
    file.U32(WorkFlags);
    return true;
}

// Values go straight into the members and are judged together at the end, so a false return leaves
// the object already overwritten with the rejected data. The caller must not go on using it as a
// loaded object.
bool AnimateObject::ReadAnimateExtension(ByteReader& file)
{
    SavedIds& ids = PendingIds();
    ids.vehicle = file.I32();
    ids.guarded = file.I32();
    Vehicle = nullptr;
    // Cleared directly instead of through SetAssignment, which would also lower the assignee count
    // of whatever the pointer named before.
    AssignedObject = nullptr;

    LegTime = file.I32();
    TimeToImpact = file.I32();
    LegStart = file.I32();
    WalkRate = file.I32();
    WalkPeriod = file.I32();
    WalkCycleFlag = file.U8();
    SpareByte = file.U8();
    file.Skip(2);
    SpareWord = file.I32();
    EffectStart = file.I32();
    EffectFlags = file.U32();
    LaunchStart.x = file.I32();
    LaunchStart.y = file.I32();
    LaunchStart.z = file.I32();
    FlightScratch = file.I32();
    Gravity = file.I32();
    FlightDeadline = file.I32();
    LaunchTick = file.I32();
    FlightSpell = file.I32();
    FlightFlags = file.U32();
    VelocityX = file.I32();
    VelocityY = file.I32();
    VelocityZ = file.I32();
    Destination = ReadHex(file);
    Station = ReadHex(file);
    PreviousCell = ReadHex(file);
    LegDirection = ReadDirection(file);
    WanderDirection = ReadDirection(file);
    WanderTurn = ReadDirection(file);
    file.Skip(3);
    SearchCooldown = file.I32();
    ReplanFlag = file.U8();
    SideStepCount = file.U8();
    TurnState = file.U8();
    file.Skip(1);
    StayStart = file.I32();
    MobileFlags = file.U32();
    PostPosition = ReadHex(file);
    for (auto& w : Waypoints) w = ReadHex(file);
    WaypointIndex = file.I32();
    for (auto& h : UnreachableCells) h = ReadCoord(file);
    for (int32_t& id : UnreachableObjects) id = file.I32();
    BuildType = file.U8();
    file.Skip(3);
    BuildSite = ReadCoord(file);
    WorkKind = file.U8();
    file.Skip(3);
    CollectSite = ReadCoord(file);
    WantedItem = file.U8();
    file.Skip(3);
    PracticeStart = file.I32();
    SpareByte2 = file.U8();
    file.Skip(3);
    TaskArgument = file.I32();
    WorkFlags = file.U32();

    // Tested before the range checks, since after a short read the values mean nothing and the log
    // would blame some field instead of the missing bytes.
    if (!file.Ok()) {
        DebugPrintf("Object record %i cut short.\n", Id);
        return false;
    }
    const char* bad = nullptr;
    // The chain stops at the first failure, so the log names one cause even if several fields are
    // wrong. An index of -1 passes because ClearWaypoints leaves it, while kWaypointCount itself
    // is refused as one past the last entry. A build type of 0 is likewise accepted without being
    // looked up as a type.
    if (WaypointIndex < -1 || WaypointIndex >= kWaypointCount) bad = "waypoint index";
    else if (BuildType != 0 && !IsLoadableType(BuildType)) bad = "build type";
    else if (WantedItem > kLastItemKind) bad = "wanted item";
    else if (!IsLoadableDirection(LegDirection.Dir()) || !IsLoadableDirection(WanderDirection.Dir()) ||
             !IsLoadableDirection(WanderTurn.Dir()))
        bad = "direction";
    // However long the leg, a walk's steps are held to the standing world.
    else if (!IsLoadableVelocity(VelocityX) || !IsLoadableVelocity(VelocityY) || !IsLoadableVelocity(VelocityZ))
        bad = "velocity";
    else if (!IsLoadableGravity(Gravity)) bad = "gravity";
    else if (!IsLoadableImpact(TimeToImpact)) bad = "time to impact";
    else if (!IsLoadableLevelStep(LegDirection.levelStep) || !IsLoadableLevelStep(WanderDirection.levelStep) ||
             !IsLoadableLevelStep(WanderTurn.levelStep))
        bad = "level step";
    else if (!IsLoadableHex(Destination) || !IsLoadableHex(Station) || !IsLoadableHex(PreviousCell) ||
             !IsLoadableHex(PostPosition) || !std::all_of(std::begin(Waypoints), std::end(Waypoints), IsLoadableHex))
        bad = "hex";
    else if (!std::all_of(std::begin(UnreachableCells), std::end(UnreachableCells), IsLoadableHexCoord) ||
             !IsLoadableHexCoord(BuildSite) || !IsLoadableHexCoord(CollectSite))
        bad = "hex coordinate";
    else if (TurnState != 0 && TurnState != 4 && TurnState != 5) bad = "turn state";
    else if (!IsLoadableWorkKind(WorkKind)) bad = "work kind";
    // A non-null text serves both as the sign of failure and as the word printed in the log.
    if (bad) {
        DebugPrintf("Object record %i refused: bad %s.\n", Id, bad);
        return false;
    }
    // A loaded object has no route: the path serial and the route byte keep
    // their reset values.
    RouteStep = 255;
    // Even on success Vehicle and AssignedObject are still null, and their ids wait in the pending
    // ids.
    return true;
}
