/*
 * Reads a scenario into a new map and game state, and writes the running world out as one. A load
 * first takes the bytes apart into records held by the reader; after that it builds the map,
 * creates the objects, sets up the tribes, starts the timed events and finishes. The steps share
 * the slot tables: object creation counts members and shrines there, and the later steps derive
 * race, religion and technologies from those counts, so their order is fixed. A failure while
 * parsing happens before any world exists, while a later one has to discard the world again.
 * Writing gathers the whole file in memory in the same field order that the reader expects, and
 * then replaces the file in one go.
 */
#include "files/scenario_file.h"

#include "core/byte_io.h"
#include "core/log.h"
#include "core/small_helpers.h"
#include "files/file_check.h"
#include "files/file_format.h"
#include "files/file_link.h"
#include "files/game_info.h"
#include "files/scenario_conversions.h"
#include "files/scenario_rules.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/static_object.h"
#include "platform/file_io.h"
#include "ai/ai_player.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/race_id.h"
#include "world/religion_id.h"
#include "world/session_link.h"
#include "world/technology_table.h"
#include "world/timed_event.h"
#include "world/tribe.h"
#include "world/world_collaborators.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// More than the 2550 hit points that a strength of 255 gives at ten per point, so it also destroys
// a zombie whose strength was just doubled.
constexpr int32_t kDestroyedDamage = 2560;
constexpr int kObjectTypes = kObjectTypeCount;

// Flag bits of an object record.
constexpr uint32_t kRecZombie = 1u << 0;
constexpr uint32_t kRecShaman = 1u << 2;
// Stands for the kStLost status. On reading, such an object goes to slot 0 and keeps its tribe as
// last owner.
constexpr uint32_t kRecDormant = 1u << 3;
constexpr uint32_t kRecAgeless = 1u << 4;
constexpr uint32_t kRecScenarioFlag = 1u << 6;
// At most one of this bit, one-hit-point and destroyed is set in a record. The exact amount of
// damage is not part of the record.
constexpr uint32_t kRecDamaged = 1u << 8;
constexpr uint32_t kRecOneHitPoint = 1u << 9;
constexpr uint32_t kRecDestroyed = 1u << 10;
constexpr uint32_t kRecShowsDamage = 1u << 11;

// Numbers of older scenario versions that no record holds today. Hex items
// of versions 1.28 and older: 36 is today's Lucombeana and 38 is gone.
constexpr int32_t kOldLucombeanaItem = 36;
// Cleared from cells by FirstCellPass, for versions up to 1.28.
constexpr int32_t kOldRemovedItem = 38;
// Ground types older maps may hold: 14 loads as snow, 12 and 17..19 as dirt.
constexpr int32_t kOldSnowGround = 14;
constexpr int32_t kOldDirtGround12 = 12, kOldDirtGround17 = 17, kOldDirtGround18 = 18, kOldDirtGround19 = 19;
// Versions up to 1.25 number the liquids otherwise.
constexpr int kOldLiquidMinor = 25;

// The static record of a static or animate object (the class tests answer
// for the exact class only: an animate object is a static one too).
StaticObject* AsStatic(BaseObject* o) { return o && !o->IsBaseObject() ? static_cast<StaticObject*>(o) : nullptr; }
AnimateObject* AsAnimate(BaseObject* o)
{
    return o && o->IsAnimateObject() ? static_cast<AnimateObject*>(o) : nullptr;
}

// ---------------------------------------------------------------- writing

// Objects a scenario carries: not deleted, standing on the map, no effects,
// projectiles, fires or corpses.
bool IsWrittenToScenario(BaseObject* o)
{
    if (o->HasObjectFlag(kObjDeleted)) return false;
    // Lifted off the map (carried, or inside a building) or hovering.
    if (o->IsInside() || o->IsOnStructure()) return false;
    const uint8_t category = o->GetCategory();
    if (category == ObjectCategory::Effect || category == ObjectCategory::Other) return false;
    // CreateObjects skips these two types as well, so a file that does hold them loads without
    // them.
    return o->Type != ObjectTypeId::Decaying && o->Type != ObjectTypeId::Skeleton;
}

// BuildScenarioBytes writes these objects ahead of the rest. Since CreateObjects keeps the file's
// order, rafts, towers and religious buildings already stand when the others are made.
bool GoesFirst(BaseObject* o)
{
    const uint8_t category = o->GetCategory();
    return o->Type == ObjectTypeId::Raft || o->Type == ObjectTypeId::Tower || category == ObjectCategory::Temple || category == ObjectCategory::Altar || category == ObjectCategory::TotemPole;
}

uint32_t RecordFlags(BaseObject* o)
{
    uint32_t flags = 0;
    if (o->IsZombie()) flags |= kRecZombie;
    if (o->IsMarked()) flags |= kRecShaman;
    StaticObject* so = AsStatic(o);
    if (so && so->HasStatusFlag(kStLost)) flags |= kRecDormant;
    if (AnimateObject* ao = AsAnimate(o); ao && (ao->EffectFlags & kEfAgeless)) flags |= kRecAgeless;
    if (o->GetScenarioFlag20()) flags |= kRecScenarioFlag;
    // Ten hit points per point of strength. With strength 5 there are 50: damage of 50 or more
    // gives destroyed, 49 gives one hit point, 1 to 48 gives damaged and 0 sets no bit.
    const int32_t maxHits = int32_t(o->GetStrength(false)) * 10;
    const int32_t damage = o->GetDamage();
    if (maxHits <= damage) flags |= kRecDestroyed;
    else if (maxHits - damage == 1) flags |= kRecOneHitPoint;
    else if (damage != 0) flags |= kRecDamaged;
    if ((flags & (kRecDamaged | kRecOneHitPoint | kRecDestroyed)) && so && so->HasStatusFlag(kStShowsDamage))
        flags |= kRecShowsDamage;
    return flags;
}

// Field order and widths must stay in step with ParseObjectRecord, which reads the same bytes back
// by position.
void WriteObjectRecord(ByteWriter& out, BaseObject* o)
{
    // The last owner is written because a dormant object belongs to slot 0 while its last owner
    // still names the tribe. On reading, that number becomes the record's owner.
    out.I8(o->GetLastOwner());
    out.Zeros(3);
    out.U32(o->Type);
    const ObjectType* type = o->TypeRecord();
    // The zeroed buffer pads a short name, so no stray bytes reach the file. The name is what
    // identifies the type on reading, so the type's number may differ between the writing and the
    // reading game.
    char name[kTypeNameBytes] = {};
    if (type) std::memcpy(name, type->TypeName, std::min(sizeof type->TypeName, kTypeNameBytes));
    out.Bytes(name, kTypeNameBytes);
    out.U8(o->GetItem());
    out.U8(0);
    out.I32(o->HexPosition.col);
    out.I32(o->HexPosition.row);
    out.I32(o->HexPosition.level);
    // Read back as unitValue, which ApplyRecordFlags uses for dormant objects.
    out.I32(o->GetAuxValue());
    out.I32(o->GetJob());
    out.U32(RecordFlags(o));
}

void WriteCells(ByteWriter& out, const HexMap& map)
{
    const HexCell* cells = map.cells.get();
    // The file holds no cell count. The reader works it out from the size code, so hexCount must
    // be the square of the side that the code stands for.
    for (int32_t i = 0; i < map.hexCount; ++i) {
        out.U32(cells[i].w0);
        out.U32(cells[i].w1);
        out.U32(cells[i].w2);
        out.U32(cells[i].w3);
    }
}

// ---------------------------------------------------------------- reading

struct MapHeader {
    uint16_t major = 0;
    uint16_t minor = 0;
    int sizeCode = 0;
    uint32_t objectCount = 0;
};

struct ObjectRecord {
    int32_t owner = -1;
    std::string typeName;
    int32_t item = 0;
    int32_t col = 0, row = 0, level = 0;
    int32_t unitValue = 0;
    // Stays 0 for versions below 33, whose shorter record has no job field.
    int32_t job = 0;
    uint32_t flags = 0;
};

