// AnimateObject: every object that moves by itself or through the air (tribe
// members, animals, siege engines, the raft, fire, projectiles, effects). It
// adds the fields of movement, flight, effects and work and takes over the
// interface operations that read and write them; its larger operations
// (activities, movement, flight, work actions) keep their neutral defaults
// here and are filled in by the mobile-object code.
#pragma once

#include <span>

#include "objects/static_object.h"

class HexMap;
struct ObjectType;

// Bits of AnimateObject::EffectFlags.
enum EffectFlagBits : uint32_t {
    kEfAgeless = 1u << 0,
    kEfSmartsBonus = 1u << 1,
    kEfEnraged = 1u << 2,
    kEfArmourBonus = 1u << 3,
    kEfPoisoned = 1u << 4,
    kEfStrengthBonus = 1u << 5,
    kEfWaterWalking = 1u << 6,
    kEfZombie = 1u << 7,
    kEfMarked = 1u << 18,
};
// EffectFlags after a reset: 10 in bits 10..17.
inline constexpr uint32_t kEffectFlagsReset = 0x2800;

// Bits of AnimateObject::FlightFlags.
enum FlightFlagBits : uint32_t {
    kFlLandingPending = 1u << 0,
    kFlInFlight = 1u << 1,
    kFlHoming = 1u << 2,       // flies straight to the destination hex
    kFlCourseSet = 1u << 3,    // the homing velocity has been aimed
    kFlGuidedFall = 1u << 4,
    kFlGliding = 1u << 5,
    kFlReplaced = 1u << 6,
    kFlHarmless = 1u << 7,
    kFlStrikeFrame = 1u << 8,
    kFlSteeredByRider = 1u << 9,
};

// Bits of AnimateObject::MobileFlags.
enum MobileFlagBits : uint32_t {
    kMvSpareFlag0 = 1u << 0,
    kMvSpareNibbleShift = 1,               // bits 1..4
    kMvSpareNibbleMask = 0xfu << 1,
    kMvStepping = 1u << 5,
    kMvSpareFlag6 = 1u << 6,
    kMvInside = 1u << 7,
    kMvSpareFlag8 = 1u << 8,
    kMvSpareFlag9 = 1u << 9,
    kMvGarrisoned = 1u << 10,
    kMvConcealed = 1u << 11,
    kMvCarried = 1u << 12,
    kMvOnStructure = 1u << 13,
    kMvWaitingForRoute = 1u << 14,
    kMvRouteRequestPending = 1u << 15,
    kMvAiGroupShift = 16,             // bits 16..19
    kMvAiGroupMask = 0xfu << 16,
    kMvSpareSignedByteShift = 20,            // bits 20..27, signed
    kMvSpareSignedByteMask = 0xffu << 20,
    kMvGoingAshore = 1u << 28,
    kMvRaftCrew = 1u << 29,
    kMvLeavingVehicle = 1u << 30,
    kMvOrderedToObject = 1u << 31,
};

// Bits of AnimateObject::WorkFlags.
enum WorkFlagBits : uint32_t {
    kWkSpareByteMask = 0xffu,             // bits 0..7
    kWkCountdownShift = 8,              // bits 8..15
    kWkCountdownMask = 0xffu << 8,
    kWkMating = 1u << 16,
    kWkPractising = 1u << 17,
    kWkLastMaterialShift = 18,               // bits 18..25
    kWkLastMaterialMask = 0xffu << 18,
};

inline constexpr int kWaypointCount = 10;
inline constexpr int kRouteWords = 10;
inline constexpr int kUnreachableSlots = 25;
inline constexpr size_t kAnimateRecordBytes = 636;
inline constexpr size_t kAnimateBlockBytes = 628;

// As in StaticObject, the plain flag and field getters that the updates ask
// most are final and written here, so that a call through this class is a
// read of the field.
class AnimateObject : public StaticObject {
public:
    AnimateObject();
    ~AnimateObject() override;
    void ForgetReferencesTo(const BaseObject* target) override;

