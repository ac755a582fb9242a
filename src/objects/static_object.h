// StaticObject: every game object with statistics. Buildings, religious
// structures and other fixed objects with statistics are of this class, and
// every AnimateObject is one too. It adds owner, statistics, damage, armour,
// the carried item, targets, task, job and the links of the object lists,
// and takes over the interface operations that read and write them.
#pragma once

#include "objects/base_object.h"

// Bits of StaticObject::StatusFlags.
enum StatusFlagBits : uint32_t {
    kStTarred = 1u << 0,
    kStTarSoaked = 1u << 1,
    kStTarCoated = 1u << 2,
    kStShowsDamage = 1u << 3,
    kStResetMark = 1u << 4,          // set by every reset and by CompleteStructure
    kStRebuilding = 1u << 5,         // a wreck mended by a spell is being rebuilt
    kStFlag6 = 1u << 6,              // set by TakeDamage, cleared by the update of a living object
    kStFlag7 = 1u << 7,
    kStCondition1 = 1u << 8,
    kStCondition2 = 1u << 9,
    kStCondition3 = 1u << 10,
    kStCondition4 = 1u << 11,
    kStConditionMask = 0xfu << 8,
    kStAttackerShift = 12,           // bits 12..15: attacking player + 1, 0 none
    kStAttackerMask = 0xfu << 12,
    kStLost = 1u << 16,
    kStKeepsPickaxe = 1u << 17,
    kStPetrified = 1u << 18,
    kStAttackPending = 1u << 19,
    kStScenarioFlag20 = 1u << 20,
    kStPendingFetchShift = 21,      // bits 21..25: item kind to fetch once the object moves, 0 none
    kStPendingFetchMask = 0x1fu << 21,
    kStPlayerOrdered = 1u << 26,
    kStNeedsNewTask = 1u << 27,
    kStTaskFlag28 = 1u << 28,
    kStBuildPending = 1u << 29,
    kStEmerging = 1u << 30,
};

inline constexpr int kOccupantSlots = 12;
inline constexpr int kOverlaySlots = 10;
inline constexpr int32_t kMaxDamage = 2560;
// How far from its post, in hexes, a sentry goes after a foe (beyond its
// attack range when it keeps or picks a target).
inline constexpr int32_t kSentryChase = 30;
// The least depth of sea (liquid level over the ground) in which a shark
// hunts and may be fought back.
inline constexpr int32_t kSharkDepth = 18;
inline constexpr size_t kStaticRecordBytes = 180;
inline constexpr size_t kStaticFieldBlockBytes = 116;

// The plain getters that every update asks of its own object (owner, item,
// damage, ratings, status bits) are final and written here: within this
// class and its descendants a call is then a field read, not a virtual call.
class StaticObject : public BaseObject {
public:
    StaticObject();
    ~StaticObject() override;
    void ForgetReferencesTo(const BaseObject* target) override;

