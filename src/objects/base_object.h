// BaseObject: the root of every game object (creature, building, vehicle,
// projectile, effect, lying item). It holds what every object has (type, id,
// position, animation state, sink/emerge sequence, liquid contact, flag word,
// reference count, draw-list links, display fields) and declares the whole
// interface of a game object with neutral defaults, so any code may call any
// operation on any object: a tree asked for its attack target answers null, a
// rock told to heal does nothing.
//
// The operations are declared in their fixed interface order, grouped by
// concern; each group's defaults live in the .cpp file named in its heading.
// StaticObject (static_object.h) and AnimateObject (animate_object.h) take
// over the operations that concern them.
//
// Game thread only; the window thread reads objects only under WorldLock or
// while the game thread waits on a synchronous frame request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "map/hex_types.h"
#include "map/liquid_type.h"
#include "objects/census_byte.h"
#include "objects/item_kind.h"
#include "objects/object_ref.h"
#include "objects/object_type.h"

class BaseObject;
class ByteReader;
class ByteWriter;
class ObjectLoadSink;

// The "none" values of the shared place types as object operations answer them.
inline HexCoord NoCoordinate() { return HexCoord{-1, -1}; }
inline HexPos NoPosition() { return HexPos(-1, -1, -1); }
inline WorldPos NoWorldPosition() { return WorldPos{-1, -1, -1}; }
// No direction as the object records hold it: direction 255, level step 0, not valid.
inline HexDirection NoStepDirection() { return HexDirection::Of(255, 0, 0); }

// Bits of BaseObject::ObjectFlags.
enum ObjectFlagBits : uint32_t {
    kObjReconsider = 1u << 0,     // the stat-bearing update runs the job work again
    kObjDeleted = 1u << 1,        // TryAcquire refuses; the world update ages and frees it
    kObjHidden = 1u << 2,         // the display does no work for it
    kObjUpdateGroupShift = 3,     // bits 3..7: update group 0..31
    kObjUpdateGroupMask = 0x1fu << 3,
    kObjHighlighted = 1u << 8,
    kObjStruck = 1u << 9,         // a strike turns state 8 into 9
    kObjNoRemains = 1u << 10,
    kObjShatters = 1u << 11,
    kObjDestroyedWithCarrier = 1u << 12,
    kObjRemoved = 1u << 13,
    kObjVanishing = 1u << 14,
    kObjFlag15 = 1u << 15,
    kObjFlag16 = 1u << 16,
    kObjHalfHex = 1u << 17,
    kObjStrikeFlight = 1u << 18,
    kObjEditorPass = 1u << 19,
    kObjMirrored = 1u << 20,
    kObjDeletionAgeShift = 21,    // bits 21..26: deletion age 0..63
    kObjDeletionAgeMask = 0x3fu << 21,
    kObjTurnMark = 1u << 27,
    // The bits one machine's display and interface set for themselves: a
    // saved game keeps them, the world checksum the machines compare does not.
    kObjPerMachineBits = kObjHighlighted | kObjEditorPass | kObjMirrored,
};

// Turns a saved object id back into the object (null when no object has it).
using ObjectLookup = std::function<BaseObject*(int32_t id)>;

// Byte sizes of the parts of the object save record.
inline constexpr size_t kBaseRecordBytes = 149;
inline constexpr size_t kBaseRawBlockBytes = 140;

class BaseObject {
public:
    BaseObject();
    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;
    // Every object, of whichever kind, lives in the object pool.
    static void* operator new(size_t bytes);
    static void operator delete(void* object, size_t bytes);

    // Not saved: every object whose references (the ObjectRef fields) point
    // at this one, once per reference, in no particular order; and how many
    // were ever added, so a walk can tell when one joined under it. Declared
    // before the references, so it outlives them.
    std::vector<BaseObject*> Referrers;
    uint32_t ReferrersAdded = 0;
    void AddReferrer(BaseObject* referrer);
    void DropReferrer(BaseObject* referrer);
    // This object's references to `target` stop counting in its list
    // (the target is going away).
    virtual void ForgetReferencesTo(const BaseObject* target);
    // The draw list's bucket of the object's key when it was placed.
    int32_t DrawBucket = 0;

    // ---- Record -----------------------------------------------------------
    int32_t ScreenRect[4] = {};      // screen area of the main images
    int32_t ExtraSetRect[4] = {};    // screen area of the extra-set image
    uint8_t CreationType = 0;        // the type the object was created as
    ObjectRef LinkedObject{this};  // holder of a companion sprite, hive <-> swarm, a carried creature
    ObjectRef SecondLink{this};
    // Fields from Type to ObjectFlags form the raw block of the save record,
    // written and read by name; the pin count and the draw links among them
    // are not saved. The flags, the pin count and the draw links sit beside
    // the position because every walk over the lists reads them: a visit
    // then touches few cache lines.
    TypeCensus Type;                 // current type 0..179
    int32_t Id = 0;                  // unique id, 1 or more
    int32_t DrawKey = 0;             // screen-depth key of the DrawList
    WorldPos WorldPosition{-1, -1, -1};  // 1/1024 map units
    HexPos HexPosition{-1, -1, -1};
    uint32_t ObjectFlags = 0;
    int32_t RefCount = 0;            // not saved
    BaseObject* DrawNext = nullptr;  // not saved; DrawList links, the other lists link through StaticObject
    BaseObject* DrawPrev = nullptr;  // not saved
    WorldPos Anchor{-1, -1, -1};     // where the object was last placed
    uint8_t State = 0;               // 0..28, index of the type's animation record
    uint8_t ActionRepeats = 0;
    uint8_t ActionTicks = 0;
    uint32_t FrameTimer = 0;
    uint8_t Frame = 0;
    int8_t FrameStep = 1;            // 1, -1 or 0 (hold)
    int32_t LastUpdateClock = 0;
    uint32_t AnimationStart = 0;
    int32_t StepCount = -1;
    uint32_t LastDisplayTime = 0;
    uint32_t LastShiftTime = 0;
    int32_t Power = 0;
    int32_t CreationTick = 0;
    int32_t LiquidDepth = 0;
    LiquidType LiquidKind = LiquidType::None;
    uint32_t ItemCell[4] = {};       // map cell carried by a lying item or sawdust
    int32_t SequenceOffsetX = 0;
    int32_t SequenceOffset = 0;
    int32_t SequenceFrame = -1;
    int32_t SequenceLength = -1;
    uint8_t StatusCode = 255;
    int32_t CreationClock = 0;
    // Not saved.
    int32_t PrevScreenPos[3] = {};
    int32_t ScreenPos[3] = {};
    int32_t BoundingBox[4] = {};     // kept across resets
    int32_t PrevImages[6] = {-1, -1, -1, -1, -1, -1};
    int32_t Images[6] = {-1, -1, -1, -1, -1, -1};  // Images[0] -1: the display recomputes the frame
    int32_t SoundHandle = -1;        // looped sound, -1 none
    int32_t SpriteBox[4] = {};
    uint32_t SeenScrollPass = 0;
    // What the display update steps and chooses, kept apart from the fields
    // the simulation reads so that what one machine draws never steers the
    // game. The frame, frame step and step count the simulation sets are
    // taken over whenever it changes them or the state.
    struct DisplayState {
        uint8_t frame = 0;
        int8_t frameStep = 1;
        int32_t stepCount = -1;      // steps of a stepping walk drawn so far
        int8_t facing = -1;          // the facing a twelve-facing animation is drawn with
        uint8_t seenFrame = 0;       // the simulation's values last taken over
        int8_t seenFrameStep = 1;
        int32_t seenStepCount = -1;
        uint8_t seenState = 255;
        bool smokePlaced = false;
        WorldPos smoke{-1, -1, -1};  // where the small smoke is drawn
        // Taken off this machine's screen: a deleted object once erased
        // (no display work from then on), a vanishing one once erased (not
        // drawn until it stops vanishing), and a lightning once drawn.
        bool erased = false;
        bool removed = false;
        bool flashed = false;
    } Drawn;