// The working tables of one load, by player slot.
struct SlotTables {
    // Leads from the slot number in the file to the slot that receives its objects. -1 means that
    // nobody took the start position, and its objects are dropped.
    int32_t slotMap[kPlayerSlots];
    bool human[kPlayerSlots] = {};
    // -2 means not known yet and converts nothing; -1 marks an unused slot, whose tribe members
    // and structures are left out. Finish replaces a religion of -2 by the one that goes with the
    // tribe's race.
    int32_t race[kPlayerSlots];
    int32_t religion[kPlayerSlots];
    // Created tribe members by category. The largest count decides the race when the file does not
    // give one.
    int32_t members[kPlayerSlots][4] = {};
    int32_t shrines[kPlayerSlots][3] = {};
    // Which types a slot received in this load. Finish grants the slot the technologies that these
    // types require.
    bool typePresent[kPlayerSlots][kObjectTypes] = {};
    int32_t genderToggle = 0;

    SlotTables()
    {
        for (int i = 0; i < kPlayerSlots; ++i) slotMap[i] = i, race[i] = religion[i] = -2;
        // Slot 1 counts as the human player until FitSessionSlots takes the decision from the
        // session.
        human[1] = true;
    }
};

// One object record of either size; false when a field is out of its range.
bool ParseObjectRecord(ByteReader& in, bool legacy, int side, ObjectRecord& r)
{
    r.owner = in.I8();
    in.Skip(3);
    in.U32();  // the type number at the time of writing; the name decides
    // One byte longer than the field and zeroed, so a name that fills the whole field still ends
    // in a zero.
    char name[kTypeNameBytes + 1] = {};
    in.Bytes(name, kTypeNameBytes);
    r.typeName = name;
    r.item = in.U8();
    in.Skip(1);
    r.col = in.I32();
    r.row = in.I32();
    r.level = in.I32();
    r.unitValue = in.I32();
    // The one difference between the two record sizes; without this test every field after it
    // would be read from the wrong place.
    if (!legacy) r.job = in.I32();
    r.flags = in.U32();
    if (!in.Ok()) return false;
    // Slot numbers index the player tables; positions become world units.
    if (r.owner < -1 || r.owner >= kPlayerSlots) return false;
    // The test is against the file's own rows; any row shift is added later, in CreateObjects.
    // With a side of 64, 0 to 63 pass.
    if (r.col < 0 || r.col >= side || r.row < 0 || r.row >= side) return false;
    if (r.level < 0 || r.level > kMaxLevel) return false;
    if (r.job < 0 || r.job > 255) return false;
    return true;
}

// The first type whose name equals the record's name in its first 30
// characters; old names are tried in their modern spelling too.
int32_t FindType(const std::string& recordName)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    // Without a table nothing is found, and CreateObjects leaves out an object of type -1.
    if (!table) return -1;
    std::string name = recordName;
    for (int t = 0; t < kObjectTypes; ++t) {
        const ObjectType& type = table->Type(t);
        if (std::strncmp(type.TypeName, name.c_str(), kTypeNameBytes) == 0) return t;
        const std::string modern = ModernTypeName(name);
        // After its first miss an old name is replaced for the rest of the search, so from type 1
        // on the modern spelling is what gets compared.
        if (modern != name) {
            name = modern;
            if (std::strncmp(type.TypeName, name.c_str(), kTypeNameBytes) == 0) return t;
        }
    }
    return -1;
}

void FileLog(const char* text) { DebugPrint(text); }

// The marks of an item that burns, is tarred or poisoned, and its redraw.
void ForgetItemMarks(HexCell& cell)
{
    cell.SetTarred(false), cell.SetBurning(false), cell.SetBurnt(false), cell.SetPoisoned(false);
    cell.SetTerrainDirty(false), cell.SetDisplayMark(false);
    cell.SetDisplayEdge(0);
    cell.SetItemObject(false);
    cell.SetNeedsRedraw(false);
}

// Step 5 of the cell passes: run-time marks cleared, old numbers converted,
// impossible items removed.
struct CellCounts {
    int32_t dry = 0;
    int32_t snow = 0;
    // Starts at the cap that the pass puts on heights, so a cell can keep it or lower it.
    int32_t lowest = 1000;
};

void FirstCellPass(HexMap& map, int minor, bool network, CellCounts& counts)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    for (int32_t i = map.hexCount - 1; i >= 0; --i) {
        HexCell& c = map.cells[i];
        c.SetLavaCooling(false);
        c.SetExploredMask(0);
        c.SetRaftHere(false);
        c.SetNeedsRedraw(false);
        c.SetTerrainDirty(false);
        c.SetDisplayMark(false);
        c.SetStoreys(0);
        c.SetSearchMarkGame(false);
        c.SetSearchMarkWorker(false);
        c.SetLocalFog(0);
        c.SetWallJoinUpLeft(false);
        c.SetWallJoinUp(false);
        c.SetWallJoinUpRight(false);
        c.SetFootprintStoreys(false);
        c.SetDisplayEdge(0);
        c.SetEdgeLiquid(false);
        c.SetFloodMark(false);
        c.SetItemEnding(false);
        // Must come before the item tests below, which go by today's numbers. Files of version 26
        // and older pass through this step and the next one.
        if (minor <= 26) c.SetItemBits(ConvertOldHexItem(c.Item()));
        // The order of the tests matters. A 36 that has just become Lucombeana must not reach the
        // second branch, which empties cells that held today's Lucombeana number in the old file,
        // where it cannot have meant that item.
        if (minor <= 28) {
            if (c.Item() == kOldLucombeanaItem) c.SetItemBits(ToUnderlying(HexItemId::Lucombeana));
            else if (c.Item() == kOldRemovedItem || c.Item() == HexItemId::Lucombeana) c.SetItemBits(0);
        }
        if (c.Height() > 1000) c.SetHeight(1000);
        if (minor <= kOldLiquidMinor) c.SetLiquid(ConvertOldLiquid(IdIndex(c.Liquid())));
        const int32_t ground = c.Ground();
        if (ground == kOldSnowGround) c.SetGround(ToUnderlying(GroundType::Snow));
        else if (ground == kOldDirtGround12 || ground == kOldDirtGround17 || ground == kOldDirtGround18 || ground == kOldDirtGround19 ||
                 ground == GroundType::Invalid) c.SetGround(ToUnderlying(GroundType::Dirt));
        if (network && c.Item() == HexItemId::PteroEgg) c.SetItemBits(0);
        // Relies on the liquid having been converted above; an old number would be judged by
        // today's meaning. Lilies stay on liquids other than lava and the fog kinds.
        if ((c.Item() == HexItemId::Lilies || c.Item() == HexItemId::GiantLilyPads) &&
            (c.Liquid() == LiquidType::None || c.Liquid() == LiquidType::Lava || c.Liquid() >= LiquidType::WhiteFog))
            c.SetItemBits(0);
        if (c.Item() != HexItemId::None && (c.Ground() == GroundType::Quarry || c.Ground() == GroundType::Gold)) {
            c.SetItemBits(0);
            FileLog("Removed hex item from quarriable ground\n");
        }
        if (c.Item() != HexItemId::None) {
            const char* sprite = table ? table->GetItemSpritePath(c.Item()) : nullptr;
            // An item without a sprite path is removed, and bones go even when they have one.
            // Without a type table every item is cleared.
            if (!sprite || !*sprite || c.Item() == HexItemId::Bone) c.SetItemBits(0);
        }
        // Stands after all the removals above, so amount, owner and marks are cleared for items
        // that were dropped in this pass as well as for cells that came empty.
        if (c.Item() == HexItemId::None) {
            c.SetItemAmount(0);
            c.SetItemOwnerBits(0);
            ForgetItemMarks(c);
        }
        // Liquid lying more than 60 below the ground is dropped. At height 200 a level of 140
        // stays and 139 goes. Clearing the level too matters for the next test and for
        // RaiseLowGround, which take 0 as no liquid.
        if (c.Liquid() == LiquidType::None || c.Height() > c.LiquidLevel() + 60) {
            c.SetLiquid(LiquidType::None);
            c.SetLiquidLevel(0);
        }
        // A cell without liquid now has level 0 and so counts as dry by its height. Fog counts as
        // dry as well. BuildWorld compares both counters to choose a climate for old maps.
        if (c.Liquid() >= LiquidType::WhiteFog || c.Height() >= c.LiquidLevel()) {
            ++counts.dry;
            if (c.Ground() == GroundType::Snow) ++counts.snow;
        }
        if (minor <= 33) {
            c.SetEdgeRight(false);
            c.SetEdgeTop(false);
        }
        counts.lowest = std::min(counts.lowest, c.Height());
    }
    map.RecountExploredBlocks();
}

