// The view's input handlers of the main window. Not built yet: they belong to
// the in-game interface (mouse and key handling of the view, picking the hex
// and object under the pointer, the cursor). Until then the pointer position
// is kept, every button and key goes to the panels, and nothing reaches the
// world view.
#include "app/main_window.h"

#include "core/world_lock.h"
#include "render/display_manager.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_manager.h"

#include <mutex>

namespace {
// Offers a button event to the panels; their handlers may read the world, so
// WorldLock is taken first.
void RouteToPanels(bool (PanelManager::*router)(int32_t, int32_t), int32_t x, int32_t y)
{
    PanelManager* panels = PanelManager::Get();
    if (!panels) return;
    std::lock_guard<WorldLockType> world(WorldLock);
    (panels->*router)(x, y);
}
}  // namespace

void MainWindow::OnMouseMove(int32_t x, int32_t y, uint32_t)
{
    pointerX = x;
    pointerY = y;
    // The drawn cursor follows the pointer at once, between frames.
    if (MouseCursor* cursor = MouseCursor::Get()) cursor->Move(x, y);
}
void MainWindow::OnLButtonDown(int32_t x, int32_t y, uint32_t)
{
    if (TakeClickForConsoleRequest(x, y)) return;
    RouteToPanels(&PanelManager::OnLButtonDown, x, y);
}
void MainWindow::OnLButtonUp(int32_t x, int32_t y, uint32_t)
{
    RouteToPanels(&PanelManager::OnLButtonUp, x, y);
}
void MainWindow::OnLButtonDblClk(int32_t x, int32_t y, uint32_t)
{
    RouteToPanels(&PanelManager::OnLButtonDblClk, x, y);
}
void MainWindow::OnRButtonDown(int32_t x, int32_t y, uint32_t)
{
    RouteToPanels(&PanelManager::OnRButtonDown, x, y);
}
void MainWindow::OnRButtonUp(int32_t x, int32_t y, uint32_t)
{
    RouteToPanels(&PanelManager::OnRButtonUp, x, y);
}
void MainWindow::OnRButtonDblClk(int32_t, int32_t, uint32_t) {}
void MainWindow::OnMButtonUp(int32_t x, int32_t y, uint32_t)
{
    RouteToPanels(&PanelManager::OnMButtonUp, x, y);
}
// After a key the cursor may have to change over what lies under the
// pointer: the hex and the object there go to the cursor choice.
void MainWindow::UpdateCursorAfterKey()
{
    std::lock_guard<WorldLockType> world(WorldLock);
    const HexPos hex = ScreenToHex(pointerX, pointerY);
    ChooseCursor(hex, PickObject(-1, -1, true, false));
}

// Not built yet (the in-game interface): the cursor shape for the hex and
// object under the pointer; the cursor keeps its shape.
void MainWindow::ChooseCursor(HexPos hex, BaseObject* object)
{
    (void)hex, (void)object;
}

