// AnimateObject: every object that moves by itself or through the air (tribe
// members, animals, siege engines, the raft, fire, projectiles, effects). It
// adds the fields of movement, flight, effects and work and takes over the
// interface operations that read and write them; its larger operations
// (activities, movement, flight, work actions) keep their neutral defaults
// here and are filled in by the mobile-object code.
#pragma once

#include "objects/static_object.h"

// Bits of AnimateObject::CreatureFlags.
enum CreatureFlagBits : uint32_t {
    kCrAgeless = 1u << 0,
    kCrSmartsBlessed = 1u << 1,
    kCrAflame = 1u << 2,
    kCrArmourBlessed = 1u << 3,
    kCrPlague = 1u << 4,
    kCrStrengthBlessed = 1u << 5,
    kCrFlying = 1u << 6,
    kCrZombie = 1u << 7,
    kCrFlag18 = 1u << 18,
};
// CreatureFlags after a reset: 10 in bits 10..17.
inline constexpr uint32_t kCreatureFlagsReset = 0x2800;

// Bits of AnimateObject::FlightFlags.
enum FlightFlagBits : uint32_t {
    kFlFlag0 = 1u << 0,
    kFlInFlight = 1u << 1,
    kFlFlag4 = 1u << 4,
    kFlFlag5 = 1u << 5,
    kFlFlag6 = 1u << 6,
    kFlFlag7 = 1u << 7,
    kFlArmed = 1u << 8,
    kFlFlag9 = 1u << 9,
};

// Bits of AnimateObject::MoveFlags.
enum MoveFlagBits : uint32_t {
    kMvFlag0 = 1u << 0,
    kMvNibbleShift = 1,               // bits 1..4
    kMvNibbleMask = 0xfu << 1,
    kMvFlag5 = 1u << 5,
    kMvFlag6 = 1u << 6,
    kMvFootprintLifted = 1u << 7,
    kMvFlag8 = 1u << 8,
    kMvFlag9 = 1u << 9,
    kMvGarrisoned = 1u << 10,
    kMvVanishesWithPost = 1u << 11,
    kMvLoaded = 1u << 12,
    kMvHover = 1u << 13,
    kMvRouteQueued = 1u << 14,
    kMvRouteWanted = 1u << 15,
    kMvNibble2Shift = 16,             // bits 16..19
    kMvNibble2Mask = 0xfu << 16,
    kMvByteHighShift = 20,            // bits 20..27, signed
    kMvByteHighMask = 0xffu << 20,
    kMvBoundForRaft = 1u << 28,
    kMvFlag29 = 1u << 29,
    kMvOnCommandedMove = 1u << 30,
    kMvFlag31 = 1u << 31,
};

// Bits of AnimateObject::WorkFlags.
enum WorkFlagBits : uint32_t {
    kWkCodeAMask = 0xffu,             // bits 0..7
    kWkStrokesShift = 8,              // bits 8..15
    kWkStrokesMask = 0xffu << 8,
    kWkPaired = 1u << 16,
    kWkPractising = 1u << 17,
    kWkCodeCShift = 18,               // bits 18..25
    kWkCodeCMask = 0xffu << 18,
};

inline constexpr int kWaypointCount = 10;
inline constexpr int kPathWords = 10;
inline constexpr int kMemorySlots = 25;
inline constexpr size_t kAnimateRecordBytes = 636;
inline constexpr size_t kAnimateBlockBytes = 628;

class AnimateObject : public StaticObject {
public:
    AnimateObject();
    ~AnimateObject() override;

