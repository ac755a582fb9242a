// The screens a joining player finds a game with, driven headless against a
// recording session: the direct connection's address field, connect and
// LAN search with the shared failure path, and the LAN session list whose
// rows keep their own copies of the sessions found.
#include "fake_net_session.h"
#include "net/connection_kind_id.h"
#include "screen_fixture.h"

#include "platform/input.h"
#include "ui/screens/direct_connect_screen.h"
#include "ui/screens/internet_games_screen.h"
#include "ui/screens/lan_sessions_screen.h"
#include "ui/screens/net_message_box.h"
#include "ui/screens/server_browser_screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests open a screen through the panel manager, act on its controls by pointer position or
// key, and then compare two strings: net.TakeCalls(), the log of what the screen asked of the
// session, and OpenTypes(), the numbers of the panels open afterwards. TakeCalls also empties the
// log, so calling it just before a click leaves only what that click caused.
class NetFindScreensTest : public ScreenTest {
public:
    NetFindScreensTest()
    {
        for (int32_t frame = 1; frame <= 3; ++frame) art.AddFrame(320, frame, 300, 120);
        art.AddFrame(320, 11, 120, 25);
        art.AddFrame(320, 12, 160, 22);
        art.AddFrame(320, 13, 150, 20);
        art.AddFrame(320, 14, 150, 22);
        art.AddFrame(296, 0, 16, 16);
        // Where the screens lead; recording stand-ins show they open.
        for (int32_t frame : {6, 7, 8, 15}) art.AddFrame(320, frame, 200, 40);
        // OpenTypes reports these same numbers. In the expectations below 9 is the mode choice, 11
        // the connect screen, 12 create game, 25 the direct connection, 28 the main menu, 33 the
        // server list, 34 the game list, 37 the message box and 44 the LAN session list.
        for (int16_t type : {PANEL_NET_MODE, PANEL_CONNECT, PANEL_MAIN_MENU, PANEL_CREATE_GAME})
            Register(type, PanelSpec{"screen" + std::to_string(type)});
        net.kind = IdIndex(ConnectionKindId::TcpIp);
    }

    // Moves the pointer over a control and sends a key.
    template <class Control>
    void TypeOver(UiPanel* screen, const Control& control, int32_t key)
    {
        // OnKey names no target, so the pointer position decides which control takes the key. The
        // two extra pixels put the pointer inside the control rather than on its edge.
        screen->OnMouseMove(control.originX + control.left + 2, control.originY + control.top + 2);
        panels.OnKey(0, 0, key);
    }
    uint32_t MessageKind()
    {
        // The cast gives null both for a missing panel and for one of another class, so 0 stands
        // for "no message box" in the tables that compare this value.
        auto* box = dynamic_cast<NetMessageBox*>(panels.FindPanel(PANEL_NET_MESSAGE));
        return box ? box->kind : 0u;
    }
    static platform::SessionDesc Found(const char* name)
    {
        platform::SessionDesc d;
        d.name = name;
        return d;
    }

    // The rows' texts, a locked row marked with a leading '#'.
    static std::string Rows(const ListBox& list)
    {
        // Rows are joined with '|'. An open row "Cave North" followed by a locked row "Cave South"
        // gives "Cave North|#Cave South", so one string comparison checks order, text and locking
        // together.
        std::string out;
        for (int32_t i = 0; i < int32_t(list.GetCount()); ++i) {
            const ListBoxItem* row = list.Row(i);
            out += (out.empty() ? "" : "|") + std::string(row->locked ? "#" : "") + row->Text();
        }
        return out;
    }
    void AddServer(uint32_t key, const char* name, uint8_t status)
    {
        // The status decides whether the row can be chosen: the tests below expect 0 and 2 to be
        // selectable and 3 and 4 to be locked.
        listserver::ServerEntry& e = net.servers.AddServer(key);
        std::snprintf(e.name, sizeof e.name, "%s", name);
        e.status = status;
    }
    void SelectRow(ListBox& list, int32_t row)
    {
        // Rows begin 5 pixels below the top of the list and the last 2 pixels reach into the row.
        // Were rows 20 pixels high, row 2 would be pressed at top + 47. This holds only while the
        // list is not scrolled. The press alone selects; no release is needed.
        panels.OnLButtonDown(list.originX + list.left + 5, list.originY + list.top + 5 + row * list.rowHeight + 2);
    }

