/*
 * Turns requests from the rest of the game into command messages and submits them to the network
 * session. Each request that passes its null checks ends on the same path: a message struct is
 * filled from the arguments and given to the Send template, which serialises it and returns the
 * session's answer. Objects travel as ids, since a pointer means nothing on another machine. Apart
 * from the global sender pointer no state is kept here, and the world is read only to look up ids
 * and to find a signpost's marker posts.
 */
#include "net/command_sender.h"

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/base_object.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/order_code_id.h"
#include "world/gamestate.h"

namespace {

CommandSender* g_commandSender = nullptr;

// M must be the concrete message type, because BuildGameMessage takes the type and length from M's
// static constants. Without a session nothing is built and the result is false.
template <class M>
bool Send(const M& message)
{
    NetSession* session = TheNetSession();
    return session && session->SendGameMessage(BuildGameMessage(message));
}

// A null result, also given when there is no Gamestate, is left to SendAction's own check, which
// turns it into false.
BaseObject* FindById(int32_t id)
{
    Gamestate* gs = GetGamestate();
    return gs ? gs->FindObject(id) : nullptr;
}

}  // namespace

CommandSender* GetCommandSender() { return g_commandSender; }
// Only the pointer is stored: a sender replaced here is not deleted, so its lifetime stays with
// its creator.
void SetCommandSender(CommandSender* sender) { g_commandSender = sender; }

bool CommandSender::SendMoveOrder(BaseObject* object, int32_t column, int32_t row, int32_t level, uint8_t mode)
{
    if (!object) return false;
    MoveOrderCommand m;
    m.objectId = uint32_t(object->Id);
    m.target = {column, row, level};
    m.mode = mode;
    return Send(m);
}

bool CommandSender::SendHexOrder(BaseObject* object, int32_t column, int32_t row, int32_t level, uint8_t mode)
{
    if (!object) return false;
    // HexOrderCommand inherits its fields, length and body from MoveOrderCommand and replaces only
    // kType, so the declared type of this variable alone makes the message go out as 1007 instead
    // of 1001.
    HexOrderCommand m;
    m.objectId = uint32_t(object->Id);
    m.target = {column, row, level};
    m.mode = mode;
    return Send(m);
}

bool CommandSender::SendTargetOrder(BaseObject* object, BaseObject* target, uint8_t mode)
{
    if (!object || !target) return false;
    TargetOrderCommand m;
    m.objectId = uint32_t(object->Id);
    m.targetId = uint32_t(target->Id);
    m.mode = mode;
    return Send(m);
}

bool CommandSender::SendObjectByte(BaseObject* object, uint8_t value)
{
    if (!object) return false;
    HighlightCommand m;
    m.objectId = uint32_t(object->Id);
    m.value = value;
    return Send(m);
}

bool CommandSender::SendAction(BaseObject* object, int32_t action, int32_t value1, int32_t value2)
{
    if (!object) return false;
    ActionCommand m;
    m.objectId = uint32_t(object->Id);
    m.action = action;
    m.value1 = value1;
    m.value2 = value2;
    return Send(m);
}

bool CommandSender::SendActionById(int32_t id, int32_t action, int32_t value1, int32_t value2)
{
    return SendAction(FindById(id), action, value1, value2);
}

bool CommandSender::SendSimpleAction(BaseObject* object, int32_t action) { return SendAction(object, action, 0, 0); }

bool CommandSender::SendSimpleActionById(int32_t id, int32_t action) { return SendAction(FindById(id), action, 0, 0); }

bool CommandSender::SendAction20(BaseObject* object, int32_t value) { return SendAction(object, ToUnderlying(OrderCodeId::Action20), value, 0); }

bool CommandSender::SendPlayerCommand(int32_t subCommand, int32_t value1, int32_t value2)
{
    PlayerCommand m;
    m.subCommand = subCommand;
    m.value1 = value1;
    m.value2 = value2;
    return Send(m);
}

bool CommandSender::SendPlaceSignpost(int32_t objectType, int32_t owner, int32_t column, int32_t row, uint8_t placed)
{
    // The parameters run owner, column, row while the message holds column, row, owner. All are
    // int32_t, so a swap would compile without complaint; assign by field name.
    PlaceSignpostCommand m;
    m.objectType = objectType;
    m.owner = owner;
    m.column = column;
    m.row = row;
    m.placed = placed;
    return Send(m);
}

bool CommandSender::SendSetState(BaseObject* object, int32_t job)
{
    if (!object) return false;
    SetStateCommand m;
    m.objectId = uint32_t(object->Id);
    m.job = job;
    return Send(m);
}

bool CommandSender::SendCastSpell(BaseObject* caster, int32_t column, int32_t row, int32_t spell, int32_t value)
{
    return SendCastSpellBetween(caster, column, row, -1, -1, spell, value);
}

bool CommandSender::SendCastSpellBetween(BaseObject* caster, int32_t columnA, int32_t rowA, int32_t columnB,
                                         int32_t rowB, int32_t spell, int32_t value)
{
    SpellCommand m;
    // Null is accepted here, unlike in the object orders: it is sent as id -1, which the signed
    // casterId can hold.
    m.casterId = caster ? caster->Id : -1;
    m.spell = spell;
    m.columnA = columnA;
    m.rowA = rowA;
    m.columnB = columnB;
    m.rowB = rowB;
    m.value = value;
    return Send(m);
}

bool CommandSender::SendDestroyObject(BaseObject* object)
{
    if (!object) return false;
    if (object->Type == ObjectTypeId::Signpost) {
        // The marker posts around a planned site go with its signpost.
        ObjectTypeTable* table = GetObjectTypeTable();
        HexMap* map = GetHexMap();
        const int32_t planned = object->GetBuildType();
        // The planned type indexes Types below, so it must pass this check first. If it fails, the
        // posts are skipped and only the signpost's own command is sent.
        if (table && map && ObjectTypeTable::IsValidType(planned)) {
            const int32_t k = table->Types[planned].FootprintRadius;
            // Radius 2 searches 3 x 3 = 9 sectors around the signpost, radius 3 searches 5 x 5 =
            // 25.
            const int32_t sectors = k > 2 ? 2 : 1;
            const HexPos at = object->HexPosition;
            for (int32_t dx = -sectors; dx <= sectors; ++dx) {
                for (int32_t dy = -sectors; dy <= sectors; ++dy) {
                    // Each post gets its command before the walk moves on; the
                    // command only takes effect at its turn, so the sector
                    // list is unchanged while we walk it.
                    for (BaseObject* o = map->NextObjectInSector(nullptr, at.col, at.row, dx, dy); o;
                         o = map->NextObjectInSector(o, at.col, at.row, dx, dy)) {
                        // A sector can also hold posts outside the footprint, so distance decides:
                        // with k = 3 a post 3 hexes away goes and one 4 away stays. The nested
                        // call goes no deeper, because a marker post fails the Signpost test
                        // above.
                        if (o->Type == ObjectTypeId::MarkerPost &&
                            HexDistance(at.col, at.row, o->HexPosition.col, o->HexPosition.row) <= k)
                            SendDestroyObject(o);
                    }
                }
            }
        }
    }
    // The returned value covers this last command only; the results of the posts' commands are not
    // kept.
    DestroyCommand m;
    m.objectId = uint32_t(object->Id);
    return Send(m);
}

bool CommandSender::SendWaypoint(BaseObject* object, int32_t column, int32_t row, int32_t level, uint8_t clear)
{
    if (!object) return false;
    WaypointCommand m;
    m.objectId = uint32_t(object->Id);
    m.waypoint = {column, row, level};
    m.clear = clear;
    return Send(m);
}