    // ---- Record (reset values in ResetFields) ------------------------------
    BaseObject* Vehicle = nullptr;          // raft or other vehicle ridden
    BaseObject* GuardedObject = nullptr;    // counted in that object's GuardCount
    // Saved block.
    int32_t Seat = 0;
    int32_t EffectValue2 = -1;
    int32_t EffectValue3 = 0;
    int32_t EffectValue4 = 0;
    int32_t EffectValue5 = 0;
    uint8_t EffectByte1 = 0;
    uint8_t EffectByte2 = 255;
    int32_t EffectValue6 = 0;
    int32_t EffectTick = 0;
    uint32_t CreatureFlags = kCreatureFlagsReset;
    WorldPos LaunchStart{-1, -1, -1};
    int32_t FlightValue1 = 0;
    int32_t FlightValue2 = 0;               // gravity of the type
    int32_t FlightValue3 = 0;
    int32_t FlightValue4 = 0;               // tick of a delayed launch
    int32_t FlightValue5 = 0;
    uint32_t FlightFlags = 0;
    int32_t VelocityX = 0;
    int32_t VelocityY = 0;
    int32_t VelocityZ = 0;
    HexPos Destination{-1, -1, -1};
    HexPos Station{-1, -1, -1};
    HexPos PreviousCell{-1, -1, -1};        // own hex just before a step begins
    HexDirection RawStepRecord = NoStepDirection();
    HexDirection DirectionB = HexDirection::Of(255, 0, 1);
    HexDirection DirectionC = HexDirection::Of(255, 0, 1);
    int32_t SearchCooldown = 10;            // ticks until the next route search
    uint8_t ActivityFreshA = 1;
    uint8_t ActivityFreshB = 0;
    uint8_t MoveByte = 0;
    int32_t GarrisonTick = 0;
    uint32_t MoveFlags = 0;
    HexPos SitePosition{0, 0, 0};           // the post the object keeps to
    HexPos Waypoints[kWaypointCount];
    int32_t WaypointIndex = -1;
    HexCoord VisitedHexes[kMemorySlots];    // (0, 0) marks a free entry
    int32_t KnownObjects[kMemorySlots] = {}; // object ids; 0 marks a free entry
    uint8_t BuildType = 0;
    HexCoord BuildSite{-1, -1};
    uint8_t WorkKind = 0;
    HexCoord CollectSite{-1, -1};
    uint8_t WantedItem = 0;
    int32_t WorkValue = 0;
    uint8_t WorkByte = 0;
    int32_t WorkValue2 = -1;
    uint32_t WorkFlags = 0;
    // Not saved.
    uint8_t RouteByte = 255;
    uint32_t Path[kPathWords] = {};         // 50 entries of two 3-bit values, 5 per word
    uint16_t PathSerial = 0;

    AnimateObject* ResetFields() override;
    bool HasCreatureFlag(uint32_t bits) const { return (CreatureFlags & bits) != 0; }
    bool HasMoveFlag(uint32_t bits) const { return (MoveFlags & bits) != 0; }
    bool HasFlightFlag(uint32_t bits) const { return (FlightFlags & bits) != 0; }

    // ---- Class tests and the save record (animate_object.cpp, animate_object_record.cpp)
    bool IsStaticObject() override;
    bool IsAnimateObject() override;
    bool ReadAnimateExtension(ByteReader& file) override;
    bool WriteAnimateExtension(ByteWriter& file) override;

    // ---- Activity queries (animate_object.cpp)
    bool IsMoveFlag5Clear() override;
    bool HasMovementClass16() override;
    uint8_t GetStrikeKindForItem() override;
    uint16_t GetPathSerial() override;
    void BumpPathSerial() override;