    // The defaults describe a game whose details have not arrived: no scenario name, and all six
    // tribe and religion bits set in 0x3f. The returned entry lives in net.games, and the tests
    // finish writing through it before they add another game.
    listserver::GameEntry& AddGame(uint32_t key, const char* name, uint8_t players, uint8_t maxPlayers,
                                   const char* scenario = "", uint8_t flags = 0x3f)
    {
        listserver::GameEntry& g = net.games.AddGame(key);
        std::snprintf(g.name, sizeof g.name, "%s", name);
        std::snprintf(g.scenarioName, sizeof g.scenarioName, "%s", scenario);
        g.players = players;
        g.maxPlayers = maxPlayers;
        g.flags = flags;
        return g;
    }
    void ChooseServer(uint32_t key, const char* name, const char* notice)
    {
        // The entry has to exist before the next line, which uses the result of FindServer without
        // a null check. Status 0 keeps the server selectable.
        AddServer(key, name, 0);
        std::snprintf(net.servers.FindServer(key)->message, 80, "%s", notice);
        net.servers.selectedKey = int32_t(key);
    }
    // The text fields and the push buttons share one array, so FIELD_ and BUTTON_ constants index
    // the same place.
    std::string Field(InternetGamesScreen* screen, size_t i) { return screen->buttons[i].GetText(); }

    FakeNetSession net;
};

TEST_F(NetFindScreensTest, TheAddressIsKeptInTheSessionAndTypedOnlyOverTheField)
{
    auto* screen = OpenScreen<DirectConnectScreen>(PANEL_DIRECT_CONNECT);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->buttons[DirectConnectScreen::BUTTON_CONNECT].greyed, 1);

    // Typing away from the field changes nothing.
    TypeOver(screen, screen->buttons[DirectConnectScreen::BUTTON_BACK], int32_t(platform::VK_NUMPAD0) + 1);
    EXPECT_EQ(net.addressText, "");
    // Digits are sent as numpad keys, the digit added to VK_NUMPAD0. Keys 1, 2, 7, then the
    // decimal key, then 1 give "127.1", which reaches the session without any confirming press.
    for (int32_t key : {1, 2, 7}) TypeOver(screen, screen->address, int32_t(platform::VK_NUMPAD0) + key);
    TypeOver(screen, screen->address, int32_t(platform::VK_DECIMAL));
    TypeOver(screen, screen->address, int32_t(platform::VK_NUMPAD0) + 1);
    EXPECT_EQ(net.addressText, "127.1");
    EXPECT_EQ(screen->buttons[DirectConnectScreen::BUTTON_CONNECT].greyed, 0);

    // Emptied by the keyboard: no address; connect greys at the next press.
    for (int i = 0; i < 5; ++i) TypeOver(screen, screen->address, int32_t(platform::VK_BACK));
    EXPECT_EQ(net.addressText, "");
    // The button does not follow the text evenly: the first typed characters opened it without a
    // press, but emptying the field leaves it open until the press and release at (5, 5) below.
    EXPECT_EQ(screen->buttons[DirectConnectScreen::BUTTON_CONNECT].greyed, 0);
    panels.OnLButtonDown(5, 5);
    panels.OnLButtonUp(5, 5);
    EXPECT_EQ(screen->buttons[DirectConnectScreen::BUTTON_CONNECT].greyed, 1);

    // At most 100 characters, and the address comes back with the screen.
    for (int i = 0; i < 120; ++i) TypeOver(screen, screen->address, int32_t(platform::VK_NUMPAD0) + 9);
    EXPECT_EQ(net.addressText.size(), 100u);
    CloseAll();
    // The new screen can know the text only from net.addressText, which shows that the session and
    // not the closed panel owns the address. The pointer is fetched again because CloseAll closed
    // the panel it referred to.
    screen = OpenScreen<DirectConnectScreen>(PANEL_DIRECT_CONNECT);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->address.GetText(), net.addressText);
    EXPECT_EQ(screen->buttons[DirectConnectScreen::BUTTON_CONNECT].greyed, 0);
}

