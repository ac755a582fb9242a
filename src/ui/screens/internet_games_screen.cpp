/*
 * Lists the games known to a list server, shows the current one and joins it. The listing belongs
 * to the shared network session; this screen keeps rows copied from it and finds games again by
 * key, so a refreshed listing leaves no stale pointers. UpdateDetails is the heartbeat: Draw runs
 * it after painting, and it sends the keep-alive, rebuilds changed rows, applies the selection and
 * refills the text fields. Clicks go through DoAction, and Join copies the current game into the
 * session's settings before connecting. When joining fails, the session is restarted and the list
 * requested again.
 */
#include "ui/screens/internet_games_screen.h"

#include "core/text_id.h"
#include "files/file_check.h"
#include "net/connection_kind_id.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/net_message_box.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/sound_id.h"

#include <cstdio>
#include <cstring>

namespace {

// The line for each disallowed option bit 0..5.
constexpr TextId kDisallowedTexts[6] = {TextId::CromagnonNotAllowed, TextId::NeanderthalNotAllowed,
                                        TextId::SaurianNotAllowed, TextId::EarthNotAllowed, TextId::SkyNotAllowed,
                                        TextId::DeathNotAllowed};
// Indexed by button number less BUTTON_BACK, so the order must follow the Field enumerators 4 to
// 6.
constexpr TextId kButtonTexts[3] = {TextId::Close, TextId::Continue, TextId::Cancel};
constexpr size_t kDetailsLength = 999;
// The session error that selects the version message instead of the general connection message.
constexpr int32_t kVersionError = 5;

// A field filled to its last byte has no terminator; strnlen stops at the width, so the read never
// runs past the field.
std::string FieldText(const char* field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

void OpenPanel(int16_t type)
{
    if (PanelManager* panels = PanelManager::Get()) panels->OpenPanel(type);
}

}  // namespace

std::optional<std::string> ListedScenarioName(const listserver::GameEntry& game)
{
    const size_t length = strnlen(game.scenarioName, sizeof game.scenarioName);
    // A length equal to the field size means that no terminator was found, so the name may have
    // been cut and is refused.
    if (length == sizeof game.scenarioName) return std::nullopt;
    const std::string name(game.scenarioName, length);
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7e) return std::nullopt;
    // The name needs at least one character before the extension: "a.scn" can pass, ".scn" cannot.
    // The comparison is case-sensitive, so "a.SCN" is refused as well.
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".scn") != 0 || !IsBareFileName(name))
        return std::nullopt;
    return name;
}

std::string GameDetailsText(const listserver::GameEntry& game, const std::string& displayName)
{
    ScreenServices& services = GetScreenServices();
    std::string text =
        FormatTextChecked(ToUnderlying(TextId::GameDetails), {displayName, int64_t(game.players), int64_t(game.maxPlayers)});
    // Bits 0 to 5 are permissions, so a clear bit adds a line, while bit 6 adds its line when set.
    // Flags 0x3D have only bit 1 clear among the first six and give just the Neanderthal line.
    for (int bit = 0; bit < 6; ++bit)
        if (!(game.flags & (1u << bit))) text += "\n" + services.Text(ToUnderlying(kDisallowedTexts[bit]));
    if (game.flags & 0x40) text += "\n" + services.Text(ToUnderlying(TextId::FurtherOption));
    if (text.size() > kDetailsLength) text.resize(kDetailsLength);
    return text;
}

