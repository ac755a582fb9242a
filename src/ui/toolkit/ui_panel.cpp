#include "ui/toolkit/ui_panel.h"

#include "core/lock_guard.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/panel_services.h"

namespace {
// Game modes the panels ask for.
constexpr uint8_t kModePlay = 3;
constexpr uint8_t kModePause = 5;

// How far beyond a closing panel the display redraws.
constexpr int32_t kClosingMargin = 20;

// The side bar, its minimap and its pages come and go with the game view and
// never change the game mode.
bool KeepsGameMode(int16_t type)
{
    return type == PANEL_SIDE_BAR || type == PANEL_MINIMAP ||
           (type >= PANEL_PAGE_SELECTION && type <= PANEL_PAGE_RITUALS);
}
}  // namespace

UiPanel::UiPanel() = default;

UiPanel::~UiPanel()
{
    beingDestroyed = 1;
    PanelServices& services = GetPanelServices();
    // A floating box took no pause level: it gives none back, or it would
    // run the game on under a box that holds one.
    if (!KeepsGameMode(panelType) && !floating && services.GameExists()) services.SetGameMode(kModePlay, false);
    text_.reset();
    if (PanelManager* panels = PanelManager::Get()) {
        LockGuard<RankedMutex> lock(panels->Lock());
        if (UiPanel* sideBar = panels->GetSideBar()) {
            sideBar->SetNeedsRedraw(1);
            if (UiPanel* minimap = sideBar->RedrawChild()) minimap->SetNeedsRedraw(1);
        }
        if (UiPanel* resources = panels->GetResourcePanel()) resources->SetNeedsRedraw(1);
        panels->RedrawMessageLog();
        panels->RedrawTribeList();
    }
    MarkSurroundingsDirty(kClosingMargin);
}

bool UiPanel::Create(int16_t type, const UiRect* rect, const char* text, int32_t styleBits, uint8_t child)
{
    childFlag = child;
    if (rect) {
        left = rect->left;
        top = rect->top;
        right = rect->right;
        bottom = rect->bottom;
    }
    style = styleBits;
    panelType = type;
    SetText(text);
    MarkSurroundingsDirty(0);
    return true;
}

void UiPanel::MarkSurroundingsDirty(int32_t margin) const
{
    PanelServices& services = GetPanelServices();
    if (!services.DisplayExists()) return;
    int32_t viewLeft = 0, viewTop = 0;
    services.WorldViewOrigin(viewLeft, viewTop);
    services.MarkOverlayDirty(left - margin - viewLeft, top - margin - viewTop, right + margin - viewLeft,
                              bottom + margin - viewTop);
    services.RaiseBorderRefreshes();
}

void UiPanel::SetText(const char* text)
{
    if (text) text_.emplace(text);
    else text_.reset();
}

void UiPanel::SetModal(uint8_t value)
{
    modal = value;
    PanelServices& services = GetPanelServices();
    // One pause level, whatever the value; refused in a network game.
    if (services.GameExists()) services.SetGameMode(kModePause, false);
    services.StopScroll();
    services.ResetMouseState();
}

void UiPanel::Draw(int32_t, int32_t, uint8_t, DisplaySurface*, uint8_t, uint8_t) {}

int32_t UiPanel::OnLButtonUp(int32_t, int32_t, uint8_t)
{
    return kNotHandled;
}

int32_t UiPanel::OnLButtonDown(int32_t, int32_t, uint8_t)
{
    return kNotHandled;
}

int32_t UiPanel::OnRButtonUp(int32_t, int32_t, uint8_t)
{
    return kNotHandled;
}

int32_t UiPanel::OnRButtonDown(int32_t, int32_t, uint8_t)
{
    return kNotHandled;
}

int32_t UiPanel::OnLButtonDblClk(int32_t, int32_t, uint8_t)
{
    return kNotHandled;
}

int32_t UiPanel::OnMButtonUp(int32_t, int32_t, uint8_t)
{
    return kNotHandled;
}

int32_t UiPanel::OnKey(int32_t, int32_t, int32_t, uint8_t)
{
    return kNotHandled;
}

bool UiPanel::TakesTyping() const
{
    return false;
}

void UiPanel::OnMouseMove(int32_t, int32_t) {}

void UiPanel::SetNeedsRedraw(uint8_t value)
{
    needsRedraw.store(value, std::memory_order_relaxed);
}

bool UiPanel::Refresh()
{
    return false;
}

UiPanel* UiPanel::RedrawChild()
{
    return nullptr;
}