    // ---- Record (reset values in ResetFields) ------------------------------
    // The occupants and, not saved, the overlays and selection come first:
    // few updates read them, and so the targets and the saved block below
    // run on into AnimateObject's hot fields without them in between.
    ObjectRef Occupants[kOccupantSlots];  // the first Capacity slots of the type are used
    int8_t OverlayAge[kOverlaySlots];       // 0..39, -1 free
    uint8_t OverlaySide[kOverlaySlots];
    uint8_t OverlayKind[kOverlaySlots];
    uint8_t OverlayCursor = 0;
    uint8_t Selected = 0;
    uint8_t SecondSelection = 0;
    // 64 sample points over the sprite where flames or rage are drawn; both
    // words all ones: every point.
    uint32_t OverlayMask[2] = {0xffffffffu, 0xffffffffu};
    ObjectRef AttackTarget{this};
    ObjectRef TaskTarget{this};
    ObjectRef SecondTarget{this};     // building to fetch from, drop-off, nest
    ObjectRef MakeWayObject{this};
    // The fields from InnateStrength to ScenarioTag form the saved field
    // block, but for the list links and list flags, which are not saved:
    // they sit beside the damage, owner and status that every walk over the
    // lists reads, so that a visit touches few cache lines.
    uint8_t InnateStrength = 0;
    uint8_t InnateSpeed = 0;
    uint8_t InnateSmarts = 0;
    uint8_t InnateSpirit = 0;
    uint8_t Strength = 0;                   // hit points are Strength x 10 minus Damage
    uint8_t Speed = 0;
    uint8_t Smarts = 0;
    uint8_t Spirit = 0;
    int32_t Damage = 0;                     // 0..2560
    uint8_t Armour = 0;
    int32_t BuildProgress = 0;
    ItemCensus CarriedItem;                 // item kind 0..30, 0 none
    int8_t Facing = -1;                     // 0..11 in steps of 30 degrees; -1 none
    HexDirection StepRecord = HexDirection::Of(3, 0, 1);
    int8_t Owner = -1;                      // player 0..8; -1 none
    int8_t LastOwner = -1;
    int32_t Age = 0;
    int32_t AgeStage = 0;
    uint8_t DeliveredBone = 0;
    uint8_t DeliveredStone = 0;
    uint8_t DeliveredWood = 0;
    uint8_t OccupantCount = 0;                  // +1 per held object; 7 for a large raft passenger
    uint8_t Falling = 0;
    uint8_t MovingRiders = 0;
    uint8_t IdleCountdown = 1;
    uint8_t FoodOutput = 0;
    int32_t WorkPhase = 0;
    uint8_t FillCount = 0;
    uint8_t ConditionTimer = 0;
    int32_t AssigneeCount = 0;
    uint32_t StatusFlags = kStResetMark;
    int32_t Job = 0;
    BaseObject* SectorNext = nullptr;
    BaseObject* ObjectListNext = nullptr;
    BaseObject* ObjectListPrev = nullptr;
    BaseObject* PlayerListNext = nullptr;   // also the DeletedObjectList
    BaseObject* PlayerListPrev = nullptr;
    uint8_t InObjectList = 0;
    uint8_t InPlayerList = 0;
    HexDirection AuxDirection = NoStepDirection();
    int32_t AuxCounter = 0;                 // the amount of the latest hit
    uint8_t AttackRating = 0;
    uint8_t TargetValue = 156;
    int32_t AttackerLoad = 0;
    uint8_t AttackCooldown = 0;
    uint8_t StrikeMark = 0;
    uint8_t Burning = 0;
    int32_t DisplayValues[2] = {};
    uint8_t PoisonLevel = 0;                // 0..64
    int32_t CorpseAge = 0;
    int32_t AuxValue = 0;
    uint8_t TaskCode = 0;
    uint8_t Activity = 0;
    uint8_t MakeWayKind = 0;
    uint8_t ActionState = 0;
    uint8_t CurrentAction = 0;
    uint8_t ControlGroup = 0;
    int32_t ScenarioTag = 0;

    // The class reset (added after the 600 shared operations): every field to
    // its reset value. Returns the object.
    virtual StaticObject* ResetFields();

    bool HasStatusFlag(uint32_t bits) const { return (StatusFlags & bits) != 0; }
    void SetStatusFlag(uint32_t bits, bool on) { StatusFlags = on ? (StatusFlags | bits) : (StatusFlags & ~bits); }
    bool IsRebuilding() const { return HasStatusFlag(kStRebuilding); }
    void SetRebuilding(bool on) { SetStatusFlag(kStRebuilding, on); }

    // ---- Class tests and the save record (static_object.cpp, static_object_record.cpp)
    bool IsBaseObject() override;
    bool IsStaticObject() override;
    bool ReadExtension(ByteReader& file) override;
    bool WriteExtension(ByteWriter& file) override;

