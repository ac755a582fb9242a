// The network set-up screens driven headless against a recording session:
// the flow between them, the map code and player count, the session data's
// user flags and open-slot mask, Continue's open slots with clamped maxima,
// the connect screen's host and join roads, the lobby's rows and actions,
// the computer player's choice and the message box's kinds and returns.
#include "fake_net_session.h"
#include "net/connection_kind_id.h"
#include "scenario_heads.h"
#include "screen_fixture.h"

#include "platform/input.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "platform/temp_dir.h"
#include "app/shell_services.h"
#include "core/text_id.h"
#include "net/net_session.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/connect_screen.h"
#include "ui/screens/create_game_screen.h"
#include "ui/screens/lobby_screen.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/net_message_box.h"
#include "ui/screens/net_mode_screen.h"
#include "ui/screens/net_scenario_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/tribe_choice_screen.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The tests drive the real set-up screens over the recording session `net`, with a temporary
// folder for scenario files. A typical test prepares net.settings, net.kind and net.hosting, opens
// a screen, clicks, and compares the session's log, the open panels and the settings left behind.
// The settings are what one screen passes to the next, so a later screen sees an earlier choice
// only through them.
class NetScreensTest : public ScreenTest {
public:
    // Public so that the lambdas in the case tables, which get only a NetScreensTest reference,
    // can click and send keys.
    void Press(const UiControl& control) { Click(control); }
    void Key(int32_t key) { panels.OnKey(0, 0, key); }

    NetScreensTest()
    {
        art.AddFrame(320, 2, 300, 140);
        for (int32_t frame = 5; frame <= 7; ++frame) art.AddFrame(320, frame, 200, 210);
        art.AddFrame(320, 9, 40, 20);
        art.AddFrame(320, 11, 120, 25);
        art.AddFrame(320, 12, 160, 22);
        art.AddFrame(320, 13, 150, 20);
        art.AddFrame(320, 14, 150, 22);
        for (int32_t sprite : {289, 296}) art.AddFrame(sprite, 0, 16, 16);
        art.AddFrame(316, 0, 40, 40);
        art.AddFrame(322, 2, 40, 40);
        // The joining screens come later; recording stand-ins show they open.
        for (int16_t type : {PANEL_DIRECT_CONNECT, PANEL_SERVER_BROWSER, PANEL_INTERNET_GAMES})
            Register(type, PanelSpec{"screen" + std::to_string(type)});
        // Scenario files are written to the "Scenario" folder below this one, and the screens look
        // for them there.
        screens.programFolder = dir.Path().string() + "/";
        // The shell side writes the choice between hosting and joining through this pointer,
        // straight into the session. The main menu test relies on it and never sets the flag
        // itself.
        screens.hostingTarget = &net.hosting;
    }

    // A slot of the table with a player (id) or a computer player (id -1).
    void SetSlot(int slot, uint32_t id, const char* name, int32_t race, int32_t religion, bool host = false,
                 bool computer = false)
    {
        // The slot number is both the index in the table and the value stored in the entry, so the
        // two always agree here. Other slots are left as they are; tests that need an empty table
        // assign a new one first.
        PlayerSlot& s = net.slots.slots[size_t(slot)];
        s.playerId = id;
        s.name = name;
        s.race = race;
        s.religion = religion;
        s.slotNumber = slot;
        s.host = host ? 1 : 0;
        s.computer = computer ? 1 : 0;
    }

    void AddTellsWhyItDoesNothing(LobbyScreen& lobby);

    TempDir dir;
    FakeNetSession net;
};

// The text a label shows.
std::string TextOf(const UiControl& c)
{
    return c.GetText();
}

}  // namespace

TEST_F(NetScreensTest, TheModeChoiceStartsAFreshSessionFromTheSavedSettings)
{
    for (bool hosting : {true, false}) {
        net.hosting = hosting;
        // The name is longer than the session takes: of the 60 letters 51 arrive in the slot
        // table.
        net.saved.gameName = std::string(60, 'n');
        net.saved.maxPlayers = 3;
        net.saved.allowed = {1, 0, 1, 0, 1, 1};
        // Slots 0, 1 and 7 are open, so the mask is 1 + 2 + 128 = 0x83. The allowed list in the
        // same way leaves out the second and fourth entries, Neanderthal and Sky.
        net.saved.slotOpen = {1, 1, 0, 0, 0, 0, 0, 1};
        auto* mode = OpenScreen<NetModeScreen>(PANEL_NET_MODE);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(net.TakeCalls(), "reset, initialize, load settings");
        // The hosting flag outlives the reset.
        EXPECT_EQ(net.hosting, hosting);
        EXPECT_EQ(TextOf(mode->title), hosting ? "T444" : "T445");
        EXPECT_EQ(net.kind, IdIndex(ConnectionKindId::None));
        EXPECT_EQ(net.slots.gameName, std::string(51, 'n'));
        EXPECT_EQ(net.slots.maxClients, 3);
        EXPECT_EQ(net.slots.options, USER_CROMAGNON | USER_SAURIAN | USER_EARTH | USER_DEATH);
        EXPECT_EQ(net.slots.openMask, 0x83u);
        CloseAll();
    }
    // An empty saved name is replaced by the default, so a session is not created without a name.
    net.saved.gameName.clear();
    ASSERT_NE(OpenScreen<NetModeScreen>(PANEL_NET_MODE), nullptr);
    EXPECT_EQ(net.slots.gameName, kDefaultSessionName);
    CloseAll();
    // Without a session nothing opens.
    net.initializes = false;
    // A failed initialize stops the screen from opening at all, so no panel is left that would
    // work on a missing session.
    EXPECT_EQ(OpenScreen<NetModeScreen>(PANEL_NET_MODE), nullptr);
    EXPECT_EQ(OpenTypes(), "");
}

TEST_F(NetScreensTest, WithoutTcpIpOnlyTheWayBackIsOpen)
{
    net.tcpIp = false;
    auto* mode = OpenScreen<NetModeScreen>(PANEL_NET_MODE);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->buttons[0].greyed && mode->buttons[1].greyed);
    EXPECT_FALSE(mode->buttons[2].greyed);
    // A greyed button must swallow the click: no other panel opens, and no click sound is logged
    // either.
    Click(mode->buttons[0]);
    EXPECT_EQ(OpenTypes(), "9");
    EXPECT_EQ(screens.TakeCalls().find("sound"), std::string::npos);
    // A release outside every button does nothing either.
    panels.OnLButtonDown(5, 5);
    panels.OnLButtonUp(5, 5);
    EXPECT_EQ(OpenTypes(), "9");
}