TEST_F(NetFindScreensTest, ConnectAndSearchLeadOnOrTellWhyTheyFailed)
{
    // `calls` is the session log the click must produce and `open` the panels left open. The order
    // in `open` is not the stacking order: box 37 stands after screen 25 here but before list 44
    // in a later test.
    struct Case {
        const char* what;
        size_t button;
        bool joins;
        int32_t lastError;
        bool initializes;
        int32_t metaserverDisabled;
        const char* calls;
        const char* open;
        uint32_t message;
    };
    // A failed attempt tears the session down and builds it again in a fixed order. If initialize
    // fails, the settings are not loaded and no box appears; the player lands on the mode choice
    // (9), or on the main menu (28) when the list server is disabled. Last error 5 selects the
    // version message and -1 the connection message. In the search case joinWorks is true, so it
    // is the empty list of found sessions that counts as the failure.
    const Case cases[] = {
        {"connect", DirectConnectScreen::BUTTON_CONNECT, true, -1, true, 0, "address 10.0.0.1, find 1", "11", 0},
        {"failed connect", DirectConnectScreen::BUTTON_CONNECT, false, -1, true, 0,
         "address 10.0.0.1, find 1, disconnect keeping slots, reset, initialize, load settings", "25 37",
         NET_MESSAGE_CONNECTION},
        {"other version", DirectConnectScreen::BUTTON_CONNECT, false, 5, true, 0,
         "address 10.0.0.1, find 1, disconnect keeping slots, reset, initialize, load settings", "25 37",
         NET_MESSAGE_VERSION},
        {"no session again", DirectConnectScreen::BUTTON_CONNECT, false, -1, false, 0,
         "address 10.0.0.1, find 1, disconnect keeping slots, reset, initialize", "9", 0},
        {"no session again, no list server", DirectConnectScreen::BUTTON_CONNECT, false, -1, false, 1,
         "address 10.0.0.1, find 1, disconnect keeping slots, reset, initialize", "28", 0},
        {"search finds nothing", DirectConnectScreen::BUTTON_LAN_SEARCH, true, -1, true, 0,
         "lan address, find 4, disconnect keeping slots, reset keeping slots, initialize, load settings", "25 37",
         NET_MESSAGE_CONNECTION},
        {"back", DirectConnectScreen::BUTTON_BACK, true, -1, true, 0, "", "9", 0},
        {"back, no list server", DirectConnectScreen::BUTTON_BACK, true, -1, true, 1, "", "28", 0},
        {"main menu", DirectConnectScreen::BUTTON_MAIN_MENU, true, -1, true, 0, "", "2 25", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All of the state is set anew for each case because the cases change it: failures and
        // Back clear the hosting flag, for example, and net outlives the loop's passes.
        net.addressText = "10.0.0.1";
        net.joinWorks = c.joins;
        net.lastError = c.lastError;
        net.initializes = c.initializes;
        net.hosting = true;
        net.kind = IdIndex(ConnectionKindId::TcpIp);
        screens.metaserverDisabled = c.metaserverDisabled;
        auto* screen = OpenScreen<DirectConnectScreen>(PANEL_DIRECT_CONNECT);
        ASSERT_NE(screen, nullptr);
        // Drops what opening the screen recorded, so the comparison sees the click alone.
        net.TakeCalls();
        Click(screen->buttons[c.button]);
        EXPECT_EQ(net.TakeCalls(), c.calls);
        EXPECT_EQ(OpenTypes(), c.open);
        EXPECT_EQ(MessageKind(), c.message);
        if (c.message) {
            // The kind is TCP/IP again even after the LAN search, so the direct connection screen
            // under the box still fits the session.
            EXPECT_EQ(net.kind, IdIndex(ConnectionKindId::TcpIp));
            EXPECT_FALSE(net.hosting);
        }
        if (c.button == DirectConnectScreen::BUTTON_BACK) {
            EXPECT_FALSE(net.hosting);
        }
        CloseAll();
    }
}

TEST_F(NetFindScreensTest, TheSessionListShowsWhatTheSearchFoundAndJoinsTheChosenOne)
{
    // The search takes its results from here, so the list has to be filled before the LAN search
    // is clicked.
    net.found = {Found("Valley of Bones"), Found("Ember Lake"), Found("Tar Pits")};
    auto* direct = OpenScreen<DirectConnectScreen>(PANEL_DIRECT_CONNECT);
    ASSERT_NE(direct, nullptr);
    Click(direct->buttons[DirectConnectScreen::BUTTON_LAN_SEARCH]);
    EXPECT_EQ(OpenTypes(), "44") << "the search only lists; nothing is joined";
    auto* list = dynamic_cast<LanSessionsScreen*>(panels.FindPanel(PANEL_LAN_SESSIONS));
    DrawAll();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(int(list->list.GetCount()), 3);
    EXPECT_STREQ(list->list.GetItem(1)->Text(), "Ember Lake");
    EXPECT_EQ(list->join.greyed, 1);
    EXPECT_EQ(list->scroll.up.greyed, 1) << "every row fits";

    // A join press without a selection does nothing.
    net.TakeCalls();
    Click(list->join);
    EXPECT_EQ(net.TakeCalls(), "");

    // The chosen row's own copy is joined (rows start 5 pixels into the list).
    const int32_t rowHeight = list->list.rowHeight;
    // One row height below the first row is row 1, "Ember Lake". The log further down must carry
    // that name, which ties the pressed row to the session joined.
    panels.OnLButtonDown(list->list.originX + list->list.left + 5, list->list.originY + list->list.top + 5 + rowHeight + 2);
    EXPECT_EQ(list->join.greyed, 0);
    Click(list->join);
    EXPECT_EQ(net.TakeCalls(), "join Ember Lake");
    EXPECT_EQ(OpenTypes(), "11");
}

TEST_F(NetFindScreensTest, AFailedJoinRebuildsTheRowsSoASecondPressTouchesNoLostSession)
{
    net.kind = IdIndex(ConnectionKindId::Lan);
    net.found = {Found("Ember Lake"), Found("Tar Pits")};
    net.joinWorks = false;
    // Error 5 is the value that turns a failed join into the version message instead of the
    // connection message.
    net.lastError = 5;
    auto* list = OpenScreen<LanSessionsScreen>(PANEL_LAN_SESSIONS);
    ASSERT_NE(list, nullptr);
    panels.OnLButtonDown(list->list.originX + list->list.left + 5, list->list.originY + list->list.top + 5 + 2);
    net.TakeCalls();
    Click(list->join);
    // The failure path resets the session, which throws away the sessions found. The list screen
    // stays open under the box, so its rows have to be refilled from the session, now empty, or
    // Join would still offer a session that is gone.
    EXPECT_EQ(net.TakeCalls(),
              "join Ember Lake, disconnect keeping slots, reset keeping slots, initialize, load settings");
    EXPECT_EQ(MessageKind(), NET_MESSAGE_VERSION);
    EXPECT_EQ(OpenTypes(), "37 44");
    // The session's list is empty now, and so are the rows: nothing to join.
    EXPECT_EQ(int(list->list.GetCount()), 0);
    EXPECT_EQ(list->join.greyed, 1);
    Click(list->join);
    EXPECT_EQ(net.TakeCalls(), "");
}

TEST_F(NetFindScreensTest, TheSessionListOpensOnlyAfterASearchAndGoesBackToTheDirectConnection)
{
    net.kind = IdIndex(ConnectionKindId::TcpIp);
    // Opening needs both the LAN kind and an existing session. The two refusals are tested one at
    // a time, with the other condition met in the second.
    EXPECT_EQ(panels.OpenPanel(PANEL_LAN_SESSIONS), nullptr);
    net.kind = IdIndex(ConnectionKindId::Lan);
    net.exists = false;
    EXPECT_EQ(panels.OpenPanel(PANEL_LAN_SESSIONS), nullptr);
    net.exists = true;

    for (const bool initializes : {true, false}) {
        SCOPED_TRACE(initializes);
        // The first pass leaves the kind at TCP/IP, and with that the screen would refuse to open
        // in the second.
        net.kind = IdIndex(ConnectionKindId::Lan);
        net.hosting = true;
        net.initializes = initializes;
        auto* list = OpenScreen<LanSessionsScreen>(PANEL_LAN_SESSIONS);
        ASSERT_NE(list, nullptr);
        net.TakeCalls();
        Click(list->back);
        EXPECT_FALSE(net.hosting);
        if (initializes) {
            EXPECT_EQ(net.TakeCalls(), "disconnect keeping slots, reset keeping slots, initialize, load settings");
            EXPECT_EQ(OpenTypes(), "25");
            EXPECT_EQ(net.kind, IdIndex(ConnectionKindId::TcpIp));
        } else {
            // When initialize fails there are no settings to load and no direct connection to
            // return to, so Back ends on the mode choice instead.
            EXPECT_EQ(net.TakeCalls(), "disconnect keeping slots, reset keeping slots, initialize");
            EXPECT_EQ(OpenTypes(), "9");
        }
        CloseAll();
    }
}

TEST_F(NetFindScreensTest, TheServerListAsksWhenItOpensAndShowsEachListingState)
{
    net.kind = IdIndex(ConnectionKindId::TcpIp);
    EXPECT_EQ(panels.OpenPanel(PANEL_SERVER_BROWSER), nullptr) << "Internet games only";
    net.kind = IdIndex(ConnectionKindId::Internet);
    // With the client marked as running, opening the screen sends its request at once; the end of
    // this test covers the opposite.
    net.listRunning = true;
    auto* screen = OpenScreen<ServerBrowserScreen>(PANEL_SERVER_BROWSER);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(net.TakeCalls(), "ask metaserver 16777216");
    // Texts show as "T" and their number in these tests, so "#T414" is one locked row holding text
    // 414.
    EXPECT_EQ(Rows(screen->list), "#T414");
    EXPECT_EQ(net.currentScreen, PANEL_SERVER_BROWSER);
    EXPECT_EQ(screen->title.GetText(), "T347");

    AddServer(7, "Cave North", 0);
    AddServer(9, "Cave South", 3);
    struct Case {
        int32_t state;
        const char* rows;
    };
    // Idle lists the servers alone and receiving adds a locked state row below them. While a
    // request is waiting or was given up, the state row replaces the servers, although both
    // entries are still in net.servers.
    for (const Case& c : {Case{listserver::kIdle, "Cave North|#Cave South"},
                          Case{listserver::kReceiving, "Cave North|#Cave South|#T416"},
                          Case{listserver::kContinueAbandoned, "#T412"}, Case{listserver::kRequested, "#T414"},
                          Case{listserver::kRequestAbandoned, "#T410"}}) {
        net.servers.state = c.state;
        // A draw refills the list when this flag is set and clears the flag afterwards, so
        // changing the state alone would not be enough here.
        net.listChanged = true;
        DrawAll();
        EXPECT_EQ(Rows(screen->list), c.rows) << c.state;
        EXPECT_FALSE(net.listChanged);
    }
    // An empty idle list has no rows at all, not even a state row. FillList is called directly, so
    // this check does not depend on the flag or on a draw.
    net.servers.Empty(listserver::kIdle);
    screen->FillList();
    EXPECT_EQ(Rows(screen->list), "");

    // Hosting, the title names this machine; without a running client
    // nothing is asked.
    CloseAll();
    net.listRunning = false;
    net.hosting = true;
    screen = OpenScreen<ServerBrowserScreen>(PANEL_SERVER_BROWSER);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title.GetText(), "T341");
    // The state was left idle by Empty above. A request sent on opening would have moved it on, so
    // an unchanged state shows that none was sent.
    EXPECT_EQ(net.servers.state, listserver::kIdle);
}

