// The orders a left click in the world view gives the local player's
// selection, apart from the pointer and the window: which order the click
// means for a unit (the order tests asked in a fixed order), and the
// commands it sends for one unit, for a group (each unit to its own hex of
// the spiral round the clicked hex) and onto unexplored ground; and the
// placing of a building. The view and the cursor decide through these, and
// so can a headless player. Window thread, holding WorldLock.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "map/hex_types.h"
#include "map/placement_refusal_id.h"

class BaseObject;

// The order a click means for one unit: the first order test that applies.
enum class ClickOrderKind : uint8_t {
    None,          // no test applies (not even the walk)
    AttackObject,  // attack the object clicked
    AttackHex,     // attack the wall at the hex
    UseObject,     // use, enter, gather from or build the object
    UseHex,        // work the ground or the hex item
    Move,          // walk to the hex
};

struct ClickOrder {
    ClickOrderKind kind = ClickOrderKind::None;
    // The order applies and the unit takes it (false: it is refused).
    bool possible = false;
    // The hex a hex order names (the test may move it onto a hex item).
    HexPos hex;
};

// The modifier keys held at the click: Alt and Ctrl as the orders carry them
// (255 while held), and whether Space (a waypoint instead of a walk) is held.
struct ClickKeys {
    uint8_t alt = 0;
    uint8_t ctrl = 0;
    bool space = false;
};

// What the view does beside sending commands: the unit's voice, and for a
// group's click the pointer's place on a unit's icon. The defaults do
// nothing and see no icon.
class ClickOrderHost {
public:
    virtual ~ClickOrderHost() = default;
    // The unit took the order / refused it.
    virtual void Acknowledge(BaseObject*) {}
    virtual void Refuse(BaseObject*) {}
    // Whether the pointer lies on the unit's icon.
    virtual bool PointerOnUnitIcon(BaseObject*) { return false; }
};

// Whether the local player has explored the hex: every hex for a player
// outside 1..8, none off the map.
bool IsExploredByLocalPlayer(HexPos hex);

// Whether `o` is a building that takes no click orders: a structure other
// than a raft, a siege engine or the golem, or a rock idol. With such
// buildings selected a click selects what it is on instead.
bool TakesNoClickOrders(BaseObject* o);
// Whether the local player has objects selected and every one of them
// takes no click orders.
bool SelectionTakesNoClickOrders();

// The order a click on `target` (null: the ground) at `hex` means for unit
// `unit`, with Alt and Ctrl as given; sends nothing.
ClickOrder DecideClickOrder(BaseObject* unit, BaseObject* target, HexPos hex, uint8_t alt, uint8_t ctrl);

// A click's orders for the local player's selection: `selected` the primary
// selected object, `selectedCount` how many are selected (the others carry
// their selected mark), `picked` the object under the pointer (null: the
// ground; the selected object itself counts as the ground), `hex` the hex
// under the pointer. Onto ground the player has not explored (neither the
// hex nor the picked object's), the selection walks there; with a group,
// every selected unit gets its order towards its own hex of the spiral round
// `hex`; with one unit, its order (DecideClickOrder) is sent. Selection
// changes (Shift, a foreign or structure selection) are the view's own and
// are made before this is called.
void GiveClickOrders(BaseObject* selected, int32_t selectedCount, BaseObject* picked, HexPos hex,
                     const ClickKeys& keys, ClickOrderHost& host);

// Sends the order a click means for `unit` (DecideClickOrder), towards
// (destCol, destRow) when it walks, with the unit's acknowledgement, or
// speaks its refusal; returns the order decided. marks: the control groups
// this click has already moved in formation (null: always move).
ClickOrder GiveClickOrder(BaseObject* unit, BaseObject* target, HexPos hex, int32_t destCol, int32_t destRow,
                          const ClickKeys& keys, std::array<bool, 11>* marks, ClickOrderHost& host);

// Moves the local player's control group `group` in formation so that its
// middle comes to (column, row), each member keeping its place; a waypoint
// each while `waypoint`. Nothing while the tribe keeps no formations.
void MoveGroupInFormation(int32_t column, int32_t row, int32_t group, bool waypoint, ClickOrderHost& host);

// Whether the local player has explored every hex a building of `type`
// standing at `hex` covers (its footprint, which its placement outline
// shows; at least the hex itself). Hexes off the map are left to the
// placement test.
bool IsSiteExploredByLocalPlayer(int32_t type, HexPos hex);
// The placement test of a new site of the local player's, as the placement
// outline shows it and as a click places it: HexMap::CanPlaceObject, but a
// site that reaches ground the player has not explored is refused first
// (`why` Unexplored), so nothing is built, or judged, on ground unseen.
uint8_t TestLocalSite(int32_t type, HexPos hex, PlacementRefusalId* why = nullptr);

// Places a site of the placement type `type` for the local player at `hex`
// and sends the selected builders to it (the primary selected object when
// it has the build job, else every selected builder of a group of
// `selectedCount`). False when the type cannot stand there (TestLocalSite), with `why`
// (when given) saying which test refused it, or when nothing could be sent
// (`why` then None).
bool PlaceBuildingSite(int32_t type, HexPos hex, BaseObject* selected, int32_t selectedCount, uint8_t flag,
                       PlacementRefusalId* why = nullptr);

// Shows `text` on the message line for a moment: what the player is told
// when a click of theirs cannot be carried out.
void TellPlayer(const std::string& text);
