// The StaticObject part of the object save record: the ids of the four
// targets and the twelve held objects, then the 116-byte field block.
#include "core/byte_io.h"
#include "core/log.h"
#include "objects/item_kind.h"
#include "objects/object_record.h"
#include "objects/static_object.h"

// Writes and reads back the part of an object's record that StaticObject adds, in one fixed
// layout: references as ids, then plain fields in widths that the reader repeats call for call.
// Writing ends by handing over to the animate part. Reading fills the fields first, then checks
// for a short file and for values out of range, and goes on to the animate part only if both
// checks pass. Loaded references stay ids in the pending set while the pointers are null, and
// writing prefers that set when there is one.
bool StaticObject::WriteExtension(ByteWriter& file)
{
    const SavedIds* ids = pendingIds_.get();
    // While pending ids exist they are written in place of the pointers, which ReadStaticPart has
    // set to null. Going by the pointers then would lose the references of an object saved before
    // they are filled in.
    file.I32(ids ? ids->attackTarget : SavedIdOf(AttackTarget));
    file.I32(ids ? ids->taskTarget : SavedIdOf(TaskTarget));
    file.I32(ids ? ids->secondTarget : SavedIdOf(SecondTarget));
    file.I32(ids ? ids->makeWayObject : SavedIdOf(MakeWayObject));
    for (int i = 0; i < kOccupantSlots; ++i) file.I32(ids ? ids->held[i] : SavedIdOf(Occupants[i]));

    // The field block; reserved bytes are 0.
    file.U8(InnateStrength);
    file.U8(InnateSpeed);
    file.U8(InnateSmarts);
    file.U8(InnateSpirit);
    file.U8(Strength);
    file.U8(Speed);
    file.U8(Smarts);
    file.U8(Spirit);
    file.I32(Damage);
    file.U8(Armour);
    // Padding keeps the 32-bit fields on multiples of four within the block: 8 stat bytes, 4 of
    // damage and 1 of armour make 13, and 3 more put BuildProgress at offset 16.
    file.Zeros(3);
    file.I32(BuildProgress);
    file.U8(CarriedItem);
    file.I8(Facing);
    // A direction takes 3 bytes: with the item, facing, two owners and one reserved byte it fills
    // offsets 20 to 27, so Age starts at 28.
    WriteDirection(file, StepRecord);
    // Signed, because an owner below 0 means no player: -1 is stored as 255 and must come back as
    // -1.
    file.I8(Owner);
    file.I8(LastOwner);
    file.Zeros(1);
    file.I32(Age);
    file.I32(AgeStage);
    file.U8(DeliveredBone);
    file.U8(DeliveredStone);
    file.U8(DeliveredWood);
    file.U8(OccupantCount);
    file.U8(Falling);
    file.U8(MovingRiders);
    file.U8(IdleCountdown);
    file.U8(FoodOutput);
    file.I32(WorkPhase);
    file.U8(FillCount);
    file.U8(ConditionTimer);
    file.Zeros(2);
    file.I32(AssigneeCount);
    file.U32(StatusFlags);
    WriteDirection(file, AuxDirection);
    file.Zeros(1);
    file.I32(AuxCounter);
    file.U8(AttackRating);
    file.U8(TargetValue);
    file.Zeros(2);
    file.I32(AttackerLoad);
    file.U8(AttackCooldown);
    file.U8(StrikeMark);
    file.U8(Burning);
    file.Zeros(1);
    file.I32(DisplayValues[0]);
    file.I32(DisplayValues[1]);
    file.U8(PoisonLevel);
    file.Zeros(3);
    file.I32(CorpseAge);
    file.I32(AuxValue);
    file.U8(TaskCode);
    file.U8(Activity);
    file.U8(MakeWayKind);
    file.U8(ActionState);
    file.U8(CurrentAction);
    // The selection group is given by this machine's player alone.
    file.U8(file.PerMachine(ControlGroup));
    file.Zeros(2);
    file.I32(Job);
    file.I32(ScenarioTag);

    return WriteAnimateExtension(file);
}

bool StaticObject::ReadExtension(ByteReader& file)
{
    // The order matters, as both parts read from the same position onward. When the static part
    // fails, the animate part is left unread.
    return ReadStaticPart(file) && ReadAnimateExtension(file);
}

