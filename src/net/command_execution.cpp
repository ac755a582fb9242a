#include "net/command_execution.h"

#include <algorithm>

#include "core/log.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/order_code_id.h"
#include "objects/ritual_id.h"
#include "world/gamestate.h"
#include "world/interface_link.h"
#include "world/sound_id.h"
#include "world/sound_link.h"
#include "world/path_finder_result.h"
#include "world/shell_link.h"
#include "world/tribe.h"

namespace {

constexpr int32_t kDestroyDamage = 2560;
constexpr int kWaypointCount = 10;

CommandOutcome Drop(const char* what, uint16_t type)
{
    DebugPrintf("Command %u dropped: %s.\n", unsigned(type), what);
    return CommandOutcome::Dropped;
}

// Whether a hex named by a command lies on the map; commands come from
// peers, and a hex off the map would wrap or overflow wherever it is used.
bool OnMap(int32_t col, int32_t row)
{
    const HexMap* map = GetHexMap();
    return map && map->GetCell(col, row) != nullptr;
}

BaseObject* Find(uint32_t id)
{
    Gamestate* gs = GetGamestate();
    return gs ? gs->FindObject(int32_t(id)) : nullptr;
}

// An order's result byte: NotNow waits for the next tick; Done and Refused
// (for good) are both consumed.
CommandOutcome Outcome(uint8_t result) { return result == OrderResultId::NotNow ? CommandOutcome::Refused : CommandOutcome::Done; }

// A unit that took its player's order goes where it was sent: a request to
// make way that another object left on it ends with the order, so that no
// asker can keep a unit from the person who plays it. Should it still stand
// in the way, the next asker asks again. A scare is the place's, not an
// asker's, and stays. A computer player's units keep the game's own rule
// (the request outlives their orders): the players' opponents play as the
// game sets them.
void EndMakeWayRequest(BaseObject& obj)
{
    const Gamestate* gs = GetGamestate();
    const int32_t owner = obj.GetOwner();
    if (!gs || owner < 0 || owner >= kPlayerSlots || !gs->humanPlayer[owner]) return;
    const uint8_t kind = obj.GetMakeWayKind();
    if (kind != MakeWayKindId::MakeWay && kind != MakeWayKindId::MakeWayAlike && kind != MakeWayKindId::Noted) return;
    obj.SetMakeWayObject(nullptr);
    obj.SetMakeWayKind(ToUnderlying(MakeWayKindId::None));
}

// The outcome of an order given by a command, ending the unit's make-way
// request when the order was taken.
CommandOutcome OrderOutcome(BaseObject& obj, uint8_t result)
{
    if (result == OrderResultId::Done) EndMakeWayRequest(obj);
    return Outcome(result);
}

bool ValidTribeSlot(int32_t slot) { return slot >= 0 && slot < kPlayerSlots; }

// A type the factory can build: inside the table and named.
const ObjectType* NamedType(int32_t type)
{
    ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || type < 0 || type >= kObjectTypeCount) return nullptr;
    const ObjectType& t = table->Types[type];
    return t.TypeName[0] ? &t : nullptr;
}

// Average height over the first `count` hexes of the spiral around (c, r);
// a hex off the map counts the last height read before it again.
int32_t AverageHeight(const HexMap& map, int32_t c, int32_t r, int32_t count)
{
    double sum = 0;
    int32_t last = 0;
    for (int32_t i = 0; i < count; ++i) {
        const HexPos p = map.GetSpiralHex(c, r, 0, i);
        if (const HexCell* cell = map.GetCell(p.col, p.row)) last = cell->Height();
        sum += last;
    }
    return count > 0 ? int32_t(sum / count) : 0;
}

// Highest liquid level over the first `count` spiral hexes; 0 as soon as one
// of them lies off the map.
int32_t HighestLiquid(const HexMap& map, int32_t c, int32_t r, int32_t count)
{
    int32_t highest = 0;
    for (int32_t i = 0; i < count; ++i) {
        const HexPos p = map.GetSpiralHex(c, r, 0, i);
        const HexCell* cell = map.GetCell(p.col, p.row);
        if (!cell) return 0;
        highest = std::max(highest, cell->LiquidLevel());
    }
    return highest;
}

// The world position of a hex's centre on the ground (z = 0).
WorldPos HexWorldPosition(int32_t c, int32_t r) { return HexToWorld(HexPos(c, r, 0)); }

