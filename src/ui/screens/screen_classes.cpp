/*
 * Ties panel type numbers to the screen classes that show them. For each type the factory receives
 * a class and a small function that calls Create on an object of that class and returns its
 * result. Some types share one class; the variant is then told by args.type or by a constant
 * written into the function. The network screens go through a template helper, because their
 * Create takes nothing from the open request.
 */
#include "ui/screens/screen_classes.h"

#include "ui/screens/confirm_dialog.h"
#include "ui/screens/connect_screen.h"
#include "ui/screens/create_game_screen.h"
#include "ui/screens/direct_connect_screen.h"
#include "ui/screens/internet_games_screen.h"
#include "ui/screens/lan_sessions_screen.h"
#include "ui/screens/lobby_screen.h"
#include "ui/screens/net_message_box.h"
#include "ui/screens/net_mode_screen.h"
#include "ui/screens/net_scenario_screen.h"
#include "ui/screens/server_browser_screen.h"
#include "ui/screens/tribe_choice_screen.h"
#include "ui/screens/credits_screen.h"
#include "ui/screens/end_game_screen.h"
#include "ui/screens/loading_screen.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/objectives_screen.h"
#include "ui/screens/options_screen.h"
#include "ui/screens/popup_menu.h"
#include "ui/screens/save_load_screen.h"
#include "ui/screens/splash_screen.h"
#include "ui/toolkit/panel_factory.h"

namespace {

// The network screens take none of the factory's arguments.
template <class Screen>
void RegisterNetScreen(PanelFactory& factory, int16_t type)
{
    // The function captures nothing, so it stays usable after this call has returned. A class
    // whose Create needs an argument does not compile here and has to be registered with a
    // function of its own.
    factory.Register<Screen>(type, [](Screen& screen, const PanelOpenArgs&) { return screen.Create(); });
}

}  // namespace

void RegisterScreenClasses(PanelFactory& factory)
{
    // One class serves all five types, and the same function is registered for each. The type
    // reaches the dialog through args.type, not through the loop variable. CONFIRM_CLOSE is passed
    // whatever the opener asked for.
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
    // The two logo types differ just in the number given to Create: 0 here, 1 for PANEL_LOGO.
    factory.Register<SplashScreen>(PANEL_SPLASH, [](SplashScreen& splash, const PanelOpenArgs&) {
        return splash.Create(0);
    });
    factory.Register<SplashScreen>(PANEL_LOGO, [](SplashScreen& splash, const PanelOpenArgs&) {
        return splash.Create(1);
    });
    // The outcome is fixed by the panel type, so whoever opens the panel decides between won and
    // lost.
    factory.Register<EndGameScreen>(PANEL_WON, [](EndGameScreen& screen, const PanelOpenArgs&) {
        return screen.Create(true);
    });
    factory.Register<EndGameScreen>(PANEL_LOST, [](EndGameScreen& screen, const PanelOpenArgs&) {
        return screen.Create(false);
    });
    // The chooser learns its task from args.type alone; the opener's rectangle and text are
    // dropped.
    for (int16_t type : {PANEL_SAVE_GAME, PANEL_LOAD_GAME, PANEL_SAVE_WITH_SCENARIOS, PANEL_START_SCENARIO}) {
        factory.Register<SaveLoadScreen>(type, [](SaveLoadScreen& chooser, const PanelOpenArgs& args) {
            return chooser.Create(args.type);
        });
    }
    // The side bar opens the pop-up menu with the place of its first line
    // and then adds the lines.
    factory.Register<PopupMenu>(PANEL_POPUP_MENU, [](PopupMenu& menu, const PanelOpenArgs& args) {
        return menu.Create(args.type, args.rect);
    });
    factory.Register<OptionsScreen>(PANEL_OPTIONS, [](OptionsScreen& screen, const PanelOpenArgs&) {
        return screen.Create();
    });
    factory.Register<CreditsScreen>(PANEL_CREDITS, [](CreditsScreen& screen, const PanelOpenArgs&) {
        return screen.Create();
    });
    // Screen cannot be deduced from the arguments, so each call names its class.
    RegisterNetScreen<NetModeScreen>(factory, PANEL_NET_MODE);
    RegisterNetScreen<ConnectScreen>(factory, PANEL_CONNECT);
    RegisterNetScreen<CreateGameScreen>(factory, PANEL_CREATE_GAME);
    RegisterNetScreen<LobbyScreen>(factory, PANEL_LOBBY);
    RegisterNetScreen<DirectConnectScreen>(factory, PANEL_DIRECT_CONNECT);
    RegisterNetScreen<LanSessionsScreen>(factory, PANEL_LAN_SESSIONS);
    RegisterNetScreen<ServerBrowserScreen>(factory, PANEL_SERVER_BROWSER);
    RegisterNetScreen<InternetGamesScreen>(factory, PANEL_INTERNET_GAMES);
    RegisterNetScreen<NetScenarioScreen>(factory, PANEL_NET_SCENARIO);
    RegisterNetScreen<TribeChoiceScreen>(factory, PANEL_TRIBE_CHOICE);
    // Unlike the confirmation dialogs, this box gets no text from the open request: args.text is
    // ignored.
    RegisterNetScreen<NetMessageBox>(factory, PANEL_NET_MESSAGE);
}
