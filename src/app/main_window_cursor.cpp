// Which cursor the pointer shows over the world view: a fixed chain of
// tests, the first that decides sets the shape. Placement outlines, ritual
// targets, the screen-edge arrows, the drag box, then the order a click would
// give the selection (attack, use, move, each with its refused form). Window
// thread; the objects read are pinned for the length of the choice.
#include "app/main_window.h"

#include "app/click_orders.h"
#include "app/game_controller.h"
#include "app/held_object.h"
#include "app/ritual_aim.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "map/placement_result_id.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/ritual_id.h"
#include "platform/input.h"
#include "render/display_manager.h"
#include "ui/command_vocabulary.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/religion_id.h"
#include "world/timed_event.h"
#include "world/tribe.h"

#include <cstdlib>

namespace {

// The footprints rituals 6..8 show: totem pole, altar, temple.
constexpr ObjectTypeId kFootprintRituals[3] = {ObjectTypeId::EarthTotemPole, ObjectTypeId::EarthAltar,
                                               ObjectTypeId::EarthTemple};
constexpr int32_t kDragThreshold = 5;
constexpr int32_t kGroupTestLimit = 10;
// The edge bands: two pixels at the left and top of the 640 x 480 screen,
// one at the right and bottom.
constexpr int32_t kEdgeLeft = 2, kEdgeTop = 2, kEdgeRight = 638, kEdgeBottom = 478;

uint8_t KeyByte(uint32_t key) { return platform::IsKeyDown(key) ? 255 : 0; }

// The level a line point is tested at.
HexPos LinePoint(int32_t col, int32_t row) { return HexPos(col, row, col < 0 || row < 0 ? -1 : 0); }

int32_t FootprintRadius(int32_t type)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    return table && ObjectTypeTable::IsValidType(type) ? table->Type(type).FootprintRadius : 0;
}

// The movement class the unexplored-ground rule reads: flying, carrying
// item kind 3, else the type's own.
int32_t MoveClassOf(BaseObject* o)
{
    if (o->IsFlyingClass()) return 11;
    if (o->GetItem() == ItemKind::Torch) return 12;
    const ObjectType* type = o->TypeRecord();
    return type ? type->MovementClass : 7;
}

// An object whose icon is an action of its own: a planned site, a
// pterodactyl that can drop what it holds, a hut or nest.
bool IconActs(BaseObject* o)
{
    return o->Type == ObjectTypeId::Signpost || (o->Type == ObjectTypeId::Pterodactyl && IsCommandAvailable(kDropCommand, o, false)) ||
           IsCommandAvailable(kHutCommand, o, false);
}

int32_t UnitIconSetting()
{
    const GameController* controller = GameController::Get();
    return controller ? controller->unitIconState : 1;
}

// The cursor's three kinds of order: an attack (on an object or a wall),
// a use (of an object or the ground), a walk (or no order at all).
int32_t ShapeClass(ClickOrderKind kind)
{
    switch (kind) {
    case ClickOrderKind::AttackObject:
    case ClickOrderKind::AttackHex: return 0;
    case ClickOrderKind::UseObject:
    case ClickOrderKind::UseHex: return 1;
    default: return 2;
    }
}

void Show(int32_t shape)
{
    if (MouseCursor* cursor = MouseCursor::Get()) {
        cursor->SetShape(shape);
        cursor->FollowPointer();
    }
}

}  // namespace

bool IsExploredByLocalPlayer(HexPos hex)
{
    const Gamestate* state = GetGamestate();
    const HexMap* map = GetHexMap();
    if (!state || !map) return false;
    const int32_t player = state->localPlayer;
    if (player < 1 || player > 8) return true;
    return map->ContainsCoord(hex.col, hex.row) && map->IsExploredBy(hex.col, hex.row, player) != 0;
}