bool InternetGamesScreen::Create()
{
    NetScreenSession& session = GetNetScreenSession();
    // The client must be running before the game list is requested below.
    if (!session.ListServerRunning()) session.StartListServer(false);
    if (!UiPanel::Create(PANEL_INTERNET_GAMES, &kWholeScreenRect, "", 0, 0)) return false;
    session.RequestFromServer(listserver::kGameListRequest);

    ScreenServices& services = GetScreenServices();
    UiRect titleRect{130, 60, 510, 90};
    if (!title.Create(&titleRect, "", this, 20)) return false;
    title.font = 3;
    title.SetText(services.Text(ToUnderlying(TextId::InternetGamesTitle)).c_str());

    const int32_t windowWidth = ArtFrameSize(kWindowArt, 1).width + ArtFrameSize(kWindowArt, 2).width;
    const int32_t windowLeft = (kScreenWidth - windowWidth) / 2;
    const FrameSize f15 = ArtFrameSize(kButtonArt, 15), f6 = ArtFrameSize(kButtonArt, 6),
                    f12 = ArtFrameSize(kButtonArt, 12), f7 = ArtFrameSize(kButtonArt, 7),
                    f8 = ArtFrameSize(kButtonArt, 8);
    // The server and notice fields are centred in the window. The boxes below take their tops from
    // the bottom edge of the one above, so a change in art height moves them all.
    const int32_t fieldLeft = windowLeft + (windowWidth - f15.width) / 2;
    UiRect headingRect{fieldLeft, 80, fieldLeft + f15.width, 100};
    if (!heading.Create(&headingRect, services.Text(ToUnderlying(TextId::InternetGamesHeading)).c_str(), this, 4)) return false;

    // Creates a text field as a button with three consecutive art frames: 15 gives 15, 16 and 17.
    // Its text stays empty until UpdateDetails fills it.
    auto field = [&](size_t i, const UiRect& rect, int32_t firstFrame) {
        if (!buttons[i].Create(rect, "", this, 4)) return false;
        buttons[i].artId = kButtonArt;
        buttons[i].SetFrames(firstFrame, firstFrame + 1, firstFrame + 2);
        return true;
    };
    const UiRect server{fieldLeft, 105, fieldLeft + f15.width, 105 + f15.height};
    const UiRect notice{fieldLeft, server.bottom + 5, fieldLeft + f15.width, server.bottom + 5 + f15.height};
    if (!field(FIELD_SERVER, server, 15) || !field(FIELD_NOTICE, notice, 15)) return false;

    if (!list.Create({310 - f6.width, notice.bottom, 310, notice.bottom + f6.height}, this)) return false;
    list.artId = kButtonArt;
    list.SetFrames(6, 7, 8);
    // The scroll controls must exist before FillList, which ends by updating them.
    if (!scroll.Create(list, this)) return false;

    const UiRect game{330, notice.bottom, 330 + f12.width, notice.bottom + f12.height};
    const UiRect details{330, game.bottom + 5, 330 + f7.width, game.bottom + 5 + f7.height};
    if (!field(FIELD_GAME, game, 12) || !field(FIELD_DETAILS, details, 7)) return false;

    // Three buttons leave four equal gaps. With a window 600 wide and buttons of 120 the gap is
    // 60, and the buttons start 60, 240 and 420 from the window's left edge.
    const int32_t gap = (windowWidth - 3 * f8.width) / 4;
    int32_t left = windowLeft + gap;
    for (size_t i = BUTTON_BACK; i <= BUTTON_LEAVE; ++i) {
        const UiRect rect{left, 410 - f8.height, left + f8.width, 410};
        if (!CreateArtTextButton(buttons[i], this, rect, ToUnderlying(kButtonTexts[i - BUTTON_BACK]), kDialogButtonFrame, 4))
            return false;
        left += f8.width + gap;
    }
    // Join starts greyed and stays so until OnSelectionChanged finds a selected row that allows
    // it.
    buttons[BUTTON_JOIN].greyed = 1;
    if (!services.LogoLoaded()) services.LoadLogo(-1);
    FillList();
    UpdateDetails();
    return true;
}

void InternetGamesScreen::FillList()
{
    list.Clear();
    const listserver::GameListing& listing = GetNetScreenSession().Games();
    // A state row keeps the default key -1, and its maximum of 0 players also rules out joining,
    // so selecting it can never lead to a game.
    auto stateRow = [this](int32_t text) {
        auto row = std::make_unique<GameListRow>(GetScreenServices().Text(text).c_str());
        row->maxPlayers = 0;
        row->locked = 1;
        list.AddItem(std::move(row));
    };
    static constexpr TextId kStateTexts[5] = {TextId::None, TextId::MorePartsExpected, TextId::PartRequestUnanswered,
                                              TextId::ListRequestQueued, TextId::ListRequestUnanswered};
    const int32_t state = listing.state;
    // In these three states the state text stands alone and any games in the listing are not
    // shown. While parts are still arriving, the games so far come first and the state row follows
    // them.
    if (state == listserver::kContinueAbandoned || state == listserver::kRequested ||
        state == listserver::kRequestAbandoned) {
        stateRow(ToUnderlying(kStateTexts[state]));
    } else {
        for (const listserver::GameEntry& game : listing.games) {
            auto row = std::make_unique<GameListRow>(FieldText(game.name, sizeof game.name).c_str());
            // The key, not a pointer, ties the row to its game, because the listing can change
            // while the row is shown.
            row->key = int32_t(game.key);
            row->maxPlayers = game.maxPlayers;
            row->players = game.players;
            list.AddItem(std::move(row));
        }
        if (state == listserver::kReceiving) stateRow(ToUnderlying(kStateTexts[state]));
    }
    // A list that fills after the screen opened scrolls too.
    scroll.UpdateOverflow();
}