CommandOutcome ExecutePlayerCommand(const PlayerCommand& pc, Gamestate* gs)
{
    switch (pc.subCommand) {
    case kPlayerAllianceOn:
    case kPlayerAllianceOff: {
        if (!gs) return CommandOutcome::Done;
        if (!ValidTribeSlot(pc.value1) || !ValidTribeSlot(pc.value2)) return Drop("tribe out of range", kCmdPlayer);
        const bool allied = pc.subCommand == kPlayerAllianceOn;
        GetInterfaceLink().PostAllianceChange(pc.value1, pc.value2, allied);
        if (Tribe* tribe = gs->GetTribe(pc.value1)) tribe->allied[pc.value2] = allied ? 1 : 0;
        return CommandOutcome::Done;
    }
    case kPlayerFormationMode: {
        if (!gs) return CommandOutcome::Done;
        if (!ValidTribeSlot(pc.value1)) return Drop("tribe out of range", kCmdPlayer);
        Tribe* tribe = gs->GetTribe(pc.value1);
        if (!tribe) return CommandOutcome::Done;
        if (pc.value2 == 0)
            tribe->groupMode = 1;
        else if (pc.value2 == 1)
            tribe->groupMode = 0;
        else
            tribe->groupMode = tribe->groupMode ? 0 : 1;
        return CommandOutcome::Done;
    }
    case kPlayerDeparted: {
        if (!gs) return CommandOutcome::Done;
        if (pc.value1 < 1 || pc.value1 >= kPlayerSlots) return Drop("slot out of range", kCmdPlayer);
        Tribe* tribe = gs->GetTribe(pc.value1);
        if (!tribe) return CommandOutcome::Done;
        // The slot is no longer played by a person, on every machine at this
        // tick: its computer player takes over, and the synchronisation test
        // waits for one machine fewer.
        gs->humanPlayer[pc.value1] = 0;
        DebugPrintf("Player %i (%s) has left the game.\n", int(pc.value1), tribe->name.c_str());
        GetInterfaceLink().PostPlayerLeft(tribe->name);
        const char* name = GetText(ToUnderlying(TextId::DefaultTribeName));
        tribe->name = std::string(name ? name : "").substr(0, 29);
        return CommandOutcome::Done;
    }
    default:
        // kPlayerNothing does nothing; kPlayerSyncValue, the synchronisation
        // value, is the session's own.
        return CommandOutcome::Done;
    }
}

CommandOutcome ExecuteSetState(const SetStateCommand& cmd)
{
    BaseObject* obj = Find(cmd.objectId);
    if (!obj) return CommandOutcome::Dropped;
    const uint8_t readiness = obj->GetOrderReadiness();
    if (readiness == OrderResultId::NotNow) return CommandOutcome::Refused;
    if (readiness != OrderResultId::Done) return CommandOutcome::Dropped;
    // Only the jobs of the job table; anything else would index the tribe's
    // per-job counts.
    if (cmd.job < -1 || cmd.job > JobId::RaftUnloading) return Drop("job out of range", kCmdSetState);
    if (IsHutOrNestType(obj->Type)) {
        const int32_t owner = obj->GetLastOwner();
        Gamestate* gs = GetGamestate();
        if (owner >= 1 && owner <= 8 && gs) {
            if (Tribe* tribe = gs->GetTribe(owner)) tribe->defaultJob = uint8_t(cmd.job);
        }
        return CommandOutcome::Done;
    }
    if (obj->GetJob() != JobId::Breed) obj->ClearTask(false, 0, true, true);
    obj->SetJob(cmd.job);
    EndMakeWayRequest(*obj);
    return CommandOutcome::Done;
}

CommandOutcome ExecuteWaypoint(const WaypointCommand& cmd)
{
    BaseObject* obj = Find(cmd.objectId);
    if (!obj) return CommandOutcome::Dropped;
    if (cmd.clear) {
        obj->ClearWaypoints();
        return CommandOutcome::Done;
    }
    if (!OnMap(cmd.waypoint.column, cmd.waypoint.row)) return Drop("hex off the map", kCmdWaypoint);
    for (int i = 0; i < kWaypointCount; ++i) {
        const HexPos w = obj->GetWaypoint(i);
        if (w.col == -1 && w.row == -1 && w.level == -1) {
            obj->SetWaypoint(i, cmd.waypoint.column, cmd.waypoint.row, cmd.waypoint.level);
            obj->SetWaypointIndex(i);
            obj->ObjectFlags |= kObjTurnMark;
            return CommandOutcome::Done;
        }
    }
    return CommandOutcome::Done;  // all ten in use: nothing happens
}

}  // namespace