    // ---- Record (reset values in ResetFields) ------------------------------
    ObjectRef Vehicle{this};          // raft or other vehicle ridden
    // Saved, as the block below; read by nearly every update, so kept
    // together on as few cache lines as they fit, right after the hot fields
    // of StaticObject: the vehicle above, the flag words, the launch tick,
    // the turn, the leg of the step under way with its velocity, the hexes
    // the object heads for and stands on, and the effect, stay and walk-cycle
    // marks every update tests.
    uint32_t EffectFlags = kEffectFlagsReset;
    uint32_t MobileFlags = 0;
    uint32_t WorkFlags = 0;
    uint32_t FlightFlags = 0;
    int32_t LaunchTick = 0;               // tick of a delayed launch
    uint8_t TurnState = 0;
    int32_t LegTime = 0;
    int32_t LegStart = 0;
    int32_t VelocityX = 0;
    int32_t VelocityY = 0;
    int32_t VelocityZ = 0;
    HexPos Destination{-1, -1, -1};
    HexPos Station{-1, -1, -1};
    HexPos PostPosition{0, 0, 0};           // the post the object keeps to
    int32_t EffectStart = 0;
    int32_t StayStart = 0;
    uint8_t WalkCycleFlag = 0;
    ObjectRef AssignedObject{this};    // counted in that object's AssigneeCount
    // Saved block.
    int32_t TimeToImpact = -1;
    int32_t WalkRate = 0;
    int32_t WalkPeriod = 0;
    uint8_t SpareByte = 255;
    int32_t SpareWord = 0;
    WorldPos LaunchStart{-1, -1, -1};
    int32_t FlightScratch = 0;
    int32_t Gravity = 0;               // gravity of the type
    int32_t FlightDeadline = 0;
    int32_t FlightSpell = 0;
    HexPos PreviousCell{-1, -1, -1};        // own hex just before a step begins
    HexDirection LegDirection = NoStepDirection();
    HexDirection WanderDirection = HexDirection::Of(255, 0, 1);
    HexDirection WanderTurn = HexDirection::Of(255, 0, 1);
    int32_t SearchCooldown = 10;            // ticks until the next route search
    uint8_t ReplanFlag = 1;
    uint8_t SideStepCount = 0;
    HexPos Waypoints[kWaypointCount];
    int32_t WaypointIndex = -1;
    HexCoord UnreachableCells[kUnreachableSlots];    // (0, 0) marks a free entry
    int32_t UnreachableObjects[kUnreachableSlots] = {}; // object ids; 0 marks a free entry
    uint8_t BuildType = 0;
    HexCoord BuildSite{-1, -1};
    uint8_t WorkKind = 0;
    HexCoord CollectSite{-1, -1};
    uint8_t WantedItem = 0;
    int32_t PracticeStart = 0;
    uint8_t SpareByte2 = 0;
    int32_t TaskArgument = -1;
    // Not saved.
    uint8_t RouteStep = 255;
    uint32_t RouteRecord[kRouteWords] = {};         // 50 entries of two 3-bit values, 5 per word
    uint16_t TaskGeneration = 0;
    int32_t WantedLevel = 0;                // a shark's diving level for this tick's step

    AnimateObject* ResetFields() override;
    bool HasEffectFlag(uint32_t bits) const { return (EffectFlags & bits) != 0; }
    bool HasMobileFlag(uint32_t bits) const { return (MobileFlags & bits) != 0; }
    bool HasFlightFlag(uint32_t bits) const { return (FlightFlags & bits) != 0; }

    // ---- Class tests and the save record (animate_object.cpp, animate_object_record.cpp)
    bool IsStaticObject() override;
    bool IsAnimateObject() final { return true; }
    bool ReadAnimateExtension(ByteReader& file) override;
    bool WriteAnimateExtension(ByteWriter& file) override;

    // ---- Activity queries (animate_object.cpp)
    bool IsBetweenSteps() final { return !HasMobileFlag(kMvStepping); }
    bool IsFlyingClass() override;
    uint8_t GetStrikePause() override;
    uint16_t GetTaskGeneration() override;
    void BumpTaskGeneration() override;

