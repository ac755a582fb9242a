/*
 * Turns a click in the world view into commands for the local player's selection, and places
 * building sites. GiveClickOrders picks the path: onto unexplored ground the selection walks,
 * several units go through a group loop, and a single unit goes straight to GiveClickOrder, which
 * asks DecideClickOrder what the click means and sends the result. Walks of control groups in
 * formation end in MoveGroupInFormation whichever path they took. Apart from the pterodactyl's
 * drop, orders go out through the CommandSender, while the ClickOrderHost supplies the unit's
 * voice and the pointer's place.
 */
#include "app/click_orders.h"

#include "app/held_object.h"
#include "app/order_tests.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "net/command_sender.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/order_code_id.h"
#include "ui/command_vocabulary.h"
#include "ui/in_game/message_log_panel.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/tribe.h"

#include <algorithm>

namespace {

// Groups run from 1 to 10 and 0 stands for no group, so the mark arrays have 11 slots with slot 0
// unused. The marks parameter of GiveClickOrder spells that 11 out and must change together with
// this number.
constexpr int32_t kGroupCount = 10;

bool IsOwn(BaseObject* o, const Gamestate& state) { return o && o->GetLastOwner() == state.localPlayer; }

bool FormationKept(const Gamestate& state)
{
    const Tribe* tribe = state.GetTribe(state.localPlayer);
    return tribe && tribe->groupMode != 0;
}

// The selection's walk onto ground the player has not explored: a control
// group in formation, a group each to its own hex of the spiral, one unit
// to the hex (a waypoint each while Space is held).
void MoveOntoUnexplored(BaseObject* sel, int32_t selectedCount, HexPos hex, const ClickKeys& keys, ClickOrderHost& host)
{
    const Gamestate* state = GetGamestate();
    CommandSender* sender = GetCommandSender();
    // A primary object of another player stops the whole order, while a null one still lets the
    // group loop below run.
    if (!sender || (sel && !IsOwn(sel, *state))) return;
    const bool formation = FormationKept(*state);
    // One call moves the whole control group, including members that are not selected.
    if (sel && sel->GetControlGroup() != 0 && formation) {
        MoveGroupInFormation(hex.col, hex.row, sel->GetControlGroup(), keys.space, host);
        return;
    }
    if (selectedCount > 1) {
        // MoveGroupInFormation orders each member of a group, so without these marks a group with
        // 5 selected members would be sent its orders 5 times.
        std::array<bool, kGroupCount + 1> moved{};
        int32_t k = 0;
        const PlayerObjectList* list = state->GetPlayerList(state->localPlayer);
        for (BaseObject* o = list ? list->Next(nullptr) : nullptr; o; o = list->Next(o)) {
            HeldObject held(o);
            if (!held.get() || !o->IsSelected() || CanMoveTo(o, hex, 0, 0, true) == kOrderNotApplicable) continue;
            const int32_t group = o->GetControlGroup();
            if (group >= 1 && group <= kGroupCount && formation) {
                if (!moved[size_t(group)]) MoveGroupInFormation(hex.col, hex.row, group, keys.space, host);
                moved[size_t(group)] = true;
            } else if (keys.space) {
                sender->SendWaypoint(o, hex.col, hex.row, hex.level, 0);
            } else {
                // k moves on only when a walk is sent, so units that are skipped or go with a
                // formation leave no gaps in the spiral.
                const HexPos spot = GetHexMap()->GetSpiralHex(hex.col, hex.row, hex.level, k++);
                sender->SendMoveOrder(o, spot.col, spot.row, spot.level, 0);
                host.Acknowledge(o);
            }
        }
        return;
    }
    if (!sel || CanMoveTo(sel, hex, 0, 0, true) == kOrderNotApplicable) return;
    if (keys.space) {
        sender->SendWaypoint(sel, hex.col, hex.row, hex.level, 0);
    } else {
        sender->SendMoveOrder(sel, hex.col, hex.row, hex.level, 0);
        host.Acknowledge(sel);
    }
}

// Every selected unit of the local player takes its order, each towards its
// own hex of the spiral round the clicked hex (all to the hex itself while
// Space is held); a pterodactyl whose icon is under the pointer drops.
void GiveGroupOrders(BaseObject* target, HexPos hex, const ClickKeys& keys, ClickOrderHost& host)
{
    const Gamestate* state = GetGamestate();
    std::array<bool, kGroupCount + 1> marks{};
    int32_t k = 0;
    const PlayerObjectList* list = state->GetPlayerList(state->localPlayer);
    for (BaseObject* o = list ? list->Next(nullptr) : nullptr; o; o = list->Next(o)) {
        HeldObject held(o);
        if (!held.get() || !o->IsSelected()) continue;
        // Only a walk uses dest. The order tests are given the clicked hex itself, so the whole
        // group attacks or uses the same place.
        const HexPos dest = keys.space ? hex : GetHexMap()->GetSpiralHex(hex.col, hex.row, hex.level, k);
        // The drop replaces the click order for this unit alone; the rest of the selection still
        // takes its own orders.
        if (!keys.space && o->Type == ObjectTypeId::Pterodactyl && IsCommandAvailable(kDropCommand, o, false) &&
            host.PointerOnUnitIcon(o))
            IssueCommand(kDropCommand, o, 0);
        else
            GiveClickOrder(o, target, hex, dest.col, dest.row, keys, &marks, host);
        // Counts each selected unit, also one that drops, attacks or refuses, so a unit's place in
        // the spiral depends on its position among the selected units in the list and not on what
        // the others do.
        ++k;
    }
}

}  // namespace

