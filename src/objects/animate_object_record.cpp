// The AnimateObject part of the object save record: the ids of the vehicle
// and the guarded object, then the 628-byte block. The path and its serial
// are not saved: a loaded object plans its route anew.
#include "core/byte_io.h"
#include "core/log.h"
#include "objects/animate_object.h"
#include "objects/object_record.h"

bool AnimateObject::WriteAnimateExtension(ByteWriter& file)
{
    const SavedIds* ids = pendingIds_.get();
    file.I32(ids ? ids->vehicle : SavedIdOf(Vehicle));
    file.I32(ids ? ids->guarded : SavedIdOf(GuardedObject));

    file.I32(Seat);
    file.I32(EffectValue2);
    file.I32(EffectValue3);
    file.I32(EffectValue4);
    file.I32(EffectValue5);
    file.U8(EffectByte1);
    file.U8(EffectByte2);
    file.Zeros(2);
    file.I32(EffectValue6);
    file.I32(EffectTick);
    file.U32(CreatureFlags);
    file.I32(LaunchStart.x);
    file.I32(LaunchStart.y);
    file.I32(LaunchStart.z);
    file.I32(FlightValue1);
    file.I32(FlightValue2);
    file.I32(FlightValue3);
    file.I32(FlightValue4);
    file.I32(FlightValue5);
    file.U32(FlightFlags);
    file.I32(VelocityX);
    file.I32(VelocityY);
    file.I32(VelocityZ);
    WriteHex(file, Destination);
    WriteHex(file, Station);
    WriteHex(file, PreviousCell);
    WriteDirection(file, RawStepRecord);
    WriteDirection(file, DirectionB);
    WriteDirection(file, DirectionC);
    file.Zeros(3);
    file.I32(SearchCooldown);
    file.U8(ActivityFreshA);
    file.U8(ActivityFreshB);
    file.U8(MoveByte);
    file.Zeros(1);
    file.I32(GarrisonTick);
    file.U32(MoveFlags);
    WriteHex(file, SitePosition);
    for (const auto& w : Waypoints) WriteHex(file, w);
    file.I32(WaypointIndex);
    for (const auto& h : VisitedHexes) WriteCoord(file, h);
    for (int32_t id : KnownObjects) file.I32(id);
    file.U8(BuildType);
    file.Zeros(3);
    WriteCoord(file, BuildSite);
    file.U8(WorkKind);
    file.Zeros(3);
    WriteCoord(file, CollectSite);
    file.U8(WantedItem);
    file.Zeros(3);
    file.I32(WorkValue);
    file.U8(WorkByte);
    file.Zeros(3);
    file.I32(WorkValue2);
    file.U32(WorkFlags);
    return true;
}

bool AnimateObject::ReadAnimateExtension(ByteReader& file)
{
    SavedIds& ids = PendingIds();
    ids.vehicle = file.I32();
    ids.guarded = file.I32();
    Vehicle = nullptr;
    GuardedObject = nullptr;

    Seat = file.I32();
    EffectValue2 = file.I32();
    EffectValue3 = file.I32();
    EffectValue4 = file.I32();
    EffectValue5 = file.I32();
    EffectByte1 = file.U8();
    EffectByte2 = file.U8();
    file.Skip(2);
    EffectValue6 = file.I32();
    EffectTick = file.I32();
    CreatureFlags = file.U32();
    LaunchStart.x = file.I32();
    LaunchStart.y = file.I32();
    LaunchStart.z = file.I32();
    FlightValue1 = file.I32();
    FlightValue2 = file.I32();
    FlightValue3 = file.I32();
    FlightValue4 = file.I32();
    FlightValue5 = file.I32();
    FlightFlags = file.U32();
    VelocityX = file.I32();
    VelocityY = file.I32();
    VelocityZ = file.I32();
    Destination = ReadHex(file);
    Station = ReadHex(file);
    PreviousCell = ReadHex(file);
    RawStepRecord = ReadDirection(file);
    DirectionB = ReadDirection(file);
    DirectionC = ReadDirection(file);
    file.Skip(3);
    SearchCooldown = file.I32();
    ActivityFreshA = file.U8();
    ActivityFreshB = file.U8();
    MoveByte = file.U8();
    file.Skip(1);
    GarrisonTick = file.I32();
    MoveFlags = file.U32();
    SitePosition = ReadHex(file);
    for (auto& w : Waypoints) w = ReadHex(file);
    WaypointIndex = file.I32();
    for (auto& h : VisitedHexes) h = ReadCoord(file);
    for (int32_t& id : KnownObjects) id = file.I32();
    BuildType = file.U8();
    file.Skip(3);
    BuildSite = ReadCoord(file);
    WorkKind = file.U8();
    file.Skip(3);
    CollectSite = ReadCoord(file);
    WantedItem = file.U8();
    file.Skip(3);
    WorkValue = file.I32();
    WorkByte = file.U8();
    file.Skip(3);
    WorkValue2 = file.I32();
    WorkFlags = file.U32();

    if (!file.Ok()) {
        DebugPrintf("Object record %i cut short.\n", Id);
        return false;
    }
    const char* bad = nullptr;
    if (WaypointIndex < -1 || WaypointIndex >= kWaypointCount) bad = "waypoint index";
    else if (BuildType != 0 && !IsLoadableType(BuildType)) bad = "build type";
    else if (WantedItem > kMaxCarriedItem) bad = "wanted item";
    else if (!IsLoadableDirection(RawStepRecord.Dir()) || !IsLoadableDirection(DirectionB.Dir()) ||
             !IsLoadableDirection(DirectionC.Dir()))
        bad = "direction";
    else if (!IsLoadableVelocity(VelocityX) || !IsLoadableVelocity(VelocityY) || !IsLoadableVelocity(VelocityZ))
        bad = "velocity";
    else if (!IsLoadableLevelStep(RawStepRecord.levelStep) || !IsLoadableLevelStep(DirectionB.levelStep) ||
             !IsLoadableLevelStep(DirectionC.levelStep))
        bad = "level step";
    else if (MoveByte != 0 && MoveByte != 4 && MoveByte != 5) bad = "turn state";
    else if (!IsLoadableWorkKind(WorkKind)) bad = "work kind";
    if (bad) {
        DebugPrintf("Object record %i refused: bad %s.\n", Id, bad);
        return false;
    }
    // A loaded object has no route: the path serial and the route byte keep
    // their reset values.
    RouteByte = 255;
    return true;
}