    // ---- Effects, creature conditions and memories (animate_object_effects.cpp)
    int32_t GetLegTime() override;
    void SetLegTime(int32_t v) override;
    int32_t GetTimeToImpact() override;
    void SetTimeToImpact(int32_t v) override;
    int32_t GetLegStart() override;
    void SetLegStart(int32_t v) override;
    int32_t GetWalkRate() override;
    void SetWalkRate(int32_t v) override;
    int32_t GetWalkPeriod() override;
    void SetWalkPeriod(int32_t v) override;
    uint8_t GetWalkCycleFlag() override;
    void SetWalkCycleFlag(uint8_t v) override;
    uint8_t GetSpareByte() override;
    void SetSpareByte(uint8_t v) override;
    int32_t GetSpareWord() override;
    void SetSpareWord(int32_t v) override;
    bool IsAgeless() override;
    void SetAgeless(bool on) override;
    uint8_t GetLoadCount() override;
    int32_t GetEffectStart() override;
    void SetEffectStart(int32_t v) override;
    bool HasArmourBonus() override;
    void SetArmourBonus(bool on) override;
    bool IsPoisoned() final { return HasEffectFlag(kEfPoisoned); }
    void SetPoisoned(bool on) override;
    bool HasStrengthBonus() final { return HasEffectFlag(kEfStrengthBonus); }
    void SetStrengthBonus(bool on) override;
    bool IsEnraged() final { return HasEffectFlag(kEfEnraged); }
    void SetEnraged(bool on) override;
    bool IsWaterWalking() final { return HasEffectFlag(kEfWaterWalking); }
    uint8_t GetMovementClass() final { return MovementClassOf(HasEffectFlag(kEfWaterWalking), CarriedItem); }
    void SetWaterWalking(bool on) override;
    bool IsZombie() final { return HasEffectFlag(kEfZombie); }
    void SetZombie(bool on) override;
    bool HasSmartsBonus() override;
    void SetSmartsBonus(bool on) override;
    // ---- Effect eligibility (animate_object_effect_queries.cpp)
    bool CanReceiveArmourBonus() override;
    bool CanBePoisoned() override;
    bool CanReceiveStrengthBonus() override;
    bool CanBeEnraged() override;
    bool CanWalkOnWater() override;
    bool CanBeRaised() override;
    bool CanReceiveSmartsBonus() override;
    // Clears what a new effect replaces: the bonuses, poison and water walking.
    void ClearEffects() override;
    bool IsBlessable() override;
    void GiveFetishToFemale() override;
    bool IsMarked() override;
    void SetMarked(bool on) override;
    void ClearUnreachableCells() override;
    bool IsUnreachableCell(int32_t column, int32_t row) override;
    void AddUnreachableCell(int32_t column, int32_t row) override;
    void ClearUnreachableObjects() override;
    bool IsUnreachableObject(BaseObject* obj) override;
    void AddUnreachableObject(BaseObject* obj) override;

    // ---- Flight values and flags (animate_object_flight.cpp)
    WorldPos GetLaunchStart() override;
    void SetLaunchStart(int32_t x, int32_t y, int32_t z) override;
    int32_t GetFlightScratch() override;
    void SetFlightScratch(int32_t v) override;
    int32_t GetGravity() override;
    void SetGravity(int32_t v) override;
    int32_t GetFlightDeadline() override;
    void SetFlightDeadline(int32_t v) override;
    int32_t GetLaunchTick() override;
    void SetLaunchTick(int32_t v) override;
    int32_t GetFlightSpell() override;
    void SetFlightSpell(int32_t v) override;
    bool IsGuidedFall() override;
    void SetGuidedFall(bool on) override;
    bool IsGliding() override;
    void SetGliding(bool on) override;
    bool IsReplaced() override;
    void SetReplaced(bool on) override;
    bool IsHarmless() override;
    void SetHarmless(bool on) override;
    bool GetStrikeFrameFlag() override;
    void SetStrikeFrameFlag(bool on) override;
    bool IsLandingPending() override;
    void SetLandingPending(bool on) override;
    bool IsInFlight() final { return HasFlightFlag(kFlInFlight); }
    void SetInFlight(bool on) override;
    bool IsSteeredByRider() override;
    void SetSteeredByRider(bool on) override;

    // ---- Launches (animate_object_launch.cpp). Every launcher ends in
    // Launch, which a delayed-launch tick postpones.
    // A ballistic arc at `elevation` degrees to the centre of the hex; false
    // (nothing changed) when the hex cannot be reached at that angle.
    bool LaunchAt(int32_t column, int32_t row, int32_t level, int32_t elevation) override;
    bool LaunchWithAngles(int32_t elevation, int32_t heading, int32_t speed, BaseObject* carrier) override;
    bool DropAt(int32_t column, int32_t row, int32_t level, int32_t verticalSpeed) override;
    bool DropOn(BaseObject* target, int32_t verticalSpeed) override;
    bool GlideTo(int32_t column, int32_t row, int32_t level, int32_t speed) override;
    bool GlideOn(BaseObject* target, int32_t speed) override;
    void Launch() override;
    // ---- The flight step (animate_object_flight_step.cpp)
    void StepGuidedFall() override;
    void StepGlide() override;
    // One tick of flight; `first` (the call from Launch) moves nothing and
    // applies no gravity.
    void UpdateFlight(int32_t first) override;
    // Sixteenths of a tick until the path meets the ground, 0..15, or 1000.
    int32_t EstimateImpact() override;
    // ---- Impact (animate_object_impact.cpp)
    // True when the object keeps flying (bounce, roll or break).
    bool HitGround() override;
    // True when the projectile struck, broke or bounced off what shares its
    // place; at most twelve objects are hit.
    bool HitObjects(int32_t landed) override;
    void Shatter() override;
    // ---- The end of a flight (animate_object_flight_end.cpp)
    void EndFlight() override;
    // ---- Homing flights (animate_object_homing.cpp)
    void HomeOnTarget() override;
    void SpillCarriedItem() override;
    // True when the object flies on (to a new target or back to its thrower).
    bool StrikeAndChain() override;