ClickOrder DecideClickOrder(BaseObject* unit, BaseObject* target, HexPos hex, uint8_t alt, uint8_t ctrl)
{
    ClickOrder order;
    // Each test answers 1 (possible), -1 (refused) or 0 (ask the next).
    auto decided = [&](int32_t answer, ClickOrderKind kind, HexPos at) {
        // Only a 0 passes the question on; a refusal ends the search as well. If CanAttackObject
        // answers -1, the result is AttackObject with possible false, and the unit does not fall
        // back to using the object or walking there.
        if (answer == kOrderNotApplicable) return false;
        order.kind = kind;
        order.possible = answer == kOrderPossible;
        order.hex = at;
        return true;
    };
    if (decided(CanAttackObject(unit, target, alt, ctrl), ClickOrderKind::AttackObject, hex)) return order;
    HexPos h = hex;
    if (decided(CanAttackHex(unit, h, alt, ctrl), ClickOrderKind::AttackHex, h)) return order;
    if (decided(CanUseObject(unit, target, alt, ctrl), ClickOrderKind::UseObject, hex)) return order;
    // The use test starts from the clicked hex again, whatever the attack test did to h.
    h = hex;
    if (decided(CanUseHex(unit, h, alt, ctrl), ClickOrderKind::UseHex, h)) return order;
    // This is the last test, so its answer needs no check: on 0 the order keeps its defaults, kind
    // None and possible false.
    decided(CanMoveTo(unit, hex, alt, ctrl, false), ClickOrderKind::Move, hex);
    return order;
}

ClickOrder GiveClickOrder(BaseObject* u, BaseObject* target, HexPos hex, int32_t destCol, int32_t destRow,
                          const ClickKeys& keys, std::array<bool, 11>* marks, ClickOrderHost& host)
{
    const Gamestate* state = GetGamestate();
    CommandSender* sender = GetCommandSender();
    // Without a sender the default order comes back and the host is told neither Acknowledge nor
    // Refuse.
    if (!sender) return {};
    const ClickOrder order = DecideClickOrder(u, target, hex, keys.alt, keys.ctrl);
    if (!order.possible) {
        // A refused order, or no order at all (not even a walk).
        host.Refuse(u);
        return order;
    }
    const HexPos& h = order.hex;
    switch (order.kind) {
    case ClickOrderKind::AttackObject: sender->SendTargetOrder(u, target, keys.ctrl); break;
    case ClickOrderKind::AttackHex: sender->SendHexOrder(u, h.col, h.row, h.level, 1); break;
    case ClickOrderKind::UseObject:
        // A petrified object is used through the ground: the order names the hex it stands on and
        // not the object.
        if (target->IsPetrified()) {
            const HexPos at = target->HexPosition;
            sender->SendHexOrder(u, at.col, at.row, at.level, 0);
        } else {
            sender->SendTargetOrder(u, target, 0);
        }
        break;
    case ClickOrderKind::UseHex: sender->SendHexOrder(u, h.col, h.row, h.level, keys.ctrl); break;
    case ClickOrderKind::None: break;
    case ClickOrderKind::Move: {
        const int32_t group = u->GetControlGroup();
        // A formation is sent to the clicked hex and not to destCol and destRow, since the spiral
        // place of one member must not shift the whole group.
        if (group >= 1 && group <= kGroupCount && FormationKept(*state)) {
            if (!marks) {
                MoveGroupInFormation(hex.col, hex.row, group, keys.space, host);
            } else if (!(*marks)[size_t(group)]) {
                (*marks)[size_t(group)] = true;
                MoveGroupInFormation(hex.col, hex.row, group, keys.space, host);
            }
        } else if (keys.space) {
            sender->SendWaypoint(u, hex.col, hex.row, hex.level, 0);
        } else {
            // A walk past the low edge of the map, for example to column -1, is sent with level
            // -1. Other walks are sent with level 0, whatever level the clicked hex has.
            const int32_t level = destCol < 0 || destRow < 0 ? -1 : 0;
            sender->SendMoveOrder(u, destCol, destRow, level, keys.alt);
            host.Acknowledge(u);
        }
        // Returns ahead of the Acknowledge below: a walk has been acknowledged already, in a
        // formation once for each member, and a waypoint gets no voice.
        return order;
    }
    }
    host.Acknowledge(u);
    return order;
}

