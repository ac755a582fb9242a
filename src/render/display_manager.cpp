#include "render/display_manager.h"
#include "render/colour_tables.h"

#include "core/lock_guard.h"
#include "core/lock_order.h"
#include "platform/display_window.h"
#include "ui/toolkit/panel_manager.h"

namespace {
DisplayManager* g_displayManager = nullptr;
}

DisplayManager::DisplayManager(platform::DisplayWindow* window) : window_(window)
{
    g_displayManager = this;
}

DisplayManager::~DisplayManager()
{
    if (g_displayManager == this) g_displayManager = nullptr;
}

DisplayManager* DisplayManager::Get()
{
    return g_displayManager;
}

bool DisplayManager::SetDisplayMode(bool fullScreen, int bitsPerPixel)
{
    if (bitsPerPixel != 8 && bitsPerPixel != 16) return false;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (window_ && window_->IsFullScreen() != fullScreen && !window_->SetFullScreen(fullScreen)) return false;
    fullScreen_ = fullScreen;
    depth_ = bitsPerPixel;
    // The colour tables follow the depth; 8-bit drawing keeps the blend tables.
    if (ColourTables* colours = ColourTables::Get()) {
        colours->SetRedMask(redMask_);
        colours->Init(depth_ == 8 ? 0 : 1);
        blend25 = depth_ == 8 ? colours->Tr25() : nullptr;
        blend50 = depth_ == 8 ? colours->Tr50() : nullptr;
        blend75 = depth_ == 8 ? colours->Tr75() : nullptr;
    }
    fullRedraw = 1;
    modeChanged = 1;
    // The edge lists start over (the map rebuilds them for its own width on
    // the full redraw that follows) rather than being created anew on top.
    viewClip.Init(448, 448);
    rowSegments.Reset(128);
    return true;
}

void DisplayManager::RebuildTerrainTables()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    terrain_.ReleaseTables();
    terrain_.Init(0, redMask_ != kRedMask565 ? 1 : 0, depth_, redMask_);
}

void DisplayManager::ClearTextureCache()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    terrain_.ClearTextureCache();
}

void DisplayManager::RenderFrame()
{
    PanelManager* panels = PanelManager::Get();
    LockGuard<RankedMutex> panelLock(panels ? &panels->Lock() : nullptr);
    RankedLockGuard lock(LockRank::Display, &lock_);
    // The back buffer is not built yet: the panels draw into none.
    if (panels) panels->DrawAll(nullptr);
    // A movie picture presented off the window thread is shown now.
    if (window_) window_->Present(pendingPixels_.empty() ? nullptr : pendingPixels_.data());
    pendingPixels_.clear();
    ++framesPresented_;
}

void DisplayManager::PresentSurface(UiPanel& panel, int32_t pointerX, int32_t pointerY)
{
    RankedLockGuard lock(LockRank::Display, &lock_);
    panel.Draw(pointerX, pointerY, 0, nullptr, 0, 0);
    if (window_) window_->Present(nullptr);
    ++framesPresented_;
}

void DisplayManager::PresentPixels(const uint32_t* pixels)
{
    RankedLockGuard lock(LockRank::Display, &lock_);
    if (std::this_thread::get_id() != windowThread_) {
        pendingPixels_.assign(pixels, pixels + 640 * 480);
        return;
    }
    pendingPixels_.clear();
    if (window_) window_->Present(pixels);
    ++framesPresented_;
}