    // ---- Movement fields and flags (animate_object_movement.cpp)
    bool HasPlayerOwner() override;
    int32_t GetVelocityX() override;
    void SetVelocityX(int32_t v) override;
    int32_t GetVelocityY() override;
    void SetVelocityY(int32_t v) override;
    int32_t GetVelocityZ() override;
    void SetVelocityZ(int32_t v) override;
    HexPos GetDestination() override;
    HexPos GetStation() final { return Station; }
    void SetStation(int32_t column, int32_t row, int32_t level) override;
    HexDirection GetLegDirection() override;
    void SetLegDirection(uint32_t packed) override;
    HexDirection GetWanderDirection() override;
    void SetWanderDirection(uint32_t packed) override;
    HexDirection GetWanderTurn() override;
    void SetWanderTurn(uint32_t packed) override;
    void SetPostPosition(int32_t column, int32_t row, int32_t level) override;
    void SetWaypoint(int32_t i, int32_t column, int32_t row, int32_t level) override;
    HexPos GetWaypoint(int32_t i) override;
    void ClearWaypoints() override;
    void SetWaypointIndex(int32_t i) override;
    uint8_t GetRouteStep() override;
    void SetRouteStep(uint8_t v) override;
    uint8_t GetTurnState() final { return TurnState; }
    void SetTurnState(uint8_t v) override;
    uint32_t* GetRouteRecord() override;
    void SetRouteRecord(const uint32_t* src) override;
    void SetRouteEntryDirection(int32_t word, int32_t entry, int32_t v) override;
    void SetRouteEntryCount(int32_t word, int32_t entry, int32_t v) override;
    uint8_t GetReplanFlag() override;
    void SetReplanFlag(uint8_t v) override;
    uint8_t GetSideStepCount() override;
    void SetSideStepCount(uint8_t v) override;
    bool IsSpareFlag0() override;
    void SetSpareFlag0(bool on) override;
    uint8_t GetSpareNibble() override;
    void SetSpareNibble(uint8_t v) override;
    bool IsStepping() override;
    void SetStepping(bool on) override;
    bool IsInside() override;
    void SetInside(bool on) override;
    bool IsSpareFlag8() override;
    void SetSpareFlag8(bool on) override;
    bool IsSpareFlag6() override;
    void SetSpareFlag6(bool on) override;
    bool IsGarrisoned() final { return HasMobileFlag(kMvGarrisoned); }
    void SetGarrisoned(bool on) override;
    bool IsConcealed() final { return HasMobileFlag(kMvConcealed); }
    void SetConcealed(bool on) override;
    bool IsSpareFlag9() override;
    void SetSpareFlag9(bool on) override;
    bool IsCarried() final { return HasMobileFlag(kMvCarried); }
    void SetCarried(bool on) override;
    bool IsOnStructure() override;
    void SetOnStructure(bool on) override;
    bool IsWaitingForRoute() override;
    void SetWaitingForRoute(bool on) override;
    bool IsRouteRequestPending() final { return HasMobileFlag(kMvRouteRequestPending); }
    void SetRouteRequestPending(bool on) override;
    int32_t GetStayStart() override;
    void SetStayStart(int32_t v) override;
    BaseObject* GetVehicle() final { return Vehicle; }
    void SetVehicle(BaseObject* vehicle, int32_t clear) override;
    uint8_t GetAiGroup() override;
    void SetAiGroup(uint8_t v) override;
    int8_t GetSpareSignedByte() override;
    BaseObject* GetAssignedObject() override;
    void SetAssignment(BaseObject* obj) override;
    bool IsGoingAshore() override;
    void SetGoingAshore(bool on) override;
    bool IsLeavingVehicle() override;
    void SetLeavingVehicle(bool on) override;
    bool IsRaftCrew() override;
    void SetRaftCrew(bool on) override;
    bool IsOrderedToObject() override;
    void SetOrderedToObject(bool on) override;