bool StaticObject::ReadStaticPart(ByteReader& file)
{
    SavedIds& ids = PendingIds();
    ids.attackTarget = file.I32();
    ids.taskTarget = file.I32();
    ids.secondTarget = file.I32();
    ids.makeWayObject = file.I32();
    for (int32_t& held : ids.held) held = file.I32();
    // No id is looked up here. The old pointers are cleared so that none outlives the load beside
    // the new ids.
    AttackTarget = TaskTarget = SecondTarget = MakeWayObject = nullptr;
    for (auto& held : Occupants) held = nullptr;

    InnateStrength = file.U8();
    InnateSpeed = file.U8();
    InnateSmarts = file.U8();
    InnateSpirit = file.U8();
    Strength = file.U8();
    Speed = file.U8();
    Smarts = file.U8();
    Spirit = file.U8();
    Damage = file.I32();
    Armour = file.U8();
    file.Skip(3);
    BuildProgress = file.I32();
    CarriedItem = file.U8();
    Facing = file.I8();
    StepRecord = ReadDirection(file);
    Owner = file.I8();
    LastOwner = file.I8();
    file.Skip(1);
    Age = file.I32();
    AgeStage = file.I32();
    DeliveredBone = file.U8();
    DeliveredStone = file.U8();
    DeliveredWood = file.U8();
    // The count comes from the record while the slots are still null, so until the held ids are
    // resolved it can be above 0 with no occupant to find.
    OccupantCount = file.U8();
    Falling = file.U8();
    MovingRiders = file.U8();
    IdleCountdown = file.U8();
    FoodOutput = file.U8();
    WorkPhase = file.I32();
    FillCount = file.U8();
    ConditionTimer = file.U8();
    file.Skip(2);
    AssigneeCount = file.I32();
    StatusFlags = file.U32();
    AuxDirection = ReadDirection(file);
    file.Skip(1);
    AuxCounter = file.I32();
    AttackRating = file.U8();
    TargetValue = file.U8();
    file.Skip(2);
    AttackerLoad = file.I32();
    AttackCooldown = file.U8();
    StrikeMark = file.U8();
    Burning = file.U8();
    file.Skip(1);
    DisplayValues[0] = file.I32();
    DisplayValues[1] = file.I32();
    PoisonLevel = file.U8();
    file.Skip(3);
    CorpseAge = file.I32();
    AuxValue = file.I32();
    TaskCode = file.U8();
    Activity = file.U8();
    MakeWayKind = file.U8();
    ActionState = file.U8();
    CurrentAction = file.U8();
    ControlGroup = file.U8();
    file.Skip(2);
    Job = file.I32();
    ScenarioTag = file.I32();

    // Asked once for the whole block, so by now the fields have been overwritten. A false return
    // does not restore them.
    if (!file.Ok()) {
        DebugPrintf("Object record %i cut short.\n", Id);
        return false;
    }
    // Values that index tables are checked before anything uses them.
    const char* bad = nullptr;
    // The first failing test names the fault, and nothing is clamped: a value is kept as stored or
    // the record is refused. CarriedItem is unsigned and needs only an upper bound, with
    // kLastItemKind itself allowed.
    if (CarriedItem > kLastItemKind) bad = "carried item";
    else if (!IsLoadableOwner(Owner)) bad = "owner";
    else if (!IsLoadableOwner(LastOwner)) bad = "last owner";
    else if (!IsLoadableFacing(Facing)) bad = "facing";
    else if (!IsLoadableDirection(StepRecord.Dir())) bad = "step direction";
    else if (!IsLoadableDirection(AuxDirection.Dir())) bad = "spare direction";
    // The action becomes the object's state.
    else if (CurrentAction > kMaxObjectState) bad = "action";
    else if (AttackerLoad < -kMaxLoadedAttackerLoad || AttackerLoad > kMaxLoadedAttackerLoad) bad = "attacker load";
    // Hit points are strength times ten less the damage: play caps it at
    // kMaxDamage, and one far outside would leave 32 bits there. A little
    // below none still loads, as a game's own save may hold it.
    else if (Damage < -kMaxDamage || Damage > kMaxDamage) bad = "damage";
    if (bad) {
        DebugPrintf("Object record %i refused: bad %s.\n", Id, bad);
        return false;
    }
    return true;
}