void MainWindow::ChooseCursor(HexPos hex, BaseObject* object)
{
    if (!MouseCursor::Get() || !GetHexMap()) return;
    const Gamestate* state = GetGamestate();
    const PanelManager* panels = PanelManager::Get();
    if (!state || !panels || panels->ModalCount() != 0) {
        Show(CursorShape::Normal);
        return;
    }
    // The order tests below may each look for the hex item under the pointer,
    // the icon tests for the icon's cell.
    struct MemoScope {
        PickedItemMemo& memo;
        explicit MemoScope(PickedItemMemo& m) : memo(m)
        {
            memo = PickedItemMemo{};
            memo.active = 1;
        }
        ~MemoScope() { memo = PickedItemMemo{}; }
    } memoScope(pickedItemMemo_);
    const bool hexExplored = IsExploredByLocalPlayer(hex);
    const bool objectExplored = object && IsExploredByLocalPlayer(object->HexPosition);
    // Placement shows its outline over unexplored ground too, refused there,
    // as the click would refuse it.
    if (ChoosePlacementCursor(hex)) return;
    if (ChooseRitualCursor(hexExplored, object, hex)) return;
    if (ChooseEdgeScrollCursor() || ChooseDragCursor()) return;

    // A deleted object reads as none; both stay pinned until the choice ends.
    HeldObject under(object);
    HeldObject selected(GetSelectedObject());
    BaseObject* sel = selected.get();
    const int32_t count = GetEffectiveSelectionCount();
    if (!hexExplored && !objectExplored) {
        if (sel && sel->GetLastOwner() == state->localPlayer && MoveClassOf(sel) > 6)
            Show(sel->Type == ObjectTypeId::Raft && sel->GetOccupantCount() == 0 ? CursorShape::CannotMove : CursorShape::Move);
        else
            Show(count > 1 ? CursorShape::Move : CursorShape::Normal);
        return;
    }

    BaseObject* target = sel;
    HeldObject picked(!sel && UnitIconSetting() == 2 ? PickObject(-1, -1, false, true) : nullptr);
    if (picked.get() && IconActs(picked.get())) target = picked.get();
    if (target && IsPointerOnUnitIcon(target) && IconActs(target)) {
        Show(CursorShape::Normal);
        return;
    }
    if (count > 1) {
        const PlayerObjectList* list = state->GetPlayerList(state->localPlayer);
        for (BaseObject* o = list ? list->Next(nullptr) : nullptr; o; o = list->Next(o)) {
            if (o->IsSelected() && IsPointerOnUnitIcon(o)) {
                Show(CursorShape::Normal);
                return;
            }
        }
    } else if (IsPointerOnUnitIcon(target)) {
        Show(CursorShape::Normal);
        return;
    }
    if (count > 1 && ChooseGroupOrderCursor(under.get(), hex)) return;
    if (ChooseSingleOrderCursor(sel, under.get(), hex)) return;
    Show(CursorShape::Normal);
}

int32_t MainWindow::PlacementVerdict(HexPos hex, int32_t* rings) const
{
    const Gamestate* state = GetGamestate();
    const HexMap* map = GetHexMap();
    if (!state || !map) return ToUnderlying(PlacementResultId::Refused);
    const int32_t type = state->placementType, player = state->localPlayer;
    int32_t verdict = TestLocalSite(type, hex);
    int32_t size = FootprintRadius(type) + 1;
    if (lineStarted) {
        const ViewHex last = lineCount > 0 ? hexList[lineCount - 1] : ViewHex{};
        const HexPos from = LinePoint(last.col, last.row), to = LinePoint(hex.col, hex.row);
        if (type == ObjectTypeId::Road) verdict = TestStraightPath(*map, from, to, type, player);
        if (type == ObjectTypeId::Trench) verdict = TestStraightPathHigh(*map, from, to, type, player);
        if (last.col >= 0 && last.row >= 0) {
            // Every hex the line steps onto must take the type (and be
            // explored: the pointer's hex is the last step).
            HexCoord at{last.col, last.row};
            for (int32_t steps = 0; at.Differs(hex.col, hex.row) && steps < 4096; ++steps) {
                at.StepToward(hex.col, hex.row);
                if (TestLocalSite(type, HexPos(at.col, at.row, 0)) == PlacementResultId::Refused) verdict = ToUnderlying(PlacementResultId::Refused);
            }
        }
        if (verdict != PlacementResultId::Refused)
            verdict = last.col == hex.col && last.row == hex.row ? ToUnderlying(PlacementResultId::LevelSite) : ToUnderlying(PlacementResultId::UnevenSite);
    } else {
        if (verdict == PlacementResultId::OverBurnable) verdict = ToUnderlying(PlacementResultId::RoughSite);
        const ObjectTypeTable* table = GetObjectTypeTable();
        if (table && ObjectTypeTable::IsValidType(type) && table->Type(type).Category == ObjectCategory::WallRoadTrench)
            size = FootprintRadius(type);
    }
    if (rings) *rings = size;
    return verdict;
}

