/*
 * Lets the player choose how to reach the other machines and prepares the session for the screen
 * that comes next. Create resets the session, puts back the hosting flag and fills the slot table
 * from the saved settings. ChooseMode then records the connection kind and opens a screen that
 * depends on whether this machine hosts, while GoBack clears the kind and returns to the main
 * menu. The mouse and key handlers lead to one of these two and answer kClosePanel, so the next
 * panel is asked for before this one closes.
 */
#include "ui/screens/net_mode_screen.h"

#include "core/text_id.h"
#include "net/connection_kind_id.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/sound_id.h"

namespace {

// Texts, tops and the buttons array share one index, which is also the Mode value, so the three
// must be reordered together.
constexpr TextId kButtonTexts[3] = {TextId::InternetMode, TextId::DirectMode, TextId::Cancel};
constexpr int32_t kButtonTops[3] = {200, 240, 280};
constexpr int32_t kModeButtonFrame = 13;
constexpr int32_t kEsc = 27;

}  // namespace

bool NetModeScreen::Create()
{
    if (!UiPanel::Create(PANEL_NET_MODE, nullptr, "", 0, 0)) return false;
    NetScreenSession& session = GetNetScreenSession();
    // No message box counts as open from here on: NetMessageBox::Close skips its closing step for
    // a negative value.
    session.currentScreen = -1;
    left = kWholeScreenRect.left;
    top = kWholeScreenRect.top;
    right = kWholeScreenRect.right;
    bottom = kWholeScreenRect.bottom;

    // Read before Reset and put back after it, since the title below and ChooseMode both depend on
    // the choice made in the main menu.
    const bool hosting = session.Hosting();
    session.Reset();
    session.SetHosting(hosting);
    if (!session.Initialize()) return false;
    session.LoadNetworkSettings();

    NetGameSettings& settings = session.Settings();
    SessionSlotTable& data = session.Slots();
    // An empty saved name is replaced by the default, and the result is cut so that one place of
    // the name field stays free.
    data.gameName = (settings.gameName.empty() ? std::string(kDefaultSessionName) : settings.gameName)
                        .substr(0, kGameNameField - 1);
    data.maxClients = settings.maxPlayers;
    data.scenario = settings.scenario;
    data.options = ComposeUserFlags(settings, false);
    data.openMask = OpenSlotMaskOf(settings);

    ScreenServices& services = GetScreenServices();
    UiRect titleRect{130, 70, 510, 110};
    if (!title.Create(&titleRect, "", this, 4)) return false;
    title.font = 3;
    title.SetText(services.Text(hosting ? ToUnderlying(TextId::HostModeTitle) : ToUnderlying(TextId::JoinModeTitle)).c_str());

    const FrameSize face = ArtFrameSize(kButtonArt, kModeButtonFrame);
    const int32_t buttonLeft = (kScreenWidth - face.width) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const UiRect rect{buttonLeft, kButtonTops[i], buttonLeft + face.width, kButtonTops[i] + 20};
        if (!CreateArtTextButton(buttons[i], this, rect, ToUnderlying(kButtonTexts[i]), kModeButtonFrame, 4)) return false;
        // Serial links and modems have no hardware here: only TCP/IP counts.
        if (i < 2 && !session.InitializeConnection(ToUnderlying(ConnectionKindId::TcpIp))) buttons[i].greyed = 1;
    }
    // The probes above ask about TCP/IP, but the player has chosen nothing yet, so the session
    // leaves Create with no kind until ChooseMode sets one.
    session.SetConnectionKind(ToUnderlying(ConnectionKindId::None));
    if (!services.LogoLoaded()) services.LoadLogo(-1);
    return true;
}

void NetModeScreen::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    ScreenServices& services = GetScreenServices();
    services.KeepMusicGoing();
    DrawScreenBackdrop(surface);
    title.Draw(surface, kNoPointer, kNoPointer, 0);
    for (TextButton& button : buttons) button.Draw(surface, x, y, buttonHeld);
}

int32_t NetModeScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    for (int32_t i = 0; i < 3; ++i) {
        if (!ControlHit(&buttons[size_t(i)], x, y)) continue;
        GetScreenServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
        if (i == MODE_BACK) GoBack();
        else ChooseMode(i);
        return kClosePanel;
    }
    return kNotHandled;
}

int32_t NetModeScreen::OnKey(int32_t key, int32_t, int32_t, uint8_t)
{
    if (key != kEsc) return kNotHandled;
    GoBack();
    return kClosePanel;
}

bool NetModeScreen::ChooseMode(int32_t mode)
{
    NetScreenSession& session = GetNetScreenSession();
    // The mode number goes in unchanged as the connection kind, so the values of Mode must stay in
    // step with the connection kind ids.
    session.SetConnectionKind(mode);
    int16_t next = -1;
    if (mode == MODE_INTERNET) {
        session.directConnection = 0;
        next = session.Hosting() ? PANEL_CREATE_GAME : PANEL_INTERNET_GAMES;
    } else if (mode == MODE_DIRECT) {
        session.directConnection = 1;
        next = session.Hosting() ? PANEL_CREATE_GAME : PANEL_DIRECT_CONNECT;
    } else {
        return false;
    }
    if (PanelManager* panels = PanelManager::Get()) panels->OpenPanel(next);
    return true;
}

bool NetModeScreen::GoBack()
{
    GetNetScreenSession().SetConnectionKind(ToUnderlying(ConnectionKindId::None));
    PanelManager* panels = PanelManager::Get();
    // A new menu stands on its top page, so it is moved to the multiplayer page the player came
    // from.
    if (auto* menu = panels ? dynamic_cast<MainMenuScreen*>(panels->OpenPanel(PANEL_MAIN_MENU)) : nullptr)
        menu->SetPage(MENU_REQUEST_MULTIPLAYER);
    return true;
}