    // ---- Non-virtual helpers ----------------------------------------------
    // Stores the reset values of the BaseObject fields; keeps ObjectFlags
    // bits 20 and 27..31 and BoundingBox.
    void ResetFields();
    // With recompute, State := ComputeState() first; returns State.
    uint8_t GetState(bool recompute)
    {
        if (recompute) State = ComputeState();
        return State;
    }
    // The state the object's attributes call for.
    uint8_t ComputeState();
    // The record of the object's current type, or null when there is no type
    // table or the type is out of range.
    const ObjectType* TypeRecord() const
    {
        const ObjectType* types = object_type_table_detail::currentTypes;
        return types && Type < kObjectTypeCount ? types + Type : nullptr;
    }
    uint8_t GetTypeIndex() const { return Type; }
    // The movement class rule itself, for an object that is or is not water
    // walking and carries `item`.
    uint8_t MovementClassOf(bool waterWalking, uint8_t item) const
    {
        if (waterWalking) return 11;
        if (IsTorchItem(item)) return 12;
        const ObjectType* type = TypeRecord();
        return type ? type->MovementClass : 7;
    }
    // The movement class the placement and step rules see: 11 while water walking,
    // 12 while carrying a torch, else the type's (7 without a type record).
    // Virtual so that the mobile class answers from its own flags and item.
    virtual uint8_t GetMovementClass() { return MovementClassOf(IsWaterWalking(), GetItem()); }
    // The category of the object's type (0 without a type record).
    uint8_t GetCategory() const
    {
        const ObjectType* type = TypeRecord();
        return type ? type->Category : 0;
    }
    // Farming level of the last owner for a wheat field, else 0 (also 0
    // without an owner or a technology table).
    int32_t GetTech3Level();
    bool HasObjectFlag(uint32_t bits) const { return (ObjectFlags & bits) != 0; }
    void SetObjectFlag(uint32_t bits, bool on) { ObjectFlags = on ? (ObjectFlags | bits) : (ObjectFlags & ~bits); }
    // Console switches: bit 11 (shatters), and bits 10 and 14 together (no
    // remains, vanishing), each from bit 0 of the value.
    void SetFlagBit11(int32_t value) { SetObjectFlag(kObjShatters, (value & 1) != 0); }
    void SetFlagBits10And14(int32_t value) { SetObjectFlag(kObjNoRemains | kObjVanishing, (value & 1) != 0); }
    // The footprint radius of the object's type (0 without a type record).
    uint8_t GetFootprintRadius() const
    {
        const ObjectType* type = TypeRecord();
        return type ? type->FootprintRadius : 0;
    }

    // ---- Life cycle (base_object_lifecycle.cpp) ---------------------------
    // Initialises a freshly constructed object of `type` at world position
    // (x, y, z): placement tests, lists, id, statistics, owner, footprint.
    // False when the place is refused; the creator then deletes the object.
    bool Init(int32_t type, int32_t owner, int32_t x, int32_t y, int32_t z, bool unchecked, bool keepFootprint);
    // False for a deleted object; otherwise pins it (RefCount + 1).
    bool TryAcquire();
    void Release();
    // ObjectFlags bit 13, which only the simulation sets; a type-122 object
    // always counts as removed. Asking changes nothing.
    bool IsRemoved() const;
    // No owner, or an owner slot that is not a human player.
    bool IsComputerControlled();
    // Drops every reference other objects keep to this one.
    void Unlink();
    // The objects of the draw list that hold a reference to this one, in
    // draw-list order: the objects Unlink has to visit; false when the list
    // does not give their order (it must then be walked).
    bool ReferrersInDrawOrder(std::vector<BaseObject*>& out) const;
    // The objects of the object list that hold a reference to this one, in
    // object-list order; false when two of them cannot be told apart by
    // their place (the same group and id), and the list must be walked.
    bool ReferrersInObjectListOrder(std::vector<BaseObject*>& out) const;

private:
    // Unlink's part for one object `o` of the draw list.
    void DropReferencesOf(BaseObject* o, uint8_t category);

public:
    // ---- Position and hex geometry (object_geometry.cpp) ------------------
    // Move the object; sector lists, minimap dot, anchor, half-hex flag and
    // draw order follow. The result is whether the draw list moved it.
    bool SetWorldPosition(int32_t x, int32_t y, int32_t z);
    bool SetHexPosition(int32_t column, int32_t row, int32_t level);
    void UpdateTriangleFlag();
    void UpdateMinimapPosition(int32_t oldColumn, int32_t oldRow, int32_t newColumn, int32_t newRow, bool refresh, bool force);
    // Screen-depth key of the DrawList.
    int32_t GetDrawOrderKey();
    // Distances in hex steps, footprints taken off; -1 for a null other.
    int32_t DistanceToCell(int32_t column, int32_t row);
    int32_t DistanceToCell3D(int32_t column, int32_t row, int32_t height);
    int32_t DistanceTo(BaseObject* other);
    int32_t DistanceTo3D(BaseObject* other);