// Step 3: rows n.. take the rows above them, the top rows become copies of
// the one below with their heights eased towards 30.
void ShiftRows(HexMap& map, int32_t n)
{
    const int32_t side = map.width;
    // Runs from the last row upwards so that each source row is read before it is overwritten:
    // with a shift of 2 and a side of 64, row 63 takes row 61 first and row 2 takes row 0 last.
    for (int32_t r = side - 1; r >= n; --r)
        for (int32_t c = 0; c < side; ++c) *map.GetCell(c, r) = *map.GetCell(c, r - n);
    // Starts with the last cell of row n, so row n itself is eased too, and goes back to row 0.
    // Each row copies the one below it, which is already finished, so the easing adds up from row
    // to row.
    for (int32_t index = n * side + side - 1; index >= 0; --index) {
        const int32_t c = index % side, r = index / side;
        HexCell& cell = *map.GetCell(c, r);
        const HexCell& below = *map.GetCell(c, std::min(r + 1, side - 1));
        cell.SetLiquid(below.Liquid());
        cell.SetLiquidLevel(below.LiquidLevel());
        cell.SetGround(below.Ground());
        cell.SetEdgeLiquid(below.EdgeLiquid());
        cell.SetItemBits(0);
        // Each row keeps n/(n+1) of the distance from 30, in whole numbers. With n = 4 a height of
        // 130 gives 110, then 94, then 81 going upwards.
        cell.SetHeight(30 + (below.Height() - 30) * n / (n + 1));
    }
}

void RaiseLowGround(HexMap& map, int32_t lowest)
{
    if (lowest >= 30) return;
    // With a lowest height of 12 everything rises by 18, so the lowest cell ends at 30. A map
    // already at 30 or above is left alone.
    const int32_t raise = 30 - lowest;
    for (int32_t i = 0; i < map.hexCount; ++i) {
        HexCell& c = map.cells[i];
        c.SetHeight(std::min(c.Height() + raise, 1023));
        // The surface rises as much as the ground, which keeps the depth unless the limit of 1023
        // cuts one of them. Level 0 means no liquid and must stay 0.
        if (c.LiquidLevel() != 0) c.SetLiquidLevel(std::min(c.LiquidLevel() + raise, 1023));
    }
}

// Items are placed again through the map, so their footprints, wall joins
// and amounts are whole; one that no longer fits is dropped. Cells without
// one lose their item marks.
void SecondCellPass(HexMap& map)
{
    // Assumed at first; the loop clears it as soon as one cell carries the edge-liquid mark.
    map.noEdgeLiquid = 1;
    for (int32_t c = 0; c < map.width; ++c)
        for (int32_t r = 0; r < map.height; ++r) {
            HexCell& cell = *map.GetCell(c, r);
            const int32_t item = cell.Item();
            bool placed = false;
            if (item >= HexItemId::WaterBucket && item <= 59) {
                const int32_t owner = cell.ItemOwner();
                const bool poisoned = cell.Poisoned();
                // Owner and poison are read before this, and the item bits cleared, so that
                // CanPlaceItem judges the cell without the item. Poison is not passed to SetItem
                // and is put back afterwards.
                cell.SetItemBits(0);
                map.SetColumnMark(c, r, false);
                placed = map.CanPlaceItem(item, c, r);
                if (placed) {
                    map.SetItem(HexPos(c, r, 0), item, owner);
                    cell.SetPoisoned(poisoned);
                }
            }
            if (!placed) ForgetItemMarks(cell);
            if (cell.EdgeLiquid()) map.noEdgeLiquid = 0;
        }
    // Nothing stays behind of an item that did not fit or that the footprint
    // of a larger one covered: the map reads as it will after its next load.
    for (int32_t i = 0; i < map.hexCount; ++i) {
        HexCell& cell = map.cells[i];
        if (cell.Item() != HexItemId::None) continue;
        cell.SetItemAmount(0);
        cell.SetItemVariant(0);
        cell.SetItemOwnerBits(0);
    }
}

// Invalid ground types, and away from the snow climate the ground types
// the terrain table keeps for it, become dirt.
void ThirdCellPass(HexMap& map)
{
    const TerrainTypeTable* terrain = GetTerrainTypeTable();
    // 3 is the snow climate, the same number that BuildWorld passes to LoadTerrainTypes for an old
    // map with enough snow.
    const bool snow = map.climate == 3;
    for (int32_t i = 0; i < map.hexCount; ++i) {
        HexCell& c = map.cells[i];
        c.SetExploredMask(0);
        c.SetLocalFog(0);
        // The test for invalid numbers comes first, so the terrain table is not asked about a
        // ground it does not hold.
        if (c.Ground() >= GroundType::Invalid) c.SetGround(ToUnderlying(GroundType::Dirt));
        else if (!snow && terrain && terrain->Ground(c.Ground()).coldOnly) c.SetGround(ToUnderlying(GroundType::Dirt));
    }
    map.RecountExploredBlocks();
}

void CountCreated(SlotTables& tables, BaseObject* o, int32_t owner)
{
    if (owner < 0 || owner >= kPlayerSlots) return;
    const uint8_t category = o->GetCategory();
    // The row has four columns, so the tribe member categories must stay below 4.
    if (IsTribeMemberCategory(category)) ++tables.members[owner][category];
    const int32_t t = o->Type;
    // Three runs of three types, four numbers apart: 61 to 63, 65 to 67 and 69 to 71. The
    // remainder gives the place within a run, so type 66 counts in column (66 - 61) % 4 = 1. Types
    // 64 and 68 are not counted.
    if ((t >= 61 && t <= 63) || (t >= 65 && t <= 67) || (t >= 69 && t <= 71)) {
        o->ResetShrineFields();
        ++tables.shrines[owner][(t - 61) % 4];
    }
}

void ApplyRecordFlags(BaseObject* o, const ObjectRecord& r, int32_t owner, uint32_t tick)
{
    StaticObject* so = AsStatic(o);
    if (r.flags & kRecZombie) {
        // A zombie starts afresh: no other state, its time counted from now.
        o->SetZombie(true);
        if (AnimateObject* ao = AsAnimate(o)) ao->EffectFlags = kEffectFlagsReset;
        // Set again because the effect flags were reset in between; the object must end up as a
        // zombie whatever that reset cleared.
        o->SetZombie(true);
        o->SetEffectStart(int32_t(tick));
        // Doubled but held to a byte: 100 gives 200, and 150 gives 255. Speed is halved in whole
        // numbers, so 5 becomes 2.
        o->SetStrength(uint8_t(std::min(int32_t(o->GetStrength(false)) * 2, 255)));
        o->SetSpeed(uint8_t(o->GetSpeed() / 2));
        o->SetSmarts(1);
        o->SetSpirit(1);
    } else {
        if (r.flags & kRecShaman) {
            o->BecomeShaman(0);
            o->SetMarked(true);
            if (so) so->SetStatusFlag(kStLost, true);
            o->SetJob(ToUnderlying(JobId::Guard));
        }
        // Can follow the shaman branch for the same object. Slot 0 becomes the owner, and the last
        // owner, set after it, keeps the tribe. Finish relies on this when it looks through slot
        // 0's list for dormant objects of other tribes.
        if (r.flags & kRecDormant) {
            if (so) so->SetStatusFlag(kStLost, true);
            o->SetJob(ToUnderlying(JobId::Guard));
            o->SetOwner(0);
            o->SetLastOwner(owner);
            o->SetAuxValue(r.unitValue);
        }
        if (r.flags & kRecAgeless)
            if (AnimateObject* ao = AsAnimate(o)) ao->EffectFlags |= kEfAgeless;
        if (r.flags & kRecScenarioFlag) o->SetScenarioFlag20(true);
    }
    if (r.flags & kRecDestroyed) o->SetDamage(kDestroyedDamage);
    // Comes after the destroyed damage is set, so a destroyed object can show it. An object
    // without damage does not get the mark.
    if ((r.flags & kRecShowsDamage) && o->GetDamage() != 0 && so) so->SetStatusFlag(kStShowsDamage, true);
}

