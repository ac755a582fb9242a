/*
 * Lays out the screen where a player picks a name, colour, tribe and religion, and then starts or
 * joins a network game. The choices live in the session's settings, not in the controls: clicks
 * and keys write them there, and RefreshControls withdraws those no longer possible and derives
 * the art and the state of the connect button. It runs on each draw that is not skipped, which
 * also drives the periodic fetch of session data. OnLButtonUp turns a hit into an action code for
 * Go, which changes a choice, leaves the screen or hands over to ConnectAsHost or ConnectAsGuest.
 */
#include "ui/screens/connect_screen.h"

#include "core/text_id.h"
#include "net/connection_kind_id.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/net_message_box.h"
#include "ui/screens/net_mode_screen.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/sound_id.h"

namespace {

constexpr uint32_t kSessionDataPeriodMs = 15000;
constexpr int32_t kColourArt = 316, kTribeArt = 322, kReligionArt = 325;
constexpr int32_t kIconOffset = 30;

// Normal, chosen and unavailable art follow each other from `normalArt`.
int32_t ChoiceArt(int32_t normalArt, bool available, bool chosen)
{
    // Unavailable outranks chosen. For the tribe art this gives 322 normal, 323 chosen and 324
    // unavailable, which is why the religion art can begin at 325.
    return !available ? normalArt + 2 : chosen ? normalArt + 1 : normalArt;
}

}  // namespace

// The six flags in `allowed` hold the tribes at 0 to 2 and the religions at 3 to 5. A choice that
// is no longer allowed is reset to -1 through the reference before its art is picked, so it can't
// show as chosen. The result tells whether any religion is allowed at all; RefreshControls asks
// for one only then.
bool RefreshTribeAndReligionButtons(const NetGameSettings& settings, int32_t& race, int32_t& religion,
                                    std::array<OffsetButton, 3>& tribes, std::array<OffsetButton, 3>& religions)
{
    bool anyReligion = false;
    for (size_t k = 0; k < 3; ++k) {
        const bool tribeAllowed = settings.allowed[k] != 0, religionAllowed = settings.allowed[3 + k] != 0;
        anyReligion = anyReligion || religionAllowed;
        if (!tribeAllowed && race == ConnectScreen::kRaces[k]) race = -1;
        if (!religionAllowed && religion == ConnectScreen::kReligions[k]) religion = -1;
        tribes[k].artId = ChoiceArt(kTribeArt, tribeAllowed, race == ConnectScreen::kRaces[k]);
        religions[k].artId = ChoiceArt(kReligionArt, religionAllowed, religion == ConnectScreen::kReligions[k]);
    }
    return anyReligion;
}