bool MainWindow::ChoosePlacementCursor(HexPos hex)
{
    if (!placementMode) return false;
    int32_t rings = 0;
    const int32_t verdict = PlacementVerdict(hex, &rings);
    MouseCursor* cursor = MouseCursor::Get();
    if (!cursor) return false;
    cursor->SetFootprint(verdict, rings);
    Show(CursorShape::Footprint);
    return true;
}

bool MainWindow::ChooseRitualCursor(bool hexExplored, BaseObject* object, HexPos hex)
{
    Gamestate* state = GetGamestate();
    const HexMap* map = GetHexMap();
    const ObjectTypeTable* table = GetObjectTypeTable();
    MouseCursor* cursor = MouseCursor::Get();
    const int32_t ritual = state ? state->pendingSpell : 0;
    if (ritual <= RitualId::None || ritual >= kRitualCount || !map || !table || !cursor) return false;
    const int32_t player = state->localPlayer;
    const HexPos at = LinePoint(hex.col, hex.row);
    bool ok = true;
    int32_t footprintType = -1;
    if (ritual == RitualId::Refund && object && (object->GetOwner() < 1 || object->GetOwner() == player)) {
        ok = CanBeRitual5Target(*object);
    } else if (ritual == RitualId::Petrify && object) {
        ok = CanBeRitual11Target(*object);
    } else if (ritual == RitualId::TarPit || ritual == RitualId::Geyser || ritual == RitualId::Tornado) {
        ok = CanAimRitualAtHex(ritual, at);
    } else if (table->Ritual(ritual).NeedsTarget) {
        ok = CanAimRitualAtObject(ritual, object);
    } else if (ritual >= RitualId::RaiseTotemPole && ritual <= RitualId::RaiseTemple) {
        footprintType = ToUnderlying(kFootprintRituals[ritual - ToUnderlying(RitualId::RaiseTotemPole)]);
    } else if (ritual == RitualId::Stoneskin || ritual == RitualId::Strength || ritual == RitualId::RaiseDead || ritual == RitualId::Smarts) {
        ok = state->LaunchAtSpellTargets(player, at.col, at.row, at.level, ToUnderlying(ObjectTypeId::Crystal147), 0, ritual) != 0;
    }
    if (footprintType >= 0) {
        int32_t verdict = TestLocalSite(footprintType, hex);
        if (verdict == PlacementResultId::OverBurnable) verdict = ToUnderlying(PlacementResultId::RoughSite);
        cursor->SetFootprint(verdict, FootprintRadius(footprintType) + 1);
        if (hexExplored) {
            Show(CursorShape::Footprint);
            return true;
        }
    }
    if (!hexExplored) ok = false;
    const bool firstStored = state->spellTargetCol >= 0 || state->spellTargetRow >= 0;
    const HexPos first = firstStored ? HexPos(state->spellTargetCol, state->spellTargetRow) : hex;
    ok = ok && state->timedEvents && state->timedEvents->CanActAt(uint32_t(ritual), hex, first);
    const Tribe* tribe = state->GetTribe(player);
    switch (tribe ? tribe->GetReligion() : -1) {
    case ToUnderlying(ReligionId::Earth): Show(ok ? CursorShape::RitualEarth : CursorShape::RitualEarthBlocked); return true;
    case ToUnderlying(ReligionId::Death): Show(ok ? CursorShape::RitualDeath : CursorShape::RitualDeathBlocked); return true;
    case ToUnderlying(ReligionId::Sky): Show(ok ? CursorShape::RitualSky : CursorShape::RitualSkyBlocked); return true;
    default: return false;
    }
}

bool MainWindow::ChooseEdgeScrollCursor()
{
    const bool left = pointerX < kEdgeLeft, top = pointerY < kEdgeTop;
    const bool right = pointerX > kEdgeRight, bottom = pointerY > kEdgeBottom;
    int32_t d = -1;
    if (top) d = right ? 1 : left ? 7 : 0;
    else if (bottom) d = right ? 3 : left ? 5 : 4;
    else if (right) d = 2;
    else if (left) d = 6;
    if (d < 0) return false;
    const DisplayManager* display = DisplayManager::Get();
    const bool can = display && display->CanScroll(d);
    Show((can ? CursorShape::Scrolling : CursorShape::ScrollLimit) + d);
    return true;
}