TEST_F(NetFindScreensTest, AChosenServerIsKeptAsAKeyAndTheScreenGoesBackToItsOpener)
{
    net.kind = IdIndex(ConnectionKindId::Internet);
    Register(PANEL_INTERNET_GAMES, PanelSpec{"screen34"});
    AddServer(7, "Cave North", 0);
    AddServer(8, "Cave East", 2);
    AddServer(9, "Cave South", 4);
    // The receiving state adds the locked row 3 below the three servers, which the picks need.
    net.servers.state = listserver::kReceiving;
    for (const bool hosting : {true, false}) {
        SCOPED_TRACE(hosting);
        net.hosting = hosting;
        auto* screen = OpenScreen<ServerBrowserScreen>(PANEL_SERVER_BROWSER);
        ASSERT_NE(screen, nullptr);
        // In the second pass selectedKey is still 7 from the first, yet the button opens greyed: a
        // key kept in the session does not select a row on a new screen.
        EXPECT_EQ(screen->choose.greyed, 1);
        // Enter without a selection does nothing.
        panels.OnKey(0, 0, 13);
        EXPECT_EQ(OpenTypes(), "33");
        struct Pick {
            int32_t row;
            int32_t key;
            uint8_t greyed;
        };
        // A server of status 3 or more and the state row are locked: they
        // are no selection, and the choice stays.
        for (const Pick& p : {Pick{0, 7, 0}, Pick{1, 8, 0}, Pick{2, 8, 1}, Pick{3, 8, 1}}) {
            SelectRow(screen->list, p.row);
            EXPECT_EQ(net.servers.selectedKey, p.key) << p.row;
            EXPECT_EQ(screen->choose.greyed, p.greyed) << p.row;
        }
        panels.OnKey(0, 0, 13);
        EXPECT_EQ(OpenTypes(), "33") << "Enter on a locked row chooses nothing";
        SelectRow(screen->list, 1);
        panels.OnKey(0, 0, 13);
        EXPECT_EQ(net.servers.selectedKey, 8);
        // The way back depends on the hosting flag: create game (12) for a host, the game list
        // (34) for a joining player. Enter, the button and Esc all follow this rule.
        EXPECT_EQ(OpenTypes(), hosting ? "12" : "34");
        CloseAll();

        screen = OpenScreen<ServerBrowserScreen>(PANEL_SERVER_BROWSER);
        ASSERT_NE(screen, nullptr);
        SelectRow(screen->list, 0);
        Click(screen->choose);
        EXPECT_EQ(net.servers.selectedKey, 7);
        EXPECT_EQ(OpenTypes(), hosting ? "12" : "34");
        CloseAll();
        screen = OpenScreen<ServerBrowserScreen>(PANEL_SERVER_BROWSER);
        ASSERT_NE(screen, nullptr);
        panels.OnKey(0, 0, 27);
        EXPECT_EQ(OpenTypes(), hosting ? "12" : "34");
        CloseAll();
    }
}