bool ConnectScreen::Create()
{
    NetScreenSession& session = GetNetScreenSession();
    ScreenServices& services = GetScreenServices();
    if (!UiPanel::Create(PANEL_CONNECT, &kWholeScreenRect, "", 0, 0)) return false;
    const bool lobbied = services.LobbyLaunched();
    const bool hosting = session.Hosting();
    // Only a guest started from a lobby sends this; a host does not.
    if (lobbied && !hosting) session.SendLobbyStageStart();

    const int32_t kind = session.ConnectionKind();
    const std::array<uint8_t, 4> address = session.OwnAddress();
    std::string titleText;
    if (kind == ConnectionKindId::Internet) titleText = hosting ? FormatAddressText(ToUnderlying(TextId::InternetConnectHostTitle), address.data()) : services.Text(ToUnderlying(TextId::InternetConnectJoinTitle));
    else if (kind == ConnectionKindId::TcpIp || kind == ConnectionKindId::Lan) titleText = hosting ? FormatAddressText(ToUnderlying(TextId::DirectConnectHostTitle), address.data()) : services.Text(ToUnderlying(TextId::DirectConnectJoinTitle));
    else if (kind == ConnectionKindId::Serial) titleText = services.Text(hosting ? ToUnderlying(TextId::SerialConnectHostTitle) : ToUnderlying(TextId::SerialConnectJoinTitle));
    else if (kind == ConnectionKindId::Modem) titleText = services.Text(hosting ? ToUnderlying(TextId::ModemConnectHostTitle) : ToUnderlying(TextId::LobbyTribeHeader));

    const WindowFrame window = MeasureWindowFrame();
    const int32_t dw = window.part[0].width + window.part[1].width;
    // x0 is the left edge of the centred window and the origin of most of the layout. With a
    // screen 640 wide and dw 500 it is 70.
    const int32_t x0 = (kScreenWidth - dw) / 2;
    const FrameSize f8 = ArtFrameSize(kButtonArt, 8), f12 = ArtFrameSize(kButtonArt, 12);
    const FrameSize colourFrame = ArtFrameSize(kColourArt, 0);
    const int32_t iconSide = ArtFrameSize(kTribeArt, 2).height;
    const int32_t xm = x0 + (dw - f12.width) / 2;

    // `rect` is taken by value so that a braced list at the call has an address to pass to Create.
    auto label = [&](TextLabel& l, UiRect rect, const std::string& text, uint32_t flags) {
        return l.Create(&rect, text.c_str(), this, flags);
    };
    if (!label(title, {130, 60, 510, 90}, titleText, 4)) return false;
    title.font = 3;
    // A map code with a character no file name here may hold names no map.
    const std::optional<std::string> mapFile = MapCodeFileName(session.MapCode());
    const std::string mapText = mapFile ? NetScenarioDisplayName(*mapFile) : std::string();
    if (!label(mapName, {xm, 80, xm + f12.width, 100}, mapText, 4)) return false;
    if (!label(nameCaption, {xm, 105, xm + f12.width, 125}, services.Text(ToUnderlying(TextId::PlayerNameCaption)), 4)) return false;
    if (!name.Create({xm, 130, xm + f12.width, 130 + f12.height}, "", this, 1)) return false;
    name.artId = kButtonArt;
    name.SetFrames(12, 13, 14);
    name.maxLength = 20;
    // A player launched from a lobby can't edit the name: OnKey refuses a greyed field.
    name.greyed = lobbied ? 1 : 0;
    if (!label(colourCaption, {40, f12.height + 160, 600, f12.height + 180}, services.Text(ToUnderlying(TextId::ColourCaption)), 4)) return false;

    const int32_t colourTop = f12.height + 180;
    // Four buttons leave five equal gaps, the outer two included. With dw 500 and square frames of
    // 50 the gap is 60, and the buttons start 60, 170, 280 and 390 pixels right of x0.
    const int32_t gap = (dw - 4 * colourFrame.width) / 5;
    int32_t x = x0 + gap;
    for (size_t k = 0; k < colours.size(); ++k) {
        OffsetButton& b = colours[k];
        if (!b.CreatePlain({x, colourTop, x + colourFrame.height, colourTop + colourFrame.height}, this, 4))
            return false;
        b.artId = kColourArt;
        b.SetFrames(int32_t(k), int32_t(k), int32_t(k) + 2);
        x += colourFrame.height + gap;
    }
    const int32_t b0 = colourTop + colourFrame.height;
    if (!label(tribeCaption, {x0, b0 + 20, 320, b0 + 40}, services.Text(ToUnderlying(TextId::TribeCaption)), 4)) return false;
    if (!label(religionCaption, {320, b0 + 20, kScreenWidth - x0, b0 + 40}, services.Text(ToUnderlying(TextId::ReligionCaption)), 4)) return false;
    for (size_t k = 0; k < 3; ++k) {
        const int32_t n = int32_t(k);
        // Religion buttons advance by 3 pixels less than their width, so neighbouring rectangles
        // overlap by 3. The loop in OnLButtonUp stops at its first hit, which gives the shared
        // strip to the left one.
        const int32_t tribeLeft = x0 + 20 + n * iconSide, religionLeft = 335 + n * (iconSide - 3);
        for (auto [button, l, art] : {std::tuple{&tribes[k], tribeLeft, kTribeArt},
                                      std::tuple{&religions[k], religionLeft, kReligionArt}}) {
            if (!button->CreatePlain({l, b0 + 40, l + iconSide, b0 + 40 + iconSide}, this, 4)) return false;
            button->artId = art;
            button->SetFrames(n, n, n + 2);
            button->xOffset = button->yOffset = kIconOffset;
        }
    }
    const std::vector<int32_t> lefts = ButtonRowLefts(x0, dw, 3, f8.width);
    // The index of a button is the action code OnLButtonUp passes to Go, so these texts must stay
    // in the order of the codes.
    static constexpr TextId kButtonTexts[3] = {TextId::Close, TextId::Continue, TextId::Cancel};
    for (size_t i = 0; i < 3; ++i)
        if (!CreateArtTextButton(buttons[i], this, {lefts[i], 410 - f8.height, lefts[i] + f8.width, 410},
                                 ToUnderlying(kButtonTexts[i]), 8, 4))
            return false;
    buttons[ACTION_CONNECT].greyed = 1;

    if (!services.LogoLoaded()) services.LoadLogo(-1);
    // Puts the session's current choices on the controls, and fetches session data first while
    // lastUpdate_ is unset.
    RefreshControls();
    return true;
}