// One cell as the file holds it: four little-endian words.
HexCell CellAt(const uint8_t* b)
{
    // Built byte by byte, so the result does not depend on the machine's byte order or on the
    // alignment of the buffer. The bytes 1, 2, 0, 0 give 513.
    const auto word = [](const uint8_t* w) {
        return uint32_t(w[0]) | (uint32_t(w[1]) << 8) | (uint32_t(w[2]) << 16) | (uint32_t(w[3]) << 24);
    };
    return HexCell{word(b), word(b + 4), word(b + 8), word(b + 12)};
}

// Liquids past the last kind are none the game knows, and no saved map may
// hold them; the older numbers are all converted, so only newer files are
// checked. `cells` holds side x side cells.
bool CheckCellLiquids(const uint8_t* cells, int side)
{
    for (int32_t i = 0; i < side * side; ++i) {
        const LiquidType liquid = CellAt(cells + size_t(i) * 16).Liquid();
        if (liquid > LiquidType::WhiteFog) {
            DebugPrintf("Scenario refused: hex %i,%i holds liquid type %i.\n", int(i % side), int(i / side),
                        int(IdIndex(liquid)));
            return false;
        }
    }
    return true;
}

// The races and religions a 1.34 file gives its players must be ones the
// reader knows (a religion byte counts as signed: 255 no tribe, 254 not
// given): any other would give a tribe a religion that no saved game
// holds, or stand for nothing.
bool CheckRulesTribes(const ScenarioRules& rules)
{
    for (int i = 1; i < kRulesSlots; ++i) {
        const int32_t race = rules.Race[i];
        // The signed reading makes one range test enough: 255 becomes -1 and 254 becomes -2, both
        // accepted, while 200 becomes -56 and is refused.
        const int32_t religion = int8_t(rules.Religion[i]);
        if (race < kRaceNotGiven || race > RaceId::Saurian) {
            DebugPrintf("Scenario refused: player %i has race %i.\n", i, int(race));
            return false;
        }
        if (religion < int8_t(kReligionNotGiven) || religion > ReligionId::Sky) {
            DebugPrintf("Scenario refused: player %i has religion %i.\n", i, int(rules.Religion[i]));
            return false;
        }
    }
    return true;
}

// One timed map event of the file.
struct RitualRecord {
    uint32_t kind = 0;
    HexPos first, second;
    int32_t trigger = 0;
    uint32_t flags = 0;  // bit 0: the trigger counts as relative
};

// Serves a single load, since nothing resets its tables and records. The GameFileState is filled
// by reference as the load goes on, the scenario name right after parsing and the title near the
// end, so after a late failure it may be partly changed.
class ScenarioReader {
public:
    ScenarioReader(const std::filesystem::path& path, const ScenarioReadOptions& options, GameFileState& state)
        : path_(path), shown_(path.string()), options_(options), state_(state)
    {
    }

    bool Run();
    // The file's bytes, the name they came under (for the special maps and
    // the campaign mission) and the text its messages show.
    bool RunOn(const uint8_t* data, size_t size);

private:
    bool ReadHeaderAndChecks(ByteReader& in);
    bool ParseBody(ByteReader& in);
    bool BuildWorld();
    void CreateObjects();
    void FitSessionSlots();
    void SetUpTribes();
    void StartTimedEvents();
    bool Finish();

    std::filesystem::path path_;
    std::string shown_;
    ScenarioReadOptions options_;
    GameFileState& state_;
    SlotTables tables_;
    // The session's slots when they decide (a network game).
    SessionPlayerSlots session_;
    // Once set, SetUpTribes takes race, religion and activity from the session and leaves out the
    // counting of members.
    bool sessionSlots_ = false;
    bool specialMap_ = false;
    std::string fileName_;

    MapHeader header_;
    std::string title_;
    bool rulesRead_ = false;
    ScenarioRules rules_;
    std::vector<uint8_t> legacyBlock_;
    // Points into the bytes given to RunOn and is not a copy, so those bytes must stay in place
    // until BuildWorld has read the cells.
    const uint8_t* cells_ = nullptr;
    std::vector<ObjectRecord> objects_;
    std::vector<RitualRecord> rituals_;
    // The object types whose sprites are loaded before play.
    std::array<bool, kObjectTypes> preload_{};

    // Not freed by this class. DiscardLoadedWorld deletes the map through GetHexMap, and after a
    // successful load it stays as the running world.
    HexMap* map_ = nullptr;
    Gamestate* gs_ = nullptr;
};

bool ScenarioReader::ReadHeaderAndChecks(ByteReader& in)
{
    uint8_t tag[4] = {};
    if (!in.Bytes(tag, 4) || !IsFileTag(tag)) {
        FileLog("Error reading file.\n");
        return false;
    }
    GetFileLink().SetLoadingProgress(0.1f);
    if (in.Remaining() < kMapHeaderBytes) {
        FileLog("Read Failed - unable to get MAP header!\n");
        return false;
    }
    // The writer puts a four-letter mark here, which is passed over without a check. The fields
    // from here to the object count take 4 + 2 + 2 + 1 + 7 + 4 = 20 bytes.
    in.Skip(4);
    header_.major = in.U16();
    header_.minor = in.U16();
    header_.sizeCode = in.U8();
    in.Skip(7);
    header_.objectCount = in.U32();
    const int major = header_.major, minor = header_.minor;
    if (major < kScenarioMajor || (major == kScenarioMajor && minor < kScenarioOldestMinor)) {
        DebugPrintf("Wrong Version: %i.%i\n", major, minor);
        DebugPrintf("Current Version: %i.%i\n", int(kScenarioMajor), int(kScenarioMinor));
        return false;
    }
    // Lower major numbers have been refused above, so when the first test fails the majors are
    // equal and the minors can be compared alone.
    if (major > kScenarioMajor || minor > kScenarioMinor) {
        DebugPrintf("SCENARIO NEWER THAN GAME! Wrong Version: %i.%i(%s)\n", major, minor, shown_.c_str());
        DebugPrintf("Game Scenario Version: %i.%i\n", int(kScenarioMajor), int(kScenarioMinor));
        return false;
    }
    if (minor != kScenarioMinor) {
        DebugPrintf("File Scenario Version: %i.%i(%s)\n", major, minor, shown_.c_str());
        DebugPrintf("Game Scenario Version: %i.%i\n", int(kScenarioMajor), int(kScenarioMinor));
    }
    // Has to be checked here because ParseBody shifts by this code to get the side of the map, and
    // all later sizes follow from that.
    if (header_.sizeCode < kMinMapSizeCode || header_.sizeCode > kMaxMapSizeCode) {
        DebugPrintf("Scenario refused: map size code %i.\n", header_.sizeCode);
        return false;
    }
    return true;
}

