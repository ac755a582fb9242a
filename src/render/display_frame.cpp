// One frame of the screen: the world frame (draw passes, composition over
// the terrain buffer, overlays, panels, and the present of what changed) and
// the panels-only frame of the menus and of a load; the present itself; and
// the marking of a hex area for the next frame.
#include "render/display_manager.h"

#include "console/console_switches.h"
#include "core/lock_guard.h"
#include "core/lock_order.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "render/sprite_manager.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_panel.h"
#include "world/gamestate.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The screen regions a panel's drawing code may ask to be copied at the next
// present, in the order the present copies them: minimap area, side bar, and
// the top, right and bottom strips of the view frame.
constexpr PixelRect kRequestRegions[5] = {
    {0, 0, 176, 160}, {0, 160, 176, 480}, {176, 0, 640, 16}, {624, 16, 640, 480}, {176, 464, 624, 480},
};
// The cursor shape whose picture is drawn into the view as the footprint.
constexpr int32_t kFootprintShape = 33;

}  // namespace

// ---- the marking of a hex area ----

void DisplayManager::InvalidateHexArea(int32_t column, int32_t row, int32_t radius)
{
    HexMap* map = GetHexMap();
    int32_t originX, originY;
    {
        // The view origin is the window thread's; a caller on the game thread
        // reads it under the display lock.
        std::lock_guard<std::recursive_mutex> lock(lock_);
        originX = viewWorldRect.left;
        originY = viewWorldRect.top;
    }
    const int32_t n = radius + 1;
    int32_t top = row * 12 - originY, bottom = top;
    if (map) map->HexAreaScreenRows(column, row, n, originY, top, bottom);
    const bool taken = viewClip.grid.MarkDirty((column - n) * 21 - originX, top, (column + n) * 21 - originX,
                                               bottom, false);
    if (map && (taken || wholeMapBuffer)) map->redrawAll = 1;
}

// ---- presenting ----

bool DisplayManager::PresentOne(const PixelRect& dest, const PixelRect& source)
{
    bool fast = fastPresent != 0;
    bool done;
    const PixelRect changed = dest;
    if (fullScreen || !fast) {
        // The fast copy does not wait; when it fails the waiting copy makes
        // it at once, and every later one waits.
        done = CopyWithRule(Primary(), dest, Back(), source, fast, true);
        fastPresent = fast ? 1 : 0;
    } else {
        // In a window the queued copy only reports done or not done.
        done = Primary()->Blt(&dest, Back(), &source, DDBLT_ROP | DDBLT_ASYNC, nullptr);
    }
    if (done) NotePrimaryChanged(changed);
    return done;
}

void DisplayManager::PresentRect(const PixelRect& rect)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    const PixelRect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, kScreenWidth),
                      std::min(rect.bottom, kScreenHeight)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    PresentOne(r, r);
}

void DisplayManager::PresentWorldFrame()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // The status line's texts of this frame and of the one before.
    const PixelRect status[2] = {statusLineDrawn, statusLineDrawnBefore};
    statusLineDrawnBefore = std::exchange(statusLineDrawn, PixelRect{});
    // The screen is the window's picture: the back buffer's rectangles go to
    // the same place on it, in full screen and in a window alike.
    PanelManager* panels = PanelManager::Get();
    if (presentWholeScreen_ || (panels && (panels->ModalCount() & 0xFF) != 0)) {
        presentWholeScreen_ = false;
        // The requests wait for a frame without a modal panel.
        const PixelRect all{0, 0, kScreenWidth, kScreenHeight};
        PresentOne(all, all);
        return;
    }
    const uint32_t debugLevel = DebugDisplayLevel.load();
    if (presentRectCount < 0 || debugLevel != 0) {
        PresentOne(viewRect, viewRect);
        if (debugLevel == 21) FillPresentedRects();
    } else {
        for (int32_t i = 0; i < presentRectCount && i < int32_t(presentRects.size()); ++i) {
            const PixelRect& r = presentRects[size_t(i)];
            if (r.top == r.bottom) break;
            PresentOne(r, r);
        }
        const MouseCursor* cursor = MouseCursor::Get();
        if (cursor && cursor->shape() != kFootprintShape) {
            // Cut to the screen, so no blit is given a rectangle outside the
            // back buffer.
            const PixelRect r{std::max(cursor->x, 0), std::max(cursor->y, 0),
                              std::min(cursor->x + cursor->width, kScreenWidth),
                              std::min(cursor->y + cursor->height, kScreenHeight)};
            if (r.left < r.right && r.top < r.bottom) PresentOne(r, r);
        }
    }
    presentRectCount = 0;
    for (const PixelRect& r : status)
        if (!r.IsEmpty()) PresentOne(r, r);
    if (consoleLineChanged) {
        PresentOne(ConsoleLineArea(), ConsoleLineArea());
        consoleLineChanged = false;
    }
    for (size_t i = 0; i < regionPresentRequests.size(); ++i) {
        if (!regionPresentRequests[i]) continue;
        PresentOne(kRequestRegions[i], kRequestRegions[i]);
        regionPresentRequests[i] = 0;
    }
}

void DisplayManager::FillPresentedRects()
{
    BltEffects fx;
    fx.fillColour = 0x3E0;
    for (int32_t i = 0; i < presentRectCount && i < int32_t(presentRects.size()); ++i) {
        PixelRect r = presentRects[size_t(i)];
        if (r.top == r.bottom) break;
        if (Primary()->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx)) NotePrimaryChanged(r);
    }
}

// ---- the frame ----

bool DisplayManager::ShowPendingPixelsLocked()
{
    if (pendingPixels_.empty()) return false;
    // A movie picture presented off the window thread is shown now.
    primaryChanged_ = false;
    showWholePrimary_ = true;
    shownFrame_ = pendingPixels_;
    pendingPixels_.clear();
    Device()->Present(shownFrame_.data());
    ++framesPresented_;
    return true;
}