void ConnectScreen::RefreshControls()
{
    NetScreenSession& session = GetNetScreenSession();
    const uint32_t now = GetScreenServices().NowMs();
    // The limit is exclusive: after a fetch at 40000 ms, a call at 55000 does nothing and one at
    // 55001 fetches again.
    if (!lastUpdate_ || now - *lastUpdate_ > kSessionDataPeriodMs) RefreshSessionData();
    // This is a reference to the session's own settings, so a choice reset below is gone for the
    // connect steps as well.
    NetGameSettings& s = session.Settings();
    // An empty name is not copied to the field. It still counts below, where it keeps the connect
    // button greyed.
    if (!s.playerName.empty()) name.SetText(s.playerName.c_str());
    for (size_t k = 0; k < colours.size(); ++k) {
        const bool open = s.slotOpen[k] != 0;
        // A colour whose slot has closed is dropped before the art is picked, so the player has to
        // choose again.
        if (!open && s.colour == int32_t(k)) s.colour = -1;
        colours[k].artId = ChoiceArt(kColourArt, open, s.colour == int32_t(k));
    }
    const bool anyReligion = RefreshTribeAndReligionButtons(s, s.race, s.religion, tribes, religions);
    // A religion is required only if at least one is allowed. With all three barred, a name, a
    // colour and a tribe are enough and religion may stay -1.
    const bool ready =
        !s.playerName.empty() && s.colour != -1 && s.race != -1 && !(anyReligion && s.religion == -1);
    buttons[ACTION_CONNECT].greyed = ready ? 0 : 1;
}

// The time is taken after the update, so a slow fetch doesn't use up part of the next period.
// Calls from Go and ConnectAsGuest restart the period too.
void ConnectScreen::RefreshSessionData()
{
    GetNetScreenSession().UpdateSessionData();
    lastUpdate_ = GetScreenServices().NowMs();
}