// Takes the whole file apart and checks every field before any world is
// built, so that a refused file leaves everything as it was.
bool ScenarioReader::ParseBody(ByteReader& in)
{
    const int minor = header_.minor;
    GetFileLink().SetLoadingProgress(0.2f);
    if (!ReadGameInfo(in, title_)) {
        FileLog("Unable to read in Game info!\n");
        return false;
    }
    DebugPrintf("Loading: %s\n", title_.c_str());
    if (minor >= 33) {
        // A block cut short is logged and leaves rulesRead_ false, so RunOn uses reset rules. A
        // rule out of range refuses the file instead.
        if (in.Remaining() < kScenarioRulesBytes) {
            rules_.Reset();
            FileLog("Unable to load Scenario Rules! Reseting\n");
        } else if (!ScenarioRules::Read(in, rules_)) {
            FileLog("Scenario refused: a victory rule lies out of range.\n");
            return false;
        } else {
            rulesRead_ = true;
        }
    }
    if (rulesRead_ && minor >= 34 && !CheckRulesTribes(rules_)) return false;
    // The side doubles with each size code: code 1 gives 64 hexes, which makes 64 * 64 * 16 =
    // 65536 bytes of cells, and code 2 gives 128.
    const int side = 1 << (header_.sizeCode + 5);
    const size_t cellBytes = size_t(side) * size_t(side) * 16;
    if (in.Remaining() < cellBytes) {
        FileLog("Read Failed - unable to read MAP-HEX data!\n");
        return false;
    }
    cells_ = in.Current();
    if (minor > kOldLiquidMinor && !CheckCellLiquids(cells_, side)) return false;
    in.Skip(cellBytes);
    const bool legacy = minor < 33;
    const size_t recordBytes = legacy ? kLegacyObjectRecordBytes : kObjectRecordBytes;
    // The count is checked against the bytes left before anything is
    // reserved for it.
    const size_t available = in.Remaining() / recordBytes;
    if (header_.objectCount > available) {
        DebugPrintf("Ran out of objects too soon! %i of %i\n", int(available), int(header_.objectCount));
        return false;
    }
    objects_.resize(header_.objectCount);
    for (uint32_t i = 0; i < header_.objectCount; ++i) {
        // Each record gets a reader of its own, so its fields cannot run into the next record, and
        // the main reader moves on by the full record size however much was used.
        ByteReader record(in.Current(), recordBytes);
        in.Skip(recordBytes);
        if (!ParseObjectRecord(record, legacy, side, objects_[i])) {
            DebugPrintf("Scenario refused: object record %u holds a field out of range.\n", unsigned(i));
            return false;
        }
        // The conversion comes before the limit test, since an old number has to be judged by the
        // item it stands for today.
        if (minor <= 26) objects_[i].item = ConvertOldHexItem(objects_[i].item);
        if (objects_[i].item > kLastItemKind) {
            DebugPrintf("Scenario refused: object record %u carries item %i.\n", unsigned(i), objects_[i].item);
            return false;
        }
    }
    // Up to version 32 the rules follow the objects, while from 33 on they stand before the cells.
    // A block that is cut short is skipped to the end and legacyBlock_ stays empty, which RunOn
    // takes as a sign to reset the rules.
    if (minor <= 32) {
        const size_t size = minor <= 27 ? kLegacyRulesABytes : kLegacyRulesBBytes;
        if (in.Remaining() < size) {
            in.Skip(in.Remaining());
        } else {
            legacyBlock_.assign(in.Current(), in.Current() + size);
            in.Skip(size);
        }
    }
    if (minor >= 29) {
        if (in.Remaining() < kRitualHeaderBytes) {
            FileLog("Unable to load Ritual Header!\n");
            // The file is still accepted: map and objects are complete, and the scenario runs
            // without timed events.
            return true;
        }
        in.Skip(4);
        const uint32_t count = in.U32();
        in.Skip(12);
        // The records are kept until the tribes are set up; a short one ends
        // the reading, and those before it stay.
        for (uint32_t i = 0; i < count; ++i) {
            // The count is not used to reserve memory; the loop ends when the bytes run out. A
            // record takes 4 + 12 + 12 + 4 + 4 + 4 = 40 bytes.
            if (in.Remaining() < kRitualRecordBytes) {
                DebugPrintf("Unable to load Ritual: %i!\n", int(i));
                break;
            }
            RitualRecord r;
            r.kind = in.U32();
            r.first.col = in.I32(), r.first.row = in.I32(), r.first.level = in.I32();
            r.second.col = in.I32(), r.second.row = in.I32(), r.second.level = in.I32();
            r.trigger = in.I32();
            in.Skip(4);
            r.flags = in.U32();
            rituals_.push_back(r);
        }
    }
    return true;
}

bool ScenarioReader::BuildWorld()
{
    GetFileLink().SetLoadingProgress(0.3f);
    map_ = new HexMap();
    // The map must also have brought a game state with it. If either is lacking, whatever was made
    // is discarded before giving up.
    if (!map_->Create(header_.sizeCode) || !GetGamestate()) {
        DiscardLoadedWorld();
        map_ = nullptr;
        return false;
    }
    gs_ = GetGamestate();
    GetFileLink().SetViewOrigin(0, 0);
    const int minor = header_.minor;
    // From version 33 on the rules are known at this point and take effect before the first object
    // is created. Older files get theirs in RunOn, after CreateObjects.
    if (minor >= 33) {
        ApplyScenarioRules(GetScenarioRules(), GetLegacyRules(), uint32_t(minor), false, *gs_, map_);
        if (ObjectTypeTable* table = GetObjectTypeTable()) table->ResetAndReadDefinitions();
        GetFileLink().UnloadAllSprites();
    }
    // The cells, word by word; the body's parse made sure all of them are
    // there, so the words are taken straight from the bytes.
    const uint8_t* cellBytes = cells_;
    for (int32_t i = 0; i < map_->hexCount; ++i, cellBytes += 16) map_->cells[i] = CellAt(cellBytes);
    // Done before the cell passes, so the copied rows at the top are cleaned and counted like the
    // rest. A shift as large as the map is ignored.
    if (options_.rowShift > 0 && options_.rowShift < map_->width) ShiftRows(*map_, options_.rowShift);
    if (minor < 34) FileLog("Repairing old scenario map - resave scenario when done!\n");
    CellCounts counts;
    FirstCellPass(*map_, minor, options_.network, counts);
    GetFileLink().SetLoadingProgress(0.4f);
    // Needs the lowest height after FirstCellPass has capped the heights, and runs before the
    // smoothing and the flooding, which then work on the final ground level.
    RaiseLowGround(*map_, counts.lowest);
    map_->SmoothHeights();
    for (int32_t c = 0; c < map_->width; ++c) map_->UpdateColumnTop(c, 0, 1024, -24);
    map_->FixUpAfterLoad();
    // A liquid the file left inconsistent with its neighbours is poured
    // again, so every body lies level.
    for (int32_t c = 0; c < map_->width; ++c)
        for (int32_t r = 0; r < map_->height; ++r) map_->FloodOnLoad(c, r);
    // Has to precede SecondCellPass, which looks at the edge-liquid mark of each cell to settle
    // noEdgeLiquid.
    map_->MarkEdgeLiquid();
    GetFileLink().ClearEditorModes();
    SecondCellPass(*map_);
    // Edges, slopes, the column tops and the occlusion follow the heights.
    map_->PrecomputeShading();
    GetFileLink().SetLoadingProgress(0.5f);
    if (minor <= 30) {
        // These versions get their climate from the ground: more than a quarter of the dry cells
        // in snow gives climate 3. With 100 dry cells, 26 of snow are enough and 25 are not.
        map_->LoadTerrainTypes(4 * counts.snow > counts.dry ? 3 : 0);
        if (ObjectTypeTable* table = GetObjectTypeTable()) table->ResetAndReadDefinitions();
    }
    return true;
}

