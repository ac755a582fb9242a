// Each module of panel classes registers its classes with the factory here;
// a module added later adds its line.
#include "ui/command_panel.h"
#include "ui/in_game/in_game_classes.h"
#include "ui/resource_panel.h"
#include "ui/tribe_list_panel.h"
#include "ui/screens/screen_classes.h"
#include "ui/side_bar/page_classes.h"
#include "ui/toolkit/panel_factory.h"

void RegisterPanelClasses(PanelFactory& factory)
{
    factory.Register<UiPanel>(PANEL_PLAIN, [](UiPanel& panel, const PanelOpenArgs& args) {
        return panel.Create(args.type, args.rect, args.text, args.style, args.extra);
    });
    factory.Register<CommandPanel>(PANEL_COMMANDS, [](CommandPanel& panel, const PanelOpenArgs& args) {
        return panel.Create(args.rect, args.text);
    });
    factory.Register<ResourcePanel>(PANEL_RESOURCES, [](ResourcePanel& panel, const PanelOpenArgs&) { return panel.Init(); });
    factory.Register<TribeListPanel>(PANEL_TRIBE_LIST, [](TribeListPanel& panel, const PanelOpenArgs&) { return panel.Init(); });
    RegisterScreenClasses(factory);
    RegisterSideBarPages(factory);
    RegisterInGamePanels(factory);
}