// Fills the session's slot table from the host's settings, starting from eight cleared slots and
// no clients. ConnectAsHost passes this table to RegisterGame.
void ConnectScreen::BuildSessionData()
{
    NetScreenSession& session = GetNetScreenSession();
    NetGameSettings& s = session.Settings();
    SessionSlotTable& table = session.Slots();
    for (int slot = 0; slot < 8; ++slot) table.slots[size_t(slot)].Clear();
    // An empty game name falls back to the default. The cut to one less than the field size leaves
    // room for a terminator: a field of 32 would keep 31 characters. The scenario name is cut the
    // same way.
    table.gameName = (s.gameName.empty() ? std::string(kDefaultSessionName) : s.gameName).substr(0, kGameNameField - 1);
    table.clients = 0;
    // The clamped value goes back into the settings, so that they and the table agree on the
    // number of players.
    s.maxPlayers = ClampMaxPlayers(s.maxPlayers, s.count);
    table.maxClients = s.maxPlayers;
    table.scenario = s.scenario.substr(0, kScenarioField - 1);
    table.startRequest = 0;
    table.options = ComposeUserFlags(s, GetScreenServices().RevealMapFlag());
    table.openMask = OpenSlotMaskOf(s);
    table.updated = 0;
    table.effectsLevel = s.effectsLevel;
    table.reserved = s.reserved[0];
}

// Returns kClosePanel in two cases only: going back outside a lobby launch, and a guest who got
// through ConnectAsGuest. Handled choices fall out of the switch to RefreshControls.
int32_t ConnectScreen::Go(int32_t action)
{
    NetScreenSession& session = GetNetScreenSession();
    NetGameSettings& s = session.Settings();
    const bool lobbied = GetScreenServices().LobbyLaunched();
    // Done ahead of the switch so that ACTION_CONNECT finds a table made from the current
    // settings.
    if (session.Hosting()) BuildSessionData();
    PanelManager* panels = PanelManager::Get();
    switch (action) {
    case ACTION_BACK: {
        if (lobbied) {
            OpenLeaveNetworkDialog();
            return kNotHandled;
        }
        // If no case matches, previous stays -1 and the screen closes without opening another. A
        // host goes back to the create screen whatever the connection kind.
        int16_t previous = -1;
        if (session.Hosting()) previous = PANEL_CREATE_GAME;
        else if (session.ConnectionKind() == ConnectionKindId::Internet) previous = PANEL_INTERNET_GAMES;
        else if (session.ConnectionKind() == ConnectionKindId::TcpIp || session.ConnectionKind() == ConnectionKindId::Lan) previous = PANEL_DIRECT_CONNECT;
        else if (session.ConnectionKind() == ConnectionKindId::Serial) previous = 26;
        else if (session.ConnectionKind() == ConnectionKindId::Modem) previous = 27;
        if (previous >= 0 && panels) panels->OpenPanel(previous);
        return kClosePanel;
    }
    case ACTION_CONNECT: return session.Hosting() ? ConnectAsHost() : ConnectAsGuest();
    case ACTION_LEAVE: OpenLeaveNetworkDialog(); return kNotHandled;
    case ACTION_TRIBE + 0:
    case ACTION_TRIBE + 1:
    case ACTION_TRIBE + 2:
        // A barred tribe is ignored and the earlier choice stands. Religions work alike, three
        // places on: ACTION_RELIGION + 1 tests allowed[4] and stores kReligions[1].
        if (s.allowed[size_t(action - ACTION_TRIBE)]) s.race = kRaces[action - ACTION_TRIBE];
        break;
    case ACTION_RELIGION + 0:
    case ACTION_RELIGION + 1:
    case ACTION_RELIGION + 2:
        if (s.allowed[size_t(3 + action - ACTION_RELIGION)]) s.religion = kReligions[action - ACTION_RELIGION];
        break;
    case ACTION_COLOUR + 0:
    case ACTION_COLOUR + 1:
    case ACTION_COLOUR + 2:
    case ACTION_COLOUR + 3:
        // Another player may have taken the colour since the last look.
        if (!session.Hosting()) RefreshSessionData();
        // If the colour has just been taken, the earlier choice is kept, provided its own slot is
        // still open when RefreshControls looks.
        if (s.slotOpen[size_t(action - ACTION_COLOUR)]) s.colour = action - ACTION_COLOUR;
        break;
    default: return kNotHandled;
    }
    RefreshControls();
    return kNotHandled;
}