void PlaceSignpost(int32_t t, int32_t c, int32_t r, int32_t o, bool placed)
{
    Gamestate* gs = GetGamestate();
    HexMap* map = GetHexMap();
    const ObjectType* type = NamedType(t);
    if (!gs || !map || !type || o < 1 || o > 8) return;
    const int32_t k = type->FootprintRadius;
    const WorldPos where = HexWorldPosition(c, r);

    if (type->Category == ObjectCategory::WallRoadTrench) {
        BaseObject* sign = gs->CreateObject(ToUnderlying(ObjectTypeId::Signpost), o, where, false);
        if (!sign) return;
        sign->SetBuildType(uint8_t(t));
        if (t == ObjectTypeId::Road) {
            const int32_t n = HexesWithinRadius(k);
            const int32_t level = std::max(AverageHeight(*map, c, r, n), HighestLiquid(*map, c, r, n)) + 2;
            sign->SetPostPosition(c, r, level);
        } else if (t == ObjectTypeId::Trench) {
            const int32_t a = AverageHeight(*map, c, r, 7);
            const int32_t l = HighestLiquid(*map, c, r, HexesWithinRadius(k));
            int32_t level = a >= 16 ? a - 15 : 1;
            if (level + 20 < l) level = l - 20;
            if (a < level) level = a;
            sign->SetPostPosition(c, r, level);
        }
        if (!placed) sign->Frame = 1;
        if (t == ObjectTypeId::Road || t == ObjectTypeId::Trench) sign->SetTarget(sign->FindRecentRoadSignpost());
        return;
    }

    BaseObject* sign = gs->CreateObject(ToUnderlying(ObjectTypeId::Signpost), o, where, false);
    if (sign) {
        sign->SetBuildType(uint8_t(t));
        sign->SetPostPosition(c, r, AverageHeight(*map, c, r, HexesWithinRadius(k)));
        if (o == gs->localPlayer) GetSoundLink().PlaySound(ToUnderlying(SoundId::PutSignpost));
    }
    if (k < 2) return;
    for (int dir = 0; dir < 6; ++dir) {
        int32_t mc = c, mr = r;
        for (int step = 0; step < k; ++step) {
            const HexCoord n = NeighbourOf(mc, mr, dir);
            mc = n.col;
            mr = n.row;
        }
        BaseObject* post = gs->CreateObject(ToUnderlying(ObjectTypeId::MarkerPost), o, HexWorldPosition(mc, mr), false);
        if (!post) continue;
        post->SetBuildType(uint8_t(t));
        post->Frame = 1;
        if (sign) post->SetTarget(sign);
    }
}