// Table 3: each screen's ways out, by the control pressed.
TEST_F(NetScreensTest, TheScreensLeadWhereTheFlowTableSays)
{
    WriteScenarioHead(dir.Path() / "Scenario" / "mplay2_ab.scn", "Two Rivers");
    struct Case {
        const char* what;
        int16_t screen;
        bool hosting;
        int32_t kind;
        int32_t metaserverDisabled;
        // The action gets the fixture and the opened panel, because neither the panel nor its
        // buttons exist when the table is built.
        std::function<void(NetScreensTest&, UiPanel*)> act;
        const char* open;     // panel types open afterwards
        int32_t kindAfter;    // the connection kind afterwards
        uint8_t directAfter;  // the direct-connection flag afterwards
    };
    // Turns a function that finds a control on the panel into an action that clicks it. The
    // control is looked up only when the action runs, after its case has opened the screen.
    auto click = [](auto pick) {
        return [pick](NetScreensTest& t, UiPanel* p) { t.Press(pick(p)); };
    };
    // The cast is unchecked, so a case must pair its panel type with the matching helper.
    auto mode = [](UiPanel* p) -> NetModeScreen& { return *static_cast<NetModeScreen*>(p); };
    auto create = [](UiPanel* p) -> CreateGameScreen& { return *static_cast<CreateGameScreen*>(p); };
    auto connect = [](UiPanel* p) -> ConnectScreen& { return *static_cast<ConnectScreen*>(p); };
    auto esc = [](NetScreensTest& t, UiPanel*) { t.Key(int32_t(platform::VK_ESCAPE)); };
    // Opening the mode choice sets the kind to none. Therefore "create, back" ends with -1, while
    // the same button without a list server goes to the main menu and keeps kind 1. The
    // direct-connection flag becomes 1 only through the second button of the mode choice.
    const Case cases[] = {
        {"host, Internet", PANEL_NET_MODE, true, -1, 0, click([&](UiPanel* p) -> auto& { return mode(p).buttons[0]; }),
         "12", 0, 0},
        {"host, direct", PANEL_NET_MODE, true, -1, 0, click([&](UiPanel* p) -> auto& { return mode(p).buttons[1]; }),
         "12", 1, 1},
        {"join, Internet", PANEL_NET_MODE, false, -1, 0, click([&](UiPanel* p) -> auto& { return mode(p).buttons[0]; }),
         "34", 0, 0},
        {"join, direct", PANEL_NET_MODE, false, -1, 0, click([&](UiPanel* p) -> auto& { return mode(p).buttons[1]; }),
         "25", 1, 1},
        {"mode, main menu", PANEL_NET_MODE, true, -1, 0,
         click([&](UiPanel* p) -> auto& { return mode(p).buttons[2]; }), "28", -1, 0},
        {"mode, Esc", PANEL_NET_MODE, false, -1, 0, esc, "28", -1, 0},
        {"create, scenario", PANEL_CREATE_GAME, true, 1, 0,
         click([&](UiPanel* p) -> auto& { return *create(p).buttons[0]; }), "32", 1, 0},
        {"create, list server", PANEL_CREATE_GAME, true, 0, 0,
         click([&](UiPanel* p) -> auto& { return *create(p).buttons[1]; }), "33", 0, 0},
        {"create, back", PANEL_CREATE_GAME, true, 1, 0,
         click([&](UiPanel* p) -> auto& { return *create(p).buttons[2]; }), "9", -1, 0},
        {"create, back without list server", PANEL_CREATE_GAME, true, 1, 1,
         click([&](UiPanel* p) -> auto& { return *create(p).buttons[2]; }), "28", 1, 0},
        {"create, continue", PANEL_CREATE_GAME, true, 1, 0,
         click([&](UiPanel* p) -> auto& { return *create(p).buttons[3]; }), "11", 1, 0},
        {"create, leave asks", PANEL_CREATE_GAME, true, 1, 0,
         click([&](UiPanel* p) -> auto& { return *create(p).buttons[4]; }), "2 12", 1, 0},
        {"scenario, Esc", PANEL_NET_SCENARIO, true, 1, 0, esc, "12", 1, 0},
        {"connect, host back", PANEL_CONNECT, true, 4, 0,
         click([&](UiPanel* p) -> auto& { return connect(p).buttons[0]; }), "12", 4, 0},
        {"connect, Internet join back", PANEL_CONNECT, false, 0, 0,
         click([&](UiPanel* p) -> auto& { return connect(p).buttons[0]; }), "34", 0, 0},
        {"connect, direct join back", PANEL_CONNECT, false, 1, 0,
         click([&](UiPanel* p) -> auto& { return connect(p).buttons[0]; }), "25", 1, 0},
        {"connect, leave asks", PANEL_CONNECT, false, 1, 0,
         click([&](UiPanel* p) -> auto& { return connect(p).buttons[2]; }), "2 11", 1, 0},
        {"lobby, leave asks", PANEL_LOBBY, false, 1, 0,
         click([](UiPanel* p) -> auto& { return static_cast<LobbyScreen*>(p)->buttons[4]; }), "2 13", 1, 0},
        {"tribe choice, back", PANEL_TRIBE_CHOICE, true, 1, 0,
         click([](UiPanel* p) -> auto& { return static_cast<TribeChoiceScreen*>(p)->buttons[0]; }), "13", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net.hosting = c.hosting;
        net.kind = c.kind;
        // The two direct cases set this flag, so it is cleared before each case or it would leak
        // into the following ones.
        net.directConnection = 0;
        net.settings.scenario = "mplay2_ab.scn";
        screens.metaserverDisabled = c.metaserverDisabled;
        UiPanel* screen = panels.OpenPanel(c.screen);
        ASSERT_NE(screen, nullptr);
        DrawAll();
        c.act(*this, screen);
        EXPECT_EQ(OpenTypes(), c.open);
        EXPECT_EQ(net.kind, c.kindAfter);
        EXPECT_EQ(net.directConnection, c.directAfter);
        // Whenever the leave dialog is open it must carry the network action code, since the same
        // dialog class can be opened with another code.
        if (auto* dialog = dynamic_cast<ConfirmDialog*>(panels.FindPanel(PANEL_CONFIRM_2))) {
            EXPECT_EQ(dialog->actionCode, CONFIRM_LEAVE_NETWORK);
        }
        CloseAll();
    }
}

TEST_F(NetScreensTest, TheMainMenuSkipsTheModeChoiceWithoutTheListServer)
{
    for (bool hosting : {true, false}) {
        auto* menu = OpenScreen<MainMenuScreen>(PANEL_MAIN_MENU);
        ASSERT_NE(menu, nullptr);
        // Set after the menu is open, so the menu must read the value when it is used and not keep
        // a copy from its opening.
        screens.metaserverDisabled = 1;
        menu->SetPage(MENU_REQUEST_MULTIPLAYER);
        DrawAll();
        // Picture 6 hosts and picture 7 joins. Both do the work of the skipped mode choice
        // themselves: they set the TCP/IP kind and the direct-connection flag.
        Click(menu->pictures[hosting ? 6 : 7]);
        EXPECT_EQ(OpenTypes(), hosting ? "12" : "25");
        EXPECT_EQ(net.kind, IdIndex(ConnectionKindId::TcpIp));
        EXPECT_EQ(net.directConnection, 1);
        CloseAll();
    }
}

// A session lost while a set-up screen is open (the direct connection's
// Continue joined, and the join failed on the connect screen) brings the
// multiplayer page back; the screen it was lost from goes with it, so the
// page answers its buttons as a fresh one does.
TEST_F(NetScreensTest, ASessionLostOnASetUpScreenLeavesTheMultiplayerPageAnswering)
{
    net.kind = IdIndex(ConnectionKindId::TcpIp);
    net.settings.slotOpen = {1, 1, 0, 0, 0, 0, 0, 0};
    for (int16_t lostOn : {PANEL_CONNECT, PANEL_LOBBY, PANEL_CREATE_GAME}) {
        UiPanel* screen = panels.OpenPanel(lostOn);
        ASSERT_NE(screen, nullptr) << lostOn;
        DrawAll();
        // The player has clicked on it, so it stands in front.
        panels.OnLButtonDown(screen->left + 5, screen->top + 5);
        panels.OnLButtonUp(screen->left + 5, screen->top + 5);
        // This is the call made when a session is lost. It has to close the set-up screen as well
        // as open the menu, since a panel left in front would take the clicks meant for the page.
        ShellSessionHost()->ReturnToMultiplayerMenu();
        DrawAll();
        EXPECT_EQ(OpenTypes(), "28") << lostOn;
        auto* menu = dynamic_cast<MainMenuScreen*>(panels.FindPanel(PANEL_MAIN_MENU));
        ASSERT_NE(menu, nullptr) << lostOn;
        EXPECT_EQ(menu->page, MENU_MULTIPLAYER) << lostOn;
        // Without the list server "join" leads straight to the direct connection (25), which makes
        // the answer of the page easy to tell from no answer.
        screens.metaserverDisabled = 1;
        Click(menu->pictures[7]);  // join a game
        EXPECT_EQ(OpenTypes(), "25") << lostOn;
        CloseAll();
    }
}

// The hosting machine joins its own game only after a search for it that
// holds the window thread for seconds; a click given meanwhile was aimed at
// the connect screen. Where the player chose a religion there, the lobby has
// its Leave: the click must not ask to leave the game just made.
TEST_F(NetScreensTest, ClicksGivenWhileTheHostJoinsItsOwnGameDoNotReachTheLobby)
{
    // On Windows a thread has no message queue until it needs one, and messages posted to it
    // before that are refused.
    platform::EnsureMessageQueue();
    net.hosting = true;
    net.kind = IdIndex(ConnectionKindId::TcpIp);
    net.settings.slotOpen = {1, 1, 0, 0, 0, 0, 0, 0};
    ASSERT_NE(panels.OpenPanel(PANEL_CONNECT), nullptr);
    DrawAll();
    const uint32_t self = platform::CurrentThreadId();
    const int64_t religion = platform::MousePointParam(422, 318);
    // The number lies outside the mouse and keyboard ranges, so it stands for a message of the
    // program itself.
    constexpr uint32_t kOtherMessage = platform::WM_USER + 77;
    ASSERT_TRUE(platform::PostMessage(self, {platform::WM_LBUTTONDOWN, 0, religion}));
    ASSERT_TRUE(platform::PostMessage(self, {platform::WM_LBUTTONUP, 0, religion}));
    ASSERT_TRUE(platform::PostMessage(self, {platform::WM_KEYDOWN, 'A', 0}));
    ASSERT_TRUE(platform::PostMessage(self, {kOtherMessage, 5, 6}));

    NetSessionHost* host = ShellSessionHost();
    // The order is the one a host goes through: the connect screen closes first, then the lobby
    // opens. By the end of the two calls the waiting input must be gone.
    host->CloseConnectScreen();
    host->OpenLobby();
    EXPECT_EQ(panels.FindPanel(PANEL_CONNECT), nullptr);
    EXPECT_NE(panels.FindPanel(PANEL_LOBBY), nullptr);

    platform::Message m;
    // The last argument false only looks and leaves a message in the queue. The later call with
    // true takes out the program's message so that its parameters can be compared.
    EXPECT_FALSE(platform::PeekMessage(m, platform::WM_MOUSEFIRST, platform::WM_MOUSELAST, false))
        << "a click given to the connect screen waits for the lobby";
    EXPECT_FALSE(platform::PeekMessage(m, platform::WM_KEYFIRST, platform::WM_KEYLAST, false))
        << "a key given to the connect screen waits for the lobby";
    // Only input goes: the program's own messages stay for their handler.
    ASSERT_TRUE(platform::PeekMessage(m, kOtherMessage, kOtherMessage, true));
    EXPECT_EQ(m.wparam, 5u);
    EXPECT_EQ(m.lparam, 6);
    // Empties the queue, which belongs to the thread and not to the fixture, so nothing posted
    // here reaches a later test.
    while (platform::PeekMessage(m)) {}
    CloseAll();
}

// The player count and map code a multiplayer scenario's name gives, and the
// name a received code gives back.
TEST_F(NetScreensTest, MapCodesAndPlayerCountsComeFromTheFileName)
{
    struct Case {
        std::string name;
        uint8_t players;
        uint32_t code;
        const char* rebuilt;  // null: the map is unknown
    };
    // The code packs the four characters after "mplay", the first in the highest byte: "2_ab" is
    // 32 5F 61 62, so 0x325F6162. The player count comes from the first of them: 2 and 3 count as
    // written, and the other characters tried here give 4. Codes holding a dot, a slash, a colon,
    // a question mark or a byte above 127 give no name back, so a received code cannot form a
    // path.
    const Case cases[] = {
        {"mplay2_ab.scn", 2, 0x325F6162, "mplay2_ab.scn"},
        {"mplay3_xy.scn", 3, 0x335F7879, "mplay3_xy.scn"},
        {"mplay4_00.scn", 4, 0x345F3030, "mplay4_00.scn"},
        {"mplay9_zz.scn", 4, 0x395F7A7A, "mplay9_zz.scn"},
        {"mplayAB12.scn", 4, 0x41423132, "mplayAB12.scn"},
        // Only names of four characters after "mplay" come back.
        {"mplay1.scn", 4, 0x312E7363, nullptr},
        // Bytes above 127 are packed unsigned and never borrow from the next.
        {"mplay\xE9\x80_a.scn", 4, 0xE9805F61, nullptr},
        {"mplay2/..\\.scn", 2, 0x322F2E2E, nullptr},
        {"mplay2:a?.scn", 2, 0x323A613F, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayerCountFromName(c.name), c.players);
        EXPECT_EQ(PackMapCode(c.name), c.code);
        const std::optional<std::string> back = MapCodeFileName(c.code);
        // Comparing the two booleans first catches both a missing name and an unwanted one; the
        // text is compared only when both are present.
        EXPECT_EQ(back.has_value(), c.rebuilt != nullptr);
        if (back && c.rebuilt) {
            EXPECT_EQ(*back, c.rebuilt);
        }
    }
    // The second byte is zero, which would end the name early in a C string, so the code is
    // refused.
    EXPECT_FALSE(MapCodeFileName(0x32006162).has_value());
}

TEST_F(NetScreensTest, TheHostsMapChoiceListsMultiplayerFilesAndStoresTheChoice)
{
    const auto folder = dir.Path() / "Scenario";
    // The files are written out of order, and the list is expected sorted by file name. Three of
    // the five must be missing: the one in capitals, the one without the "mplay" prefix, and the
    // one with no scenario head to read.
    WriteScenarioHead(folder / "mplay4_00.scn", "Four Corners");
    WriteScenarioHead(folder / "mplay2_ab.scn", "Two Rivers");
    WriteScenarioHead(folder / "MPLAY3_XY.SCN", "Shouting");
    WriteScenarioHead(folder / "small_valley.scn", "Not for many");
    WriteFileBytes(folder / "mplay3_no.scn", ByteWriter());
    net.kind = IdIndex(ConnectionKindId::TcpIp);
    net.hosting = true;
    auto* choice = OpenScreen<NetScenarioScreen>(PANEL_NET_SCENARIO);
    ASSERT_NE(choice, nullptr);
    std::vector<std::string> rows;
    for (int32_t i = 0; i < int32_t(choice->list.GetCount()); ++i) {
        auto* row = dynamic_cast<ScenarioListRow*>(choice->list.GetItem(i));
        // The row shows the title, with " (Small)" behind one of them, while the file name and
        // player count are kept beside it. The choice is stored by file name, not by the shown
        // text.
        rows.push_back(row->fileName + "|" + row->Text() + "|" + std::to_string(row->playerCount));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"mplay2_ab.scn|Two Rivers|2", "mplay4_00.scn|Four Corners (Small)|4"}));
    EXPECT_TRUE(choice->ok.greyed);
    // Enter without a selection stays.
    Key(int32_t(platform::VK_RETURN));
    EXPECT_EQ(OpenTypes(), "32");

    // A press 25 pixels below the top of the list falls in the second row, which is selection 1.
    panels.OnLButtonDown(choice->list.originX + choice->list.left + 5, choice->list.originY + choice->list.top + 25);
    EXPECT_EQ(choice->list.selection, 1);
    EXPECT_FALSE(choice->ok.greyed);
    EXPECT_EQ(TextOf(choice->line1), "T430");
    EXPECT_EQ(TextOf(choice->line2), "T431");  // "T431" has no conversion: shown as it stands
    Click(choice->ok);
    EXPECT_EQ(OpenTypes(), "12");
    // "4_00" packs to 34 5F 30 30.
    EXPECT_EQ(net.mapCode, 0x345F3030u);
    EXPECT_EQ(net.settings.scenario, "mplay4_00.scn");
    EXPECT_EQ(net.settings.count, 4);
    EXPECT_EQ(net.settings.maxPlayers, 4);
    // The size is that of the file on disk, and it is stored together with the name.
    EXPECT_EQ(net.settings.scenarioSize, std::filesystem::file_size(folder / "mplay4_00.scn"));
    // The create-game screen that opens names the stored map.
    DrawAll();
    auto* create = dynamic_cast<CreateGameScreen*>(panels.FindPanel(PANEL_CREATE_GAME));
    ASSERT_NE(create, nullptr);
    // The button shows the plain title; the size note belongs only to the row in the list.
    EXPECT_EQ(TextOf(*create->buttons[0]), "Four Corners");
    EXPECT_FALSE(create->buttons[CreateGameScreen::ACTION_CONTINUE]->greyed);
}