TEST_F(NetFindScreensTest, F5AsksAgainAndAListThatGrowsAfterOpeningScrolls)
{
    net.kind = IdIndex(ConnectionKindId::Internet);
    net.listRunning = true;
    auto* screen = OpenScreen<ServerBrowserScreen>(PANEL_SERVER_BROWSER);
    ASSERT_NE(screen, nullptr);
    net.TakeCalls();
    panels.OnKey(0, 0, int32_t(platform::VK_F5));
    // The running requests are cancelled before the new one goes out, and the last number is the
    // one asked for on opening.
    EXPECT_EQ(net.TakeCalls(), "cancel 16777216, cancel 16384, cancel 32768, ask metaserver 16777216");
    EXPECT_EQ(screen->scroll.up.greyed, 1);

    // Thirty rows are more than fit. The scroll controls were greyed when the screen opened with
    // its single row, so they must be worked out again when the list is refilled.
    for (uint32_t key = 1; key <= 30; ++key) AddServer(key, "Cave", 0);
    net.servers.state = listserver::kIdle;
    net.listChanged = true;
    DrawAll();
    EXPECT_EQ(screen->scroll.up.greyed, 0);
    EXPECT_EQ(screen->scroll.bar.greyed, 0);
    const int32_t x = screen->scroll.down.originX + screen->scroll.down.left + 2;
    const int32_t y = screen->scroll.down.originY + screen->scroll.down.top + 2;
    panels.OnLButtonDown(x, y);
    panels.OnLButtonUp(x, y);
    // One press of the down arrow moves the list by exactly one row.
    EXPECT_EQ(screen->list.topIndex, 1);
}

