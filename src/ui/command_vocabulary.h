// The commands the interface gives units: their codes, whether one is
// available to a unit or to the whole selection, issuing one, and the icon
// frames that show them. The command pop-up, the hotkeys, the selection page,
// the view click and the display's unit icons share them. Window thread,
// holding WorldLock (they read the objects and the local tribe).
#pragma once

#include <cstdint>

#include "objects/order_code_id.h"

class BaseObject;

// Command codes: a job (kJobCommand + job, sent as a set-state command, never
// as an order code), or an order code: taking up an item (kItemCommand +
// item kind), dropping what is carried, the hut's or nest's own action and
// the siege engines'.
constexpr int32_t kJobCommand = 0x4000;
constexpr int32_t kItemCommand = ToUnderlying(OrderCodeId::FetchItemFlag);
constexpr int32_t kDropCommand = ToUnderlying(OrderCodeId::DropCarried);
constexpr int32_t kHutCommand = ToUnderlying(OrderCodeId::LeaveBuilding);
constexpr int32_t kSiegeCommand = ToUnderlying(OrderCodeId::GoToCarver);

// Whether the action or item code can be given to the object (single set,
// or fewer than two objects selected) or to the local player's selection.
bool IsCommandAvailable(int32_t code, BaseObject* object, bool single);
// Whether the job code can be given to the object or to the selection: the
// objects may take the job and the local tribe offers it (breeding raptors,
// pterodactyls and T-Rexes also needs their technology).
bool IsJobAvailable(int32_t code, BaseObject* object, bool single);
// Sends the command to the object when it is available to it: a job as a
// set-state command, an action by the object's id. True exactly when a
// command was sent, so that the caller speaks the acknowledgement only then.
bool IssueCommand(int32_t code, BaseObject* object, int32_t unused);
// Whether clicking the object's unit icon opens the command pop-up: an own
// unit (siege engines and the golem included, other structures and
// signposts not) that is not a hut or nest and not a pterodactyl that can
// drop what it holds.
bool HasCommandPanel(BaseObject* object);
// The command of a button slot for the object (-1 none): slots 0..6 the
// pop-up's jobs, 7..13 the selection page's actions and items.
int32_t CommandForPageButton(int32_t slot, BaseObject* object);
// The glyph frame of a job button (hovered: + 10), and the unit icon of an
// action code.
int32_t ButtonGlyphFrame(int32_t code);
int32_t UnitIconFrame(int32_t code);