void DisplayManager::ShowPendingPixels()
{
    RankedLockGuard lock(LockRank::Display, &lock_);
    ShowPendingPixelsLocked();
}

void DisplayManager::RenderFrame()
{
    if (!Primary()->valid && pendingPixels_.empty()) return;
    // Fault-free lock order: the panel manager's lock first, so the panels'
    // drawing inside the frame never takes it while holding the display lock.
    PanelManager* panels = PanelManager::Get();
    LockGuard<RankedMutex> panelLock(panels ? &panels->Lock() : nullptr);
    RankedLockGuard lock(LockRank::Display, &lock_);
    if (ShowPendingPixelsLocked()) return;
    if (notDrawing || !Primary()->valid || !Back()->valid) return;
    DisplayHost& host = GetDisplayHost();
    if (!fullScreen && !host.WindowVisible()) return;
    const HexMap* map = GetHexMap();
    if (map && map->sizeCode >= -1 && !suspended) {
        RenderWorldFrame();
    } else {
        RenderPanelsFrame();
        worldScreenShown_ = false;
    }
    ShowPrimary();
}

void DisplayManager::RenderPanelsFrame()
{
    DisplayHost& host = GetDisplayHost();
    if (host.WindowMinimised()) return;
    BltEffects fx;
    fx.fillColour = 0;
    Back()->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    ForgetCursorImage();
    if (Back()->Lock()) {
        if (PanelManager* panels = PanelManager::Get()) panels->DrawAll(Back());
        std::string text;
        if (host.DebugText(text)) {
            if (text.size() > 500) text.resize(500);
            DrawTextUnclipped(Back(), text.c_str(), UiRect{10, 10, kScreenWidth, kScreenHeight}, 2, 4);
        }
        Back()->Unlock();
    }
    // The whole back buffer is drawn anew: nothing under the line to keep.
    consoleLineSaved.clear();
    DrawConsoleLine(1);
    DrawCursor(1);
    // A menu at rest draws the same picture frame after frame: only a
    // different one is copied and shown.
    const platform::MemorySurface* back = Back()->surface.get();
    const platform::MemorySurface* primary = Primary()->surface.get();
    if (back && primary && !showWholePrimary_ && back->Pitch() == primary->Pitch() &&
        back->Height() == primary->Height() &&
        std::memcmp(back->Pixels(), primary->Pixels(), size_t(back->Pitch()) * size_t(back->Height())) == 0)
        return;
    const PixelRect all{0, 0, kScreenWidth, kScreenHeight};
    if (Primary()->Blt(&all, Back(), &all, DDBLT_WAIT | DDBLT_ROP, nullptr)) NotePrimaryChanged(all);
}

void DisplayManager::RenderWorldFrame()
{
    Gamestate* state = GetGamestate();
    HexMap* map = GetHexMap();
    if (!state || !state->drawList || !map) return;
    uint32_t t = Now();
    DrawCursor(-1);
    DrawConsoleLine(-1);
    DrawViewFrame(-1);
    if (!worldScreenShown_) BeginWorldScreen();

    // The draw passes, back to front (the upper pass with the object markers
    // of levels 1 and 2), then the cell markers.
    QueueWorldView();
    QueueCellMarkers();
    AddPhaseTime(2, t);
    t = Now();

    ComposeFrame(Back());
    AddPhaseTime(3, t);
    t = Now();

    DrawViewFrame(1);
    if (Back()->Lock()) {
        if (PanelManager* panels = PanelManager::Get()) panels->DrawAll(Back());
        Back()->Unlock();
    }
    DrawStatusLine();
    DrawConsoleLine(1);
    DrawCursor(1);
    DrawFrameOverlays();
    PresentWorldFrame();
    AddPhaseTime(4, t);
}

void DisplayManager::BeginWorldScreen()
{
    // The back buffer still holds the previous screen (a menu, the loading
    // page) wherever neither the view nor a panel draws: it starts black,
    // everything is drawn again and the whole screen is presented.
    BltEffects fx;
    fx.fillColour = 0;
    Back()->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    consoleLineSaved.clear();
    ForgetCursorImage();
    viewClip.grid.MarkLayerAll(DirtyRectGrid::kCurrentLayerAlias);
    if (PanelManager* panels = PanelManager::Get()) panels->RedrawOpenPanels();
    presentWholeScreen_ = true;
    worldScreenShown_ = true;
}

// ---- a panel on the screen at once ----

void DisplayManager::PresentSurface(UiPanel& panel, int32_t pointerX, int32_t pointerY)
{
    RankedLockGuard lock(LockRank::Display, &lock_);
    if (notDrawing || !Primary()->valid || !Back()->valid) {
        // No screen: the panel still lays itself out.
        panel.Draw(pointerX, pointerY, 0, nullptr, 0, 0);
        return;
    }
    DisplayHost& host = GetDisplayHost();
    if (host.WindowMinimised() || (!fullScreen && !host.WindowVisible())) return;
    if (Back()->Lock()) {
        panel.Draw(pointerX, pointerY, 0, Back(), 0, 0);
        Back()->Unlock();
    }
    const PixelRect all{0, 0, kScreenWidth, kScreenHeight};
    if (Primary()->Blt(&all, Back(), &all, DDBLT_WAIT | DDBLT_ROP, nullptr)) NotePrimaryChanged(all);
    ShowPrimary();
}

void DisplayManager::PresentPanel(UiPanel* panel)
{
    if (!panel) return;
    const DisplayPoint pointer = GetDisplayHost().PointerPos();
    PresentSurface(*panel, pointer.x, pointer.y);
}
