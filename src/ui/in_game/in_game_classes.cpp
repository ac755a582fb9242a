#include "ui/in_game/in_game_classes.h"

#include "ui/hint_panel.h"
#include "ui/in_game/message_log_panel.h"
#include "ui/in_game/minimap_panel.h"
#include "ui/side_bar/side_bar.h"
#include "ui/toolkit/panel_factory.h"

void RegisterInGamePanels(PanelFactory& factory)
{
    // The opener's rectangle is replaced by the side bar's own.
    factory.Register<SideBar>(PANEL_SIDE_BAR, [](SideBar& bar, const PanelOpenArgs&) { return bar.Init(); });
    factory.Register<MinimapPanel>(PANEL_MINIMAP,
                                   [](MinimapPanel& map, const PanelOpenArgs& args) { return map.Create(args.rect); });
    factory.Register<MessageLogPanel>(PANEL_MESSAGE_LOG, [](MessageLogPanel& log, const PanelOpenArgs&) { return log.Init(); });
    // Opened as type 39, kept as type 30.
    factory.Register<HintPanel>(PANEL_HINT, [](HintPanel& hint, const PanelOpenArgs&) { return hint.Init(); });
}