    // ---- Effects, creature conditions and memories (animate_object_effects.cpp)
    int32_t GetSeat() override;
    void SetSeat(int32_t v) override;
    int32_t GetEffectValue2() override;
    void SetEffectValue2(int32_t v) override;
    int32_t GetEffectValue3() override;
    void SetEffectValue3(int32_t v) override;
    int32_t GetEffectValue4() override;
    void SetEffectValue4(int32_t v) override;
    int32_t GetEffectValue5() override;
    void SetEffectValue5(int32_t v) override;
    uint8_t GetEffectByte1() override;
    void SetEffectByte1(uint8_t v) override;
    uint8_t GetEffectByte2() override;
    void SetEffectByte2(uint8_t v) override;
    int32_t GetEffectValue6() override;
    void SetEffectValue6(int32_t v) override;
    bool IsAgeless() override;
    void SetAgeless(bool on) override;
    uint8_t GetBaseCapacity() override;
    int32_t GetEffectTick() override;
    void SetEffectTick(int32_t v) override;
    bool IsArmourBlessed() override;
    void SetArmourBlessed(bool on) override;
    bool HasPlague() override;
    void SetPlague(bool on) override;
    bool IsStrengthBlessed() override;
    void SetStrengthBlessed(bool on) override;
    bool IsAflame() override;
    void SetAflame(bool on) override;
    bool IsFlying() override;
    void SetFlying(bool on) override;
    bool IsZombie() override;
    void SetZombie(bool on) override;
    bool IsSmartsBlessed() override;
    void SetSmartsBlessed(bool on) override;
    bool IsActiveTribeMember() override;
    bool GetCreatureFlag18() override;
    void SetCreatureFlag18(bool on) override;
    void ClearVisitedHexes() override;
    bool IsVisitedHex(int32_t column, int32_t row) override;
    void AddVisitedHex(int32_t column, int32_t row) override;
    void ClearKnownObjects() override;
    bool IsKnownObject(BaseObject* obj) override;
    void AddKnownObject(BaseObject* obj) override;

    // ---- Flight values and flags (animate_object_flight.cpp)
    WorldPos GetLaunchStart() override;
    void SetLaunchStart(int32_t x, int32_t y, int32_t z) override;
    int32_t GetFlightValue1() override;
    void SetFlightValue1(int32_t v) override;
    int32_t GetFlightValue2() override;
    void SetFlightValue2(int32_t v) override;
    int32_t GetFlightValue3() override;
    void SetFlightValue3(int32_t v) override;
    int32_t GetFlightValue4() override;
    void SetFlightValue4(int32_t v) override;
    int32_t GetFlightValue5() override;
    void SetFlightValue5(int32_t v) override;
    bool GetFlightFlag4() override;
    void SetFlightFlag4(bool on) override;
    bool GetFlightFlag5() override;
    void SetFlightFlag5(bool on) override;
    bool GetFlightFlag6() override;
    void SetFlightFlag6(bool on) override;
    bool GetFlightFlag7() override;
    void SetFlightFlag7(bool on) override;
    bool IsArmed() override;
    void SetArmed(bool on) override;
    bool GetFlightFlag0() override;
    void SetFlightFlag0(bool on) override;
    bool IsInFlight() override;
    void SetInFlight(bool on) override;
    bool GetFlightFlag9() override;
    void SetFlightFlag9(bool on) override;

