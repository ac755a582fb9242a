#include "ui/panel_manager.h"

#include <algorithm>

namespace {
PanelManager* g_panelManager = nullptr;

bool IsModal(int32_t type)
{
    return type == PANEL_MAIN_MENU || type == PANEL_LOGO || type == PANEL_PAUSE;
}
}  // namespace

PanelManager::PanelManager()
{
    g_panelManager = this;
}

PanelManager::~PanelManager()
{
    if (g_panelManager == this) g_panelManager = nullptr;
}

PanelManager* PanelManager::Get()
{
    return g_panelManager;
}

UiPanel* PanelManager::OpenPanel(int32_t type, const UiRect&, const std::string& text, int32_t, int32_t)
{
    if (type < 0 || type > 63) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    panels_.push_back(std::make_unique<UiPanel>(type));
    panels_.back()->SetText(text);
    return panels_.back().get();
}

void PanelManager::CloseAllExcept(int32_t type)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    std::erase_if(panels_, [type](const auto& p) { return p->type() != type; });
}

void PanelManager::ClosePanelsOfType(int32_t type)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    std::erase_if(panels_, [type](const auto& p) { return p->type() == type; });
}

UiPanel* PanelManager::FindPanel(int32_t type)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    for (auto& p : panels_)
        if (p->type() == type) return p.get();
    return nullptr;
}

UiPanel* PanelManager::PanelAtPoint(int32_t, int32_t)
{
    return nullptr;
}

int32_t PanelManager::ModalCount()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return int32_t(std::count_if(panels_.begin(), panels_.end(), [](const auto& p) { return IsModal(p->type()); }));
}