void ScenarioReader::CreateObjects()
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    const int minor = header_.minor;
    for (const ObjectRecord& r : objects_) {
        // For a record without owner, index 0 merely keeps the lookup within the table;
        // mappedOwner is then -1. It is also -1 when the start position was not taken by anyone.
        const int32_t owner = tables_.slotMap[r.owner < 0 ? 0 : r.owner];
        const int32_t mappedOwner = r.owner < 0 ? -1 : owner;
        const int32_t row = r.row + std::max(options_.rowShift, 0);
        int32_t type = FindType(r.typeName);
        // Walls are made before the tests below, so one without an owner is kept, and neither race
        // nor religion changes it.
        if (type == ObjectTypeId::Wall) {
            gs_->NewObject(ToUnderlying(ObjectTypeId::Wall), mappedOwner, HexToWorld(HexPos(r.col, row, r.level)).x,
                           HexToWorld(HexPos(r.col, row, r.level)).y, r.level * 1024, false, true);
            continue;
        }
        // The type is tested before it is used as an index, and an owner of -1 must not get past
        // this line because the slot tables are indexed with it from here on.
        if (type < 0 || !table || !table->Type(type).SpritePath[0] || type == ObjectTypeId::Decaying ||
            type == ObjectTypeId::Skeleton || mappedOwner == -1)
            continue;
        const int32_t category = table->Type(type).Category;
        type = ConvertTypeForRace(tables_.race[mappedOwner], type, category, tables_.genderToggle);
        if (type < 0) continue;
        type = ConvertTypeForReligion(tables_.religion[mappedOwner], type);
        if (type < 0) continue;
        // Chosen from the converted type, so a member that changed race carries the ranged weapon
        // of its new type.
        int32_t item = WeaponForType(type, r.item);
        // A shaman is created as an ordinary member that carries the fetish. Finish finds the
        // fetish later and makes it a shaman again, once the tribe's religion is known.
        if (type == ObjectTypeId::NeanderthalShaman || type == ObjectTypeId::CromagnonShaman || type == ObjectTypeId::SaurianShaman) {
            type = ToUnderlying(type == ObjectTypeId::NeanderthalShaman ? ObjectTypeId::NeanderthalFemale
                                : type == ObjectTypeId::CromagnonShaman ? ObjectTypeId::CromagnonFemale
                                                                        : ObjectTypeId::Saurian);
            item = ToUnderlying(ItemKind::Fetish);
        }
        // Looked up again because the conversions may have changed the type.
        const int32_t newCategory = table->Type(type).Category;
        // On the special maps human players get no rafts and computer players none of the file's
        // members; the crew for a computer player's raft is made further down.
        if (specialMap_ && mappedOwner >= 1) {
            if (tables_.human[mappedOwner] && type == ObjectTypeId::Raft) continue;
            if (!tables_.human[mappedOwner] && IsTribeMemberCategory(newCategory)) continue;
        }
        const WorldPos at = HexToWorld(HexPos(r.col, row, r.level));
        BaseObject* o = gs_->NewObject(type, mappedOwner, at.x, at.y, r.level * 1024, false, true);
        if (!o) {
            DebugPrintf("Unable to create object %s at %ix%ix%i Tribe:%i\n", r.typeName.c_str(), int(r.col), int(row),
                        int(r.level), int(mappedOwner));
            continue;
        }
        o->SetItem(uint8_t(item));
        preload_[size_t(type)] = true;
        tables_.typePresent[mappedOwner][type] = true;
        ApplyRecordFlags(o, r, mappedOwner, gs_->tick);
        // Counted for the mapped owner, although ApplyRecordFlags may just have given a dormant
        // object to slot 0. Its tribe's race can therefore still be found from it.
        CountCreated(tables_, o, mappedOwner);
        // Either branch replaces the Guard job that ApplyRecordFlags may have set. Outside these
        // cases, with a file below version 33, that job stays.
        if (options_.network && !o->IsComputerControlled()) {
            o->SetJob(ToUnderlying(type == ObjectTypeId::BeeSwarm   ? JobId::Sentry
                                   : type == ObjectTypeId::Raft     ? JobId::Hunt
                                   : type == ObjectTypeId::RockIdol ? JobId::Guard
                                                                    : JobId::Hunt));
        } else if (minor >= 33) {
            o->SetJob(r.job);
        }
        if (specialMap_ && type == ObjectTypeId::Raft && o->IsComputerControlled() && mappedOwner >= 1) {
            const int32_t race = tables_.race[mappedOwner];
            // Object type numbers, one row for each race from 1 to 3: race 2 gets two members of
            // type 3 and two of type 4.
            const int32_t crew[3][4] = {{0, 0, 1, 1}, {3, 3, 4, 4}, {10, 10, 10, 10}};
            if (race >= RaceId::Neanderthal && race <= RaceId::Saurian) {
                for (int k = 0; k < 4; ++k) preload_[size_t(crew[race - 1][k])] = true;
                for (int k = 0; k < 4; ++k) {
                    HexCoord hex{r.col, row};
                    // The first member stands on the raft's own hex, the other three on its
                    // neighbours 0, 1 and 2.
                    if (k > 0) hex = NeighbourOf(r.col, row, k - 1);
                    const WorldPos p = HexToWorld(HexPos(hex.col, hex.row, r.level));
                    if (BaseObject* member =
                            gs_->NewObject(crew[race - 1][k], mappedOwner, p.x, p.y, r.level * 1024, false, true))
                        member->SetJob(ToUnderlying(JobId::Hunt));
                }
            }
        }
    }
}

// Each taken session slot gets the objects of the start position it was
// given, with its race and religion; the start positions nobody took keep
// nothing of a tribe. Values from the session are kept to what the tables
// can hold: a race outside 1..3 converts nothing, a religion outside 0..2
// is none, and a slot without a start position keeps its own number.
void ScenarioReader::FitSessionSlots()
{
    sessionSlots_ = true;
    tables_.human[1] = false;
    // Every start position begins as not taken, and the loop below claims those in use. If slot 2
    // has start position 5, slotMap[5] becomes 2 and the file's objects of player 5 go to slot 2.
    // Slot 0 keeps its own objects.
    for (int i = 1; i < kPlayerSlots; ++i) tables_.slotMap[i] = -1;
    for (int i = 1; i < kPlayerSlots; ++i) {
        SessionPlayerSlot& s = session_.slots[i];
        if (s.race < RaceId::Neanderthal || s.race > RaceId::Saurian) s.race = -2;
        if (!IsTribeReligion(s.religion)) s.religion = -1;
        if (!s.human && !s.computer) {
            // With -1 in both tables the slot counts as unused, and Finish makes its tribe
            // inactive.
            tables_.race[i] = tables_.religion[i] = -1;
            continue;
        }
        const int32_t start = s.startPosition >= 1 && s.startPosition < kPlayerSlots ? s.startPosition : i;
        tables_.slotMap[start] = i;
        tables_.race[i] = s.race;
        tables_.religion[i] = s.religion;
        tables_.human[i] = s.human;
    }
}

void ScenarioReader::SetUpTribes()
{
    const int minor = header_.minor;
    if (sessionSlots_) {
        const int32_t local = session_.localSlot;
        if (local >= 1 && local < kPlayerSlots && session_.slots[local].religion != -1) state_.localPlayerOut = 0;
        for (int i = 1; i < kPlayerSlots; ++i) {
            Tribe* tribe = gs_->GetTribe(i);
            if (!tribe) continue;
            // Tribes start inactive; a taken slot becomes active when the session gave it a
            // religion.
            tribe->SetActive(false);
            const SessionPlayerSlot& s = session_.slots[i];
            if (!s.human && !s.computer) continue;
            if (s.race >= RaceId::Neanderthal) tribe->race = s.race;
            if (s.religion != -1) {
                tribe->SetReligion(s.religion);
                tribe->SetActive(true);
            }
        }
        return;
    }
    // Files of version 33 do not tell the races, so they are found by counting the members that
    // were created.
    if (!options_.network && minor == 33) {
        ScenarioRules& rules = GetScenarioRules();
        for (int i = 1; i < kPlayerSlots; ++i) {
            Tribe* tribe = gs_->GetTribe(i);
            if (!tribe) continue;
            // 0 means no members so far. As a later category must have more members to win, a tie
            // goes to the lower one: counts of 2, 5 and 5 give category 2.
            int32_t best = 0;
            for (int category = IdIndex(ObjectCategory::Neanderthal); category <= IdIndex(ObjectCategory::Saurian); ++category)
                if (tables_.members[i][category] > (best ? tables_.members[i][best] : 0)) best = category;
            if (best == 0) {
                rules.Race[i] = ToUnderlying(RaceId::None);
                continue;
            }
            // Members of category 1 are Neanderthals (race 1), 2 Cromagnons, 3 Saurians.
            tribe->race = best;
            rules.Race[i] = best;
            // Which shrine it is does not matter. One of any kind gives the tribe the religion
            // that belongs to its race; without one the tribe is made inactive.
            const bool anyShrine = tables_.shrines[i][0] + tables_.shrines[i][1] + tables_.shrines[i][2] > 0;
            if (anyShrine) {
                const uint8_t religion = best == RaceId::Neanderthal ? ToUnderlying(ReligionId::Earth)
                                         : best == RaceId::Cromagnon ? ToUnderlying(ReligionId::Sky)
                                                                     : ToUnderlying(ReligionId::Death);
                rules.Religion[i] = religion;
                tribe->SetReligion(religion);
            } else {
                tribe->SetActive(false);
            }
        }
    }
}

void ScenarioReader::StartTimedEvents()
{
    // The same condition as in BuildWorld, so the events move exactly when the map's rows did.
    const int32_t shift = options_.rowShift > 0 && options_.rowShift < map_->width ? options_.rowShift : 0;
    for (size_t i = 0; i < rituals_.size(); ++i) {
        RitualRecord r = rituals_[i];
        // A relative trigger is stored as its magnitude; wrapping keeps the
        // most negative number whole.
        if (r.flags & 1) r.trigger = int32_t(0u - uint32_t(r.trigger));
        // Held to 32 bits: a row far off stays far off.
        const auto shifted = [shift](int32_t row) {
            return int32_t(std::min<int64_t>(int64_t(row) + shift, INT32_MAX));
        };
        r.first.row = shifted(r.first.row);
        r.second.row = shifted(r.second.row);
        // An event that cannot start (its hex refused now, or lying farther
        // off the map than a game's events may) is discarded by its maker.
        if (!gs_->NewTimedEvent(r.kind, 0, r.first, r.second, r.trigger))
            DebugPrintf("Ritual %i discarded: it cannot start.\n", int(i));
    }
}