// Sets the address for the connection kind and launches the server process. It returns kNotHandled
// on success and failure alike, so this method never closes the screen itself.
int32_t ConnectScreen::ConnectAsHost()
{
    NetScreenSession& session = GetNetScreenSession();
    session.SaveNetworkSettings();
    // A copy taken before the branches, which may change the session's kind. The launch reads the
    // kind from the session again, so an Internet game is launched as Lan.
    const int32_t kind = session.ConnectionKind();
    bool addressSet = false;
    if (kind == ConnectionKindId::Internet) {
        // Registration comes first: if it fails, the address and the connection kind are left
        // untouched.
        if (!session.RegisterGame(session.Slots())) return kNotHandled;
        addressSet = session.SetLanAddress();
        session.SetConnectionKind(ToUnderlying(ConnectionKindId::Lan));
    } else if (kind == ConnectionKindId::TcpIp || kind == ConnectionKindId::Lan) {
        addressSet = session.SetLanAddress();
        session.SetConnectionKind(ToUnderlying(ConnectionKindId::Lan));
    } else if (kind == ConnectionKindId::Serial) {
        addressSet = session.SetSerialAddress();
    } else if (kind == ConnectionKindId::Modem) {
        addressSet = session.SetModemAddress("");
    }
    if (!addressSet) {
        NetMessageBox::Show(PANEL_CONNECT, NET_MESSAGE_CONNECTION);
        return kNotHandled;
    }
    // The screen stays until the server answers: then the session closes
    // it, joins and opens the lobby.
    if (session.LaunchServerProcess(session.ConnectionKind())) return kNotHandled;
    // The launch failed, so the connection is dropped before the message appears, and the screen
    // stays open.
    session.Disconnect();
    NetMessageBox::Show(PANEL_CONNECT, NET_MESSAGE_NO_SERVER);
    return kNotHandled;
}

// The steps depend on each other: set the address, find and join the session, fetch its data,
// check the colour, create the player, then open the lobby. A failure at any of them before the
// lobby keeps this screen open.
int32_t ConnectScreen::ConnectAsGuest()
{
    NetScreenSession& session = GetNetScreenSession();
    NetGameSettings& s = session.Settings();
    session.SaveNetworkSettings();
    const int32_t kind = session.ConnectionKind();
    // Starts as true, unlike in ConnectAsHost, because a kind without a branch here, such as Lan,
    // sets no address and goes straight on to the search for sessions.
    bool addressSet = true;
    if (kind == ConnectionKindId::Internet || kind == ConnectionKindId::TcpIp) {
        addressSet = session.SetTcpIpAddress(s.address);
        session.SetConnectionKind(ToUnderlying(ConnectionKindId::TcpIp));
    } else if (kind == ConnectionKindId::Serial) {
        addressSet = session.SetSerialAddress();
    } else if (kind == ConnectionKindId::Modem) {
        addressSet = session.SetModemAddress(s.address);
    }
    // The order of the tests matters: evaluation stops at the first failure, so no search runs
    // without an address and no join without a successful search. All three failures share one
    // message.
    if (!addressSet || !session.EnumerateSessions(session.ConnectionKind()) || !session.JoinFoundSession()) {
        NetMessageBox::Show(PANEL_CONNECT, NET_MESSAGE_CONNECTION);
        return kNotHandled;
    }
    // The server seats the player in the slot of its colour only while that
    // slot is free; one taken meanwhile shows taken and is chosen afresh.
    RefreshSessionData();
    // The range is tested before the index, because colour is -1 when nothing is chosen.
    if (s.colour < 0 || s.colour >= int32_t(s.slotOpen.size()) || !s.slotOpen[size_t(s.colour)]) {
        RefreshControls();
        return kNotHandled;
    }
    // Unlike a taken colour, a refused player ends the connection before the message is shown.
    if (!session.CreateLocalPlayer(s.playerName, s.race, s.religion, s.colour)) {
        session.Disconnect();
        NetMessageBox::Show(PANEL_CONNECT, NET_MESSAGE_NO_PLAYER);
        return kNotHandled;
    }
    PanelManager* panels = PanelManager::Get();
    if (panels && !panels->OpenPanel(PANEL_LOBBY)) panels->OpenPanel(PANEL_LOBBY);
    return kClosePanel;
}