void GiveClickOrders(BaseObject* selected, int32_t selectedCount, BaseObject* picked, HexPos hex,
                     const ClickKeys& keys, ClickOrderHost& host)
{
    // The helpers called from here use the game state and the hex map without testing them again.
    if (!GetGamestate() || !GetHexMap()) return;
    const bool exploredHex = IsExploredByLocalPlayer(hex);
    const bool exploredTarget = picked && IsExploredByLocalPlayer(picked->HexPosition);
    // A click on the selected object itself is a click on the ground.
    BaseObject* target = picked == selected ? nullptr : picked;
    // One explored hex of the two is enough for the full order tests; only when both are
    // unexplored is the click reduced to a walk.
    if (!exploredHex && !exploredTarget) {
        MoveOntoUnexplored(selected, selectedCount, hex, keys, host);
    } else if (selectedCount > 1) {
        GiveGroupOrders(target, hex, keys, host);
    } else if (selected) {
        GiveClickOrder(selected, target, hex, hex.col, hex.row, keys, nullptr, host);
    }
}

// The first pass finds the group's middle, the second sends each member by the same shift. With
// members at columns 4, 5 and 9 the middle is 18 / 3 = 6, so a click at column 10 gives dc = 4 and
// sends them to 8, 9 and 13. Rows work the same way. The division drops the remainder: columns 4
// and 5 have their middle at 4.
void MoveGroupInFormation(int32_t column, int32_t row, int32_t group, bool waypoint, ClickOrderHost& host)
{
    const Gamestate* state = GetGamestate();
    CommandSender* sender = GetCommandSender();
    if (group < 1 || group > kGroupCount || !state || !sender) return;
    const Tribe* tribe = state->GetTribe(state->localPlayer);
    const PlayerObjectList* list = state->GetPlayerList(state->localPlayer);
    if (!tribe || !tribe->groupMode || !list) return;
    int32_t members = 0, sumColumn = 0, sumRow = 0;
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
        HeldObject held(o);
        if (!held.get() || o->GetControlGroup() != group) continue;
        ++members;
        sumColumn += o->HexPosition.col;
        sumRow += o->HexPosition.row;
    }
    // An empty group would divide by zero below.
    if (members == 0) return;
    // Each member keeps its place relative to the group's middle.
    const int32_t dc = column - sumColumn / members, dr = row - sumRow / members;
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
        HeldObject held(o);
        if (!held.get() || o->GetControlGroup() != group) continue;
        const int32_t c = o->HexPosition.col + dc, r = o->HexPosition.row + dr;
        const int32_t level = (c < 0 || r < 0) ? -1 : 0;
        if (waypoint) {
            sender->SendWaypoint(o, c, r, level, 0);
        } else {
            sender->SendMoveOrder(o, c, r, level, 0);
            host.Acknowledge(o);
        }
    }
}

bool TakesNoClickOrders(BaseObject* o)
{
    if (!o) return false;
    const int32_t category = o->GetCategory();
    return IsStructureCategory(category) && category != ObjectCategory::Raft &&
           category != ObjectCategory::SiegeEngine && category != ObjectCategory::RockIdol;
}