TEST_F(NetFindScreensTest, TheGameListStartsTheClientAndShowsTheChosenServersGames)
{
    // First visit: the client starts with no server chosen, so nothing is
    // asked and the fields say so.
    auto* screen = OpenScreen<InternetGamesScreen>(PANEL_INTERNET_GAMES);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(net.TakeCalls(), "list start, ask server 16");
    EXPECT_EQ(Rows(screen->list), "");
    EXPECT_EQ(Field(screen, InternetGamesScreen::FIELD_SERVER), "T420");
    EXPECT_EQ(Field(screen, InternetGamesScreen::FIELD_NOTICE), "");
    EXPECT_EQ(Field(screen, InternetGamesScreen::FIELD_GAME), "T419");
    EXPECT_EQ(Field(screen, InternetGamesScreen::FIELD_DETAILS), "");
    EXPECT_GT(net.keepAlives, 0);
    CloseAll();

    // With a server chosen the game list is asked for at once.
    ChooseServer(3, "Cave North", "");
    screen = OpenScreen<InternetGamesScreen>(PANEL_INTERNET_GAMES);
    ASSERT_NE(screen, nullptr);
    // The client is already running on the second visit, so "list start" is missing and only the
    // question is logged.
    EXPECT_EQ(net.TakeCalls(), "ask server 16");
    EXPECT_EQ(Rows(screen->list), "#T413");
    EXPECT_EQ(Field(screen, InternetGamesScreen::FIELD_SERVER), "Cave North");
    // An empty notice from the server is replaced by text 422; a notice with words is shown as it
    // is, as the next test expects of "Welcome".
    EXPECT_EQ(Field(screen, InternetGamesScreen::FIELD_NOTICE), "T422");

    AddGame(11, "Mammoth Hunt", 1, 4);
    AddGame(12, "Full House", 4, 4);
    struct Case {
        int32_t state;
        const char* rows;
    };
    // The rows follow the listing state as on the server list. "Full House" has 4 of 4 players and
    // still appears unlocked: being full closes the join button, not the row.
    for (const Case& c : {Case{listserver::kIdle, "Mammoth Hunt|Full House"},
                          Case{listserver::kReceiving, "Mammoth Hunt|Full House|#T415"},
                          Case{listserver::kContinueAbandoned, "#T411"},
                          Case{listserver::kRequestAbandoned, "#T409"}}) {
        net.games.state = c.state;
        net.listChanged = true;
        DrawAll();
        EXPECT_EQ(Rows(screen->list), c.rows) << c.state;
        EXPECT_FALSE(net.listChanged);
    }
}

