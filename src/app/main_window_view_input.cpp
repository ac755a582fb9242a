// The view's mouse handlers of the main window: every button event goes to
// the panels first; what no panel takes acts on the world view: a drag
// selects, a release places buildings and lays wall, road and trench lines,
// a left click selects or orders, a right click cancels, a middle click
// centres the view; outside a game a click moves the front screens on.
// Window thread. Each handler holds WorldLock for the whole event, from
// before the panels see it, since both the panels and the view read the
// world.
#include "map/placement_result_id.h"
#include "objects/object_type_id.h"
#include "ui/side_bar/side_bar.h"
#include "app/main_window.h"

#include "app/click_orders.h"

#include "core/world_lock.h"
#include "map/hex_map.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "platform/input.h"
#include "render/display_manager.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"

#include <cstdlib>
#include <mutex>

namespace {

constexpr int32_t kDragThreshold = 5;
constexpr int32_t kLinePoints = 40;
// Clicks within this band of the screen's edge belong to edge scrolling.
constexpr int32_t kEdgeBand = 2, kScreenWidth = 640, kScreenHeight = 480;

using WorldGuard = std::lock_guard<WorldLockType>;

// A modal panel is open or the front screens block the view.
bool InputBlocked()
{
    const PanelManager* panels = PanelManager::Get();
    return panels && (panels->ModalCount() != 0 || panels->inputBlocked.load() != 0);
}

uint8_t CurrentMode()
{
    const Gamestate* state = GetGamestate();
    return state ? state->GetMode() : 0;
}

// A map and a running game.
bool InPlay() { return GetHexMap() && GetGamestate() && CurrentMode() == kModeRunning; }

}  // namespace

bool MainWindow::IsDragRelease(int32_t x, int32_t y) const
{
    if (!GetGamestate() || !DisplayManager::Get()) return false;
    const ScreenPoint anchor = GetDragAnchor();
    if (anchor.x <= NO_POINT || anchor.y <= NO_POINT) return false;
    return std::abs(x - anchor.x) > kDragThreshold || std::abs(y - anchor.y) > kDragThreshold;
}

void MainWindow::UpdateCursor()
{
    ChooseCursor(ScreenToHex(pointerX, pointerY), PickObject(-1, -1, true, false));
}

void MainWindow::OnMouseMove(int32_t x, int32_t y, uint32_t keys)
{
    WorldGuard world(WorldLock);
    pointerX = x;
    pointerY = y;
    MouseCursor* cursor = MouseCursor::Get();
    const uint8_t mode = CurrentMode();
    if (!GetGamestate() || (mode != kModeRunning && mode != kModePaused)) {
        if (cursor) {
            cursor->SetShape(MouseCursor::kNormal);
            cursor->FollowPointer();
        }
        return;
    }
    PanelManager* panels = PanelManager::Get();
    // Between clicks the pointer sees what has come into sight (a hint that
    // opened on its own); a move within a click leaves the click where it
    // began.
    const uint32_t buttons = platform::MK_LBUTTON | platform::MK_RBUTTON | platform::MK_MBUTTON;
    if (panels && !(keys & buttons)) panels->UpdateSight();
    const bool over = panels && panels->PanelAtPoint(x, y) != nullptr;
    if (panels) {
        // Passing over the menu labels switches an open game menu.
        std::lock_guard<RankedMutex> lock(panels->Lock());
        if (SideBar* bar = FindSideBar()) bar->OnMouseOver(x, y, PanelManager::PointInPanel(bar, x, y) ? 0 : 1);
    }
    UpdateEdgeScroll(false);
    if (!over) UpdateCursor();
    if (!over && !overPanel) return;
    // The pointer has just left the panels: they bring their values up to date.
    if (!over && panels) panels->RefreshFixedPanels();
    overPanel = over ? 1 : 0;
    if (panels) panels->RedrawFixedPanels(false);
    RefreshCursor(0);
}