bool SelectionTakesNoClickOrders()
{
    const Gamestate* state = GetGamestate();
    const PlayerObjectList* list = state ? state->GetPlayerList(state->localPlayer) : nullptr;
    bool any = false;
    for (BaseObject* o = list ? list->Next(nullptr) : nullptr; o; o = list->Next(o)) {
        HeldObject held(o);
        if (!held.get() || !o->IsSelected()) continue;
        // One object that takes orders settles the answer. After the loop, any tells a selection
        // made up of such buildings from an empty one, which gives false.
        if (!TakesNoClickOrders(o)) return false;
        any = true;
    }
    return any;
}

bool IsSiteExploredByLocalPlayer(int32_t type, HexPos hex)
{
    const HexMap* map = GetHexMap();
    const ObjectTypeTable* table = GetObjectTypeTable();
    // With no map or table, or for an invalid type, there is no footprint to go through, so the
    // one hex decides.
    if (!map || !table || !ObjectTypeTable::IsValidType(type)) return IsExploredByLocalPlayer(hex);
    // A FootprintRadius of 1 asks for radius 0, which is the hex itself. A FootprintRadius of 0
    // would give -1 and is raised to 0, so that hex is tested in both cases.
    const int32_t footprint = HexesWithinRadius(std::max<int32_t>(table->Type(type).FootprintRadius - 1, 0));
    for (int32_t i = 0; i < footprint; ++i) {
        const HexPos at = map->GetSpiralHex(hex.col, hex.row, 0, i);
        // Hexes off the map count as unexplored, so without ContainsCoord a site at the map's edge
        // would be refused for ground that does not exist.
        if (map->ContainsCoord(at.col, at.row) && !IsExploredByLocalPlayer(at)) return false;
    }
    return true;
}

uint8_t TestLocalSite(int32_t type, HexPos hex, PlacementRefusalId* why)
{
    const Gamestate* state = GetGamestate();
    const HexMap* map = GetHexMap();
    if (why) *why = PlacementRefusalId::None;
    if (!state || !map) {
        if (why) *why = PlacementRefusalId::Other;
        return ToUnderlying(PlacementResultId::Refused);
    }
    if (!IsSiteExploredByLocalPlayer(type, hex)) {
        if (why) *why = PlacementRefusalId::Unexplored;
        return ToUnderlying(PlacementResultId::Refused);
    }
    return map->CanPlaceObject(hex.col, hex.row, hex.level, type, state->localPlayer, true, false, why);
}

bool PlaceBuildingSite(int32_t type, HexPos hex, BaseObject* selected, int32_t selectedCount, uint8_t flag,
                       PlacementRefusalId* why)
{
    if (why) *why = PlacementRefusalId::None;
    Gamestate* state = GetGamestate();
    const HexMap* map = GetHexMap();
    const ObjectTypeTable* table = GetObjectTypeTable();
    CommandSender* sender = GetCommandSender();
    if (!state || !map || !table || !sender || !ObjectTypeTable::IsValidType(type)) return false;
    // A temple is not placed this way; the caller gets false with why still None.
    if (table->Type(type).Category == ObjectCategory::Temple) return false;
    const int32_t player = state->localPlayer;
    if (TestLocalSite(type, hex, why) == PlacementResultId::Refused) return false;
    sender->SendPlaceSignpost(type, player, hex.col, hex.row, flag);
    // The order code is the type number added to BuildFlag, so a single code says both to build
    // and what to build. A primary object with the build job goes alone; the other selected
    // builders are looked for only when it is null or has another job.
    if (selected && selected->GetJob() == JobId::Build) {
        sender->SendAction(selected, type + ToUnderlying(OrderCodeId::BuildFlag), hex.col, hex.row);
    } else if (selectedCount > 1 && state->objectList) {
        for (BaseObject* o = state->objectList->Next(nullptr); o; o = state->objectList->Next(o)) {
            HeldObject held(o);
            if (held.get() && o->IsSelected() && o->GetJob() == JobId::Build)
                sender->SendAction(o, type + ToUnderlying(OrderCodeId::BuildFlag), hex.col, hex.row);
        }
    }
    // True once the signpost is sent, even when no selected object has the build job.
    return true;
}

void TellPlayer(const std::string& text)
{
    if (MessageLogPanel* log = FindMessageLog()) log->AddNoticeMessage(text);
}