void ConnectScreen::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    ScreenServices& services = GetScreenServices();
    services.KeepMusicGoing();
    // Refreshing before drawing means that a slot taken by someone else shows up without any input
    // from this player.
    RefreshControls();
    DrawScreenBackdrop(surface);
    for (TextLabel* l : {&title, &mapName, &nameCaption}) l->Draw(surface, kNoPointer, kNoPointer, 0);
    name.Draw(surface, x, y, buttonHeld);
    colourCaption.Draw(surface, kNoPointer, kNoPointer, 0);
    for (OffsetButton& b : colours) b.Draw(surface, x, y, buttonHeld);
    tribeCaption.Draw(surface, kNoPointer, kNoPointer, 0);
    for (OffsetButton& b : tribes) b.Draw(surface, x, y, buttonHeld);
    religionCaption.Draw(surface, kNoPointer, kNoPointer, 0);
    for (OffsetButton& b : religions) b.Draw(surface, x, y, buttonHeld);
    for (TextButton& b : buttons) b.Draw(surface, x, y, buttonHeld);
}

int32_t ConnectScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    // Brings the hover marks up to date with the point of the click before anything is tested.
    OnMouseMove(x, y);
    ScreenServices& services = GetScreenServices();
    int32_t result = kNotHandled;
    for (int32_t i = 0; i < 3; ++i) {
        if (!ControlHit(&buttons[size_t(i)], x, y)) continue;
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        result = Go(i);
        break;
    }
    // Tribes, religions, colours: actions 20..29 in that order.
    UiControl* choices[10] = {&tribes[0],    &tribes[1],    &tribes[2],  &religions[0], &religions[1],
                              &religions[2], &colours[0],   &colours[1], &colours[2],   &colours[3]};
    for (int32_t i = 0; i < 10; ++i) {
        if (!ControlHit(choices[i], x, y)) continue;
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        // Relies on the ten codes being consecutive and in the order of the array: i = 4 gives 24,
        // the second religion, and i = 7 gives 27, the second colour.
        result = Go(ACTION_TRIBE + i);
        break;
    }
    // A screen about to close is not refreshed, which also avoids a needless fetch of session
    // data.
    if (result != kClosePanel) RefreshControls();
    return result;
}

int32_t ConnectScreen::OnLButtonDown(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    if (name.HitTest(x, y)) name.SetCaretFromPoint(x, y);
    RefreshControls();
    return kNotHandled;
}

int32_t ConnectScreen::OnKey(int32_t key, int32_t, int32_t, uint8_t)
{
    // Hover serves as keyboard focus, so typing reaches the field only while the pointer is over
    // it. The settings take the new text only when the field reports the key as used, and the
    // refresh below then updates the connect button.
    if (name.hover && !name.greyed && name.OnKey(key)) GetNetScreenSession().Settings().playerName = name.GetText();
    RefreshControls();
    return kNotHandled;
}

void ConnectScreen::OnMouseMove(int32_t x, int32_t y)
{
    // A greyed control never gets hover. Barred tribes, religions and colours are not greyed here,
    // only given other art, so they can still hover; Go is what turns their clicks down.
    auto focus = [&](UiControl& c) { c.hover = !c.greyed && c.HitTest(x, y) ? 1 : 0; };
    focus(name);
    for (OffsetButton& b : colours) focus(b);
    for (OffsetButton& b : tribes) focus(b);
    for (OffsetButton& b : religions) focus(b);
    for (TextButton& b : buttons) focus(b);
}