bool ScenarioReader::Finish()
{
    const int minor = header_.minor;
    GetFileLink().SetLoadingProgress(0.7f);
    ThirdCellPass(*map_);
    GetFileLink().SetLoadingProgress(0.8f);
    TechnologyTable* tech = gs_->technology.get();
    for (int i = 0; i < kPlayerSlots; ++i) {
        Tribe* tribe = gs_->GetTribe(i);
        if (!tribe) continue;
        // Old files carry no race. The one from the session is used if there is one, otherwise
        // that of the most numerous members, with ties going to the lower category.
        if (minor <= 32) {
            tribe->race = ToUnderlying(RaceId::None);
            tribe->SetReligion(ToUnderlying(ReligionId::Earth));
            if (tables_.race[i] >= 0) {
                tribe->race = tables_.race[i];
            } else {
                int32_t best = 0;
                for (int category = IdIndex(ObjectCategory::None); category <= IdIndex(ObjectCategory::Saurian); ++category)
                    if (tables_.members[i][category] > tables_.members[i][best]) best = category;
                tribe->race = best;
            }
        }
        // A religion still unknown follows from the race. A race outside the three leaves it at
        // -2, and the next test then makes the tribe inactive.
        if (tables_.religion[i] == -2)
            tables_.religion[i] = tribe->race == RaceId::Saurian       ? ToUnderlying(ReligionId::Death)
                                  : tribe->race == RaceId::Cromagnon   ? ToUnderlying(ReligionId::Sky)
                                  : tribe->race == RaceId::Neanderthal ? ToUnderlying(ReligionId::Earth)
                                                                       : -2;
        if (tables_.religion[i] >= 0) tribe->SetReligion(tables_.religion[i]);
        else tribe->SetActive(false);
        if (i == gs_->localPlayer) state_.campaignRace = tribe->race;
        if (tech)
            for (int t = 0; t < kObjectTypes; ++t)
                if (tables_.typePresent[i][t])
                    if (const int32_t required = TechnologyTable::RequiredTechForType(t))
                        tech->SetOwned(required, i, true);
    }
    // Warriors and shamans carry their items while they are loaded; they
    // take their calling again now that their tribe's religion is settled.
    if (gs_->objectList) {
        for (BaseObject* o = gs_->objectList->Next(nullptr); o; o = gs_->objectList->Next(o)) {
            // The last owner is asked because dormant objects belong to slot 0, which says nothing
            // about their tribe.
            const int32_t last = o->GetLastOwner();
            const bool religious = last >= 0 && last < kPlayerSlots && tables_.religion[last] >= 0;
            if (IsShieldWeaponItem(o->GetItem())) {
                // The item comes off first, and BecomeHero decides what the object holds
                // afterwards. From version 33 on, a member of a tribe without religion simply
                // loses it.
                o->SetItem(0);
                if (minor <= 32 || religious) {
                    o->BecomeHero(0);
                    // A dormant computer spearman waits on its post a while.
                    StaticObject* so = AsStatic(o);
                    AnimateObject* ao = AsAnimate(o);
                    // The item tested here is the one BecomeHero left. so needs no test of its
                    // own, because an animate object is a static one too.
                    if (ao && o->IsComputerControlled() && so->HasStatusFlag(kStLost) && o->GetItem() == ItemKind::SpearAndShield) {
                        ao->EffectFlags = kEffectFlagsReset | kEfWaterWalking;
                        ao->SetEffectStart(5000);
                    }
                }
            }
            if (o->GetItem() != ItemKind::Fetish) continue;
            o->SetItem(0);
            if (minor <= 32 || religious) {
                o->BecomeShaman(0);
                // Put back after BecomeShaman, so the shaman holds the fetish whatever that call
                // did to the item.
                o->SetItem(ToUnderlying(ItemKind::Fetish));
            }
        }
        for (BaseObject* o = gs_->objectList->Next(nullptr); o; o = gs_->objectList->Next(o)) {
            StaticObject* so = AsStatic(o);
            o->ExploreAround(!(so && so->HasStatusFlag(kStLost)));
        }
    }
    // The second application, now with true: tribes and objects exist, which they did not when
    // BuildWorld made the first one.
    if (minor >= 33) ApplyScenarioRules(GetScenarioRules(), GetLegacyRules(), uint32_t(minor), true, *gs_, map_);
    if (specialMap_)
        for (int i = 1; i < kPlayerSlots; ++i)
            if (!tables_.human[i] && gs_->aiPlayers[i]) gs_->aiPlayers[i]->SetPersonality(50, 50, 99, 50);
    if (options_.network)
        for (int i = 1; i < kPlayerSlots; ++i)
            if (Tribe* tribe = gs_->GetTribe(i)) {
                tribe->AddWood(specialMap_ && !tables_.human[i] ? 17 : 25);
                tribe->AddStone(25);
            }
    GetFileLink().SetLoadingProgress(0.9f);
    std::vector<int32_t> sprites;
    for (int t = 0; t < kObjectTypes; ++t)
        if (preload_[size_t(t)]) sprites.push_back(t);
    GetFileLink().PreloadSprites(sprites);
    for (int i = 0; i < kPlayerSlots; ++i) {
        Tribe* tribe = gs_->GetTribe(i);
        if (!tribe) continue;
        // The recount must come before the counts are asked for. A tribe that has objects but
        // neither members nor suspended ones loses its race here, after the religion has been
        // drawn from it.
        tribe->RecountStatistics(false);
        if (tribe->CountMembers() == 0 && tribe->suspendedCount == 0 && tribe->CountObjects() > 0) tribe->race = ToUnderlying(RaceId::None);
    }
    if (tech) tech->SetupScenario();

    // No opponents while no other tribe has members and nobody holds a
    // dormant object of another tribe.
    gs_->victoryLatched = 1;
    for (int i = 1; i < kPlayerSlots; ++i) {
        Tribe* tribe = gs_->GetTribe(i);
        if (!tribe) {
            FileLog("Scenario refused: a tribe is missing.\n");
            // This can fail late, with the world already built; RunOn discards the world when it
            // gets false.
            return false;
        }
        if (i != gs_->localPlayer && tribe->CountMembers() > 0) gs_->victoryLatched = 0;
    }
    if (gs_->victoryLatched)
        if (PlayerObjectList* list = gs_->GetPlayerList(0))
            for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
                StaticObject* so = AsStatic(o);
                // ApplyRecordFlags put dormant objects under slot 0 with their tribe as last
                // owner, so a lost object here whose last owner is not the local player means that
                // an opponent can still appear.
                if (o->GetLastOwner() != gs_->localPlayer && so && so->HasStatusFlag(kStLost)) {
                    gs_->victoryLatched = 0;
                    break;
                }
            }

    // Needs the campaign race, which the tribe loop above set from the local player's tribe.
    state_.mission = CampaignMissionFromName(fileName_, state_.campaignRace);
    if (state_.campaignRace >= RaceId::Neanderthal && state_.campaignRace <= RaceId::Saurian && state_.mission <= 10) {
        uint8_t(&progress)[10] = state_.campaignProgress[state_.campaignRace - 1];
        // Marks the missions up to two before this one: for mission 5 the first three entries
        // become 1 and the rest 0. With no mission found (-1) all ten become 0.
        for (int m = 0; m < 10; ++m) progress[m] = m + 1 <= state_.mission - 2 ? 1 : 0;
    }
    if (!options_.keepMode) gs_->SetMode(kModeLoaded, false);
    map_->redrawAll = 1;
    state_.title = title_;
    GetFileLink().PrepareForPlay();
    GetFileLink().SetLoadingProgress(99.0f);
    return true;
}