// Runs on a click or key in the list and from every UpdateDetails, so it must stay cheap and
// harmless to repeat. It must not call UpdateDetails, which calls it.
void InternetGamesScreen::OnSelectionChanged()
{
    const auto* row = dynamic_cast<const GameListRow*>(list.GetSelectedItem());
    // With no row selected, the current game and the join button stay as they were.
    if (!row) return;
    NetScreenSession& session = GetNetScreenSession();
    listserver::GameListing& listing = session.Games();
    listing.currentKey = row->key;
    // A game with 3 of 4 players has room, one with 4 of 4 does not. The checks below can only
    // turn this to false.
    bool joinable = row->players < row->maxPlayers && row->key != -1;
    if (const listserver::GameEntry* game = row->key >= 0 ? listing.FindGame(uint32_t(row->key)) : nullptr) {
        // An empty scenario name marks details that have not arrived yet.
        if (game->scenarioName[0] == '\0') {
            joinable = false;
            // One request per selected game: the client repeats it until
            // it is answered.
            if (detailsAskedFor_ != row->key) {
                // Drops the request for the previously selected game first. The key is remembered
                // only when the new request is accepted, so a refused one is tried again at the
                // next update.
                session.CancelRequests(listserver::kGameInfoRequest);
                if (session.RequestFromServer(listserver::kGameInfoRequest, row->key)) detailsAskedFor_ = row->key;
            }
        } else if (!ListedScenarioName(*game)) {
            joinable = false;
        }
    }
    buttons[BUTTON_JOIN].greyed = joinable ? 0 : 1;
}

void InternetGamesScreen::UpdateDetails()
{
    NetScreenSession& session = GetNetScreenSession();
    ScreenServices& services = GetScreenServices();
    if (session.ListServerRunning()) session.SendKeepAlive();
    // Rows are rebuilt before the selection is read, and the flag is cleared so that the same
    // change does not rebuild them again at the next frame.
    if (session.ListChanged()) {
        FillList();
        session.ClearListChanged();
    }
    // This may change currentKey, so it has to come before the lookup that fills the fields.
    OnSelectionChanged();

    listserver::GameListing& games = session.Games();
    const listserver::GameEntry* game = games.currentKey >= 0 ? games.FindGame(uint32_t(games.currentKey)) : nullptr;
    buttons[FIELD_GAME].SetText(game ? FieldText(game->name, sizeof game->name).c_str()
                                     : services.Text(ToUnderlying(TextId::NoCurrentGame)).c_str());
    std::string details;
    if (game && game->scenarioName[0] == '\0') {
        details = services.Text(ToUnderlying(TextId::DetailsMissing));
    } else if (game) {
        // A scenario this machine may not look for is shown unknown.
        const std::optional<std::string> scenario = ListedScenarioName(*game);
        details = GameDetailsText(*game, scenario ? NetScenarioDisplayName(*scenario) : std::string("?"));
    }
    buttons[FIELD_DETAILS].SetText(details.c_str());

    listserver::ServerListing& servers = session.Servers();
    const listserver::ServerEntry* server =
        servers.selectedKey >= 0 ? servers.FindServer(uint32_t(servers.selectedKey)) : nullptr;
    buttons[FIELD_SERVER].SetText(server ? FieldText(server->name, sizeof server->name).c_str()
                                         : services.Text(ToUnderlying(TextId::NoListServer)).c_str());
    std::string notice;
    // A chosen server without a message gets a stock text; with no server the notice stays blank.
    if (server) {
        notice = FieldText(server->message, sizeof server->message);
        if (notice.empty()) notice = services.Text(ToUnderlying(TextId::NoServerNotice));
    }
    buttons[FIELD_NOTICE].SetText(notice.c_str());
}

// OnLButtonUp passes a button's index as the action, so the enumerators of Action and Field must
// agree for 0, 4, 5 and 6. Clicks on the other text fields, 1 to 3, fall to the default and just
// refresh.
int32_t InternetGamesScreen::DoAction(int32_t action)
{
    switch (action) {
    case ACTION_SERVER_LIST:
        OpenPanel(PANEL_SERVER_BROWSER);
        return kClosePanel;
    case ACTION_BACK:
        GetNetScreenSession().SetHosting(false);
        OpenPanel(NetworkWayBack());
        return kClosePanel;
    case ACTION_JOIN:
        return Join();
    case ACTION_LEAVE:
        // The dialog opens while this screen stays, hence no close.
        OpenLeaveNetworkDialog();
        return kNotHandled;
    default:
        UpdateDetails();
        return kNotHandled;
    }
}