    // ---- Per-tick base work (base_object_update.cpp) ----------------------
    void UpdateLiquidContact();
    void UpdateBoundingBox();

    // ---- Display update (base_object_display.cpp; window thread, while the
    // game thread waits for the frame) -------------------------------------
    // Brings the object's picture up to date for the current frame; false
    // only for a finished sawdust or small smoke, which the caller takes out
    // of the draw list.
    bool UpdateDisplay();
    // Whether the display shows the object no more: removed by the
    // simulation, or taken off this machine's screen when it began to
    // vanish (drawn again once it stops). Window thread; display fields only.
    bool IsOffScreen();
    // One frame step of the current state's animation (display fields only).
    void StepFrame();
    void ComputeImages();
    void ComputeLayerAImages();
    void ComputeLayerBImages();
    // The idle loop frame while the action is 23, else -1.
    int32_t GetLoopFrame();
    int32_t GetFrameStride() const;
    void SetAnimationStart(uint32_t time) { AnimationStart = time; }
    void AgeOverlays();
    // The next live hit overlay from `cursor`: 1 with its frame and offset
    // for the requested pass, 99 for one of the other pass, 0 when none is left.
    int32_t GetNextOverlay(uint8_t& cursor, uint8_t& frame, int32_t& dx, int32_t& dy, bool front);
    // The screen rectangle (view coordinates) of the standing picture.
    void GetSpriteRect(int32_t rect[4]);
    bool IsOnScreen();
    void SpawnEffects(int32_t type, int32_t launchValue, int32_t count, bool withSource);
    void SpawnSmoke();
    int32_t GetTech10Level();
    int32_t GetTech28Level();
    int32_t GetTech15Level();
    int32_t GetTech19Level();
    int32_t GetTech5Level();
    int32_t GetTech7Level();
    int32_t GetTech23Level();
    // Temples, altars and totem poles stand fully risen.
    void ResetShrineFields();

    // ---- Save record (object_record.cpp) ----------------------------------
    // Writes the 149-byte BaseObject part, then the class extension. False
    // when the extension fails.
    bool Save(ByteWriter& file);
    // Reads a record whose type byte the caller has read already (it built the
    // object of the matching class). Every field is read and checked before
    // the object joins a list: a short or invalid record returns false and
    // leaves the object in no list. Saved references wait as ids until
    // ResolveIds. A null sink registers nowhere.
    bool Load(ByteReader& file, uint8_t type, ObjectLoadSink* sink);
    // Turns the saved ids of a loaded object into objects; an id no object
    // has becomes null. Call once every object of the file is loaded.
    void ResolveIds(const ObjectLookup& find);
    // True while the object holds saved ids not yet resolved.
    bool HasPendingIds() const { return pendingIds_ != nullptr; }

    // ======================================================================
    // The interface of every game object, in its fixed order. Slot 1 is the
    // virtual destructor (destroys the object through the class chain).

    // ---- Class tests, tick update, status code, flag bits and the save-record extension (operations 1..16; defaults in base_object_core.cpp)
    virtual ~BaseObject();
    virtual bool IsBaseObject();
    virtual bool IsStaticObject();
    virtual bool IsAnimateObject();
    virtual bool Update(bool fullUpdate);
    virtual uint8_t GetStatusCode();
    virtual void SetStatusCode(uint8_t v);
    virtual bool GetFlagBit15();
    virtual void SetFlagBit15(bool on);
    virtual bool GetFlagBit16();
    virtual void SetFlagBit16(bool on);
    virtual bool GetHalfHexFlag();
    virtual void SetHalfHexFlag(bool on);
    virtual bool GetFlagBit20();
    virtual bool ReadExtension(ByteReader& file);
    virtual bool WriteExtension(ByteWriter& file);

    // ---- Statistics, damage, armour and build progress (operations 17..42; defaults in base_object_stats.cpp)
    virtual uint8_t GetInnateStrength();
    virtual void SetInnateStrength(uint8_t v);
    virtual uint8_t GetInnateSpeed();
    virtual void SetInnateSpeed(uint8_t v);
    virtual uint8_t GetInnateSmarts();
    virtual void SetInnateSmarts(uint8_t v);
    virtual uint8_t GetInnateSpirit();
    virtual void SetInnateSpirit(uint8_t v);
    virtual uint8_t GetStrength(bool raw);
    virtual void SetStrength(uint8_t v);
    virtual uint8_t GetSpeed();
    virtual void SetSpeed(uint8_t v);
    virtual uint8_t GetSmarts(bool raw);
    virtual void SetSmarts(uint8_t v);
    virtual uint8_t GetSpirit();
    virtual void SetSpirit(uint8_t v);
    virtual int32_t GetDamage();
    virtual void SetDamage(int32_t v);
    virtual void AddDamage(int32_t v);
    virtual void HealDamage(int32_t v);
    virtual void SetLastAttackerOwner(int32_t player);
    virtual int8_t GetLastAttackerOwner();
    virtual uint8_t GetArmour(bool raw);
    virtual void SetArmour(uint8_t v);
    virtual void SetBuildProgress(int32_t v);
    virtual int32_t GetBuildProgress();