    // ---- Work fields and flags (animate_object_work.cpp)
    uint8_t GetBuildType() override;
    void SetBuildType(uint8_t type) override;
    HexCoord GetBuildSite() override;
    void SetBuildSite(int32_t column, int32_t row) override;
    uint8_t GetWorkKind() override;
    void SetWorkKind(uint8_t kind) override;
    HexCoord GetCollectSite() override;
    void SetCollectSite(int32_t column, int32_t row) override;
    uint8_t GetWantedItem() override;
    void SetWantedItem(uint8_t kind) override;
    int32_t GetPracticeStart() override;
    void SetPracticeStart(int32_t v) override;
    uint8_t GetSpareByte2() override;
    void SetSpareByte2(uint8_t v) override;
    int32_t GetTaskArgument() override;
    void SetTaskArgument(int32_t v) override;
    uint8_t GetSpareWorkByte() override;
    void SetSpareWorkByte(uint8_t v) override;
    uint8_t GetWorkCountdown() override;
    void SetWorkCountdown(uint8_t v) override;
    uint8_t GetLastMaterial() override;
    void SetLastMaterial(uint8_t v) override;
    bool IsMating() final { return (WorkFlags & kWkMating) != 0; }
    void SetMating(bool on) override;
    bool IsPractising() override;
    void SetPractising(bool on) override;

    // ---- Work actions: the drop-off, gathering and the collect step
    // (animate_object_gathering.cpp)
    bool FindDropOffBuilding() override;
    void HeadForDropOff(BaseObject* building) override;
    uint8_t GetGatherItemAt(int32_t column, int32_t row) override;
    void OrderCollectAt(int32_t column, int32_t row, int32_t item) override;
    void DoCollect() override;
    void CheckSkeletonBones() override;
    // ---- The take and put actions of the work animation
    // (animate_object_take_put.cpp)
    void DoTake() override;
    void RemoveTakenItem(int32_t item, int32_t column, int32_t row, int32_t level) override;
    void DoPut() override;
    bool CanHatchEgg(int32_t item) override;
    // ---- Delivery, the think step and the movement brain's work decisions
    // (animate_object_delivery.cpp)
    void DoDeliver() override;
    void ThinkCheck() override;
    void StartTakeFromTarget() override;
    void StartBucketFill() override;
    bool StartSupplyTarget() override;
    void StartSalvage() override;
    // ---- Building, and the build, repair and salvage orders
    // (animate_object_building.cpp)
    bool CanCarryMaterials() override;
    void JoinConstruction(BaseObject* object, bool fromSite) override;
    void JoinPlannedSite(BaseObject* signpost) override;
    void DoBuild() override;
    // Orders from any machine's commands: a type that cannot be built or a
    // hex off the map is refused (logged once) before anything changes.
    void OrderBuildAt(int32_t type, int32_t column, int32_t row) override;
    bool OrderRepair(BaseObject* target) override;
    bool OrderSalvage(BaseObject* target) override;

    // ---- Roaming and taking up the job again (animate_object_roaming.cpp)
    // An idle creature no human player owns keeps to its post, explores, or
    // walks off to a passable hex nearby.
    void Roam() override;
    // An idle tribe member standing at its destination takes up its job's
    // work again; its idle countdown restarts at 10.
    void ResumeJob() override;
    // Sends the unit to research at a campfire when its tribe has one;
    // always false.
    bool TakeUpResearch() override;
    // Orders the unit onto the nearest own raft within 10 hexes (a command,
    // executed at its turn on every machine).
    void BoardNearbyRaft() override;
    // Walks 10 hexes toward the nearest land its owner has not explored.
    void Explore() override;
    // Orders an attack on every enemy wall within throw range (at most 5
    // rings), the last in spiral order standing; always false.
    bool FindEnemyWall() override;

    // ---- Work searches (animate_object_work_searches.cpp). Each sends the
    // unit off (a move order, or joining a site) and answers true, or
    // answers false and leaves it where it is. No random draws.
    // kind: 0 any, 17 wood, 20 stone, 25 gold and bone.
    bool FindMaterialSource(int32_t kind, int32_t aroundDestination, int32_t retry) override;
    // kind: 17 wood, 20 stone, 25 gold and bone, 27 eggs.
    bool GoToKnownResource(int32_t kind) override;
    bool FindQuarryCell(int32_t retry) override;
    // Whether the quarry search would still find ground to dig, the unit's
    // own hex and other diggers' counted: while it does, the quarry is not
    // dug out.
    bool QuarryGroundLeft() override;
    // How far round itself a gatherer looks for material: its throw range,
    // and never less than a fixed few hexes.
    int32_t GetSearchRadius();
    // buildType: a type number, or -1 for any.
    bool FindConstructionWork(int32_t buildType, int32_t far) override;