TEST_F(NetFindScreensTest, DetailsAreAskedOnceForTheSelectedGameAndShowWhatItDisallows)
{
    ChooseServer(3, "Cave North", "Welcome");
    net.listRunning = true;
    AddGame(11, "Mammoth Hunt", 1, 4);
    AddGame(12, "Full House", 4, 4, "mplay4ab.scn");
    // The usual "T423" has no conversions to fill, so this text gets real ones and the scenario
    // and player counts become visible.
    screens.texts[423] = "%s: %u of %u";
    auto* screen = OpenScreen<InternetGamesScreen>(PANEL_INTERNET_GAMES);
    ASSERT_NE(screen, nullptr);
    net.games.state = listserver::kIdle;
    net.listChanged = true;
    DrawAll();
    net.TakeCalls();

    // Selected without details: one request however many frames pass.
    SelectRow(screen->list, 0);
    for (int frame = 0; frame < 5; ++frame) DrawAll();
    // The request names game key 11. Asking on each of the five draws would repeat it in the log.
    EXPECT_EQ(net.TakeCalls(), "cancel 8, ask server 8 11");
    EXPECT_EQ(screen->buttons[InternetGamesScreen::BUTTON_JOIN].greyed, 1);
    EXPECT_EQ(Field(screen, InternetGamesScreen::FIELD_DETAILS), "T421");
    EXPECT_EQ(Field(screen, InternetGamesScreen::FIELD_NOTICE), "Welcome");

    // The details arrive: Neanderthals and Sky are not allowed, option 6 is set.
    listserver::GameEntry* game = net.games.FindGame(11);
    std::snprintf(game->scenarioName, sizeof game->scenarioName, "mplay2xy.scn");
    // Clearing bits 0x02 and 0x10 from 0x3f leaves 0x2d, and adding 0x40 gives 0x6d. Each cleared
    // bit brings one line, 425 and 427, and the added bit brings 418.
    game->flags = 0x3f & ~0x02 & ~0x10;
    game->flags |= 0x40;
    DrawAll();
    const std::string details = Field(screen, InternetGamesScreen::FIELD_DETAILS);
    EXPECT_NE(details.find(": 1 of 4\nT425\nT427\nT418"), std::string::npos) << details;
    EXPECT_EQ(screen->buttons[InternetGamesScreen::BUTTON_JOIN].greyed, 0);
    EXPECT_EQ(Field(screen, InternetGamesScreen::FIELD_GAME), "Mammoth Hunt");

    // A full game is listed but cannot be joined; asking moved on to it
    // only if its details were missing.
    SelectRow(screen->list, 1);
    DrawAll();
    // Game 12 was added with a scenario name, which counts as having its details, so selecting it
    // asks nothing. With 4 of 4 players the join button is greyed.
    EXPECT_EQ(net.TakeCalls(), "");
    EXPECT_EQ(screen->buttons[InternetGamesScreen::BUTTON_JOIN].greyed, 1);
}

TEST_F(NetFindScreensTest, AHostileListingIsCutToItsFieldsAndItsScenarioNameUsedOnlyWhenBare)
{
    ChooseServer(3, "Cave North", "");
    net.listRunning = true;
    listserver::GameEntry& longName = AddGame(11, "", 0, 4);
    // The name fills its field to the last byte, so the row must be cut by the field size; the
    // check below expects exactly 32 letters.
    std::memset(longName.name, 'A', sizeof longName.name);  // no terminator
    AddGame(12, "Climber", 0, 4, "../../x.scn");
    listserver::GameEntry& unterminated = AddGame(13, "Runaway", 0, 4);
    std::memset(unterminated.scenarioName, 'b', sizeof unterminated.scenarioName);
    AddGame(14, "Program", 0, 4, "run.exe");
    screens.texts[423] = "%s: %u of %u";
    auto* screen = OpenScreen<InternetGamesScreen>(PANEL_INTERNET_GAMES);
    ASSERT_NE(screen, nullptr);
    net.games.state = listserver::kIdle;
    net.listChanged = true;
    DrawAll();
    EXPECT_EQ(std::string(screen->list.Row(0)->Text()), std::string(32, 'A'));
    // Rows 1 to 3 are games 12, 13 and 14: a name with a path, one without a terminator and one
    // with another extension. None is accepted as a scenario name, so the details start with "?"
    // in its place.
    for (int32_t row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        SelectRow(screen->list, row);
        DrawAll();
        EXPECT_EQ(screen->buttons[InternetGamesScreen::BUTTON_JOIN].greyed, 1);
        EXPECT_EQ(Field(screen, InternetGamesScreen::FIELD_DETAILS).rfind("?", 0), 0u)
            << Field(screen, InternetGamesScreen::FIELD_DETAILS);
        net.TakeCalls();
        // The action is called directly because a click on the greyed button would stop before the
        // join code; that code has to refuse by itself.
        EXPECT_EQ(screen->DoAction(InternetGamesScreen::ACTION_JOIN), kNotHandled);
        EXPECT_EQ(net.TakeCalls(), "") << "nothing is joined";
    }
    EXPECT_EQ(ListedScenarioName(*net.games.FindGame(12)), std::nullopt);
    EXPECT_EQ(ListedScenarioName(*net.games.FindGame(13)), std::nullopt);
}

