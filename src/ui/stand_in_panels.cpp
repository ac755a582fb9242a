// Not built yet: the hint panel this stands in for.
#include "ui/stand_in_panels.h"

#include "ui/hint_panel.h"
#include "ui/toolkit/panel_factory.h"


namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

// A box of the base panel's size in the middle of the screen.
UiRect CentredBox()
{
    const int32_t width = 100, height = 65;
    const int32_t left = (kScreenWidth - width) / 2, top = (kScreenHeight - height) / 2;
    return UiRect{left, top, left + width, top + height};
}

}  // namespace

bool HintPanel::Init()
{
    SetModal(1);
    const UiRect box = CentredBox();
    UiPanel::Create(PANEL_CREDITS, &box, nullptr, 0, 0);
    style |= kStyleKeepFront;
    return true;
}

void RegisterStandInPanels(PanelFactory& factory)
{
    factory.Register<HintPanel>(PANEL_HINT, [](HintPanel& p, const PanelOpenArgs&) { return p.Init(); });
}