    // ---- Destination and route record (animate_object_route.cpp)
    // Stores the destination at the level where the object can stand; a new
    // column or row drops the route.
    void SetDestination(int32_t column, int32_t row, int32_t level) override;
    void OnDestinationChosen(int32_t column, int32_t row, int32_t level) override;
    // The direction of the route step the route step index points at; none
    // at the end of the route (which also ends the index).
    HexDirection GetRouteDirection() override;
    // Installs a route result (command 1008), or gives up without a route.
    bool ApplyPathResult(const uint8_t* command) override;
    // A route answered while the object was too busy to take it: it stops
    // waiting for that answer and asks again once it decides its next step.
    void AskForRouteAgain() override;
    void UpdateBrain() override;
    // The make-way side-step: true when a new station aside was set.
    bool KeepsCurrentStation() override;
    HexPos FindOpenNeighbour(int32_t direction) override;
    HexPos GetPostPosition() final;
    int32_t GetGoalRadius() override;
    bool GetMoveCostFlag() override;

    // ---- The position step (animate_object_step.cpp)
    // The step time base in sixteenths of a tick x 32 (see BeginStep).
    int32_t GetStepTime(int32_t hurry) override;
    // Turns one direction step toward the station, or prepares the step to it.
    void BeginStep() override;
    // One tick of movement along the leg.
    void StepMove() override;
    void WearGround() override;
    // True when a step down was begun for a falling object.
    bool FallStep() override;
    bool IsFireTickDue() override;

    // ---- Movement decisions (animate_object_decisions.cpp)
    void DecideMovement(int32_t fullUpdate) override;

    // ---- The tick and the movement activities (animate_object_update.cpp)
    bool Update(bool fullUpdate) override;
    void RunActivity(bool fullUpdate) override;
    void ActMove() override;
    void ActFollow() override;
    void ActGoToSecondTarget() override;
    void ActAttackCell() override;
    void ReverseWaypoints() override;

    // ---- The attack activity (animate_object_attack.cpp) and the start of a
    // strike (animate_object_strike.cpp)
    // Chases the attack target or stands and strikes it; the guard, sentry,
    // raft-crew, shark and pterodactyl rules hold back or replace the chase.
    void ActAttack() override;
    // Turns toward the aim and, once the cooldown has run out, starts the
    // attack animation (the hit lands at its key frame); a catapult loads
    // its shot. Leaves the object standing.
    void Strike() override;

    // ---- Visits to structures (animate_object_visits.cpp)
    // Goes to the target; a structure is entered and used (temple prayer,
    // armory weapon and practice, tower watch, any other as an occupant).
    void ActOnTarget() override;
    // Goes to the second target and enters it: breeding in huts and nests,
    // carving at a carver.
    void ActUseSecondTarget() override;

    // ---- Idle life (animate_object_idle.cpp, animate_object_wander.cpp)
    // Activity 0: make way, flee an alarm, take up the job or roam, the
    // tornado's hunt, the burning run and the pterodactyl's landing.
    void ActIdle() override;
    // Activity 5: the carried item's check, and a builder asked to make way
    // by a structure being placed steps clear of it.
    void ActGoToConstruction() override;
    // Activity 10: one hex along the heading, around obstacles on one side.
    void ActWander() override;
    // Whether ground drawn in front of the object (rows further down the
    // screen) covers it.
    bool IsHiddenByTerrain() override;