TEST_F(NetFindScreensTest, JoiningTakesTheGamesAddressAndAFailureLeavesTheListUnderTheMessage)
{
    ChooseServer(3, "Cave North", "");
    net.listRunning = true;
    listserver::GameEntry& game = AddGame(11, "Mammoth Hunt", 1, 4, "mplay2xy.scn", 0x01 | 0x04 | 0x08);
    const uint8_t host[4] = {10, 1, 2, 3};
    std::memcpy(game.hostAddress.bytes + 4, host, 4);
    // 0x05 has bits 0 and 2 set, which opens slots 0 and 2 in the joined settings.
    game.openSlots = 0x05;

    // -1 stands for the join that works. 0 and 5 both fail, and only 5 gives the version message.
    for (const int32_t lastError : {-1, 0, 5}) {
        SCOPED_TRACE(lastError);
        const bool joins = lastError == -1;
        net.joinWorks = joins;
        net.lastError = lastError;
        auto* screen = OpenScreen<InternetGamesScreen>(PANEL_INTERNET_GAMES);
        ASSERT_NE(screen, nullptr);
        // Opening the screen with a server chosen asks for its games again, and the rows would
        // show only the waiting text. The state is set back to idle so that the game can be
        // selected.
        net.games.state = listserver::kIdle;
        net.listChanged = true;
        DrawAll();
        SelectRow(screen->list, 0);
        DrawAll();
        net.TakeCalls();
        Click(screen->buttons[InternetGamesScreen::BUTTON_JOIN]);
        if (joins) {
            EXPECT_EQ(net.settings.address, "10.1.2.3");
            EXPECT_EQ(net.settings.scenario, "mplay2xy.scn");
            EXPECT_EQ(net.settings.gameName, "Mammoth Hunt");
            // Cromagnon, Neanderthal, Saurian, Sky, Earth, Death.
            EXPECT_EQ(net.settings.allowed, (std::array<uint8_t, 6>{1, 0, 1, 0, 1, 0}));
            EXPECT_EQ(net.settings.slotOpen, (std::array<uint8_t, 8>{1, 0, 1, 0, 0, 0, 0, 0}));
            EXPECT_EQ(net.TakeCalls(), "address 10.1.2.3, find 1");
            EXPECT_EQ(OpenTypes(), "11");
        } else {
            EXPECT_EQ(net.TakeCalls(),
                      "address 10.1.2.3, find 1, disconnect keeping slots, reset, initialize, load settings, "
                      "ask server 16");
            // The settings are read again from what was saved.
            EXPECT_EQ(OpenTypes(), "34 37");
            EXPECT_EQ(MessageKind(), lastError == 5 ? NET_MESSAGE_VERSION : NET_MESSAGE_CONNECTION);
            // This test never sets a kind and the fixture starts with TCP/IP, so the Internet kind
            // must come from the screen and survive the failure.
            EXPECT_EQ(net.kind, IdIndex(ConnectionKindId::Internet));
        }
        CloseAll();
        net.TakeCalls();
    }
}

TEST_F(NetFindScreensTest, TheGameListsButtonsLeadToTheServerListBackAndTheLeaveDialog)
{
    struct Case {
        size_t button;
        int32_t metaserverDisabled;
        const char* open;
    };
    // The server field doubles as a button and opens the server list, while a click on the game
    // field changes nothing. Only Back is expected to clear the hosting flag.
    for (const Case& c : {Case{InternetGamesScreen::FIELD_SERVER, 0, "33"}, Case{InternetGamesScreen::BUTTON_BACK, 0, "9"},
                          Case{InternetGamesScreen::BUTTON_BACK, 1, "28"},
                          Case{InternetGamesScreen::BUTTON_LEAVE, 0, "2 34"},
                          Case{InternetGamesScreen::FIELD_GAME, 0, "34"}}) {
        SCOPED_TRACE(c.button);
        net.kind = IdIndex(ConnectionKindId::Internet);
        net.hosting = true;
        screens.metaserverDisabled = c.metaserverDisabled;
        auto* screen = OpenScreen<InternetGamesScreen>(PANEL_INTERNET_GAMES);
        ASSERT_NE(screen, nullptr);
        Click(screen->buttons[c.button]);
        EXPECT_EQ(OpenTypes(), c.open);
        if (c.button == InternetGamesScreen::BUTTON_BACK) {
            EXPECT_FALSE(net.hosting);
        }
        CloseAll();
    }
    // Esc does nothing here.
    auto* screen = OpenScreen<InternetGamesScreen>(PANEL_INTERNET_GAMES);
    ASSERT_NE(screen, nullptr);
    panels.OnKey(0, 0, 27);
    EXPECT_EQ(OpenTypes(), "34");
}

}  // namespace