TEST_F(NetScreensTest, ASerialOrModemSessionListsEveryMapForTwo)
{
    WriteScenarioHead(dir.Path() / "Scenario" / "mplay4_00.scn", "Four Corners");
    net.kind = IdIndex(ConnectionKindId::Modem);
    auto* choice = OpenScreen<NetScenarioScreen>(PANEL_NET_SCENARIO);
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->list.GetCount(), 1);
    choice->list.SetSelection(0);
    // The selection was set from code and not by a press, so the handler that follows a press is
    // called here by hand before the selection is applied.
    choice->OnSelectionChanged();
    ASSERT_TRUE(choice->ApplySelection());
    // The file name says four players, but over this kind of connection both the limit and the
    // maximum are two.
    EXPECT_EQ(net.settings.maxPlayers, 2);
    EXPECT_EQ(net.settings.count, 2);
}

TEST_F(NetScreensTest, TheCreateGameScreenKeepsTheLastTribeAndClampsTheMaximum)
{
    net.hosting = true;
    net.kind = IdIndex(ConnectionKindId::TcpIp);
    // The first three entries are tribes and the last three religions. Only tribe 0 is allowed,
    // which sets up the refused click below.
    net.settings.allowed = {1, 0, 0, 1, 1, 1};
    auto* create = OpenScreen<CreateGameScreen>(PANEL_CREATE_GAME);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(net.TakeCalls(), "list address");  // the own address for the title
    EXPECT_EQ(TextOf(create->labels[0]), "T353");
    // The only allowed tribe stays; religions may all go.
    Click(create->icons[0]);
    EXPECT_EQ(net.settings.allowed[0], 1);
    EXPECT_EQ(create->icons[0].artId, 322);
    // With a second tribe allowed the first may go. Art 322 is the allowed picture of icon 0 and
    // 324 its refused one.
    Click(create->icons[1]);
    Click(create->icons[0]);
    EXPECT_EQ(net.settings.allowed[0], 0);
    EXPECT_EQ(create->icons[0].artId, 324);
    // Unlike the tribes, all three religions can be switched off, so the loop ends with only tribe
    // 1 allowed.
    for (int i = 3; i < 6; ++i) Click(create->icons[size_t(i)]);
    EXPECT_EQ(net.settings.allowed, (std::array<uint8_t, 6>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(create->icons[4].artId, 327);
    // Game option and reveal map.
    Click(create->options[2]);
    // The third option stores level 3, one more than its index, and clears the tick of the first.
    // The fourth is a separate switch and not part of that choice.
    EXPECT_EQ(net.settings.effectsLevel, 3);
    EXPECT_TRUE(create->options[2].IsTicked() && !create->options[0].IsTicked());
    Click(create->options[3]);
    EXPECT_TRUE(screens.RevealMapFlag());

    // The maximum box holds the one digit typed, clamped to 2..limit.
    struct Typed {
        int32_t kind;
        int digit;
        uint8_t limit;
        uint8_t stored;
    };
    // With limit 4, typing 1 is raised to 2, typing 9 is lowered to 4 and 3 stays. The last case
    // types 4 under connection kind 3 and still gets 2, so the kind lowers the limit as well.
    for (const Typed& t : {Typed{1, 1, 4, 2}, Typed{1, 9, 4, 4}, Typed{1, 3, 4, 3}, Typed{3, 4, 4, 2}}) {
        net.kind = t.kind;
        net.settings.count = t.limit;
        // The pointer has to be over the maximum box, because the key goes to the control under
        // it.
        create->OnMouseMove(create->edits[2].originX + create->edits[2].left + 2,
                            create->edits[2].originY + create->edits[2].top + 2);
        Key(int32_t(platform::VK_NUMPAD0) + t.digit);
        EXPECT_EQ(net.settings.maxPlayers, t.stored) << t.digit;
    }
}

// Continue opens the slots 0 .. maximum - 1, the maximum kept in 2..8 and
// within the scenario's limit whatever was stored.
TEST_F(NetScreensTest, ContinueOpensTheSlotsOfTheClampedMaximum)
{
    struct Case {
        uint8_t stored, limit;
        uint8_t maximum;
        std::array<uint8_t, 8> open;
    };
    // Stored 200 is cut to the scenario's 4 in one case and, where the scenario's own limit is
    // 200, to 8 in another, so neither number can open more slots than the array has. Stored 0 is
    // raised to 2.
    const Case cases[] = {
        {3, 4, 3, {1, 1, 1, 0, 0, 0, 0, 0}},
        {200, 4, 4, {1, 1, 1, 1, 0, 0, 0, 0}},
        {200, 200, 8, {1, 1, 1, 1, 1, 1, 1, 1}},
        {0, 4, 2, {1, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        net.hosting = true;
        net.kind = IdIndex(ConnectionKindId::TcpIp);
        net.settings.scenario = "mplay2_ab.scn";
        // Only the upper slots are open beforehand, so the expected result needs both steps:
        // opening the low slots and closing the others.
        net.settings.slotOpen = {0, 0, 0, 0, 1, 1, 1, 1};
        net.settings.count = c.limit;
        auto* create = OpenScreen<CreateGameScreen>(PANEL_CREATE_GAME);
        ASSERT_NE(create, nullptr);
        net.settings.maxPlayers = c.stored;  // as a lobby or the store might leave it
        net.TakeCalls();
        create->DoAction(CreateGameScreen::ACTION_CONTINUE);
        EXPECT_EQ(net.settings.maxPlayers, c.maximum) << int(c.stored);
        EXPECT_EQ(net.settings.slotOpen, c.open) << int(c.stored);
        EXPECT_EQ(net.TakeCalls(), "stage start");
        // Panel 12 is still open because the action was called directly. Pressed as a button, the
        // same action ends with "11" alone in the flow table; the closing follows from the
        // returned result.
        EXPECT_EQ(OpenTypes(), "11 12");
        CloseAll();
    }
}

TEST_F(NetScreensTest, AnInternetGameContinuesOnlyWithANameAScenarioAndAListServer)
{
    net.hosting = true;
    net.kind = IdIndex(ConnectionKindId::Internet);
    net.settings.scenario = "mplay2_ab.scn";
    auto* create = OpenScreen<CreateGameScreen>(PANEL_CREATE_GAME);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(net.TakeCalls(), "list start");
    EXPECT_EQ(TextOf(create->labels[0]), "T344");
    // The scenario is set but the name and the list server are missing. They are added one at a
    // time, so the button has to stay greyed until the second of them is there.
    EXPECT_TRUE(create->buttons[CreateGameScreen::ACTION_CONTINUE]->greyed);
    net.settings.gameName = "Evening";
    DrawAll();
    EXPECT_TRUE(create->buttons[CreateGameScreen::ACTION_CONTINUE]->greyed);
    EXPECT_EQ(TextOf(*create->buttons[CreateGameScreen::ACTION_SERVER]), "T420");
    net.server = "Hilltop";
    DrawAll();
    EXPECT_FALSE(create->buttons[CreateGameScreen::ACTION_CONTINUE]->greyed);
    EXPECT_EQ(TextOf(*create->buttons[CreateGameScreen::ACTION_SERVER]), "Hilltop");
    EXPECT_EQ(TextOf(create->edits[0]), "Evening");
}

// The connect screen rebuilds the session data from the settings when the
// host presses anything.
TEST_F(NetScreensTest, TheSessionDataCarriesTheUserFlagsAndTheOpenSlotMask)
{
    struct Case {
        std::array<uint8_t, 6> allowed;
        bool reveal;
        std::array<uint8_t, 8> open;
        int32_t flags;
        uint32_t mask;
    };
    // Slot i of the list becomes bit i of the mask: slots 0 and 1 give 0x03, and slot 7 alone
    // gives 0x80. All six tribes and religions together give 63, and revealing the map adds its
    // own flag on top.
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1}, false, {1, 1, 1, 1, 0, 0, 0, 0}, 63, 0x0F},
        {{1, 0, 0, 1, 0, 0}, true, {1, 1, 0, 0, 0, 0, 0, 0}, USER_CROMAGNON | USER_SKY | USER_REVEAL_MAP, 0x03},
        {{0, 1, 1, 0, 1, 0}, false, {0, 0, 0, 0, 0, 0, 0, 1}, USER_NEANDERTHAL | USER_SAURIAN | USER_EARTH, 0x80},
        {{0, 0, 1, 0, 0, 1}, true, {1, 1, 1, 1, 1, 1, 1, 1}, USER_SAURIAN | USER_DEATH | USER_REVEAL_MAP, 0xFF},
    };
    for (const Case& c : cases) {
        net.hosting = true;
        net.kind = IdIndex(ConnectionKindId::TcpIp);
        net.settings.allowed = c.allowed;
        net.settings.slotOpen = c.open;
        net.settings.gameName.clear();
        net.settings.effectsLevel = 2;
        screens.SetRevealMapFlag(c.reveal);
        // A name from an earlier session; the rebuild must clear the old slots and not only
        // overwrite the fields it sets.
        net.slots.slots[3].name = "left over";
        auto* connect = OpenScreen<ConnectScreen>(PANEL_CONNECT);
        ASSERT_NE(connect, nullptr);
        // Choosing a tribe is enough: for a host the session data is rebuilt before the action is
        // carried out.
        connect->Go(ConnectScreen::ACTION_TRIBE);
        EXPECT_EQ(net.slots.options, c.flags);
        EXPECT_EQ(net.slots.openMask, c.mask);
        EXPECT_EQ(net.slots.gameName, kDefaultSessionName);
        EXPECT_EQ(net.slots.effectsLevel, 2);
        EXPECT_EQ(net.slots.clients, 0);
        EXPECT_EQ(net.slots.slots[3].name, "");
        // The flags stored by the screen and those of the plain function must agree, so there is
        // one rule for composing them.
        EXPECT_EQ(ComposeUserFlags(net.settings, c.reveal), c.flags);
        CloseAll();
    }
}

TEST_F(NetScreensTest, ConnectWaitsForANameAColourATribeAndAReligionWhenOneIsAllowed)
{
    net.kind = IdIndex(ConnectionKindId::TcpIp);
    net.settings.slotOpen = {1, 1, 0, 0, 0, 0, 0, 0};
    net.settings.allowed = {1, 1, 1, 0, 0, 0};
    auto* connect = OpenScreen<ConnectScreen>(PANEL_CONNECT);
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(TextOf(connect->title), "T356");
    // The session data was refreshed exactly once by opening the screen, so the colours shown
    // start from the current open slots.
    EXPECT_EQ(net.sessionDataUpdates, 1);
    UiControl& go = connect->buttons[ConnectScreen::ACTION_CONNECT];
    EXPECT_TRUE(go.greyed);
    net.settings.playerName = "Ada";
    // Each colour stands for the slot of the same index, so a closed slot cannot be taken as a
    // colour and the setting stays at -1.
    Click(connect->colours[2]);  // slot 2 is closed
    EXPECT_EQ(net.settings.colour, -1);
    EXPECT_EQ(connect->colours[2].artId, 318);
    Click(connect->colours[1]);
    Click(connect->tribes[1]);
    EXPECT_EQ(net.settings.colour, 1);
    // The index of the tribe button is not the race number: button 1 stores race 1, but button 2
    // stores race 3 further down. Religion button 0 stores 2 in the same way. Code that compares
    // the two must convert.
    EXPECT_EQ(net.settings.race, 1);
    EXPECT_EQ(connect->tribes[1].artId, 323);
    // No religion is allowed: Connect opens without one.
    EXPECT_FALSE(go.greyed);
    EXPECT_EQ(TextOf(connect->name), "Ada");
    // A religion allowed later asks for one; a tribe taken away clears it.
    net.settings.allowed = {1, 0, 1, 1, 0, 0};
    DrawAll();
    EXPECT_EQ(net.settings.race, -1);
    EXPECT_TRUE(go.greyed);
    Click(connect->tribes[2]);
    Click(connect->religions[0]);
    EXPECT_EQ(net.settings.race, 3);
    EXPECT_EQ(net.settings.religion, 2);
    EXPECT_FALSE(go.greyed);
    // Pressing anything as a joining player sends nothing.
    EXPECT_EQ(net.TakeCalls(), "");
}

// A colour another player takes while this one looks at the screen is seen
// taken as soon as it is chosen or Connect is pressed: the player is not
// seated in another colour than the one it chose.
TEST_F(NetScreensTest, AColourTakenMeanwhileCannotBeChosenNorJoinedWith)
{
    net.kind = IdIndex(ConnectionKindId::TcpIp);
    net.settings.slotOpen = {1, 1, 1, 1, 0, 0, 0, 0};
    net.settings.allowed = {1, 1, 1, 0, 0, 0};
    net.settings.playerName = "Ada";
    net.settings.address = "127.0.0.1";
    auto* connect = OpenScreen<ConnectScreen>(PANEL_CONNECT);
    ASSERT_NE(connect, nullptr);
    UiControl& go = connect->buttons[ConnectScreen::ACTION_CONNECT];
    Click(connect->tribes[0]);
    EXPECT_EQ(connect->colours[2].artId, 316);
    // The hook runs when the screen refreshes its session data and closes slot 2 there, as if
    // another player had just taken it. The screen still showed the colour as free, so the refresh
    // must come before the choice is accepted.
    net.onSessionData = [](FakeNetSession& n) { n.settings.slotOpen[2] = 0; };
    Click(connect->colours[2]);
    EXPECT_EQ(net.settings.colour, -1);
    EXPECT_EQ(connect->colours[2].artId, 318);
    EXPECT_TRUE(go.greyed);

    Click(connect->colours[1]);
    EXPECT_EQ(net.settings.colour, 1);
    EXPECT_FALSE(go.greyed);
    net.onSessionData = [](FakeNetSession& n) { n.settings.slotOpen[1] = 0; };
    net.TakeCalls();
    Click(go);
    // The log ends at "join", with no "player" entry: the colour is checked again after joining
    // and before a player is created. The choice is cleared, and the screen stays open for another
    // one.
    EXPECT_EQ(net.TakeCalls(), "save settings, address 127.0.0.1, enumerate 1, join");
    ASSERT_EQ(OpenTypes(), "11");  // the screen stays, no lobby
    EXPECT_EQ(net.settings.colour, -1);
    EXPECT_EQ(connect->colours[1].artId, 318);
    EXPECT_TRUE(go.greyed);
}

// The roads of Connect: each step's failure shows its message box over the
// screen, which returns to the connect screen.
TEST_F(NetScreensTest, ConnectHostsOrJoinsAndReportsEachFailure)
{
    struct Case {
        const char* what;
        bool hosting;
        int32_t kind;
        // Switches off one ability of the session before the click, so each failure case breaks at
        // one known step.
        std::function<void(FakeNetSession&)> fail;
        const char* calls;
        const char* open;
        uint32_t boxKind;  // 0: no box
        int32_t kindAfter;
    };
    const auto none = [](FakeNetSession&) {};
    // Hosting sets up the address and launches the server, and the kind becomes 4 once an address
    // is there. An Internet game is registered first and stops there if that fails. Disconnect
    // appears only after a failed launch or a failed player, not after an empty search or a
    // refused join. "player Ada 2 -1 0" is the name, race, religion (-1 for none) and colour.
    const Case cases[] = {
        {"host over TCP/IP", true, 1, none, "save settings, lan address, launch 4", "11", 0, 4},
        {"host, no address", true, 1, [](FakeNetSession& n) { n.addressWorks = false; },
         "save settings, lan address", "11 37", 1, 4},
        {"host, no server", true, 4, [](FakeNetSession& n) { n.launchWorks = false; },
         "save settings, lan address, launch 4, disconnect", "11 37", 3, 4},
        {"host on the Internet", true, 0, none, "save settings, register Evening, lan address, launch 4", "11", 0, 4},
        {"host on the Internet, no list server", true, 0, [](FakeNetSession& n) { n.registerWorks = false; },
         "save settings, register Evening", "11", 0, 0},
        {"host over a serial link", true, 2, none, "save settings, serial address", "11 37", 1, 2},
        {"join", false, 1, none,
         "save settings, address 127.0.0.1:4000, enumerate 1, join, player Ada 2 -1 0", "13", 0, 1},
        {"join from the Internet list", false, 0, none,
         "save settings, address 127.0.0.1:4000, enumerate 1, join, player Ada 2 -1 0", "13", 0, 1},
        {"join, nobody there", false, 1, [](FakeNetSession& n) { n.enumerateWorks = false; },
         "save settings, address 127.0.0.1:4000, enumerate 1", "11 37", 1, 1},
        {"join refused", false, 1, [](FakeNetSession& n) { n.joinWorks = false; },
         "save settings, address 127.0.0.1:4000, enumerate 1, join", "11 37", 1, 1},
        {"no player", false, 1, [](FakeNetSession& n) { n.playerWorks = false; },
         "save settings, address 127.0.0.1:4000, enumerate 1, join, player Ada 2 -1 0, disconnect", "11 37", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screens use this session and not the fixture's, although nothing here hands it to
        // them: constructing one makes it the current session. A new one for each case carries no
        // state over.
        FakeNetSession fresh;
        fresh.hosting = c.hosting;
        fresh.kind = c.kind;
        fresh.server = "Hilltop";
        fresh.settings = NetGameSettings{};
        fresh.settings.gameName = "Evening";
        fresh.settings.playerName = "Ada";
        fresh.settings.allowed = {1, 1, 1, 0, 0, 0};
        // Colour, race and name are set before the screen opens and no religion is allowed, so the
        // connect button is open and the click reaches the real work.
        fresh.settings.colour = 0;
        fresh.settings.race = 2;
        fresh.settings.address = "127.0.0.1:4000";
        c.fail(fresh);
        auto* connect = OpenScreen<ConnectScreen>(PANEL_CONNECT);
        ASSERT_NE(connect, nullptr);
        // Opening the screen may record calls of its own; only those of the connect button are
        // compared.
        fresh.TakeCalls();
        Click(connect->buttons[ConnectScreen::ACTION_CONNECT]);
        EXPECT_EQ(fresh.TakeCalls(), c.calls);
        EXPECT_EQ(OpenTypes(), c.open);
        EXPECT_EQ(fresh.kind, c.kindAfter);
        auto* box = dynamic_cast<NetMessageBox*>(panels.FindPanel(PANEL_NET_MESSAGE));
        EXPECT_EQ(box ? box->kind : 0u, c.boxKind);
        if (box) {
            EXPECT_EQ(box->returnCode, PANEL_CONNECT);
            // The box returns to a new connect screen; the old one stays
            // until the new one replaces it.
            DrawAll();
            Key(int32_t(platform::VK_ESCAPE));
            EXPECT_EQ(OpenTypes(), "11 11");
        }
        CloseAll();
    }
}

TEST_F(NetScreensTest, AReceivedMapCodeThatIsNotAFileNameNamesNoMap)
{
    WriteScenarioHead(dir.Path() / "Scenario" / "mplay2_ab.scn", "Two Rivers");
    net.kind = IdIndex(ConnectionKindId::TcpIp);
    // The first code is "2_ab" and names the file written above. The second is "2/.." and the
    // third has the byte E9, so neither can be a scenario name, and the screen shows an empty map
    // name instead of looking for a file.
    for (const auto& [code, shown] : {std::pair{0x325F6162u, "Two Rivers"}, std::pair{0x322F2E2Eu, ""},
                                      std::pair{0x32E95F61u, ""}}) {
        net.mapCode = code;
        auto* connect = OpenScreen<ConnectScreen>(PANEL_CONNECT);
        ASSERT_NE(connect, nullptr);
        EXPECT_EQ(TextOf(connect->mapName), shown);
        CloseAll();
    }
}

// The lobby's rows: the host first, the other players, then open and
// computer slots up to the maximum, then closed rows.
TEST_F(NetScreensTest, TheLobbyShowsTheSlotTableInItsRowOrder)
{
    struct Case {
        const char* what;
        std::function<void(NetScreensTest&)> table;
        int32_t maximum;
        const char* rows;  // row 1..4: name/slot/tribe frame/religion frame
        bool startOpen;
    };
    // A row reads name, slot, tribe frame, religion frame. Races 2, 1 and 3 show frames 8, 9 and
    // 10; religions 0, 1 and 2 show 4, 6 and 5; -1 means no icon. Text 332 marks an open slot, 384
    // a closed row and 450 a computer player. Alone with maximum 2, the host in slot 2 comes
    // first, then open slot 1, then two closed rows.
    const Case cases[] = {
        {"alone", [](NetScreensTest& t) { t.SetSlot(2, 0x101, "Host", 2, 0, true); }, 2,
         "Host/2/8/4 T332/1/-1/-1 T384/-1/-1/-1 T384/-1/-1/-1", false},
        {"a computer player", [](NetScreensTest& t) {
             t.SetSlot(2, 0x101, "Host", 2, 0, true);
             t.SetSlot(1, kNoPlayer, "", 3, 1, false, true);
         }, 3, "Host/2/8/4 T450/1/10/6 T332/3/-1/-1 T384/-1/-1/-1", true},
        {"two players, the guest without religion", [](NetScreensTest& t) {
             t.SetSlot(5, 0x102, "Guest", 1, -1);
             t.SetSlot(3, 0x101, "Host", 3, 2, true);
         }, 4, "Host/3/10/5 Guest/5/9/-1 T332/1/-1/-1 T332/2/-1/-1", true},
        {"more than four", [](NetScreensTest& t) {
             // Six players share four rows: the host from slot 4 moves to the top, slots 1 to 3
             // follow, and slots 5 and 6 are not shown.
             for (int s = 1; s <= 6; ++s) t.SetSlot(s, 0x100u + uint32_t(s), ("P" + std::to_string(s)).c_str(), 2, 2);
             t.net.slots.slots[4].host = 1;
         }, 6, "P4/4/8/5 P1/1/8/5 P2/2/8/5 P3/3/8/5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is replaced for each case, because SetSlot writes single slots and would leave
        // the players of the previous case in place.
        net.slots = SessionSlotTable{};
        net.slots.maxClients = c.maximum;
        net.slots.updated = 1;
        net.hosting = true;
        c.table(*this);
        auto* lobby = OpenScreen<LobbyScreen>(PANEL_LOBBY);
        ASSERT_NE(lobby, nullptr);
        std::string rows;
        for (int r = 1; r <= LobbyScreen::kRows; ++r) {
            // Names and shown slots are indexed from 1, like the rows, while the icon arrays start
            // at 0. Hence the r - 1 for the icons.
            rows += (r > 1 ? " " : "") + TextOf(lobby->names[size_t(r)]) + "/" +
                    std::to_string(lobby->shownSlot[size_t(r)]) + "/" +
                    std::to_string(lobby->tribeIcons[size_t(r - 1)].normalFrame) + "/" +
                    std::to_string(lobby->religionIcons[size_t(r - 1)].normalFrame);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(!lobby->buttons[LobbyScreen::ACTION_START].greyed, c.startOpen);
        CloseAll();
        // A guest's Start stays greyed whatever the table: the host starts.
        net.hosting = false;
        lobby = OpenScreen<LobbyScreen>(PANEL_LOBBY);
        ASSERT_NE(lobby, nullptr);
        EXPECT_TRUE(lobby->buttons[LobbyScreen::ACTION_START].greyed);
        CloseAll();
        net.hosting = true;
    }
}

// Add on a row it cannot fill (none chosen, a person's row, a closed row)
// asks nothing of the session and says which rows it takes; the box's OK
// gives the lobby back.
void NetScreensTest::AddTellsWhyItDoesNothing(LobbyScreen& lobby)
{
    // Row 0 is no row at all, row 2 holds the guest and row 4 lies beyond the maximum of 3, so
    // this depends on the slot table its caller has set up. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    for (const int row : {0, 2, 4}) {
        SCOPED_TRACE("row " + std::to_string(row));
        // The row is set directly, because a click might not select a closed row.
        lobby.selectedRow = row;
        Click(lobby.buttons[LobbyScreen::ACTION_ADD]);
        EXPECT_EQ(net.TakeCalls(), "");
        auto* box = dynamic_cast<ConfirmDialog*>(panels.FindPanel(PANEL_MESSAGE_BOX));
        ASSERT_NE(box, nullptr) << "Add did nothing and said nothing";
        ASSERT_NE(box->message, nullptr);
        EXPECT_EQ(TextOf(*box->message), "T" + std::to_string(ToUnderlying(TextId::AddNeedsOpenRow)));
        DrawAll();
        Click(*box->lower);
        EXPECT_EQ(OpenTypes(), "13");
    }
    // Takes back the last row set by the loop, so the caller goes on without a selection.
    lobby.selectedRow = -1;
}

TEST_F(NetScreensTest, TheLobbyAsksTheSessionForEveryChange)
{
    net.slots.maxClients = 3;
    net.slots.updated = 1;
    // Host, guest and computer player sit in slots 1, 2 and 3, so in this test row and slot
    // numbers are the same.
    SetSlot(1, 0x101, "Host", 2, 0, true);
    SetSlot(2, 0x102, "Guest", 1, 1);
    SetSlot(3, kNoPlayer, "", 3, 2, false, true);
    for (bool hosting : {false, true}) {
        net.hosting = hosting;
        auto* lobby = OpenScreen<LobbyScreen>(PANEL_LOBBY);
        ASSERT_NE(lobby, nullptr);
        net.TakeCalls();
        // Only the host may remove and add: a guest is offered neither.
        EXPECT_EQ(lobby->buttons[LobbyScreen::ACTION_REMOVE].greyed, hosting ? 0 : 1);
        EXPECT_EQ(lobby->buttons[LobbyScreen::ACTION_ADD].greyed, hosting ? 0 : 1);
        Click(lobby->names[3]);  // the computer player
        EXPECT_EQ(lobby->selectedRow, 3);
        if (!hosting) {
            // Neither a click nor the action itself leads a guest into the
            // tribe choice for a slot the server would not give it.
            Click(lobby->buttons[LobbyScreen::ACTION_ADD]);
            // The greyed buttons already stop a click, so the actions are called directly to show
            // that they refuse a guest by themselves.
            EXPECT_EQ(lobby->DoAction(LobbyScreen::ACTION_ADD), kNotHandled);
            EXPECT_EQ(lobby->DoAction(LobbyScreen::ACTION_REMOVE), kNotHandled);
            EXPECT_EQ(OpenTypes(), "13");
            EXPECT_EQ(net.TakeCalls(), "");
        }
        EXPECT_EQ(lobby->names[3].style, 0);
        EXPECT_EQ(lobby->names[2].style, 0x100);
        EXPECT_EQ(lobby->names[1].style, 0x80);
        Click(lobby->buttons[LobbyScreen::ACTION_REMOVE]);
        Click(lobby->names[1]);  // the host's own row
        Click(lobby->buttons[LobbyScreen::ACTION_REMOVE]);
        Click(lobby->names[2]);
        Click(lobby->buttons[LobbyScreen::ACTION_REMOVE]);
        // Three removals were pressed but only two are logged. The computer player's slot is
        // emptied with "slot 3 255 255", the host's own row is ignored, and the guest is removed
        // as player 2. A guest pressing the same buttons causes nothing.
        EXPECT_EQ(net.TakeCalls(), hosting ? "slot 3 255 255, remove 2" : "");
        if (hosting) AddTellsWhyItDoesNothing(*lobby);
        lobby->textField.SetText("ready");
        Click(lobby->buttons[LobbyScreen::ACTION_SEND]);
        EXPECT_EQ(net.TakeCalls(), "text ready");
        // Sending clears the field, so a second press would not repeat the text. Host and guest
        // may both send.
        EXPECT_EQ(TextOf(lobby->textField), "");
        // Only the host's Start is open; a guest's asks nothing and the
        // lobby stays.
        EXPECT_EQ(lobby->buttons[LobbyScreen::ACTION_START].greyed, hosting ? 0 : 1);
        if (!hosting) {
            EXPECT_EQ(lobby->DoAction(LobbyScreen::ACTION_START), kNotHandled);
            EXPECT_EQ(net.TakeCalls(), "");
            EXPECT_EQ(OpenTypes(), "13");
        }
        CloseAll();
    }
    // Add on the computer player's row opens the choice for its slot.
    auto* lobby = OpenScreen<LobbyScreen>(PANEL_LOBBY);
    ASSERT_NE(lobby, nullptr);
    Click(lobby->names[3]);
    Click(lobby->buttons[LobbyScreen::ACTION_ADD]);
    EXPECT_EQ(OpenTypes(), "35");
    auto* choice = dynamic_cast<TribeChoiceScreen*>(panels.FindPanel(PANEL_TRIBE_CHOICE));
    ASSERT_NE(choice, nullptr);
    // The lobby passes the chosen slot to the new screen through this field; the choice later asks
    // the session for that slot.
    EXPECT_EQ(choice->targetSlot, 3);
    CloseAll();
    // Start: the listed game closes, the server is asked, the lobby closes.
    lobby = OpenScreen<LobbyScreen>(PANEL_LOBBY);
    ASSERT_NE(lobby, nullptr);
    net.TakeCalls();
    Click(lobby->buttons[LobbyScreen::ACTION_START]);
    // The game is taken off the list before the server is asked to start, so it is no longer
    // offered while it starts.
    EXPECT_EQ(net.TakeCalls(), "game closed, start, lobby start");
    EXPECT_EQ(OpenTypes(), "");
}

TEST_F(NetScreensTest, TheComputerPlayersChoiceAsksForTheSlotAndReturnsToTheLobby)
{
    net.kind = IdIndex(ConnectionKindId::TcpIp);
    net.settings.allowed = {1, 0, 1, 0, 0, 0};
    auto* choice = OpenScreen<TribeChoiceScreen>(PANEL_TRIBE_CHOICE);
    ASSERT_NE(choice, nullptr);
    // Set by hand here, since no lobby opened this screen.
    choice->targetSlot = 4;
    EXPECT_TRUE(choice->buttons[TribeChoiceScreen::ACTION_ACCEPT].greyed);
    // Entry 1 is not allowed, so the click must leave the race at -1 and Accept greyed.
    Click(choice->tribes[1]);  // not allowed
    EXPECT_EQ(choice->race, -1);
    EXPECT_EQ(choice->tribes[1].artId, 324);
    Click(choice->tribes[2]);
    EXPECT_EQ(choice->race, 3);
    EXPECT_FALSE(choice->buttons[TribeChoiceScreen::ACTION_ACCEPT].greyed);
    net.TakeCalls();
    Click(choice->buttons[TribeChoiceScreen::ACTION_ACCEPT]);
    // The numbers are the slot, the race and the religion. Button 2 gives race 3, and -1 is sent
    // because no religion is allowed or chosen.
    EXPECT_EQ(net.TakeCalls(), "slot 4 3 -1");
    EXPECT_EQ(OpenTypes(), "13");
    CloseAll();
    // A human who took the slot meanwhile keeps it.
    SetSlot(4, 0x105, "Late", 1, 0);
    choice = OpenScreen<TribeChoiceScreen>(PANEL_TRIBE_CHOICE);
    ASSERT_NE(choice, nullptr);
    choice->targetSlot = 4;
    choice->DoAction(TribeChoiceScreen::ACTION_TRIBE);
    // The slot is looked at again when Accept is carried out. The screen closes as usual, but no
    // request goes out that would replace the player now in slot 4.
    EXPECT_EQ(choice->DoAction(TribeChoiceScreen::ACTION_ACCEPT), kClosePanel);
    EXPECT_EQ(net.TakeCalls(), "");
}

// Table 1 of the message box: the message and the return by kind and code.
TEST_F(NetScreensTest, TheMessageBoxShowsAndReturnsByKindAndCode)
{
    struct Case {
        uint32_t kind;
        int32_t code;
        int32_t connection;
        bool hosting;
        int32_t metaserverDisabled;
        const char* message;
        const char* open;  // after OK
    };
    // Kind 1 picks its text by connection: 0 gives 400, 4 gives 402, 2 gives 403 and none gives an
    // empty text. A code such as 11 or 25 is the panel to return to, and -1 returns nowhere. Kind
    // 4 ignores the code and goes to the mode choice or the main menu. Kind 1000 with code 1
    // returns to create game or the game list by the hosting flag. Kinds not known here show
    // nothing and open nothing, even with code 11.
    const Case cases[] = {
        {1, 11, 0, false, 0, "T400", "11"},   {1, 25, 4, false, 0, "T402", "25"},
        {1, 11, -1, false, 0, "", "11"},      {1, 26, 2, false, 0, "T403", ""},
        {2, 11, 1, false, 0, "T405", "11"},   {2, -1, 1, false, 0, "T405", ""},
        {3, 11, 3, true, 0, "T406", "11"},    {4, -1, 1, false, 0, "T244", "9"},
        {4, -1, 1, false, 1, "T244", "28"},   {5, 25, 1, false, 0, "T495", "25"},
        {1000, 1, 0, true, 0, "T399", "12"},  {1000, 1, 0, false, 0, "T399", "34"},
        {1000, 2, 0, true, 0, "", ""},        {0, 11, 1, false, 0, "", ""},
        {6, 11, 1, false, 0, "", ""},         {1001, 1, 1, false, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.code));
        net.kind = c.connection;
        net.hosting = c.hosting;
        screens.metaserverDisabled = c.metaserverDisabled;
        // Show takes the return code first and the kind second, the reverse of the order in the
        // table.
        NetMessageBox::Show(c.code, c.kind);
        DrawAll();
        auto* box = dynamic_cast<NetMessageBox*>(panels.FindPanel(PANEL_NET_MESSAGE));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(TextOf(box->message), c.message);
        EXPECT_EQ(TextOf(box->title), "T559");
        screens.TakeCalls();
        Click(box->ok);
        // rfind with position 0 tests for a prefix, so calls recorded after the click sound do not
        // matter.
        EXPECT_EQ(screens.TakeCalls().rfind("sound 142", 0), 0u);
        EXPECT_EQ(OpenTypes(), c.open);
        CloseAll();
    }
}

TEST_F(NetScreensTest, DismissingOneMessageBoxClosesThemAll)
{
    net.kind = IdIndex(ConnectionKindId::Internet);
    // Show may be called twice before the player answers, and both boxes open.
    NetMessageBox::Show(1, NET_MESSAGE_LIST_SERVER);
    NetMessageBox::Show(1, NET_MESSAGE_LIST_SERVER);
    DrawAll();
    EXPECT_EQ(OpenTypes(), "37 37");
    screens.TakeCalls();
    Key(int32_t(platform::VK_ESCAPE));
    EXPECT_EQ(screens.TakeCalls(), "");  // Esc plays no click
    // Closing both boxes opens the return screen once, not once for each box.
    EXPECT_EQ(OpenTypes(), "34");
    // Without a session no box opens.
    net.exists = false;
    // The box is refused when no session exists, and the game list opened before stays as it was.
    NetMessageBox::Show(11, 1);
    EXPECT_EQ(OpenTypes(), "34");
}

TEST(CheckedFormat, ATextWhoseConversionsDoNotFitIsShownAsItStands)
{
    struct Case {
        const char* format;
        std::vector<int64_t> args;
        const char* shown;
    };
    // The arguments must match the conversions in number and type, or the whole text is returned
    // unchanged instead of partly filled. "%%" takes no argument, so "%03d%% done" fits one
    // number. Refused are %s for a number, more or fewer conversions than arguments, a '*' width,
    // a length letter such as in %ld, and a lone % at the end.
    const Case cases[] = {
        {"Players: %u", {3}, "Players: 3"},
        {"%i.%i.%i.%i", {10, 0, 0, 5}, "10.0.0.5"},
        {"%03d%% done", {7}, "007% done"},
        {"Players: %s", {3}, "Players: %s"},
        {"%u and %u", {3}, "%u and %u"},
        {"Nothing", {3}, "Nothing"},
        {"%*d", {3}, "%*d"},
        {"%ld", {3}, "%ld"},
        {"Ends in %", {3}, "Ends in %"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatChecked(c.format, c.args), c.shown) << c.format;
}
