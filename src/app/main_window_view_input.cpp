// The view's input handlers of the main window. Not built yet: they belong to
// the in-game interface (mouse and key handling of the view, picking the hex
// and object under the pointer, the cursor). Until then the pointer position
// is kept and everything else is ignored.
#include "app/main_window.h"

void MainWindow::OnMouseMove(int32_t x, int32_t y, uint32_t)
{
    pointerX = x;
    pointerY = y;
}
void MainWindow::OnLButtonDown(int32_t, int32_t, uint32_t) {}
void MainWindow::OnLButtonUp(int32_t, int32_t, uint32_t) {}
void MainWindow::OnLButtonDblClk(int32_t, int32_t, uint32_t) {}
void MainWindow::OnRButtonDown(int32_t, int32_t, uint32_t) {}
void MainWindow::OnRButtonUp(int32_t, int32_t, uint32_t) {}
void MainWindow::OnRButtonDblClk(int32_t, int32_t, uint32_t) {}
void MainWindow::OnMButtonUp(int32_t, int32_t, uint32_t) {}
void MainWindow::OnKeyDown(uint32_t, int64_t) {}
void MainWindow::OnKeyUp(uint32_t, int64_t) {}
// Picking the hex and object under the pointer is not built yet, so the
// cursor keeps its shape.
void MainWindow::UpdateCursorAfterKey() {}