    // ---- Statistics, damage, armour and build progress (static_object_stats.cpp)
    uint8_t GetInnateStrength() override;
    void SetInnateStrength(uint8_t v) override;
    uint8_t GetInnateSpeed() override;
    void SetInnateSpeed(uint8_t v) override;
    uint8_t GetInnateSmarts() override;
    void SetInnateSmarts(uint8_t v) override;
    uint8_t GetInnateSpirit() override;
    void SetInnateSpirit(uint8_t v) override;
    uint8_t GetStrength(bool raw) final;
    void SetStrength(uint8_t v) override;
    uint8_t GetSpeed() override;
    void SetSpeed(uint8_t v) override;
    uint8_t GetSmarts(bool raw) override;
    void SetSmarts(uint8_t v) override;
    uint8_t GetSpirit() override;
    void SetSpirit(uint8_t v) override;
    int32_t GetDamage() final { return Damage; }
    void SetDamage(int32_t v) override;
    void AddDamage(int32_t v) override;
    void HealDamage(int32_t v) override;
    void SetLastAttackerOwner(int32_t player) override;
    int8_t GetLastAttackerOwner() override;
    uint8_t GetArmour(bool raw) override;
    void SetArmour(uint8_t v) override;
    void SetBuildProgress(int32_t v) override;
    int32_t GetBuildProgress() override;
    uint8_t GetHurtLevel() override;

    // ---- Carried item, step, facing, owner, age, materials (static_object_attributes.cpp)
    bool KeepsPickaxe() override;
    void SetKeepsPickaxe(bool on) override;
    uint8_t GetItem() final { return CarriedItem; }
    uint8_t GetPendingFetch() override;
    void SetPendingFetch(uint8_t v) override;
    int32_t GetItemAnimationIndex() override;
    HexDirection GetStep() override;
    int8_t GetFacing() override;
    void SetFacing(int32_t facing) override;
    int8_t GetOwner() final { return Owner; }
    int8_t GetLastOwner() final { return LastOwner; }
    void SetLastOwner(int32_t player) override;
    int32_t GetAge() override;
    void SetAge(int32_t v) override;
    int32_t GetAgeStage() override;
    int32_t GetAgeGroup() override;
    int32_t GetAgeSexIndex() override;
    void SetAgeStage(int32_t v) override;
    uint8_t GetDeliveredBone() override;
    void SetDeliveredBone(uint8_t v) override;
    uint8_t GetDeliveredStone() override;
    void SetDeliveredStone(uint8_t v) override;
    uint8_t GetDeliveredWood() override;
    void SetDeliveredWood(uint8_t v) override;
    void SetFoodOutput(uint8_t v) override;
    uint8_t GetFoodProduced() override;
    uint8_t GetFoodNeeded() override;
    bool IsHiveReady() override;

    // ---- Carried item, step record, ground under the footprint (static_object_items.cpp)
    // Stores the item (bones as 26; 0 gives a Pickaxe back to one that kept
    // it) and shows the type it calls for (a woman with the Fetish a shaman).
    void SetItem(uint8_t item) override;
    void SetStep(uint32_t packed) override;
    bool TouchesLava() override;
    bool StandsOnSand() override;
    bool StandsInTar() override;
    // Sends a wall attacker to the nearest enemy wall next to its
    // destination, or ends its task.
    void CheckWallsNearDestination() override;
    void UpdateOccupiedFrame(int32_t mode) override;
    // Keeps a resting object on the ground of its station when the ground
    // height changes under it (each tick from the base update).
    bool FollowGround() override;
    // Samples where flames or rage are drawn over a burning or enraged
    // object on screen and marks the area dirty when that changed; with
    // redraw, also when it is neither.
    void UpdateOverlayMask(bool redraw) override;
    // The type the object shows for its creation type, item and corpse age.
    uint8_t ShownType();

    // ---- Owner change and tribe membership (static_object_owner.cpp)
    void SetOwner(int32_t player) override;
    // The attack target, with the attacker load it puts on its target
    // (static_object_targets.cpp).
    void SetAttackTarget(BaseObject* obj) override;
    void SetTarget(BaseObject* obj) override;