int32_t InternetGamesScreen::Join()
{
    NetScreenSession& session = GetNetScreenSession();
    listserver::GameListing& games = session.Games();
    // The game is looked up and its scenario checked again here, since the listing may have
    // changed after the button was enabled. If either fails, the screen refreshes and stays.
    const listserver::GameEntry* game = games.currentKey >= 0 ? games.FindGame(uint32_t(games.currentKey)) : nullptr;
    const std::optional<std::string> scenario = game ? ListedScenarioName(*game) : std::nullopt;
    if (!scenario) {
        UpdateDetails();
        return kNotHandled;
    }
    NetGameSettings& settings = session.Settings();
    settings.gameName = FieldText(game->name, sizeof game->name);
    settings.scenario = *scenario;
    const uint8_t* host = game->hostAddress.bytes + 4;
    char address[26];
    std::snprintf(address, sizeof address, "%u.%u.%u.%u", host[0], host[1], host[2], host[3]);
    settings.address = address;
    // Cromagnon, Neanderthal, Saurian, Sky, Earth, Death from option bits
    // 0, 1, 2, 4, 3, 5.
    static constexpr int kOptionBit[6] = {0, 1, 2, 4, 3, 5};
    // The settings order swaps Sky and Earth against the option bits: bit 4 sets allowed[3], and
    // bit 3 sets allowed[4].
    for (size_t i = 0; i < settings.allowed.size(); ++i) settings.allowed[i] = (game->flags >> kOptionBit[i]) & 1;
    // Bit i opens slot i: openSlots 5 opens slots 0 and 2 and closes the others.
    for (size_t i = 0; i < settings.slotOpen.size(); ++i) settings.slotOpen[i] = (game->openSlots >> i) & 1;

    // The game is joined directly over TCP/IP, so the address has to be set before the search
    // starts.
    session.SetTcpIpAddress(settings.address);
    if (session.FindAndJoinSession(ToUnderlying(ConnectionKindId::TcpIp))) {
        OpenPanel(PANEL_CONNECT);
        return kClosePanel;
    }
    session.DisconnectKeepingSlots();
    // The error is read before Reset and Initialize put the session into a new state.
    const bool otherVersion = session.LastError() == kVersionError;
    session.Reset();
    session.SetHosting(false);
    // Without a working session this screen cannot go on, so a new one is opened in its place.
    if (!session.Initialize()) {
        OpenPanel(PANEL_INTERNET_GAMES);
        return kClosePanel;
    }
    // The restarted session gets back what this screen relies on: the stored settings, the
    // Internet connection kind in place of the TCP/IP one used for the attempt, a running client
    // and a newly requested list.
    session.LoadNetworkSettings();
    session.SetConnectionKind(ToUnderlying(ConnectionKindId::Internet));
    session.SetHosting(false);
    if (!session.ListServerRunning()) session.StartListServer(false);
    session.RequestFromServer(listserver::kGameListRequest);
    // Forgetting the last request lets details be asked for again, even for the same game.
    detailsAskedFor_ = -1;
    NetMessageBox::Show(-1, otherVersion ? NET_MESSAGE_VERSION : NET_MESSAGE_CONNECTION);
    return kNotHandled;
}

void InternetGamesScreen::Draw(int32_t x, int32_t y, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    GetScreenServices().KeepMusicGoing();
    DrawScreenBackdrop(surface);
    title.Draw(surface, kNoPointer, kNoPointer, 0);
    heading.Draw(surface, kNoPointer, kNoPointer, 0);
    for (TextButton& button : buttons) button.Draw(surface, kNoPointer, kNoPointer, 0);
    list.Draw(surface, kNoPointer, kNoPointer, 0);
    scroll.Draw(surface, x, y);
    // Running after the painting, this changes what the next frame shows.
    UpdateDetails();
}

int32_t InternetGamesScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    ScreenServices& services = GetScreenServices();
    int32_t result = kNotHandled;
    // The arrows move the list a row, as those of the server list do.
    const ScrolledList::Hit hit = scroll.Release(x, y);
    if (hit == ScrolledList::Hit::UpArrow || hit == ScrolledList::Hit::DownArrow) {
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        result = DoAction(ACTION_REFRESH);
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!ControlHit(&buttons[i], x, y)) continue;
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        result = DoAction(int32_t(i));
        break;
    }
    // After a close the next panel has already been opened, so this one is left alone.
    if (result != kClosePanel) UpdateDetails();
    return result;
}

int32_t InternetGamesScreen::OnLButtonDown(int32_t x, int32_t y, uint8_t)
{
    OnMouseMove(x, y);
    // Applying the selection at once updates the join button without waiting for the next frame.
    if (scroll.Press(x, y) == ScrolledList::Hit::Row) OnSelectionChanged();
    return kNotHandled;
}

int32_t InternetGamesScreen::OnKey(int32_t key, int32_t, int32_t, uint8_t)
{
    // Keys reach the list only while the pointer is over it. A key that the list does not take
    // still refreshes the fields.
    if (list.hover && !list.greyed && list.OnKey(key)) OnSelectionChanged();
    else UpdateDetails();
    return kNotHandled;
}

void InternetGamesScreen::OnMouseMove(int32_t x, int32_t y)
{
    // A greyed button never counts as hovered, even under the pointer.
    for (TextButton& button : buttons) button.hover = !button.greyed && button.HitTest(x, y) ? 1 : 0;
    scroll.UpdateHover(x, y);
}