CommandOutcome ExecuteGameCommand(const uint8_t* m, const GameMessageHeader& h)
{
    Gamestate* gs = GetGamestate();
    switch (h.type) {
    case kCmdMoveOrder:
    case kCmdHexOrder: {
        MoveOrderCommand cmd;
        if (!ParseGameMessage(m, h.length, static_cast<MoveOrderCommand&>(cmd)) &&
            !ParseGameMessage(m, h.length, static_cast<HexOrderCommand&>(cmd)))
            return Drop("malformed", h.type);
        if (!OnMap(cmd.target.column, cmd.target.row)) return Drop("hex off the map", h.type);
        BaseObject* obj = Find(cmd.objectId);
        if (!obj) return CommandOutcome::Dropped;
        const HexPos target(cmd.target.column, cmd.target.row, cmd.target.level);
        const uint8_t result = h.type == kCmdMoveOrder ? obj->OrderMoveTo(target, cmd.mode, true)
                                                       : obj->OrderMoveToAlt(target, cmd.mode, true);
        return OrderOutcome(*obj, result);
    }
    case kCmdTargetOrder: {
        TargetOrderCommand cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        BaseObject* obj = Find(cmd.objectId);
        if (!obj) return CommandOutcome::Dropped;
        // The target may have gone between the order and its turn.
        BaseObject* target = Find(cmd.targetId);
        if (!target || target->HasObjectFlag(kObjDeleted | kObjRemoved)) return Drop("target gone", h.type);
        return OrderOutcome(*obj, obj->OrderActOn(target, cmd.mode, true));
    }
    case kCmdHighlight: {
        HighlightCommand cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        if (BaseObject* obj = Find(cmd.objectId)) obj->SetSecondSelectionByte(cmd.value);
        return CommandOutcome::Done;
    }
    case kCmdAction: {
        ActionCommand cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        BaseObject* obj = Find(cmd.objectId);
        if (!obj) return CommandOutcome::Dropped;
        return OrderOutcome(*obj, obj->OrderAt(cmd.action, cmd.value1, cmd.value2));
    }
    case kCmdPlayer: {
        PlayerCommand cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        return ExecutePlayerCommand(cmd, gs);
    }
    case kCmdPlaceSignpost: {
        PlaceSignpostCommand cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        if (cmd.owner < 1) return CommandOutcome::Done;
        if (cmd.owner > 8) return Drop("owner out of range", h.type);
        if (!NamedType(cmd.objectType)) return Drop("object type out of range", h.type);
        if (!OnMap(cmd.column, cmd.row)) return Drop("hex off the map", h.type);
        PlaceSignpost(cmd.objectType, cmd.column, cmd.row, cmd.owner, cmd.placed != 0);
        return CommandOutcome::Done;
    }
    case kCmdPathResult: {
        PathResultCommand cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        if (cmd.aiSlot > 8) return Drop("computer-player slot out of range", h.type);
        // Route results are searched by the host alone. Every command in the
        // execute queue came through the host's turn clock, which is where a
        // result from any other machine has to be refused once the network
        // transport exists.
        ExecutePathResultCommand(m, h.length, true);
        return CommandOutcome::Done;
    }
    case kCmdSetState: {
        SetStateCommand cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        return ExecuteSetState(cmd);
    }
    case kCmdResearchCategory: {
        ResearchCategoryCommand cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        if (!ValidTribeSlot(cmd.tribe)) return Drop("tribe out of range", h.type);
        if (cmd.category < 0 || cmd.category > 7) return Drop("research category out of range", h.type);
        if (gs) {
            if (Tribe* tribe = gs->GetTribe(cmd.tribe)) tribe->SetResearchCategory(cmd.category);
        }
        return CommandOutcome::Done;
    }
    case kCmdSpell: {
        SpellCommand cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        // The caster's slot comes from the command body; in a network game
        // the server has already refused a caster that is not the sender's.
        if (!ValidTribeSlot(cmd.value) || !gs || !gs->GetTribe(cmd.value)) return Drop("caster out of range", h.type);
        if (cmd.spell < RitualId::Shaman || cmd.spell > RitualId::Tornado) return Drop("ritual out of range", h.type);
        // A hex off the map is no position.
        auto hexOf = [](int32_t col, int32_t row) {
            const HexMap* map = GetHexMap();
            return map && map->ContainsCoord(col, row) ? HexPos(col, row) : HexPos::None();
        };
        BaseObject* target = cmd.casterId == -1 ? nullptr : Find(cmd.casterId);
        gs->CastSpell(target, hexOf(cmd.columnA, cmd.rowA), hexOf(cmd.columnB, cmd.rowB), cmd.spell, cmd.value);
        return CommandOutcome::Done;
    }
    case kCmdDestroy: {
        DestroyCommand cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        BaseObject* obj = Find(cmd.objectId);
        if (!obj) return CommandOutcome::Dropped;
        obj->SetSelected(false, false);
        obj->ObjectFlags |= kObjNoRemains | kObjVanishing;
        obj->TakeDamage(kDestroyDamage, nullptr, 0, 0);
        return CommandOutcome::Done;
    }
    case kCmdWaypoint: {
        WaypointCommand cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        return ExecuteWaypoint(cmd);
    }
    case kMsgConsoleLine: {
        ConsoleLineMessage cmd;
        if (!ParseGameMessage(m, h.length, cmd)) return Drop("malformed", h.type);
        GetShellLink().ExecuteConsoleLine(cmd.text, true);
        return CommandOutcome::Done;
    }
    default:
        // 1010 (temple placement), 1500 and unknown types have no effect.
        return CommandOutcome::Done;
    }
}