    // ---- Movement fields and flags (animate_object_movement.cpp)
    bool HasValidOwner() override;
    int32_t GetVelocityX() override;
    void SetVelocityX(int32_t v) override;
    int32_t GetVelocityY() override;
    void SetVelocityY(int32_t v) override;
    int32_t GetVelocityZ() override;
    void SetVelocityZ(int32_t v) override;
    HexPos GetDestination() override;
    HexPos GetStation() override;
    void SetStation(int32_t column, int32_t row, int32_t level) override;
    HexDirection GetStepRecordRaw() override;
    void SetStepRecordRaw(uint32_t packed) override;
    HexDirection GetDirectionB() override;
    void SetDirectionB(uint32_t packed) override;
    HexDirection GetDirectionC() override;
    void SetDirectionC(uint32_t packed) override;
    void SetSitePosition(int32_t column, int32_t row, int32_t level) override;
    void SetWaypoint(int32_t i, int32_t column, int32_t row, int32_t level) override;
    HexPos GetWaypoint(int32_t i) override;
    void ClearWaypoints() override;
    void SetWaypointIndex(int32_t i) override;
    uint8_t GetRouteByte() override;
    void SetRouteByte(uint8_t v) override;
    uint8_t GetMoveByte() override;
    void SetMoveByte(uint8_t v) override;
    uint32_t* GetPathAddress() override;
    void CopyPath(const uint32_t* src) override;
    void SetPathStepA(int32_t word, int32_t entry, int32_t v) override;
    void SetPathStepB(int32_t word, int32_t entry, int32_t v) override;
    uint8_t GetActivityFreshA() override;
    void SetActivityFreshA(uint8_t v) override;
    uint8_t GetActivityFreshB() override;
    void SetActivityFreshB(uint8_t v) override;
    bool GetMoveFlag0() override;
    void SetMoveFlag0(bool on) override;
    uint8_t GetMoveNibble() override;
    void SetMoveNibble(uint8_t v) override;
    bool GetMoveFlag5() override;
    void SetMoveFlag5(bool on) override;
    bool IsFootprintLifted() override;
    void SetFootprintLifted(bool on) override;
    bool GetMoveFlag8() override;
    void SetMoveFlag8(bool on) override;
    bool GetMoveFlag6() override;
    void SetMoveFlag6(bool on) override;
    bool IsGarrisoned() override;
    void SetGarrisoned(bool on) override;
    bool VanishesWithPost() override;
    void SetVanishesWithPost(bool on) override;
    bool GetMoveFlag9() override;
    void SetMoveFlag9(bool on) override;
    bool IsLoaded() override;
    void SetLoaded(bool on) override;
    bool GetHoverFlag() override;
    void SetHoverFlag(bool on) override;
    bool IsRouteQueued() override;
    void SetRouteQueued(bool on) override;
    bool IsRouteWanted() override;
    void SetRouteWanted(bool on) override;
    int32_t GetGarrisonTick() override;
    void SetGarrisonTick(int32_t v) override;
    BaseObject* GetVehicle() override;
    // Not built yet: boarding and leaving a vehicle. The stand-in only stores
    // the vehicle (animate_object_vehicle.cpp).
    void SetVehicle(BaseObject* vehicle, int32_t a) override;
    uint8_t GetMoveNibble2() override;
    void SetMoveNibble2(uint8_t v) override;
    int8_t GetMoveByteHigh() override;
    BaseObject* GetGuardedObject() override;
    void SetGuardedObject(BaseObject* obj) override;
    bool IsBoundForRaft() override;
    void SetBoundForRaft(bool on) override;
    bool IsOnCommandedMove() override;
    void SetOnCommandedMove(bool on) override;
    bool GetMoveFlag29() override;
    void SetMoveFlag29(bool on) override;
    bool GetMoveFlag31() override;
    void SetMoveFlag31(bool on) override;

    // ---- Work fields and flags (animate_object_work.cpp)
    uint8_t GetBuildType() override;
    void SetBuildType(uint8_t type) override;
    HexCoord GetBuildSite() override;
    void SetBuildSite(int32_t column, int32_t row) override;
    uint8_t GetWorkKind() override;
    void SetWorkKind(uint8_t kind) override;
    HexCoord GetCollectSite() override;
    uint8_t GetWantedItem() override;
    void SetWantedItem(uint8_t kind) override;
    int32_t GetWorkValue() override;
    void SetWorkValue(int32_t v) override;
    uint8_t GetWorkByte() override;
    void SetWorkByte(uint8_t v) override;
    int32_t GetWorkValue2() override;
    void SetWorkValue2(int32_t v) override;
    uint8_t GetWorkCodeA() override;
    void SetWorkCodeA(uint8_t v) override;
    uint8_t GetWorkStrokes() override;
    void SetWorkStrokes(uint8_t v) override;
    uint8_t GetWorkCodeC() override;
    void SetWorkCodeC(uint8_t v) override;
    bool IsPaired() override;
    void SetPaired(bool on) override;
    bool IsPractising() override;
    void SetPractising(bool on) override;

private:
    void SetMoveFlag(uint32_t bits, bool on) { MoveFlags = on ? (MoveFlags | bits) : (MoveFlags & ~bits); }
    void SetFlightFlag(uint32_t bits, bool on) { FlightFlags = on ? (FlightFlags | bits) : (FlightFlags & ~bits); }
    void SetCreatureFlag(uint32_t bits, bool on) { CreatureFlags = on ? (CreatureFlags | bits) : (CreatureFlags & ~bits); }
    void SetWorkFlag(uint32_t bits, bool on) { WorkFlags = on ? (WorkFlags | bits) : (WorkFlags & ~bits); }
};
