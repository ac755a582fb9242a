/*
 * Answers the computer players' questions about the world from the global game state, map, type
 * table and scenario rules, which are fetched again on each call, not cached. Most lookups give
 * null, 0 or false when their source is absent, so callers can run without a loaded game. Object
 * walks begin with null and pass the last object back in until null returns. The AiPlayer methods
 * turn stored object ids into pointers through the game state, and HomeObject builds on them.
 */
#include "ai/ai_world.h"

#include "ai/ai_player.h"
#include "files/scenario_rules.h"
#include "map/hex_map.h"
#include "net/command_sender.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/static_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/tribe.h"

namespace ai {

namespace {
// The rule-flag bits of the scenario's rules block.
constexpr uint32_t kQuestFlag = 1u << 0;
constexpr uint32_t kMagicOnlyFlag = 1u << 1;

const ObjectType* TypeOf(int32_t type)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || !ObjectTypeTable::IsValidType(type)) return nullptr;
    return &table->Type(type);
}
}  // namespace

Gamestate* State() { return GetGamestate(); }
HexMap* Map() { return GetHexMap(); }

TechnologyTable* Tech()
{
    Gamestate* gs = GetGamestate();
    return gs ? gs->technology.get() : nullptr;
}

uint32_t Tick()
{
    Gamestate* gs = GetGamestate();
    return gs ? gs->tick : 0;
}

CommandSender& Sender()
{
    // Static, so the reference handed out remains valid after the call.
    static CommandSender fallback;
    CommandSender* sender = GetCommandSender();
    return sender ? *sender : fallback;
}

bool QuestScenario() { return (GetScenarioRules().victory.flags & kQuestFlag) != 0; }
bool MagicOnlyScenario() { return (GetScenarioRules().victory.flags & kMagicOnlyFlag) != 0; }

BaseObject* NextOwn(int32_t slot, BaseObject* after)
{
    Gamestate* gs = GetGamestate();
    PlayerObjectList* list = gs ? gs->GetPlayerList(slot) : nullptr;
    return list ? list->Next(after) : nullptr;
}

BaseObject* NextInWorld(BaseObject* after)
{
    Gamestate* gs = GetGamestate();
    if (!gs || !gs->objectList) return nullptr;
    return gs->objectList->Next(after);
}

bool IsBuildableType(int32_t type)
{
    const ObjectType* t = TypeOf(type);
    return t && t->TypeFlags.IsConstruction;
}

int32_t TypeFootprint(int32_t type)
{
    const ObjectType* t = TypeOf(type);
    return t ? t->FootprintRadius : 0;
}

int32_t TypeBaseStrength(int32_t type)
{
    const ObjectType* t = TypeOf(type);
    return t ? t->BaseStrength : 0;
}

// Unsigned subtraction stays right across a wrap: made at 0xFFFFFFFB and asked at tick 5, the age
// is 10.
uint32_t AgeOf(BaseObject* o) { return Tick() - uint32_t(o->CreationTick); }

bool IsConvertible(BaseObject* o)
{
    const int32_t item = o->GetItem();
    return !IsHuntForced(o) && !IsFetish(item) && !IsShield(item) && !IsDisabled(o) && !InHut(o) && !IsDead(o) &&
           o->CreationType <= ObjectTypeId::TRex;
}

int32_t DirectionBetween(const HexCoord& from, const HexCoord& to)
{
    const WorldPoint a = from.ToWorld();
    const WorldPoint b = to.ToWorld();
    // Coinciding centres have no direction, so they are settled before DirectionTo is asked.
    // Callers must test for -1 before using the result as an index.
    if (a == b) return -1;
    const HexDirection d = a.DirectionTo(b.x, b.y);
    return d.valid && d.dir >= 0 && d.dir <= 5 ? d.dir : -1;
}

bool Explored(int32_t col, int32_t row, int32_t player)
{
    const HexMap* map = GetHexMap();
    // Tested before the map, so such a slot gets true even when no map is loaded; a slot from 1 to
    // 8 then gets false.
    if (player < 1 || player > 8) return true;
    return map && map->IsExploredBy(col, row, player) != 0;
}

}  // namespace ai

BaseObject* AiPlayer::Target() const
{
    Gamestate* gs = GetGamestate();
    // Id 0 stands for no target and is not looked up.
    return gs && targetObject != 0 ? gs->FindObject(targetObject) : nullptr;
}

BaseObject* AiPlayer::Centre(int32_t index) const
{
    Gamestate* gs = GetGamestate();
    if (!gs || index < 0 || index >= kAiBuildCentres || buildCentres[index] == 0) return nullptr;
    return gs->FindObject(buildCentres[index]);
}

Tribe* AiPlayer::OwnTribe() const
{
    Gamestate* gs = GetGamestate();
    return gs ? gs->GetTribe(playerSlot) : nullptr;
}

// Tries the last build centre, then a ready campfire, then a ready totem pole. The last resort is
// the first object in the player's list, which may be of any kind, so null comes back only when
// that list is empty or absent.
BaseObject* AiPlayer::HomeObject() const
{
    if (buildCentreCount != 0) {
        if (BaseObject* centre = Centre(buildCentreCount - 1)) return centre;
    }
    if (Tribe* tribe = OwnTribe()) {
        if (BaseObject* campfire = tribe->FindReadyBuilding(ToUnderlying(ObjectCategory::Campfire))) return campfire;
        if (BaseObject* pole = tribe->FindReadyBuilding(ToUnderlying(ObjectCategory::TotemPole))) return pole;
    }
    return ai::NextOwn(playerSlot, nullptr);
}