void MainWindow::OnLButtonDown(int32_t x, int32_t y, uint32_t)
{
    // A console request waiting for a click takes it; the console line it
    // runs may wait for the game thread, so it runs before WorldLock is taken.
    if (TakeClickForConsoleRequest(x, y)) return;
    WorldGuard world(WorldLock);
    pointerX = x;
    pointerY = y;
    UpdateEdgeScroll(false);
    PanelManager* panels = PanelManager::Get();
    const bool onPanel = panels && panels->OnLButtonDown(x, y);
    if (InputBlocked() || !InPlay()) return;
    ResetMouseState();
    if (onPanel) {
        RefreshCursor(0);
        return;
    }
    if (!TryOpenCommandPopup(x, y)) {
        pressX = x;
        pressY = y;
    }
    const ViewPlacement view = GetViewPlacement();
    pressWorldX = x + view.originX;
    pressWorldY = y + view.originY;
    UpdateCursor();
}

void MainWindow::OnLButtonUp(int32_t x, int32_t y, uint32_t)
{
    WorldGuard world(WorldLock);
    pointerX = x;
    pointerY = y;
    const bool blocked = InputBlocked();
    // A release away from the press ends a drag, wherever it falls; the
    // panels never see it.
    if (IsDragRelease(x, y)) {
        SelectInBox(x, y, platform::IsKeyDown(platform::VK_SHIFT));
        ResetMouseState();
        RefreshCursor(0);
        return;
    }
    PanelManager* panels = PanelManager::Get();
    const bool onPanel = panels && panels->OnLButtonUp(x, y);
    if (blocked) return;
    const uint8_t mode = CurrentMode();
    if (!GetGamestate() || (mode != kModeRunning && mode != kModePaused)) {
        if (!onPanel) SkipFrontEndStep();
        return;
    }
    if (mode == kModePaused || !GetHexMap()) return;
    RefreshCursor(0);
    const HexPos hex = ScreenToHex(x, y);
    if (onPanel) {
        ResetMouseState();
        RefreshCursor(0);
        return;
    }
    if (placementMode) {
        ReleaseInPlacement(hex);
    } else if (x > kEdgeBand && x < kScreenWidth - kEdgeBand && y > kEdgeBand && y < kScreenHeight - kEdgeBand) {
        OnViewClick(x, y);
    }
    UpdateCursor();
    ResetMouseState();
}

void MainWindow::ReleaseInPlacement(HexPos hex)
{
    Gamestate* state = GetGamestate();
    const ObjectTypeTable* table = GetObjectTypeTable();
    const int32_t type = state->placementType;
    const int32_t category =
        table && ObjectTypeTable::IsValidType(type) ? int32_t(table->Type(type).Category) : -1;
    if (category == ObjectCategory::Temple) {
        // The temple's site is chosen by the server; the request names the
        // local player.
        TemplePlacementCommand request;
        request.objectType = type;
        request.player = uint8_t(state->localPlayer);
        request.column = hex.col;
        request.row = hex.row;
        if (NetSession* session = TheNetSession()) session->SendGameMessage(BuildGameMessage(request));
        state->SetPlacementType(0);
        SetPlacementCursor(false);
    } else if (type == ObjectTypeId::Wall || type == ObjectTypeId::Road || type == ObjectTypeId::Trench) {
        ExtendLine(hex);
    } else {
        PlaceBuilding(hex, true, 0);
    }
}

bool MainWindow::PlacementFits(HexPos hex) const
{
    return PlacementVerdict(hex, nullptr) != PlacementResultId::Refused;
}