bool MainWindow::ChooseDragCursor()
{
    if (pressX <= NO_POINT || pressY <= NO_POINT) return false;
    const ScreenPoint anchor = GetDragAnchor();
    if (std::abs(anchor.x - pointerX) <= kDragThreshold && std::abs(anchor.y - pointerY) <= kDragThreshold)
        return false;
    Show(CursorShape::DragSelect);
    return true;
}

bool MainWindow::ChooseGroupOrderCursor(BaseObject* object, HexPos hex)
{
    const Gamestate* state = GetGamestate();
    if (!state || GetEffectiveSelectionCount() <= 1) return false;
    if (!platform::IsKeyDown(platform::VK_SHIFT) && SelectionTakesNoClickOrders()) {
        // Buildings take no orders: as with one, a click selects.
        Show(object && object->CanBeSelected(true, true) ? CursorShape::Select : CursorShape::Normal);
        return true;
    }
    if (platform::IsKeyDown(platform::VK_MENU)) {
        Show(CursorShape::Move);
        return true;
    }
    if (platform::IsKeyDown(platform::VK_SHIFT)) {
        Show(CursorShape::Select);
        return true;
    }
    const uint8_t alt = 0, ctrl = KeyByte(platform::VK_CONTROL);
    // Per unit the first test that applies: attack yes / refused, use yes /
    // refused, move yes / not yes.
    int32_t counts[6] = {};
    int32_t tested = 0;
    const PlayerObjectList* list = state->GetPlayerList(state->localPlayer);
    for (BaseObject* o = list ? list->Next(nullptr) : nullptr; o && tested < kGroupTestLimit; o = list->Next(o)) {
        HeldObject held(o);
        if (!held.get() || !o->IsSelected()) continue;
        ++tested;
        const ClickOrder order = DecideClickOrder(o, object, hex, alt, ctrl);
        ++counts[ShapeClass(order.kind) * 2 + (order.possible ? 0 : 1)];
    }
    // Possible orders first, then the refusals.
    const struct {
        int32_t count;
        int32_t shape;
    } order[] = {{counts[0], CursorShape::Attack},       {counts[2], CursorShape::Use},
                 {counts[4], CursorShape::Move},         {counts[1], CursorShape::CannotAttack},
                 {counts[3], CursorShape::CannotUse},    {counts[5], CursorShape::CannotMove}};
    for (const auto& o : order) {
        if (o.count != 0) {
            Show(o.shape);
            return true;
        }
    }
    // No unit was tested: like the twin case with a foreign selection.
    Show(CursorShape::Normal);
    return true;
}

bool MainWindow::ChooseSingleOrderCursor(BaseObject* sel, BaseObject* object, HexPos hex)
{
    const Gamestate* state = GetGamestate();
    const bool selectable = object && object->CanBeSelected(true, true);
    if (!sel || !state || sel->GetLastOwner() != state->localPlayer) {
        // Nothing or another player's object selected: a selectable object
        // under the pointer may be selected, nothing else is offered.
        Show(selectable ? CursorShape::Select : CursorShape::Normal);
        return true;
    }
    if (platform::IsKeyDown(platform::VK_SHIFT)) {
        Show(CursorShape::Select);
        return true;
    }
    if (TakesNoClickOrders(sel)) {
        Show(selectable ? CursorShape::Select : CursorShape::Normal);
        return true;
    }
    const uint8_t alt = KeyByte(platform::VK_MENU), ctrl = KeyByte(platform::VK_CONTROL);
    const ClickOrder order = DecideClickOrder(sel, object, hex, alt, ctrl);
    if (order.kind == ClickOrderKind::None) return false;
    const int32_t shapes[3][2] = {{CursorShape::Attack, CursorShape::CannotAttack},
                                  {CursorShape::Use, CursorShape::CannotUse},
                                  {CursorShape::Move, CursorShape::CannotMove}};
    Show(shapes[ShapeClass(order.kind)][order.possible ? 0 : 1]);
    return true;
}

void MainWindow::RefreshCursor(int32_t shape)
{
    MouseCursor* cursor = MouseCursor::Get();
    if (!cursor || ChooseEdgeScrollCursor()) return;
    if (shape >= 0) cursor->SetShape(shape);
    cursor->FollowPointer();
}

void MainWindow::UpdateFrameCursor()
{
    PanelManager* panels = PanelManager::Get();
    if (panels && panels->PanelUnderPoint(pointerX, pointerY)) return;
    UpdateCursor();
}