    // ---- Riders (animate_object_vehicle.cpp)
    void SeatRider(int32_t fresh) override;
    void EndStation(int32_t flag) override;
    // Puts a raft's passengers bound ashore on land once the raft is there.
    void UpdateRiderDestination() override;
    bool StaysAboard() override;

private:
    // The end of a flight's parts (animate_object_flight_end.cpp): the
    // ritual of a spell carrier (true when the carrier stays with its
    // target), settling on the map, and a rock's load left behind.
    bool DeliverSpell();
    void Settle(bool hit);
    void LeaveLoad(bool hit);
    // The warrior's and sentry's part of ResumeJob: fetch a weapon, or take
    // up a post at the least guarded building (animate_object_roaming.cpp).
    void ResumeGuard();
    // The gatherer's part of ResumeJob: a new source of its material.
    void ResumeGathering();
    // A gatherer of the gather job whose material `spent` (17 wood, 20
    // stone, 25 gold and bone, 0 any) has run out where it looked turns to
    // another rather than stand on a spent source: whatever lies near it,
    // else the trees, else the stone its tribe knows of. True when it was
    // sent off; false, and nothing done, for any other job.
    bool GatherSomethingElse(int32_t spent);
    // A computer unit working for a carver searches round the carver first
    // (animate_object_work_searches.cpp).
    bool WorksForCarver();
    // The quarry search: the best hex to dig within `radius` of the unit
    // (of its carver first, unless retry), but neither its own hex nor one
    // another digger holds unless anyLeft, which asks only whether any hex
    // still gives stone. False when there is none.
    bool BestQuarryCell(int32_t radius, bool retry, bool anyLeft, HexCoord& best);
    // Route record upkeep (animate_object_route.cpp).
    void ResetRoute();
    // One route step taken; past 127 the route counts as used up.
    void AdvanceRouteStep();
    // What an object does without a route: a search's own ending
    // (fromSearch) or a path worker's answer.
    void HandleNoRoute(bool fromSearch);
    BaseObject* NearestFreeRaft();
    // A computer unit that cannot walk calls a raft; true when it walks to one.
    bool CallRaft();
    int32_t MoveCostTo(HexPos to);
    // The position step's parts (animate_object_step.cpp).
    void RestartLeg(HexDirection direction);
    bool TurnBeforeStep(HexDirection d);
    void WalkThroughStructure(HexPos oldHex);
    // The decision's parts (animate_object_decisions.cpp).
    void FollowWithVehicle(bool atDistance);
    void StandStill();
    bool RaftMayLeave();
    bool KeepActivityDestination();
    void HandRouteToWorker();
    // The station from the route's next step; true when the route ran out.
    bool TakeRouteStep();
    void ChooseStep(bool fullUpdate);
    void SearchRoute();
    void ValidateStep(bool fullUpdate);
    // The visit's parts (animate_object_visits.cpp).
    // An object inside a structure steps out through its entry, or waits.
    void LeaveStructure(bool fullUpdate);
    void EnterStructure();
    void ForgetVisitedStructure();
    void SendOnWalk(HexPos entry, std::span<const int> walk);
    void PrayRoundTemple(BaseObject* temple, HexPos door);
    void VisitStructureCentre(BaseObject* target);
    void VisitBesideStructure(BaseObject* target);
    void CarveAt(BaseObject* building);
    // The wanted item handed over becomes the carried item.
    void TakeWantedItem();
    // Whether this tick the object stays (hidden in a structure, or held in
    // a nest or a hive); EndStay ends the stay when its time is up.
    bool StaysInStructure();
    void EndStay(bool fullUpdate);
    // The attack's parts (animate_object_attack.cpp).
    // A guard with no charge that was not sent after its foe.
    bool HoldsGuardPost();
    // The hex this fighter falls back to from its foe before it strikes, or
    // no position when it strikes from where it stands. The movement upkeep
    // takes the step and the strike waits for it, so both ask here.
    HexPos GetStepBack(BaseObject* foe);
    void StrikeStep(BaseObject& target);
    void HuntInSea(BaseObject& target);
    void SeizeTarget(BaseObject& target);
    void CarryOff(BaseObject& victim);
    // The strike's parts (animate_object_strike.cpp).
    // The attack target's hex, or the destination without one.
    HexPos StrikeAim() const;
    // False while the object still turns this tick.
    bool TurnToward(const HexPos& aim);
    // Tool and torch work on the destination hex; false when the strike ends.
    bool WorkOnHex();
    void StartAttack();
    void SeizeIfUnderJaws();
    void StrikeWithCatapult();
    // Makes the catapult's shot and hangs it in the catapult; false (nothing
    // changed) when the shot could not be made.
    bool LoadShot();
    // The throwing arm comes down (the arm animation played backward): the
    // armed mark and the task end, the carried item goes, and the catapult
    // waits `cooldown` ticks. A loaded shot is released by the key frame.
    void LowerCatapultArm(uint8_t cooldown);
    // Shows the ground round the attacker to the target's owner, and in the
    // work on a hex to the players whose objects stand near it.
    void RevealToStruck(bool onHex);
    // The tick's parts (animate_object_update.cpp).
    bool FinishUpdate();
    // A T-rex whose jaws have closed on its prey swallows it.
    void Devour();
    // A garrisoned worshipper praying in its temple gives its tribe mana.
    void PrayInTemple();
    // A torch carrier about to step lights the plant ahead of it.
    void LightPlantAhead();
    // Whether the object visits the top of its tower (target a tower, inside
    // it on the structure, its stay begun), and whether it stands on it.
    bool IsOnTowerTopVisit();
    bool StandsOnTowerTop();
    // On the tower top: heads for the first hex of the top it may step to.
    void StepOffTowerTop();
    // The dispatcher's rules for computer players: an empty raft fetches a
    // crew or a carver, a sentry with a weapon for distance takes up a post.
    void SeekRaftCrew();
    // The pterodactyl takes the material, egg or bucket under it.
    void PickUpFromHex();
    void StandingCheck();
    void Decide(bool fullUpdate, bool moved);
    void EndStandingTick(bool moved);
    // A pterodactyl lets go of its creature or drops its item as a falling
    // object; false when that could not be done this tick.
    bool DropWhatIsCarried();
    // The pterodactyl's drop of its item as a falling object from a point;
    // false (the item kept) when it could not be made or launched.
    bool DropCarriedItemFrom(const WorldPos& from);
    // The work actions' parts (animate_object_take_put.cpp).
    void TakeFromWorkCell(HexMap& map);
    BaseObject* StructureAtWorkCell(const HexPos& at);
    bool RepairTarget(BaseObject& structure);
    void SwapForWanted(HexMap& map);
    void PutDown(HexMap& map, const HexPos& at);
    void SupplyStructure(HexMap& map, BaseObject& structure, const HexPos& at);
    void DeliverToConstruction(HexMap& map, BaseObject& structure);
    void CompleteConstruction(BaseObject& structure, const ObjectType& type);
    void FillRoadWithStone(HexMap& map);
    // (animate_object_delivery.cpp)
    void SupplyFromStore(BaseObject* store);
    // (animate_object_building.cpp)
    enum class DropOffFallback { EndTask, GatherWork, ConstructionWork };
    // To the second target or a drop-off building; without one, the fallback
    // runs and lastDropOffFellBack_ is set.
    void GoToDropOff(DropOffFallback fallback, int32_t kind = 0);
    void GoToBuildSite(BaseObject* target);
    void FetchTorch();
    void FetchForSite(BaseObject* target);
    bool CarriesWhatSiteNeeds(int32_t code);
    void BurnFootprint(HexMap& map, int32_t radius);
    bool HasPickaxeForDigging();
    HexPos HighestFootprintStand(HexMap& map);
    void StandOff(const HexPos& p);
    void DigStroke(HexMap& map, const HexPos& stand);
    bool PrepareBuildingSite(HexMap& map);
    void BuildRoadOrTrench(HexMap& map);
    void HandOverToOwnBuilding(HexCoord site);
    bool PlaceConstruction(HexMap& map, int32_t code);
    void PlaceRoadOrTrench();
    void StartPutAtSite(uint8_t wanted, bool faceSite);
    void SupplyConstruction();
    void LaySurplusStone();
    bool TakeWorkOrder(BaseObject* target, uint8_t work, bool hasTool);
    bool lastDropOffFellBack_ = false;
    // Idle life's parts (animate_object_idle.cpp, animate_object_wander.cpp).
    // The footprint radius a make-way request keeps clear (a planned site's
    // building's own).
    int32_t MakeWayReach(BaseObject* requester);
    // The hex one step away from `from`, or no position when it lies off
    // the map or off the raft a rider is on.
    HexPos StepAwayFrom(HexPos from);
    // Ends make-way kind 1 when its object is gone or far enough; true then.
    bool MakeWayTestDone();
    void EndScare();
    void GoTo(HexPos at);
    int32_t IdleMoveCost(HexPos to, bool planning);
    void IdleAsHumanOwned();
    void KeepClearOfPosts();
    void HuntOrStorm();
    // True when a burning creature set off this call.
    bool BurningRun();
    void LandOnWantedItem();
    int32_t WanderStepCost(HexPos to, bool withStructureFlag);
    HexPos WanderSidestepCell();
    void EndWander();
    // The tests the effect queries share.
    bool IsAliveForEffects();
    bool IsOutsideForEffects();
    bool HoldsFetishOrShield();
    void SetMobileFlag(uint32_t bits, bool on) { MobileFlags = on ? (MobileFlags | bits) : (MobileFlags & ~bits); }
    void SetFlightFlag(uint32_t bits, bool on) { FlightFlags = on ? (FlightFlags | bits) : (FlightFlags & ~bits); }
    void SetEffectFlag(uint32_t bits, bool on) { EffectFlags = on ? (EffectFlags | bits) : (EffectFlags & ~bits); }
    void SetWorkFlag(uint32_t bits, bool on) { WorkFlags = on ? (WorkFlags | bits) : (WorkFlags & ~bits); }
};
