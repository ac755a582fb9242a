#include "ui/screens/screen_classes.h"

#include "ui/screens/confirm_dialog.h"
#include "ui/screens/loading_screen.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/objectives_screen.h"
#include "ui/screens/splash_screen.h"
#include "ui/toolkit/panel_factory.h"

void RegisterScreenClasses(PanelFactory& factory)
{
    for (int16_t type : {PANEL_MESSAGE_BOX, PANEL_CONFIRM, PANEL_CONFIRM_2, PANEL_CONFIRM_3, PANEL_PAUSE}) {
        factory.Register<ConfirmDialog>(type, [](ConfirmDialog& dialog, const PanelOpenArgs& args) {
            return dialog.Create(args.type, args.rect, args.text, CONFIRM_CLOSE);
        });
    }
    factory.Register<MainMenuScreen>(PANEL_MAIN_MENU, [](MainMenuScreen& menu, const PanelOpenArgs&) {
        return menu.Create();
    });
    factory.Register<LoadingScreen>(PANEL_LOADING, [](LoadingScreen& screen, const PanelOpenArgs&) {
        return screen.Create();
    });
    factory.Register<ObjectivesScreen>(PANEL_OBJECTIVES, [](ObjectivesScreen& screen, const PanelOpenArgs&) {
        return screen.Create();
    });
    factory.Register<SplashScreen>(PANEL_SPLASH, [](SplashScreen& splash, const PanelOpenArgs&) {
        return splash.Create(0);
    });
    factory.Register<SplashScreen>(PANEL_LOGO, [](SplashScreen& splash, const PanelOpenArgs&) {
        return splash.Create(1);
    });
}