void MainWindow::ExtendLine(HexPos hex)
{
    const bool explored = IsExploredByLocalPlayer(hex);
    auto append = [&] {
        if (lineCount < kLinePoints) hexList[lineCount++] = ViewHex{hex.col, hex.row, 0};
    };
    if (!lineStarted) {
        if (!explored) return;
        ClearLine();
        hexList[0] = ViewHex{hex.col, hex.row, 0};
        lineCount = 1;
        lineStarted = 1;
        return;
    }
    if (!explored || platform::IsKeyDown(platform::VK_SPACE)) {
        // Space adds a corner and keeps the line open.
        if (explored && PlacementFits(hex)) append();
        return;
    }
    // The verdict the cursor showed for this point, before it joins the line.
    const bool fits = PlacementFits(hex);
    append();
    lineStarted = 0;
    if (fits) LayLine();
    ClearLine();
}

void MainWindow::LayLine()
{
    const ViewHex& start = hexList[0];
    HexPos current(start.col, start.row);
    uint8_t first = 1;
    for (int32_t i = 1; i < kLinePoints && hexList[i].col >= 0 && hexList[i].row >= 0; ++i) {
        const ViewHex& next = hexList[i];
        while (current.col != next.col || current.row != next.row) {
            PlaceBuilding(current, false, first);
            first = 0;
            const WorldPoint from = HexCoord{current.col, current.row}.ToWorld();
            const WorldPoint to = HexCoord{next.col, next.row}.ToWorld();
            current.SetNeighbourBy(current.col, current.row, current.level, from.DirectionTo(to.x, to.y));
        }
    }
    PlaceBuilding(current, true, 1);
}

void MainWindow::ClearLine()
{
    for (ViewHex& h : hexList) h = ViewHex{};
    lineCount = 0;
}

void MainWindow::OnLButtonDblClk(int32_t x, int32_t y, uint32_t)
{
    WorldGuard world(WorldLock);
    ResetMouseState();
    if (PanelManager* panels = PanelManager::Get()) panels->OnLButtonDblClk(x, y);
}

void MainWindow::OnRButtonDown(int32_t x, int32_t y, uint32_t)
{
    WorldGuard world(WorldLock);
    pointerX = x;
    pointerY = y;
    PanelManager* panels = PanelManager::Get();
    const bool onPanel = panels && panels->OnRButtonDown(x, y);
    if (InputBlocked() || !InPlay()) return;
    ResetMouseState();
    if (onPanel)
        RefreshCursor(0);
    else
        UpdateCursor();
}

void MainWindow::OnRButtonUp(int32_t x, int32_t y, uint32_t)
{
    WorldGuard world(WorldLock);
    pointerX = x;
    pointerY = y;
    PanelManager* panels = PanelManager::Get();
    const bool onPanel = panels && panels->OnRButtonUp(x, y);
    if (InputBlocked() || !InPlay()) return;
    if (placementMode) ClearPlacementMode();
    GetGamestate()->ClearSpellTarget();
    RefreshCursor(0);
    if (!onPanel) OnViewRightClick(x, y);
    ResetMouseState();
    if (onPanel)
        RefreshCursor(0);
    else
        UpdateCursor();
}

void MainWindow::OnRButtonDblClk(int32_t, int32_t, uint32_t)
{
    WorldGuard world(WorldLock);
    ResetMouseState();
}

void MainWindow::OnMButtonUp(int32_t x, int32_t y, uint32_t)
{
    WorldGuard world(WorldLock);
    pointerX = x;
    pointerY = y;
    PanelManager* panels = PanelManager::Get();
    const bool onPanel = panels && panels->OnMButtonUp(x, y);
    if (InputBlocked() || !GetHexMap()) return;
    if (CurrentMode() != kModeRunning || onPanel || scroll.scrollStepTime != 0) return;
    const HexPos hex = ScreenToHex(x, y);
    CentreViewOnHex(hex.col, hex.row, hex.level);
}

// After a key the cursor may have to change over what lies under the
// pointer: the hex and the object there go to the cursor choice.
void MainWindow::UpdateCursorAfterKey()
{
    WorldGuard world(WorldLock);
    UpdateCursor();
}