    // ---- Facing, throw range, door and seat hexes, footprint exploration (static_object_facing.cpp)
    void FacingFromDelta(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    uint8_t GetThrowRange() override;
    HexPos GetDoorHex(BaseObject* other) override;
    HexPos GetSeatHex(BaseObject* other) override;
    bool IsFootprintExploredByOwner(BaseObject* other) override;
    void RevealFootprintIfSeen(int32_t player) override;

    // ---- Held objects, conditions and counters (static_object_holding.cpp)
    BaseObject* NextOccupant(BaseObject* after) override;
    bool AddOccupant(BaseObject* obj) override;
    bool RemoveOccupant(BaseObject* obj) override;
    uint8_t GetOccupantCount() override;
    // Sets the occupant count to what the twelve slots hold, as adding each
    // of them would count it.
    void RecountOccupants();
    bool IsFalling() override;
    void SetFalling(bool on) override;
    bool HasCondition1() override;
    void SetCondition1(bool on) override;
    bool HasCondition2() override;
    void SetCondition2(bool on) override;
    bool HasCondition3() override;
    void SetCondition3(bool on) override;
    bool HasCondition() final { return HasStatusFlag(kStConditionMask); }
    void SetCondition4(bool on) override;
    uint8_t GetMovingRiders() override;
    void SetMovingRiders(uint8_t v) override;
    uint8_t GetIdleCountdown() override;
    void SetIdleCountdown(uint8_t v) override;
    uint8_t GetFillCount() override;
    void SetFillCount(uint8_t v) override;
    uint8_t GetConditionTimer() override;

    // ---- Status marks, ratings, overlays, poison, growth (static_object_status.cpp)
    void ResetSpriteFrame() override;
    bool IsTarred() override;
    bool GetTarred() override;
    void SetTarred(bool on) override;
    bool GetTarSoaked() override;
    void SetTarSoaked(bool on) override;
    bool GetTarCoated() override;
    void SetTarCoated(bool on) override;
    int32_t GetAssigneeCount() override;
    void SetAssigneeCount(int32_t v) override;
    bool GetFlagBit6() override;
    int32_t GetFlammability() override;
    bool GetShowsDamage() override;
    void SetShowsDamage(bool on) override;
    bool GetFlagBit7() override;
    void SetWorkPhase(int32_t v) override;
    int32_t GetWorkPhase() override;
    void SetScenarioFlag20(bool on) override;
    bool GetScenarioFlag20() override;
    void SetBuildPending(bool on) override;
    bool IsBuildPending() override;
    void SetEmerging(bool on) override;
    bool IsEmerging() final { return HasStatusFlag(kStEmerging); }
    BaseObject* GetAttackTarget() final { return AttackTarget; }
    HexDirection GetAuxDirection() override;
    void SetAuxDirection(uint32_t packed) override;
    int32_t GetAuxCounter() override;
    void SetAuxCounter(int32_t v) override;
    uint8_t GetAttackRating() final { return AttackRating; }
    void SetAttackRating(uint8_t v) override;
    uint8_t GetTargetValue() final { return TargetValue; }
    void SetTargetValue(uint8_t v) override;
    int32_t GetAttackerLoad() final { return AttackerLoad; }
    void SetAttackerLoad(int32_t v) override;
    uint8_t GetAttackCooldown() final { return AttackCooldown; }
    void SetAttackCooldown(uint8_t v) override;
    uint8_t GetOverlayAge(int32_t i) override;
    void SetOverlayAge(int32_t i, int32_t v) override;
    uint8_t GetOverlaySide(int32_t i) override;
    void SetOverlaySide(int32_t i, uint8_t v) override;
    uint8_t GetOverlayKind(int32_t i) override;
    void SetOverlayKind(int32_t i, uint8_t v) override;
    uint8_t GetOverlayCursor() override;
    void SetOverlayCursor(uint8_t v) override;
    uint8_t GetStrikeMark() override;
    void SetStrikeMark(uint8_t v) override;
    bool IsAttackPending() override;
    void SetAttackPending(bool on) override;
    bool IsBurning() final { return Burning != 0; }
    int32_t GetDisplayValue(int32_t i) override;
    uint8_t GetPoisonLevel() override;
    void AddPoison(int32_t n) override;
    void CurePoison(int32_t n) override;
    bool IsPlayerOrdered() override;
    void SetPlayerOrdered(bool on) override;
    bool NeedsNewTask() override;
    void SetNeedsNewTask(bool on) override;
    bool GetTaskFlag28() override;
    void SetTaskFlag28(bool on) override;
    int32_t GetCorpseAge() override;
    void SetCorpseAge(int32_t v) override;
    int32_t GetAuxValue() override;
    void SetAuxValue(int32_t v) override;

    // ---- Starting a task and setting the activity (static_object_tasks.cpp)
    void StartTask(uint8_t code) override;
    void SetActivity(uint8_t activity) override;

    // ---- Ending a task and changing the job (static_object_jobs.cpp)
    // Ends the task: no targets, work sites or wanted item, back to the
    // station, activity 0, and a new task generation so that a route result
    // for the old task is dropped. Unless quiet, the next tick is a full one.
    void ClearTask(bool quiet, uint8_t idleTicks, bool stopWork, bool clearWaypoints) override;
    // Changes the job with its side effects; some objects refuse (see .cpp).
    void SetJob(int32_t job) override;

    // ---- Selection, structure use and make-way requests (static_object_selection.cpp)
    void SetSelected(bool selected, bool quiet) override;
    void SetSecondSelectionByte(uint8_t value) override;
    void Deselect() override;
    bool IsSelected() override;
    bool CanBeSelected(bool requireOnScreen, bool strict) override;
    bool CanTakeOrders(bool requireOnScreen) override;
    // Whether a unit of that type, owner and carried item may use this structure.
    bool CanBeUsedBy(int32_t unitType, int32_t owner, int32_t carriedItem) override;
    // Asks every mover near (column, row) to make way; the last that accepted.
    BaseObject* RequestMakeWay(int32_t column, int32_t row, int32_t kind, int32_t extraRadius) override;
    bool AskToMakeWay(BaseObject* other, int32_t kind, BaseObject* requester) override;
    // Whether this object goes first when it meets `other` (higher rank, then lower id).
    bool HasRightOfWay(BaseObject* other) override;

    // ---- Tasks, targets, actions and selection marks (static_object_orders.cpp)
    uint8_t GetTaskCode() final { return TaskCode; }
    uint8_t GetActivity() override;
    BaseObject* GetTarget() override;
    BaseObject* GetSecondTarget() override;
    void SetSecondTarget(BaseObject* obj) override;
    uint8_t GetMakeWayKind() override;
    void SetMakeWayKind(uint8_t v) override;
    BaseObject* GetMakeWayObject() override;
    void SetMakeWayObject(BaseObject* obj) override;
    uint8_t GetActionState() final { return ActionState; }
    void SetActionState(uint8_t s) override;
    uint8_t GetAction() override;
    void SetAction(uint8_t action) override;
    uint8_t GetControlGroup() override;
    void SetControlGroup(uint8_t n) override;
    int32_t GetJob() override;
    bool GetSelectedFlag() override;
    void SetSelectedFlag(bool on) override;
    bool GetHighlightMark() override;
    void SetHighlightMark(bool on) override;
    bool IsLost(bool raw) final;
    int32_t GetScenarioTag() override;
    void SetScenarioTag(int32_t v) override;

    // ---- List links and special states (static_object_links.cpp)
    BaseObject* GetSectorNext() override;
    void SetSectorNext(BaseObject* obj) override;
    BaseObject* GetObjectListNext() override;
    void SetObjectListNext(BaseObject* obj) override;
    BaseObject* GetObjectListPrev() override;
    void SetObjectListPrev(BaseObject* obj) override;
    BaseObject* GetPlayerListNext() override;
    void SetPlayerListNext(BaseObject* obj) override;
    BaseObject* GetPlayerListPrev() override;
    void SetPlayerListPrev(BaseObject* obj) override;
    bool IsInObjectList() override;
    void SetInObjectList(bool on) override;
    bool IsInPlayerList() override;
    void SetInPlayerList(bool on) override;
    bool StaticAnswer(int32_t a, int32_t b, int32_t c) override;
    void DoNothing311() override;
    bool IsPetrified() final { return HasStatusFlag(kStPetrified); }
    bool HasSpecialState() override;

    // ---- The per-tick update (static_object_update.cpp; its steps in
    // static_object_sinking.cpp, _afflictions.cpp, _specials.cpp,
    // _structures.cpp, _destruction.cpp and _debris.cpp). False stops the
    // rest of the tick: the base tick refused, the object is under
    // construction or wrecked, the terrain editor is on, or it was destroyed.
    bool Update(bool fullUpdate) override;
    // Ageing of a human player's tribe members (static_object_ageing.cpp).
    void GrowOlder() override;
    // Breeding and hatching (static_object_breeding.cpp).
    bool CanBreed() override;
    void SeekBreedingPair() override;
    bool MeetBreedingPair() override;
    void BearChild() override;
    int32_t InheritStat(int32_t own, int32_t other, int32_t base) override;
    void SeekNest() override;
    void HatchAtNest() override;
    // Job work (static_object_job_work.cpp).
    void DoJobWork(bool reconsider) override;
    // Footprints, exploration, rafts (static_object_footprint.cpp,
    // static_object_exploration.cpp, static_object_rafts.cpp).
    void PlaceFootprint(bool add, bool remove) override;
    void ExploreAround(bool includeSpecial) override;
    void ExploreRim(bool includeSpecial) override;
    void RevealToExplorers() override;
    BaseObject* FindRaftAt(int32_t col, int32_t row, int32_t level) override;
    bool BoardRaftHere(bool useOwnHex) override;
    // Fire watch and campfire smoke (static_object_upkeep.cpp); plan markers
    // (static_object_markers.cpp).
    void DispatchFireFighters() override;
    void EmitCampfireSmoke(bool fullUpdate) override;
    void UpdatePlanMarker() override;
    void LinkRoadPlan() override;
    void LinkTrenchPlan() override;
    BaseObject* FindRecentRoadSignpost() override;
    // Key-frame actions (static_object_frame_actions.cpp), the strike and the
    // catapult release (static_object_strike.cpp), work strokes
    // (static_object_work_strokes.cpp).
    bool PerformFrameAction() override;
    // The javelin thrower's volley and the rock idol's shot
    // (static_object_volleys.cpp).
    void FireJavelinVolley() override;
    void PerformIdolStrike() override;
    // One decay step of a corpse, or one step back to life of a zombie
    // (static_object_corpse.cpp). Only with a corpse age other than 0.
    bool UpdateCorpse() override;
    bool PerformWorkStroke() override;
    // Fire and construction damage (static_object_damage.cpp).
    void SetBurning(bool on) override;
    int32_t GetConstructionDamage() override;
    // A hit and what it causes (static_object_hits.cpp): damage, the hit
    // flags, fire and poison, hit marks, the under-attack alert, the call for
    // help, the death report, a shrine's collapse and the flinch. `burn`
    // sets fire as a fire weapon does; `dose` is poison for a non-structure.
    // The blow is booked to the attacker's owner, or to `striker` when no
    // owned attacker stands behind it and the striker is another player;
    // only the attacker object is answered (the call for help, the flinch).
    // Game thread; draws GameRandom (fire, a site's losses) and LocalRandom
    // (the look of the hit mark, a wreck's sound).
    void TakeDamage(int32_t amount, BaseObject* attacker, int32_t burn, int32_t dose, int32_t striker) override;
    using BaseObject::TakeDamage;
    // The under-attack alert: the local player hears once a period (until
    // the world tick clears the alert) that player `by` (0 the wild, -1 no
    // one) struck what was its own. Its own blows and no one's raise none.
    void NoticeAttack(int32_t by) override;
    // Damages every object of the 3 x 3 sectors around the hex within
    // `radius` (3-D hex distance) by amount / (distance + 1) less its armour.
    // The victims are collected before any is hurt, so what a hit spawns or
    // moves never disturbs the walk. This object is the blast: its holder is
    // the attacker and is spared.
    void DamageArea(int32_t col, int32_t row, int32_t level, int32_t amount, int32_t radius) override;

    // ---- Who to leave alone, where to step back, who answers a call
    // (static_object_help.cpp)
    // For a computer-controlled object: true when it should leave the target
    // alone (no target, a structure in a quest, a foe that outranges it
    // from water or a raft). Always false for the others.
    bool ShouldAvoidTarget(BaseObject* target);
    HexPos GetRetreatPosition(BaseObject* threat) override;
    // Sends the object's nearby friends (its own owner's units) against the
    // attacker, or with none against its own attack target, up to a quota
    // by the attacker's rating; remembers it as its tribe's last attacked.
    void CallForHelp(BaseObject* attacker) override;

    // ---- Job rules, promotions, petrifying and the lost flag
    // (static_object_promotions.cpp)
    // Whether the object may take the job now (its kind, item and effects).
    bool CanDoJob(int32_t job) override;
    // Tribe members with a striking weapon or tool, and the T-Rex, rock idol
    // and golem break walls.
    bool CanAttackWalls() override;
    // Whether the object may be sent to fetch the item for its job.
    bool CanFetchItem(int32_t item) override;
    // True when the carried item is of no use to the job (it is put down).
    bool CanCarryWorkItem() override;
    // A female tribe member (or a Saurian) becomes a shaman; with pay the
    // owner's tribe pays ritual 1. False when it may not.
    bool BecomeShaman(int32_t pay) override;
    // A male tribe member (or a Saurian) becomes a hero; with pay the
    // owner's tribe pays ritual 2. False when it may not.
    bool BecomeHero(int32_t pay) override;
    bool CanBePetrified() override;
    void SetPetrified(bool on) override;
    // A structure without a shrine sequence (a spell target test).
    bool IsBareStructure() override;
    // Clearing wakes a lost object: back to its last owner with a job.
    void SetLost(bool on) override;
    // The owner's tribe members within 8 hexes get (or lose) the armour
    // bonus. Nothing in the game calls them.
    void GiveArmourBonusNearby() override;
    void TakeArmourBonusNearby() override;

    // ---- Tar, poison and medicine nearby, catching fire (static_object_substances.cpp)
    // Within reach (3D distance below 2): a filled, finished cistern of the
    // substance, or a unit of the same player carrying its bucket; or the
    // bucket lying on the object's cell or a neighbour at about its level.
    bool IsNearTar() override;
    bool IsNearPoison() override;
    // 2 beside a Medicine Cistern, 1 beside a friendly Medicine Bucket (its
    // own counts), else 0; an enraged object gets none.
    int32_t GetMedicineNearby() override;
    // Whether fire reaches the object now: lava at its feet, a torch or warm
    // lava on a tar coating, or, for the most flammable, a burning object
    // within reach downwind. A wreck lying in lava is destroyed instead.
    bool CatchesFire() override;

    // ---- Fire, spills and restoring (static_object_damage.cpp)
    void SpillMedicineHere() override;
    void SpillPoisonHere() override;
    void SpillTarHere() override;
    void SpillWaterHere() override;
    void ClearTarHere() override;
    // Back to new: no damage, and the food it produces booked anew.
    void Restore() override;

    // ---- Searches (static_object_searches.cpp)
    // The nearest usable building of the owner's tribe with that category
    // (an armory: the searcher's race's own).
    BaseObject* FindOwnBuilding(int32_t category) override;
    BaseObject* FindNearestOwnWithJob(int32_t job) override;
    BaseObject* FindNearestDamagedStructure() override;
    BaseObject* FindNearestOwnOfType(int32_t type, int32_t readyToMate) override;
    // A partner of the opposite sex, young and near; a Saurian is its own.
    BaseObject* FindMate() override;
    // The nearest cell within the throw range (rings in walk order) holding
    // the hex item, or open sea; (-1, -1) when there is none.
    HexCoord FindNearestItemCell(int32_t hexItem) override;
    HexCoord FindNearestSeaCell() override;
    HexCoord FindNearestCell() override;

    // ---- Player orders (static_object_player_orders.cpp): 0 not now, 1 done,
    // 2 refused for good.
    uint8_t GetOrderReadiness() override;
    uint8_t OrderMoveTo(HexPos target, int32_t mode, bool fromCommand) override;
    uint8_t OrderMoveToAlt(HexPos target, int32_t mode, bool fromCommand) override;
    uint8_t OrderAt(int32_t code, int32_t a, int32_t b) override;
    bool TryOrderAtWreck(int32_t column, int32_t row, int32_t level) override;

    // ---- Damage, ratings and reach (static_object_combat.cpp)
    // The damage of one hit on `target` (none: an estimate without armour):
    // mode 0 rolled, 1 the most, 2 the least, 3 the most with the shrine
    // stone's own value.
    int32_t ComputeDamage(BaseObject* target, int32_t mode) override;
    void UpdateCombatRatings() override;
    int32_t GetHitPoints() override;
    int32_t GetMaxHitPoints() override;
    // Hit points x 1024 / the most, 0 without any.
    int32_t GetHealthRatio() override;
    // 0 unhurt, 1 while the damage is below half the hit points (strength x 5),
    // 2 from there on.
    uint8_t GetWoundLevel();
    // Hexes the carried item reaches: 0 none, 1 melee.
    int32_t GetAttackRange() final;
    bool IsInAttackRange(BaseObject* target, int32_t slack) override;
    // The death of this object: kill and loss counters, and the local
    // player's message. Nothing for stone, booked when it was petrified.
    void ReportDestroyed(int32_t lastOwner, int32_t attackerOwner) override;
    // The kill and loss counters alone, kept alike on every machine: player
    // `lastOwner` lost this object and another player `attackerOwner`
    // destroyed it. False for what the record leaves out (walls, roads,
    // trenches, effects, signposts and marker posts).
    bool CountDestruction(int32_t lastOwner, int32_t attackerOwner) override;

    // ---- Target choice and flight (static_object_target_choice.cpp)
    // Scores the foes around, keeps or changes the attack target, and sends
    // an outnumbered mobile object fleeing toward its campfire with a call
    // for help. Consumes the alert and the attacker to answer.
    void ChooseNextTask() override;

    // ---- Acting on an object (static_object_act_on.cpp): command 1002.
    bool IsFriendly(BaseObject* other) override;
    uint8_t OrderActOn(BaseObject* target, int32_t mode, bool fromCommand) override;
    // A catapult's order on itself: load or shoot.
    uint8_t OrderActOnSelf() override;
    uint8_t OrderFromGarrison(BaseObject* target, int32_t mode) override;
    uint8_t OrderResearchAt(BaseObject* target, int32_t mode) override;
    uint8_t OrderPrayAt(BaseObject* target, int32_t mode) override;
    uint8_t OrderBreedWith(BaseObject* target, bool fromCommand) override;
    uint8_t OrderActOnRaft(BaseObject* raft, int32_t mode) override;
    uint8_t OrderGatherAt(BaseObject* target) override;
    uint8_t OrderBuildAtObject(BaseObject* target) override;
    void OrderDouse(BaseObject* target) override;

protected:
    // Clears both remembered-object lists (a player's order starts afresh).
    void ForgetRemembered();
    // A rider of a raft goes ashore at its destination.
    void HandOverRaft();
    // A rider sends its raft toward `goal` and is set to go ashore there
    // unless the goal is open sea (then false).
    bool SteerRaftTo(BaseObject* raft, HexPos goal);
    // The siege byte: a weapon with the fire armour rule near tar.
    void UpdateSiegeByte();
    // The friendly rows of OrderActOn; 0 when the order goes on to attack.
    uint8_t OrderOnFriend(BaseObject* target, bool fromCommand);
    // The research and prayer visit of a place with room.
    uint8_t SendToPlace(BaseObject* place, uint8_t taskCode, int32_t mode);
    // Starts the put-down action of the carried item toward a free hex
    // beside the object.
    void BeginPutDown();
    // Sets the overlay mask bits of the 64 sample points that lie on the
    // last drawn frames (opaque pixels, else their rectangles, else all).
    void SampleOverlayPoints(int32_t sprite);
    // The strike half or recovery of action 8 at its key moment; its result
    // is the key-frame action's.
    bool StrikeAtKeyFrame();
    // A shot loaded in a catapult leaves it, aimed and scattered.
    void ReleaseFromCatapult();
    // The target choice's score of a foe that `damage` hurts: its value,
    // the reach bonus, less twice its distance (five times out of reach).
    int32_t ScoreTarget(BaseObject& target, int32_t damage);
    // A sentry's foe farther from the post than its reach plus 30.
    bool BeyondSentryReach(BaseObject& target);
    // Tells the local player that this construction site has all it needs.
    void AnnounceSiteSupplied(uint8_t before, uint8_t after);
    // The corpse step's parts (static_object_corpse.cpp).
    HexPos CorpseFrontCell();
    void ShowCorpseFrame(uint8_t frame);
    // Clears the bones or skeleton left at death; onlyBones clears only the
    // bone items that are still there, as the skeleton's frame tells.
    void TakeBackRemains(bool onlyBones);
    void RiseFromDead();
    // Reads and checks the 180-byte class part; ids go to the pending table.
    bool ReadStaticPart(ByteReader& file);
};