    // ---- Carried item, step, facing, owner, age and delivered materials (operations 43..70; defaults in base_object_attributes.cpp)
    virtual bool KeepsPickaxe();
    virtual void SetKeepsPickaxe(bool on);
    virtual uint8_t GetItem();
    virtual void SetItem(uint8_t kind);
    virtual uint8_t GetPendingFetch();
    virtual void SetPendingFetch(uint8_t v);
    virtual int32_t GetItemAnimationIndex();
    virtual HexDirection GetStep();
    virtual void SetStep(uint32_t packed);
    virtual int8_t GetFacing();
    virtual void SetFacing(int32_t facing);
    virtual void FacingFromDelta(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    virtual int8_t GetOwner();
    virtual void SetOwner(int32_t player);
    virtual int8_t GetLastOwner();
    virtual void SetLastOwner(int32_t player);
    virtual int32_t GetAge();
    virtual void SetAge(int32_t v);
    virtual int32_t GetAgeStage();
    virtual int32_t GetAgeGroup();
    virtual int32_t GetAgeSexIndex();
    virtual void SetAgeStage(int32_t v);
    virtual uint8_t GetDeliveredBone();
    virtual void SetDeliveredBone(uint8_t v);
    virtual uint8_t GetDeliveredStone();
    virtual void SetDeliveredStone(uint8_t v);
    virtual uint8_t GetDeliveredWood();
    virtual void SetDeliveredWood(uint8_t v);

    // ---- Held objects, condition flags and small counters (operations 71..93; defaults in base_object_holding.cpp)
    virtual BaseObject*NextOccupant(BaseObject* after);
    virtual bool AddOccupant(BaseObject* obj);
    virtual bool RemoveOccupant(BaseObject* obj);
    virtual bool TouchesLava();
    virtual void CheckWallsNearDestination();
    virtual uint8_t GetOccupantCount();
    virtual bool IsFalling();
    virtual void SetFalling(bool on);
    virtual bool HasCondition1();
    virtual void SetCondition1(bool on);
    virtual bool HasCondition2();
    virtual void SetCondition2(bool on);
    virtual bool HasCondition3();
    virtual void SetCondition3(bool on);
    virtual bool HasCondition();
    virtual void SetCondition4(bool on);
    virtual uint8_t GetMovingRiders();
    virtual void SetMovingRiders(uint8_t v);
    virtual uint8_t GetIdleCountdown();
    virtual void SetIdleCountdown(uint8_t v);
    virtual uint8_t GetFillCount();
    virtual void SetFillCount(uint8_t v);
    virtual uint8_t GetConditionTimer();

    // ---- Job work, breeding, exploration, food, key-frame work, plan markers and searches (operations 94..148; defaults in base_object_behaviour.cpp)
    virtual void DoJobWork(bool reconsider);
    virtual void Resettle();
    virtual uint8_t GetThrowRange();
    virtual HexPos GetDoorHex(BaseObject* other);
    virtual HexPos GetSeatHex(BaseObject* other);
    virtual void GrowOlder();
    virtual bool CanBreed();
    virtual void SeekBreedingPair();
    virtual bool MeetBreedingPair();
    virtual void BearChild();
    virtual int32_t InheritStat(int32_t own, int32_t other, int32_t base);
    virtual void SeekNest();
    virtual void HatchAtNest();
    virtual bool IsHiveReady();
    virtual bool IsFootprintExploredByOwner(BaseObject* other);
    virtual void RevealFootprintIfSeen(int32_t player);
    virtual void RevealToExplorers();
    virtual void ExploreAround(bool flag);
    virtual void ExploreRim(bool flag);
    virtual void SetFoodOutput(uint8_t v);
    virtual uint8_t GetFoodProduced();
    virtual uint8_t GetFoodNeeded();
    virtual bool PerformFrameAction();
    virtual bool PerformWorkStroke();
    virtual bool UpdateCorpse();
    virtual void ResetSpriteFrame();
    virtual void FireJavelinVolley();
    virtual void PerformIdolStrike();
    virtual void UpdatePlanMarker();
    virtual void LinkRoadPlan();
    virtual void LinkTrenchPlan();
    virtual BaseObject*FindRecentRoadSignpost();
    virtual void DispatchFireFighters();
    virtual void DoNothing126();
    virtual void EmitCampfireSmoke(bool fullUpdate);
    virtual void PlaceFootprint(bool add, bool b);
    virtual bool BoardRaftHere(bool a);
    virtual BaseObject*FindRaftAt(int32_t a, int32_t b, int32_t c);
    virtual BaseObject*FindOwnBuilding(int32_t purpose);
    virtual BaseObject*FindNearestOwnWithJob(int32_t job);
    virtual BaseObject*FindNearestDamagedStructure();
    virtual BaseObject*FindNearestOwnOfType(int32_t type, int32_t readyToMate);
    virtual BaseObject*FindMate();
    virtual HexCoord FindNearestItemCell(int32_t hexItem);
    virtual HexCoord FindNearestSeaCell();
    virtual HexCoord FindNearestCell();
    virtual bool StandsOnSand();
    virtual bool WalkFootprintCondition2();
    virtual bool StandsInTar();
    virtual bool ApplyCreatureEffect(int32_t a);
    virtual bool BecomeShaman(int32_t a);
    virtual bool BecomeHero(int32_t payFlag);
    virtual bool CanDoJob(int32_t job);
    virtual bool CanAttackWalls();
    virtual bool CanFetchItem(int32_t item);
    virtual bool CanCarryWorkItem();

    // ---- Status marks, combat ratings, hit overlays, poison, task flags and growth (operations 149..216; defaults in base_object_status.cpp)
    virtual bool IsTarred();
    virtual bool GetTarred();
    virtual void SetTarred(bool on);
    virtual bool GetTarSoaked();
    virtual void SetTarSoaked(bool on);
    virtual bool GetTarCoated();
    virtual void SetTarCoated(bool on);
    virtual int32_t GetAssigneeCount();
    virtual void SetAssigneeCount(int32_t v);
    virtual bool GetFlagBit6();
    virtual int32_t GetFlammability();
    virtual bool GetShowsDamage();
    virtual void SetShowsDamage(bool on);
    virtual bool GetFlagBit7();
    virtual void SetWorkPhase(int32_t v);
    virtual int32_t GetWorkPhase();
    virtual void UpdateOccupiedFrame(int32_t mode);
    virtual bool FollowGround();
    virtual void ReportDestroyed(int32_t player, int32_t killer);
    virtual void SetScenarioFlag20(bool on);
    virtual bool GetScenarioFlag20();
    virtual void SetBuildPending(bool on);
    virtual bool IsBuildPending();
    virtual void SetEmerging(bool on);
    virtual bool IsEmerging();
    virtual BaseObject*GetAttackTarget();
    virtual void SetAttackTarget(BaseObject* obj);
    virtual HexDirection GetAuxDirection();
    virtual void SetAuxDirection(uint32_t packed);
    virtual int32_t GetAuxCounter();
    virtual void SetAuxCounter(int32_t v);
    virtual uint8_t GetAttackRating();
    virtual void SetAttackRating(uint8_t v);
    virtual uint8_t GetTargetValue();
    virtual void SetTargetValue(uint8_t v);
    virtual int32_t GetAttackerLoad();
    virtual void SetAttackerLoad(int32_t v);
    virtual uint8_t GetAttackCooldown();
    virtual void SetAttackCooldown(uint8_t v);
    virtual uint8_t GetOverlayAge(int32_t i);
    virtual void SetOverlayAge(int32_t i, int32_t v);
    virtual uint8_t GetOverlaySide(int32_t i);
    virtual void SetOverlaySide(int32_t i, uint8_t v);
    virtual uint8_t GetOverlayKind(int32_t i);
    virtual void SetOverlayKind(int32_t i, uint8_t v);
    virtual uint8_t GetOverlayCursor();
    virtual void SetOverlayCursor(uint8_t v);
    virtual uint8_t GetStrikeMark();
    virtual void SetStrikeMark(uint8_t v);
    virtual bool IsAttackPending();
    virtual void SetAttackPending(bool on);
    virtual bool IsBurning();
    virtual void SetBurning(bool on);
    virtual void UpdateOverlayMask(bool redraw);
    virtual int32_t GetDisplayValue(int32_t i);
    virtual uint8_t GetPoisonLevel();
    virtual void AddPoison(int32_t n);
    virtual void CurePoison(int32_t n);
    virtual bool IsPlayerOrdered();
    virtual void SetPlayerOrdered(bool on);
    virtual bool NeedsNewTask();
    virtual void SetNeedsNewTask(bool on);
    virtual bool GetTaskFlag28();
    virtual void SetTaskFlag28(bool on);
    virtual int32_t GetCorpseAge();
    virtual void SetCorpseAge(int32_t v);
    virtual int32_t GetAuxValue();
    virtual void SetAuxValue(int32_t v);

    // ---- Sight, hazards, damage exchange, structures and health (operations 217..242; defaults in base_object_combat.cpp)
    virtual bool CanSeeObject(BaseObject* obj);
    virtual void ChooseNextTask();
    virtual bool IsNearTar();
    virtual bool IsNearPoison();
    virtual int32_t GetMedicineNearby();
    virtual bool CatchesFire();
    virtual void UpdateCombatRatings();
    virtual int32_t ComputeDamage(BaseObject* target, int32_t mode);
    virtual int32_t GetConstructionDamage();
    // `striker`: the player a blow with no attacker object behind it is
    // booked to (a spell's caster, the tribe of a missile whose thrower is
    // gone); -1 for a blow that no player struck. Overrides take all five
    // arguments and bring in the four-argument form with
    // `using BaseObject::TakeDamage`: a default argument on an override would
    // bind by the caller's static type.
    virtual void TakeDamage(int32_t amount, BaseObject* attacker, int32_t a, int32_t b, int32_t striker);
    // A blow that no player struck.
    void TakeDamage(int32_t amount, BaseObject* attacker, int32_t a, int32_t b) { TakeDamage(amount, attacker, a, b, -1); }
    // The under-attack alert for the object's last owner, struck by player
    // `by`; nothing by default.
    virtual void NoticeAttack(int32_t by);
    // Books the loss of this object to `lastOwner` and its destruction to
    // `attackerOwner`; false (nothing booked) by default.
    virtual bool CountDestruction(int32_t lastOwner, int32_t attackerOwner);
    // Damages the objects around the hex by amount / (distance + 1) less
    // their armour, within radius (a blast, a javelin's landing).
    virtual void DamageArea(int32_t col, int32_t row, int32_t level, int32_t amount, int32_t radius);
    virtual void SpillMedicineHere();
    virtual void SpillPoisonHere();
    virtual void SpillTarHere();
    virtual void SpillWaterHere();
    virtual void ClearTarHere();
    virtual void Restore();
    virtual int32_t GetAttackRange();
    virtual bool IsInAttackRange(BaseObject* target, int32_t a);
    // The hex a ranged fighter steps back to from the threat; no position
    // when it does not retreat.
    virtual HexPos GetRetreatPosition(BaseObject* threat);
    // Rallies the object's side against the attacker (or its own attack target).
    virtual void CallForHelp(BaseObject* attacker);
    virtual bool IsFriendly(BaseObject* other);
    virtual uint8_t GetHurtLevel();
    virtual int32_t GetHitPoints();
    virtual int32_t GetMaxHitPoints();
    virtual int32_t GetHealthRatio();

    // ---- Tasks, activity, targets, actions, selection and player orders (operations 243..296; defaults in base_object_orders.cpp)
    virtual uint8_t GetTaskCode();
    virtual void StartTask(uint8_t code);
    virtual uint8_t GetActivity();
    virtual void SetActivity(uint8_t activity);
    virtual BaseObject*GetTarget();
    virtual void SetTarget(BaseObject* obj);
    virtual BaseObject*GetSecondTarget();
    virtual void SetSecondTarget(BaseObject* obj);
    virtual uint8_t GetMakeWayKind();
    virtual void SetMakeWayKind(uint8_t v);
    virtual BaseObject*GetMakeWayObject();
    virtual void SetMakeWayObject(BaseObject* obj);
    virtual uint8_t GetActionState();
    virtual void SetActionState(uint8_t s);
    virtual uint8_t GetAction();
    virtual void SetAction(uint8_t action);
    virtual uint8_t GetControlGroup();
    virtual void SetControlGroup(uint8_t n);
    virtual void SetJob(int32_t job);
    virtual int32_t GetJob();
    virtual bool GetSelectedFlag();
    virtual void SetSelectedFlag(bool on);
    virtual bool GetHighlightMark();
    virtual void SetHighlightMark(bool on);
    virtual void SetSelected(bool on, bool quiet);
    virtual void SetSecondSelectionByte(uint8_t value);
    virtual void Deselect();
    virtual bool IsSelected();
    virtual bool CanBeSelected(bool requireOnScreen, bool strict);
    virtual bool CanTakeOrders(bool requireOnScreen);
    virtual bool CanBeUsedBy(int32_t unitType, int32_t owner, int32_t carriedItem);
    virtual BaseObject* RequestMakeWay(int32_t column, int32_t row, int32_t kind, int32_t extraRadius);
    virtual bool AskToMakeWay(BaseObject* other, int32_t kind, BaseObject* requester);
    virtual bool HasRightOfWay(BaseObject* other);
    virtual void ClearTask(bool quiet, uint8_t idleTicks, bool stopWork, bool clearWaypoints);
    // Orders answer 0 not now (tried again next tick), 1 done, 2 refused.
    virtual uint8_t OrderMoveTo(HexPos target, int32_t mode, bool fromCommand);
    virtual uint8_t OrderMoveToAlt(HexPos target, int32_t mode, bool fromCommand);
    virtual uint8_t OrderActOn(BaseObject* target, int32_t mode, bool fromCommand);
    virtual uint8_t OrderActOnSelf();
    virtual uint8_t OrderFromGarrison(BaseObject* target, int32_t mode);
    virtual uint8_t OrderResearchAt(BaseObject* target, int32_t mode);
    virtual uint8_t OrderPrayAt(BaseObject* target, int32_t mode);
    virtual uint8_t OrderBreedWith(BaseObject* target, bool fromCommand);
    virtual uint8_t OrderActOnRaft(BaseObject* raft, int32_t mode);
    virtual uint8_t OrderGatherAt(BaseObject* target);
    // The build order on an object (a builder, a carver, a structure); the
    // work actions' OrderBuildAt takes a type and a hex.
    virtual uint8_t OrderBuildAtObject(BaseObject* target);
    virtual void OrderDouse(BaseObject* target);
    virtual bool TryOrderAtWreck(int32_t a, int32_t b, int32_t c);
    virtual uint8_t OrderAt(int32_t actionCode, int32_t a, int32_t b);
    virtual uint8_t GetOrderReadiness();
    virtual bool IsLost(bool raw);
    virtual void SetLost(bool on);
    virtual int32_t GetScenarioTag();
    virtual void SetScenarioTag(int32_t v);

    // ---- Object-list links, special states and the spell hold (operations 297..319; defaults in base_object_links.cpp)
    virtual BaseObject*GetSectorNext();
    virtual void SetSectorNext(BaseObject* obj);
    virtual BaseObject*GetObjectListNext();
    virtual void SetObjectListNext(BaseObject* obj);
    virtual BaseObject*GetObjectListPrev();
    virtual void SetObjectListPrev(BaseObject* obj);
    virtual BaseObject*GetPlayerListNext();
    virtual void SetPlayerListNext(BaseObject* obj);
    virtual BaseObject*GetPlayerListPrev();
    virtual void SetPlayerListPrev(BaseObject* obj);
    virtual bool IsInObjectList();
    virtual void SetInObjectList(bool on);
    virtual bool IsInPlayerList();
    virtual void SetInPlayerList(bool on);
    virtual bool StaticAnswer(int32_t a, int32_t b, int32_t c);
    virtual void DoNothing311();
    virtual void GiveArmourBonusNearby();
    virtual void TakeArmourBonusNearby();
    virtual bool IsPetrified();
    virtual bool CanBePetrified();
    virtual void SetPetrified(bool on);
    virtual bool HasSpecialState();
    virtual bool IsBareStructure();

    // ---- Mobile-object extension, activities and their queries (operations 320..349; defaults in base_object_activities.cpp)
    virtual bool ReadAnimateExtension(ByteReader& file);
    virtual bool WriteAnimateExtension(ByteWriter& file);
    virtual void RunActivity(bool fullUpdate);
    virtual void ActMove();
    virtual void ActOnTarget();
    virtual void ActUseSecondTarget();
    virtual void ActGoToConstruction();
    virtual void ActFollow();
    virtual void ActAttack();
    virtual void ActGoToSecondTarget();
    virtual void ActAttackCell();
    virtual void Strike();
    virtual void ActWander();
    virtual void ActIdle();
    virtual void Roam();
    virtual void ResumeJob();
    virtual bool FindEnemyWall();
    virtual bool FindMaterialSource(int32_t kind, int32_t a, int32_t b);
    virtual bool TakeUpResearch();
    virtual bool FindConstructionWork(int32_t a, int32_t b);
    virtual void BoardNearbyRaft();
    virtual bool GoToKnownResource(int32_t a);
    virtual void Explore();
    virtual bool FindQuarryCell(int32_t a);
    virtual bool QuarryGroundLeft();
    virtual bool IsHiddenByTerrain();
    virtual bool IsBetweenSteps();
    virtual bool IsFlyingClass();
    virtual uint8_t GetStrikePause();
    virtual uint16_t GetTaskGeneration();
    virtual void BumpTaskGeneration();

    // ---- Effect values, creature conditions and the unreachable-cell and unreachable-object lists (operations 350..403; defaults in base_object_effects.cpp)
    virtual int32_t GetLegTime();
    virtual void SetLegTime(int32_t v);
    virtual int32_t GetTimeToImpact();
    virtual void SetTimeToImpact(int32_t v);
    virtual int32_t GetLegStart();
    virtual void SetLegStart(int32_t v);
    virtual int32_t GetWalkRate();
    virtual void SetWalkRate(int32_t v);
    virtual int32_t GetWalkPeriod();
    virtual void SetWalkPeriod(int32_t v);
    virtual uint8_t GetWalkCycleFlag();
    virtual void SetWalkCycleFlag(uint8_t v);
    virtual uint8_t GetSpareByte();
    virtual void SetSpareByte(uint8_t v);
    virtual int32_t GetSpareWord();
    virtual void SetSpareWord(int32_t v);
    virtual bool IsAgeless();
    virtual void SetAgeless(bool on);
    virtual uint8_t GetLoadCount();
    virtual void SetLoadCount(int32_t a);
    virtual int32_t GetEffectStart();
    virtual void SetEffectStart(int32_t v);
    virtual bool HasArmourBonus();
    virtual void SetArmourBonus(bool on);
    virtual bool IsPoisoned();
    virtual void SetPoisoned(bool on);
    virtual bool HasStrengthBonus();
    virtual void SetStrengthBonus(bool on);
    virtual bool IsEnraged();
    virtual void SetEnraged(bool on);
    virtual bool IsWaterWalking();
    virtual void SetWaterWalking(bool on);
    virtual bool IsZombie();
    virtual void SetZombie(bool on);
    virtual bool HasSmartsBonus();
    virtual void SetSmartsBonus(bool on);
    virtual bool CanReceiveArmourBonus();
    virtual bool CanBePoisoned();
    virtual bool CanReceiveStrengthBonus();
    virtual bool CanBeEnraged();
    virtual bool CanWalkOnWater();
    virtual bool CanBeRaised();
    virtual bool CanReceiveSmartsBonus();
    virtual void ClearEffects();
    virtual bool IsBlessable();
    virtual bool IsMarked();
    virtual void SetMarked(bool on);
    virtual void GiveFetishToFemale();
    virtual void ClearUnreachableCells();
    virtual bool IsUnreachableCell(int32_t column, int32_t row);
    virtual void AddUnreachableCell(int32_t column, int32_t row);
    virtual void ClearUnreachableObjects();
    virtual bool IsUnreachableObject(BaseObject* obj);
    virtual void AddUnreachableObject(BaseObject* obj);

    // ---- Launch, flight and impact (operations 404..447; defaults in base_object_flight.cpp)
    virtual void HomeOnTarget();
    virtual void SpillCarriedItem();
    virtual bool StrikeAndChain();
    virtual bool LaunchAt(int32_t column, int32_t row, int32_t level, int32_t elevation);
    virtual bool LaunchWithAngles(int32_t elevation, int32_t heading, int32_t value, BaseObject* source);
    virtual bool DropAt(int32_t x, int32_t y, int32_t z, int32_t v);
    virtual bool DropOn(BaseObject* obj, int32_t vz);
    virtual bool GlideTo(int32_t x, int32_t y, int32_t z, int32_t v);
    virtual bool GlideOn(BaseObject* obj, int32_t v);
    virtual void StepGuidedFall();
    virtual void StepGlide();
    virtual void Launch();
    virtual void UpdateFlight(int32_t a);
    virtual int32_t EstimateImpact();
    virtual bool HitGround();
    virtual void EndFlight();
    virtual bool HitObjects(int32_t landed);
    virtual void Shatter();
    virtual WorldPos GetLaunchStart();
    virtual void SetLaunchStart(int32_t x, int32_t y, int32_t z);
    virtual int32_t GetFlightScratch();
    virtual void SetFlightScratch(int32_t v);
    virtual int32_t GetGravity();
    virtual void SetGravity(int32_t v);
    virtual int32_t GetFlightDeadline();
    virtual void SetFlightDeadline(int32_t v);
    virtual int32_t GetLaunchTick();
    virtual void SetLaunchTick(int32_t v);
    virtual int32_t GetFlightSpell();
    virtual void SetFlightSpell(int32_t v);
    virtual bool IsGuidedFall();
    virtual void SetGuidedFall(bool on);
    virtual bool IsGliding();
    virtual void SetGliding(bool on);
    virtual bool IsReplaced();
    virtual void SetReplaced(bool on);
    virtual bool IsHarmless();
    virtual void SetHarmless(bool on);
    virtual bool GetStrikeFrameFlag();
    virtual void SetStrikeFrameFlag(bool on);
    virtual bool IsLandingPending();
    virtual void SetLandingPending(bool on);
    virtual bool IsInFlight();
    virtual void SetInFlight(bool on);

    // ---- Movement: routes, steps, velocity, stations, waypoints, the path and the movement flags (operations 448..547; defaults in base_object_movement.cpp)
    virtual void DecideMovement(int32_t a);
    virtual void BeginStep();
    virtual void StepMove();
    virtual void WearGround();
    virtual void UpdateBrain();
    virtual void UpdateRiderDestination();
    virtual HexPos FindOpenNeighbour(int32_t a);
    virtual bool KeepsCurrentStation();
    virtual HexDirection GetRouteDirection();
    virtual bool ApplyPathResult(const uint8_t* command);
    virtual void AskForRouteAgain();
    virtual bool FallStep();
    virtual int32_t GetStepTime(int32_t a);
    virtual bool HasPlayerOwner();
    virtual void SeatRider(int32_t a);
    virtual void EndStation(int32_t a);
    virtual void OnDestinationChosen(int32_t a, int32_t b, int32_t c);
    virtual int32_t GetVelocityX();
    virtual void SetVelocityX(int32_t v);
    virtual int32_t GetVelocityY();
    virtual void SetVelocityY(int32_t v);
    virtual int32_t GetVelocityZ();
    virtual void SetVelocityZ(int32_t v);
    virtual HexPos GetDestination();
    virtual void SetDestination(int32_t column, int32_t row, int32_t level);
    virtual HexPos GetStation();
    virtual void SetStation(int32_t column, int32_t row, int32_t level);
    virtual HexDirection GetLegDirection();
    virtual void SetLegDirection(uint32_t packed);
    virtual HexDirection GetWanderDirection();
    virtual void SetWanderDirection(uint32_t packed);
    virtual HexDirection GetWanderTurn();
    virtual void SetWanderTurn(uint32_t packed);
    virtual void SetPostPosition(int32_t column, int32_t row, int32_t level);
    virtual HexPos GetPostPosition();
    virtual bool IsFireTickDue();
    virtual int32_t GetGoalRadius();
    virtual void SetWaypoint(int32_t i, int32_t column, int32_t row, int32_t level);
    virtual HexPos GetWaypoint(int32_t i);
    virtual void ReverseWaypoints();
    virtual void ClearWaypoints();
    virtual void SetWaypointIndex(int32_t i);
    virtual uint8_t GetRouteStep();
    virtual void SetRouteStep(uint8_t v);
    virtual uint8_t GetTurnState();
    virtual void SetTurnState(uint8_t v);
    virtual uint32_t*GetRouteRecord();
    virtual void SetRouteRecord(const uint32_t* src);
    virtual void SetRouteEntryDirection(int32_t word, int32_t entry, int32_t v);
    virtual void SetRouteEntryCount(int32_t word, int32_t entry, int32_t v);
    virtual uint8_t GetReplanFlag();
    virtual void SetReplanFlag(uint8_t v);
    virtual uint8_t GetSideStepCount();
    virtual void SetSideStepCount(uint8_t v);
    virtual bool IsSpareFlag0();
    virtual void SetSpareFlag0(bool on);
    virtual uint8_t GetSpareNibble();
    virtual void SetSpareNibble(uint8_t v);
    virtual bool IsStepping();
    virtual void SetStepping(bool on);
    virtual bool IsInside();
    virtual void SetInside(bool on);
    virtual bool IsSpareFlag8();
    virtual void SetSpareFlag8(bool on);
    virtual bool IsSpareFlag6();
    virtual void SetSpareFlag6(bool on);
    virtual bool IsGarrisoned();
    virtual void SetGarrisoned(bool on);
    virtual bool IsConcealed();
    virtual void SetConcealed(bool on);
    virtual bool IsSpareFlag9();
    virtual void SetSpareFlag9(bool on);
    virtual bool IsCarried();
    virtual void SetCarried(bool on);
    virtual bool IsOnStructure();
    virtual void SetOnStructure(bool on);
    virtual bool IsWaitingForRoute();
    virtual void SetWaitingForRoute(bool on);
    virtual bool IsRouteRequestPending();
    virtual void SetRouteRequestPending(bool on);
    virtual int32_t GetStayStart();
    virtual void SetStayStart(int32_t v);
    virtual BaseObject*GetVehicle();
    virtual void SetVehicle(BaseObject* vehicle, int32_t a);
    virtual bool StaysAboard();
    virtual uint8_t GetAiGroup();
    virtual void SetAiGroup(uint8_t v);
    virtual int8_t GetSpareSignedByte();
    virtual BaseObject*GetAssignedObject();
    virtual void SetAssignment(BaseObject* obj);
    virtual bool IsGoingAshore();
    virtual void SetGoingAshore(bool on);
    virtual bool IsLeavingVehicle();
    virtual void SetLeavingVehicle(bool on);
    virtual bool IsRaftCrew();
    virtual void SetRaftCrew(bool on);
    virtual bool IsOrderedToObject();
    virtual void SetOrderedToObject(bool on);
    virtual bool IsSteeredByRider();
    virtual void SetSteeredByRider(bool on);
    virtual bool GetMoveCostFlag();

    // ---- Work: build and collect sites, work values and flags, and the work actions (operations 548..600; defaults in base_object_work.cpp)
    virtual uint8_t GetBuildType();
    virtual void SetBuildType(uint8_t type);
    virtual HexCoord GetBuildSite();
    virtual void SetBuildSite(int32_t column, int32_t row);
    virtual uint8_t GetWorkKind();
    virtual void SetWorkKind(uint8_t kind);
    virtual HexCoord GetCollectSite();
    virtual void SetCollectSite(int32_t column, int32_t row);
    virtual uint8_t GetWantedItem();
    virtual void SetWantedItem(uint8_t kind);
    virtual int32_t GetPracticeStart();
    virtual void SetPracticeStart(int32_t v);
    virtual uint8_t GetSpareByte2();
    virtual void SetSpareByte2(uint8_t v);
    virtual int32_t GetTaskArgument();
    virtual void SetTaskArgument(int32_t v);
    virtual uint8_t GetSpareWorkByte();
    virtual void SetSpareWorkByte(uint8_t v);
    virtual uint8_t GetWorkCountdown();
    virtual void SetWorkCountdown(uint8_t v);
    virtual uint8_t GetLastMaterial();
    virtual void SetLastMaterial(uint8_t v);
    virtual bool IsMating();
    virtual void SetMating(bool on);
    virtual bool IsPractising();
    virtual void SetPractising(bool on);
    // The work actions (the mobile objects' own; see animate_object.h).
    virtual void DoTake();
    virtual void DoPut();
    virtual void ThinkCheck();
    virtual void StartTakeFromTarget();
    virtual bool CanCarryMaterials();
    virtual void StartBucketFill();
    virtual void DoBuild();
    virtual void DoDeliver();
    virtual uint8_t GetGatherItemAt(int32_t column, int32_t row);
    virtual void OrderBuildAt(int32_t type, int32_t column, int32_t row);
    virtual void JoinConstruction(BaseObject* object, bool fromSite);
    virtual void JoinPlannedSite(BaseObject* signpost);
    virtual void DoCollect();
    virtual void OrderCollectAt(int32_t column, int32_t row, int32_t item);
    virtual bool OrderRepair(BaseObject* target);
    virtual bool StartSupplyTarget();
    virtual bool OrderSalvage(BaseObject* target);
    virtual void StartSalvage();
    virtual void HeadForDropOff(BaseObject* building);
    virtual bool FindDropOffBuilding();
    virtual bool SpareQueryA();
    virtual void SpareSetterA(int32_t a);
    virtual bool SpareQueryB();
    virtual void SpareSetterB(int32_t a);
    virtual bool CanHatchEgg(int32_t item);
    virtual void RemoveTakenItem(int32_t item, int32_t column, int32_t row, int32_t level);
    virtual void CheckSkeletonBones();

protected:
    // Saved references of a loaded object, kept apart from the pointer fields
    // until ResolveIds, so that a load that fails halfway never leaves an id
    // where an object pointer belongs.
    struct SavedIds {
        int32_t linked = 0;
        int32_t second = 0;
        int32_t attackTarget = 0;
        int32_t taskTarget = 0;
        int32_t secondTarget = 0;
        int32_t makeWayObject = 0;
        int32_t held[12] = {};
        int32_t vehicle = 0;
        int32_t guarded = 0;
    };
    // The saved ids of this object, made on first use.
    SavedIds& PendingIds();
    // The id a reference is saved as: the pending id while the object is not
    // resolved yet, else the referenced object's Id, 0 for none.
    static int32_t SavedIdOf(const BaseObject* obj) { return obj ? obj->Id : 0; }

    std::unique_ptr<SavedIds> pendingIds_;

private:
    // The common step of SetWorldPosition and SetHexPosition.
    bool MoveTo(const WorldPos& world, const HexPos& next);
};