bool ScenarioReader::Run()
{
    if (!CheckFileUsable(path_, false)) return false;
    // Must live until RunOn returns, because the reader keeps a pointer into these bytes.
    std::string data;
    if (!platform::ReadWholeFile(path_, data)) {
        DebugPrintf("Cannot open input file %s.\n", shown_.c_str());
        return false;
    }
    return RunOn(reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

bool ScenarioReader::RunOn(const uint8_t* bytes, size_t size)
{
    fileName_ = path_.filename().string();
    specialMap_ = EqualsIgnoringCase(fileName_, "mplay4_01.scn") || EqualsIgnoringCase(fileName_, "mplay8_06.scn");
    // In a network game the session's players take the scenario's start
    // positions.
    if (options_.network && GetSessionLink().GetPlayerSlots(session_)) FitSessionSlots();
    DebugPrintf("Loading scenario file %s.\n", shown_.c_str());
    ByteReader in(bytes, size);
    if (!ReadHeaderAndChecks(in) || !ParseBody(in)) return false;

    // From here on the file is known to be sound.
    state_.startScenario = fileName_;
    // The game's shared rules, changed from here on. Nothing up to this line touches them, so a
    // file refused while parsing leaves them as they were.
    ScenarioRules& rules = GetScenarioRules();
    const int minor = header_.minor;
    if (minor >= 33) {
        if (rulesRead_) rules = rules_;
        else rules.Reset();
        if (!options_.network) {
            for (int i = 1; i < kPlayerSlots; ++i) {
                // The races are not taken from a version 33 file: everything is marked as not
                // given, and SetUpTribes fills in what the members show.
                if (minor == 33) {
                    tables_.race[i] = tables_.religion[i] = -2;
                    rules.Race[i] = -2;
                    rules.Religion[i] = kReligionNotGiven;
                    continue;
                }
                tables_.religion[i] = -1;
                const int32_t race = rules.Race[i];
                const bool noTribe = rules.Religion[i] == kReligionNoTribe;
                if (race == RaceId::Neanderthal || race == RaceId::Cromagnon || race == RaceId::Saurian) {
                    tables_.race[i] = race;
                    // For one of the three races the religion follows the race, and the file's
                    // byte just says whether there is a tribe: race 3 gives Death unless the byte
                    // means no tribe. In that case -1 stays and religious buildings are left out.
                    if (!noTribe)
                        tables_.religion[i] = race == RaceId::Neanderthal ? ToUnderlying(ReligionId::Earth)
                                              : race == RaceId::Cromagnon ? ToUnderlying(ReligionId::Sky)
                                                                          : ToUnderlying(ReligionId::Death);
                } else {
                    tables_.race[i] = race;
                    // Read as a signed byte, so 254 becomes -2 and 255 becomes -1, the values that
                    // the conversions and Finish test for.
                    tables_.religion[i] = int8_t(rules.Religion[i]);
                }
            }
        }
    }
    if (!BuildWorld()) return false;
    GetFileLink().SetLoadingProgress(0.5f);
    CreateObjects();
    GetFileLink().SetLoadingProgress(0.6f);
    if (minor <= 32) {
        LegacyRules& legacy = GetLegacyRules();
        if (legacyBlock_.empty()) {
            rules.Reset();
            FileLog("Unable to load Scenario Rules! Reseting\n");
        } else if (minor <= 27) {
            std::copy(legacyBlock_.begin(), legacyBlock_.end(), legacy.a.begin());
        } else {
            std::copy(legacyBlock_.begin(), legacyBlock_.end(), legacy.b.begin());
        }
        // Below version 25 the block is not used: the rules are reset first and applied in that
        // state.
        if (minor >= 25) {
            ApplyScenarioRules(rules, legacy, uint32_t(minor), false, *gs_, map_);
            if (ObjectTypeTable* table = GetObjectTypeTable()) table->ResetAndReadDefinitions();
            GetFileLink().UnloadAllSprites();
        } else {
            rules.Reset();
            FileLog("Unable to use Scenario Rules! Reseting\n");
            ApplyScenarioRules(rules, legacy, uint32_t(minor), false, *gs_, map_);
        }
    }
    SetUpTribes();
    StartTimedEvents();
    if (!Finish()) {
        DiscardLoadedWorld();
        return false;
    }
    return true;
}

}  // namespace

// Does nothing when there is no map, since deleting a null pointer has no effect.
void DiscardLoadedWorld()
{
    // The map takes its game state with it.
    delete GetHexMap();
}

bool BuildScenarioBytes(const std::string& title, std::vector<uint8_t>& bytes)
{
    Gamestate* gs = GetGamestate();
    HexMap* map = GetHexMap();
    if (!gs || !map || !map->cells || !gs->objectList) return false;

    // The count stands in the header, ahead of the records. The passes below use the same test on
    // an unchanged list, so both must agree, or the reader would take the wrong bytes for objects.
    uint32_t count = 0;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
        if (IsWrittenToScenario(o)) ++count;

    ByteWriter out;
    out.Bytes(kFileTag, 4);
    out.Bytes("BRSC", 4);
    out.U16(kScenarioMajor);
    out.U16(kScenarioMinor);
    out.U8(uint8_t(map->sizeCode));
    out.Zeros(7);
    out.U32(count);
    auto picture = std::make_unique<Thumbnail>();
    const bool hasPicture = GetFileLink().ExportThumbnail(*picture, true);
    WriteGameInfo(out, title, hasPicture ? picture.get() : nullptr);
    // Brings the shared rules up to the state of the running game before they are written, so
    // building the bytes changes them even if no file follows.
    GatherScenarioRules(GetScenarioRules(), *gs, map);
    GetScenarioRules().Write(out);
    WriteCells(out, *map);
    // The first pass writes the objects that GoesFirst picks, the second the others. Each is
    // written once, and the list order is kept within a pass.
    for (int pass = 0; pass < 2; ++pass)
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (IsWrittenToScenario(o) && GoesFirst(o) == (pass == 0)) WriteObjectRecord(out, o);
    TimedEventList* events = gs->timedEvents.get();
    // Twenty bytes in all: four letters, the number of events and twelve zero bytes. They are
    // written even without events, because the reader expects the header.
    out.Bytes("NULL", 4);
    out.U32(events ? events->Count() : 0);
    out.U32(0);
    out.U32(0);
    out.Zeros(4);
    for (TimedEvent* e = events ? events->Next(nullptr) : nullptr; e; e = events->Next(e)) {
        out.U32(e->kind);
        out.I32(e->target.col), out.I32(e->target.row), out.I32(e->target.level);
        out.I32(e->secondTarget.col), out.I32(e->secondTarget.row), out.I32(e->secondTarget.level);
        out.I32(int32_t(e->triggerTick));
        // Filler: the reader skips these four bytes between the trigger and the flags.
        out.U32(0xFFFFFFFFu);
        out.U32(e->IsPerpetual() ? 1u : 0u);
    }
    // Replaced at the very end, so a call that gives false leaves the caller's bytes as they were.
    bytes = out.Take();
    return true;
}

bool WriteScenario(const std::filesystem::path& path, const std::string& title)
{
    if (!CheckFileUsable(path, true)) return false;
    std::vector<uint8_t> bytes;
    // The whole file is built in memory first, so a failure here does not touch a scenario already
    // on disk.
    if (!BuildScenarioBytes(title, bytes)) return false;
    const std::string shown = path.string();
    if (!platform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        DebugPrintf("Cannot create output file %s.\n", shown.c_str());
        return false;
    }
    // Game state, map and object list are used without a test, since BuildScenarioBytes gives
    // false if one of them is lacking.
    const TimedEventList* events = GetGamestate()->timedEvents.get();
    DebugPrintf("Save scenario file %s - Mapsize:%i - Objects: %i - Rituals: %i\n", shown.c_str(),
                int(GetHexMap()->GetCellsSize()), int(GetGamestate()->objectList->Count()),
                int(events ? events->Count() : 0));
    return true;
}

bool ReadScenario(const std::filesystem::path& path, const ScenarioReadOptions& options, GameFileState& state)
{
    ScenarioReader reader(path, options, state);
    return reader.Run();
}

bool ReadScenarioBytes(const uint8_t* data, size_t size, const std::string& fileName, const ScenarioReadOptions& options,
                       GameFileState& state)
{
    // A second map must not be created over a running one. The file name is not opened; it decides
    // the special maps, the campaign mission and what the messages show.
    if (GetHexMap()) return false;
    ScenarioReader reader(std::filesystem::path(fileName), options, state);
    return reader.RunOn(data, size);
}
