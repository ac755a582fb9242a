// Two programs, each in a private X display of its own, play two network
// games in a row on 127.0.0.1 as two players would: the first hosts through
// the menus, the second joins by the direct connection, both meet in the
// lobby, each row there showing the pictures of the tribe and religion its
// player chose, the host starts and both play; the host then ends the game
// for everyone, the other player is told and leaves the world it was left
// with. The same two processes then play a second game the same way, which
// the host's tribe wins: its won screen stands alone, the notice that the
// network game is over comes when the player goes back to the game, the
// other player's machine, held back so that it has not run the winning kill
// when the host's has, shows its own lost screen all the same, and the
// multiplayer page still answers after it. Every wait takes pictures until the
// screen shows what it waits for, bounded by a deadline that only cuts off
// a hang.
#include "screen/screen_fixture.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "platform/udp_socket.h"
#include "support/test_paths.h"
#include "ui/reference_pictures.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A loaded two-core machine under the sanitizers takes some twenty seconds
// to load a map; this only bounds a hang.
constexpr auto kDeadline = std::chrono::seconds(120);
// The two-player sample map, and the four-player one.
constexpr const char* kMap = "mplay2_rv.scn";
constexpr const char* kMapOfFour = "mplay4_00.scn";
// Dark parts of the things drawn (a doorway, a cave's mouth) may close in a
// small black block; undrawn half-hexes beside the objects make thousands.
constexpr size_t kFewPixels = 300;

std::string TextOf(TextId id)
{
    const char* text = GetText(ToUnderlying(id));
    return text ? text : "";
}

// Pixels dark enough to be terrain left undrawn rather than drawn dark.
bool NearBlack(uint32_t p) { return (p >> 16 & 0xFF) < 12 && (p >> 8 & 0xFF) < 12 && (p & 0xFF) < 12; }

// Something is drawn in `area` over the plain ground of its corner: a
// player's tribe icon in a lobby row, which an open row lacks.
bool Drawn(const Frame& f, const Rect& area)
{
    if (area.Width() <= 0 || area.Height() <= 0) return false;
    const uint32_t ground = f.At(area.left, area.top);
    return CountWhere(f, area, [&](uint32_t p) { return !NearColour(p, ground, 40); }) > 20;
}

// The tribe and religion a player chose on the connect screen, each told by
// the colour of the picture in the middle of its button.
struct Chosen {
    uint32_t tribe = 0, religion = 0;
};

// A lobby icon shows the chosen picture when a good part of its square (the
// row's height from its left, where the icon lies) is in that picture's
// colour.
bool ShowsPicture(const Frame& f, const Rect& icon, uint32_t colour)
{
    const Rect square{icon.left, icon.top, std::min(icon.right, icon.left + icon.Height()), icon.bottom};
    return CountWhere(f, square, [&](uint32_t p) { return NearColour(p, colour, 6); }) >= 30;
}

// Another screen: the set-up screens share one window frame, and differ
// in their titles and controls.
bool NewScreen(const Frame& f, const Frame& before) { return f.ChangedShare(before, f.Whole()) > 0.02; }

// A UDP port no program holds now: one the system chooses, let go again.
// 0 when none can be had.
uint16_t FreeUdpPort()
{
    platform::UdpSocket socket;
    if (!socket.Open(platform::Ipv4Endpoint{})) return 0;
    return socket.LocalEndpoint().port;
}

// Programs that play one network game together: the fixture's own program
// hosts, each joining program has its own display, data and log ("b", "c").
class NetworkGameFixture : public ScreenFixture {
protected:
    explicit NetworkGameFixture(const char* subfolder, int joining)
        : ScreenFixture({"netgames", subfolder, "a_", kDeadline, 40}), joining_(joining)
    {
    }

    void SetUp() override
    {
        ScreenFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The session's port is one free now, not the game's own: a game
        // being played on this machine, or another run of the suite, may
        // hold that one.
        const uint16_t port = FreeUdpPort();
        ASSERT_NE(port, 0) << "no free UDP port for the session";
        const std::string variable = "EMBERFALL_SESSION_PORT=" + std::to_string(port);
        Program().environment.push_back(variable);
        for (int i = 0; i < joining_; ++i) {
            const std::string letter(1, char('b' + i));
            ScreenTestNames names = Names();
            names.tag += " " + letter;
            names.prefix = letter + "_";
            auto& guest = guests.emplace_back(std::make_unique<ScreenProgram>(names));
            guest->out = out;
            guestData.push_back(dir.Path() / letter / "data");
            const std::string tool = std::string(EMBERFALL_SAMPLE_DATA) + " '" + guestData.back().string() + "' >'" +
                                     (dir.Path() / (letter + "_sample_data.log")).string() + "' 2>&1";
            ASSERT_EQ(std::system(tool.c_str()), 0) << "the sample data could not be written";
            guest->OpenDisplay();
            if (HasFatalFailure()) return;
            Say("joining program %s: X display %s", letter.c_str(), guest->server.Display().c_str());
            guest->environment.push_back(variable);
        }
        Say("the programs host and join on port %u", unsigned(port));
    }

    void TearDown() override
    {
        // The host's server process is in the host program's group.
        game.EndGroup();
        for (auto& guest : guests) guest->game.EndGroup();
        if (HasFailure())
            for (size_t i = 0; i < guests.size(); ++i)
                Say("joining program %c's log:\n%s", char('b' + i), guests[i]->game.Log().c_str());
        ScreenFixture::TearDown();
    }

    // Starts every program (each in a process group of its own, which the
    // host's server shares) and brings each to the main menu; their menus.
    std::vector<Frame> StartAtMenus(const std::vector<uint16_t>& keptMenu)
    {
        const auto isMenu = [&](const Frame& f) { return DifferingShare(f.ToRgb565(), keptMenu, 1) <= 0.02; };
        std::vector<Frame> menus;
        Program().game.KeepInOwnGroup();
        Program().Start(data, dir.Path() / "a");
        if (HasFatalFailure()) return menus;
        for (size_t i = 0; i < guests.size(); ++i) {
            guests[i]->game.KeepInOwnGroup();
            guests[i]->Start(guestData[i], dir.Path() / std::string(1, char('b' + i)));
            if (HasFatalFailure()) return menus;
        }
        menus.push_back(Program().EscapeToMenu("menu", isMenu));
        for (auto& guest : guests) menus.push_back(guest->EscapeToMenu("menu", isMenu));
        return menus;
    }

    std::vector<std::unique_ptr<ScreenProgram>> guests;
    std::vector<fs::path> guestData;

private:
    int joining_;
};

class NetworkGamesInARow : public NetworkGameFixture {
protected:
    NetworkGamesInARow() : NetworkGameFixture("network_games", 1) {}
};

class NetworkGameOfThree : public NetworkGameFixture {
protected:
    NetworkGameOfThree() : NetworkGameFixture("network_game_of_three", 2) {}
};

// What each wait looks for, measured on the game's own panels.
struct Places {
    ScreenLayout screens;
    NetScreensLayout net;
    GameMenuLayout playing, held;
    MessageBoxLayout endAsked, endAskedHost, hostLeft, over, addNeedsRow;
    // The won and lost screens of a network game.
    EndScreenLayout won, lost;
};

// The notice of a player whose network game ended because the host's
// machine, its player named `hostName`, went.
std::string HostLeftNotice(const std::string& hostName)
{
    std::string left = TextOf(TextId::PlayerLeft);
    if (const size_t name = left.find("%s"); name != std::string::npos) left.replace(name, 2, hostName);
    return left + " " + TextOf(TextId::NetworkGameLost);
}

// What the waits of every network game look for: the fixed screens, the
// set-up screens with `map`'s row, the notice that the host `hostName` has
// left, the one that the game is over (all a player whose game ends in a win
// is told), and a network game's won and lost screens. Nothing when one of
// them cannot be laid out.
std::optional<Places> NetworkPlaces(LayoutProbe& probe, const char* map, const std::string& hostName)
{
    const auto screens = probe.Screens();
    const auto net = probe.NetScreens(map);
    const auto hostLeft = probe.MessageBox(HostLeftNotice(hostName));
    const auto gameOver = probe.MessageBox(TextOf(TextId::NetworkGameLost));
    const auto won = probe.WonScreen({}, true), lost = probe.WonScreen({}, true, false);
    if (!(screens && net && hostLeft && gameOver && won && lost)) return std::nullopt;
    Places at;
    at.screens = *screens, at.net = *net, at.hostLeft = *hostLeft, at.over = *gameOver;
    at.won = *won, at.lost = *lost;
    return at;
}

// The world on the screen: the side bar drawn and grass in the view.
bool InWorld(const Frame& f, const Places& at)
{
    const Rect view = at.screens.view;
    const Rect middle{view.left + view.Width() / 4, view.top + view.Height() / 4, view.right - view.Width() / 4,
                      view.bottom - view.Height() / 4};
    return f.NonBlackShare(at.screens.sideBar) > 0.8 && GrassShare(f, middle) > 0.2;
}

// Clicks into a text field and, the pointer left over it, types `text` in
// place of what it held.
void TypeInto(ScreenProgram& p, const Rect& field, const std::string& text)
{
    p.ClickOn(field);
    for (int i = 0; i < 24; ++i) p.driver.Key("BackSpace");
    p.driver.Type(text);
}

// The colour of the picture on a tribe or religion button: its middle.
uint32_t ChoiceColour(const Frame& f, const Rect& button)
{
    return f.At((button.left + button.right) / 2, (button.top + button.bottom) / 2);
}

// Goes from the main menu through the host's set-up screens to the lobby,
// noting the pictures the host chose.
Frame HostToLobby(ScreenProgram& p, const Places& at, const Frame& menu, const std::string& game,
                  const std::string& name, Chosen& chosen)
{
    const NetScreensLayout& n = at.net;
    const Frame page = p.ClickFor(game + "multiplayer_page", n.multiplayerPage,
                                  [&](const Frame& f) { return f.ChangedShare(menu, n.host) > 0.2; });
    if (page.Empty()) return page;
    const Frame mode = p.ClickFor(game + "host_mode", n.host, [&](const Frame& f) { return NewScreen(f, page); });
    if (mode.Empty()) return mode;
    const Frame create =
        p.ClickFor(game + "create_game", n.directMode, [&](const Frame& f) { return NewScreen(f, mode); });
    if (create.Empty()) return create;
    const Frame maps =
        p.ClickFor(game + "map_choice", n.chooseMap, [&](const Frame& f) { return NewScreen(f, create); });
    if (maps.Empty()) return maps;
    p.ClickOn(n.mapRow);
    p.Park();
    const Frame created =
        p.ClickFor(game + "map_chosen", n.mapOk, [&](const Frame& f) { return NewScreen(f, maps); });
    if (created.Empty()) return created;
    const Frame connect =
        p.ClickFor(game + "host_connect", n.createContinue, [&](const Frame& f) { return NewScreen(f, created); });
    if (connect.Empty()) return connect;
    // The name is typed into its field, the pointer over it; one kept from
    // the game before is typed anew.
    TypeInto(p, n.name, name);
    p.ClickOn(n.colours[0]);
    p.ClickOn(n.tribes[0]);
    p.ClickOn(n.religions[0]);
    p.Park();
    const Frame choices = p.WaitSettled(game + "host_choices", [&](const Frame&) { return true; });
    if (choices.Empty()) return choices;
    chosen = {ChoiceColour(choices, n.tribes[0]), ChoiceColour(choices, n.religions[0])};
    return p.ClickFor(game + "host_lobby", n.connect, [&](const Frame& f) {
        return NewScreen(f, connect) && Drawn(f, n.lobbyTribes[0]);
    });
}

// Goes from the main menu through the joining player's set-up screens, the
// host's address typed, to the lobby, noting the pictures it chose: the
// colour, tribe and religion of place `choice` (1 or 2) on the connect screen;
// it joins as the lobby's row `choice` + 1.
Frame JoinToLobby(ScreenProgram& p, const Places& at, const Frame& menu, const std::string& game,
                  const std::string& name, Chosen& chosen, size_t choice = 1)
{
    const NetScreensLayout& n = at.net;
    const Frame page = p.ClickFor(game + "multiplayer_page", n.multiplayerPage,
                                  [&](const Frame& f) { return f.ChangedShare(menu, n.join) > 0.2; });
    if (page.Empty()) return page;
    const Frame mode = p.ClickFor(game + "join_mode", n.join, [&](const Frame& f) { return NewScreen(f, page); });
    if (mode.Empty()) return mode;
    const Frame direct =
        p.ClickFor(game + "direct_connection", n.directMode, [&](const Frame& f) { return NewScreen(f, mode); });
    if (direct.Empty()) return direct;
    TypeInto(p, n.address, "127.0.0.1");
    p.Park();
    const Frame typed = p.WaitSettled(game + "address_typed", [&](const Frame&) { return true; });
    if (typed.Empty()) return typed;
    const Frame connect =
        p.ClickFor(game + "join_connect", n.directConnect, [&](const Frame& f) { return NewScreen(f, typed); });
    if (connect.Empty()) return connect;
    TypeInto(p, n.name, name);
    p.ClickOn(n.colours[choice]);
    p.ClickOn(n.tribes[choice]);
    p.ClickOn(n.religions[choice]);
    p.Park();
    const Frame choices = p.WaitSettled(game + "join_choices", [&](const Frame&) { return true; });
    if (choices.Empty()) return choices;
    chosen = {ChoiceColour(choices, n.tribes[choice]), ChoiceColour(choices, n.religions[choice])};
    // The lobby shows the host's row, this player's and those between.
    return p.ClickFor(game + "join_lobby", n.connect, [&](const Frame& f) {
        if (!NewScreen(f, connect)) return false;
        for (size_t row = 0; row <= choice; ++row)
            if (!Drawn(f, n.lobbyTribes[row])) return false;
        return true;
    });
}

// The host's world tick as its console tells it: a line that does nothing
// ("kep") is logged with the tick it was typed at. -1 when none is logged.
int64_t HostTick(ScreenProgram& p, const std::string& name)
{
    const std::string mark = "LOCAL COMMAND[";
    const size_t from = p.game.Log().size();
    p.Console("kep");
    int64_t tick = -1;
    p.WaitFor(name, [&](const Frame&) {
        const std::string log = p.game.Log();
        const size_t at = log.find(mark, from);
        if (at == std::string::npos) return false;
        tick = std::strtoll(log.c_str() + at + mark.size(), nullptr, 10);
        return true;
    });
    return tick;
}

// The server grants the turns of a game's first 15 seconds one second apart
// (then ten a second): no world has come this far before then.
constexpr int64_t kQuickTurnsTick = 24;

// A panel is on the screen when nearly all it draws shows as drawn: the
// pointer may cover a little of it.
constexpr double kPanelShown = 0.95;

// The host's tribe wins by the console's kill of slot 2's tribe while the
// joining program `behind` has fallen behind (stopped, as a busy machine
// would be): it has not run the kill when the host's tribe has won, and goes
// on only then. That is a second or two once turns come quickly: a machine
// silent for 15 seconds would be dropped from the session. `whileBehind`,
// when given, runs on the host's won screen before `behind` goes on. The
// host's won screen; empty (a failure noted) when none came.
Frame WinWithAPlayerBehind(ScreenProgram& host, ScreenProgram& behind, const Places& at, const std::string& game,
                           const std::function<void(const Frame&)>& whileBehind = {})
{
    for (int64_t tick = 0; tick < kQuickTurnsTick;) {
        tick = HostTick(host, game + "host_tick");
        if (tick < 0) {
            ADD_FAILURE() << "the host's console logged no tick";
            return Frame();
        }
    }
    const pid_t pid = behind.game.Pid();
    if (::kill(pid, SIGSTOP) != 0) {
        ADD_FAILURE() << "the joining program could not be stopped";
        return Frame();
    }
    host.Park();
    host.Console("kill 2");
    const Frame won = host.WaitFor(game + "host_won", [&](const Frame& f) {
        return DrawnShare(f, at.won.drawn, at.won.back) >= kPanelShown;
    });
    if (!won.Empty() && whileBehind) whileBehind(won);
    ::kill(pid, SIGCONT);
    return won;
}

// The joining program `p` shows that its tribe has lost (not the notice that
// the host left, which waits behind it), and nothing stands over its lost
// screen. The screen settled; empty (a failure noted) when it never came.
Frame OwnLossShown(ScreenProgram& p, const Places& at, const std::string& game, size_t logFrom)
{
    bool lost = false;
    const Frame end = p.WaitFor(game + "own_end", [&](const Frame& f) {
        lost = DrawnShare(f, at.lost.drawn, at.lost.back) >= kPanelShown;
        return lost || DrawnShare(f, at.hostLeft.drawn, at.hostLeft.panel) >= kPanelShown;
    });
    if (end.Empty()) return end;
    if (!lost) {
        ADD_FAILURE() << "the joining player was told the host left, never that its tribe had lost:\n"
                      << p.game.Log().substr(logFrom);
        return Frame();
    }
    const Frame settled = p.WaitSettled(game + "own_lost", [](const Frame&) { return true; });
    EXPECT_GE(DrawnShare(settled, at.lost.drawn, at.lost.panel), 0.9)
        << "something stands over the joining player's lost screen";
    return settled;
}

// Opens the Game menu and presses its End Game row, then OK in the box that
// asks; waits for the main menu again. The menu and the box are each waited
// for by their own pictures: the world behind them moves.
Frame EndGame(ScreenProgram& p, const Places& at, const GameMenuLayout& menu, const MessageBoxLayout& asked,
              const std::string& game, const std::vector<uint16_t>& keptMenu)
{
    const Rect endRow = menu.rows[size_t(menu.endGame)];
    const Frame open = p.ClickFor(game + "game_menu", at.screens.gameLabel,
                                  [&](const Frame& f) { return DrawnShare(f, menu.drawn, menu.box) >= kPanelShown; });
    if (open.Empty()) return open;
    p.ClickOn(endRow);
    p.Park();
    const Frame asking = p.WaitFor(game + "end_asked", [&](const Frame& f) {
        return DrawnShare(f, asked.drawn, asked.panel) >= kPanelShown;
    });
    if (asking.Empty()) return asking;
    p.ClickOn(asked.ok);
    p.Park();
    return p.WaitSettled(game + "menu_again", [&](const Frame& f) {
        return DifferingShare(f.ToRgb565(), keptMenu, 1) <= 0.02;
    });
}

// Near-black pixels with a near-black square of 7 by 7 around them: the
// inside of a half-hex of terrain left undrawn, not the thin dark outlines
// of the things drawn over the ground.
bool InBlackBlock(const Frame& f, int x, int y)
{
    constexpr int kReach = 3;
    if (x < kReach || y < kReach || x + kReach >= f.width || y + kReach >= f.height) return false;
    for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx)
            if (!NearBlack(f.At(x + dx, y + dy))) return false;
    return true;
}

// How much of the world view lies inside black blocks that the map's ground
// closes in: terrain left undrawn. Black reached from the view's edges is
// the dark beyond the map's border (the view's right side ends in the
// window's frame, so its last columns count as the edge).
size_t UndrawnGround(const Frame& f, const Rect& view)
{
    const Rect v{std::max(view.left, 0), std::max(view.top, 0), std::min(view.right, f.width),
                 std::min(view.bottom, f.height)};
    if (v.right <= v.left || v.bottom <= v.top) return 0;
    const int w = v.right - v.left, h = v.bottom - v.top;
    constexpr int kEdge = 8, kRightEdge = 24;
    // 0: drawn, 1: black, 2: black joined to the edge.
    std::vector<uint8_t> kind(size_t(w) * size_t(h));
    std::vector<std::pair<int, int>> open;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!NearBlack(f.At(v.left + x, v.top + y))) continue;
            const bool edge = x < kEdge || y < kEdge || y >= h - kEdge || x >= w - kRightEdge;
            kind[size_t(y) * size_t(w) + size_t(x)] = edge ? 2 : 1;
            if (edge) open.emplace_back(x, y);
        }
    while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        const std::pair<int, int> next[4] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            uint8_t& k = kind[size_t(ny) * size_t(w) + size_t(nx)];
            if (k != 1) continue;
            k = 2;
            open.emplace_back(nx, ny);
        }
    }
    size_t undrawn = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (kind[size_t(y) * size_t(w) + size_t(x)] == 1 && InBlackBlock(f, v.left + x, v.top + y)) ++undrawn;
    return undrawn;
}

// Prints the near-black pixels of the world view in `world` (saved as
// `name`) and how much of it is ground left undrawn, which it returns.
size_t MeasureBlack(ScreenProgram& p, const Frame& world, const Places& at, const std::string& name)
{
    const Rect view = at.screens.view;
    const size_t undrawn = UndrawnGround(world, view);
    p.Say("%s: %zu near-black pixels in the view %s, %zu of them inside black blocks the ground closes in (%s)",
          name.c_str(), CountWhere(world, view, NearBlack), Describe(view).c_str(), undrawn,
          p.PicturePath(name).string().c_str());
    return undrawn;
}

TEST_F(NetworkGamesInARow, TheSameTwoProgramsHostAndJoinTwoGamesOneAfterTheOther)
{
    ASSERT_EQ(guests.size(), 1u);
    LayoutProbe probe(data);
    ASSERT_TRUE(probe.Ready());
    const std::string hostName = "Ash", guestName = "Birch";
    const auto places = NetworkPlaces(probe, kMap, hostName);
    ASSERT_TRUE(places);
    Places at = *places;
    ASSERT_GT(at.net.mapRow.Height(), 0) << "the host's map choice does not list " << kMap;
    {
        const auto playing = probe.GameMenu(false, true, false);
        const auto held = probe.GameMenu(true, false, true);
        // The host is asked, and told the game would end for every player;
        // the player left behind is told the host has left and the game is
        // over.
        const auto hostAsked =
            probe.MessageBox(TextOf(TextId::EndGameQuestion) + "\n" + TextOf(TextId::NetworkGameEndsForAll), true);
        const auto guestAsked = probe.MessageBox(TextOf(TextId::EndGameQuestion), true);
        const auto addNeedsRow = probe.MessageBox(TextOf(TextId::AddNeedsOpenRow));
        ASSERT_TRUE(playing && held && hostAsked && guestAsked && addNeedsRow);
        at.playing = *playing, at.held = *held;
        at.endAskedHost = *hostAsked, at.endAsked = *guestAsked, at.addNeedsRow = *addNeedsRow;
    }
    ASSERT_GE(at.playing.endGame, 0);
    ASSERT_GE(at.held.endGame, 0);
    const std::vector<uint16_t> keptMenu = KeptPicture("main_menu");
    ASSERT_FALSE(keptMenu.empty()) << "the main menu's reference picture is missing";

    ScreenProgram& host = Program();
    ScreenProgram& joiner = *guests[0];
    const std::vector<Frame> menus = StartAtMenus(keptMenu);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(menus.size(), 2u);
    Frame hostMenu = menus[0];
    Frame joinerMenu = menus[1];
    ASSERT_FALSE(hostMenu.Empty() || joinerMenu.Empty());

    for (int round = 1; round <= 2; ++round) {
        const std::string g = "game" + std::to_string(round) + "_";
        const size_t joinerLogFrom = joiner.game.Log().size();
        // The host reaches the lobby with its server running; alone in it.
        Chosen hostChose, guestChose;
        const Frame hostLobby = HostToLobby(host, at, hostMenu, g, hostName, hostChose);
        ASSERT_FALSE(hostLobby.Empty()) << "game " << round << ": the host did not reach the lobby";
        if (round == 1) {
            // Add with no row chosen has no slot to fill: a box says what it
            // needs, and its OK gives the lobby back.
            const Frame told = host.ClickFor(g + "add_unchosen", at.net.add, [&](const Frame& f) {
                return DrawnShare(f, at.addNeedsRow.drawn, at.addNeedsRow.panel) >= kPanelShown;
            });
            ASSERT_FALSE(told.Empty()) << "Add with no row chosen said nothing";
            // The box is drawn in the lobby's own colours: where it stood,
            // the lobby shows again as it was.
            const Frame back = host.ClickFor(g + "add_unchosen_ok", at.addNeedsRow.ok, [&](const Frame& f) {
                return f.ChangedShare(hostLobby, at.addNeedsRow.panel) < 0.05;
            });
            ASSERT_FALSE(back.Empty()) << "the box of Add did not give the lobby back";
        }
        // The other player joins: its lobby shows both players, and so does
        // the host's in the end, where Start is then open.
        const Frame joinerLobby = JoinToLobby(joiner, at, joinerMenu, g, guestName, guestChose);
        ASSERT_FALSE(joinerLobby.Empty()) << "game " << round << ": the joining player did not reach the lobby";
        const Frame bothInLobby = host.WaitFor(g + "host_lobby_both", [&](const Frame& f) {
            return Drawn(f, at.net.lobbyTribes[1]) && f.ChangedShare(hostLobby, at.net.start) > 0.3;
        });
        ASSERT_FALSE(bothInLobby.Empty()) << "game " << round << ": the host's lobby does not show the other player";
        // Each lobby shows in each row the pictures that row's player chose
        // on the connect screen (the host's row first), and not the other
        // player's: the two chose different ones.
        for (const auto& [who, lobby] : {std::pair{"host", &bothInLobby}, std::pair{"joining player", &joinerLobby}})
            for (size_t row = 0; row < 2; ++row) {
                const Chosen& c = row == 0 ? hostChose : guestChose;
                const std::string said = "game " + std::to_string(round) + ", the " + who + "'s lobby, row " +
                                         std::to_string(row + 1) + ": ";
                EXPECT_TRUE(ShowsPicture(*lobby, at.net.lobbyTribes[row], c.tribe)) << said << "not the chosen tribe";
                EXPECT_TRUE(ShowsPicture(*lobby, at.net.lobbyReligions[row], c.religion))
                    << said << "not the chosen religion";
                EXPECT_FALSE(ShowsPicture(*lobby, at.net.lobbyTribes[1 - row], c.tribe))
                    << said << "its tribe's picture in the other row too";
                EXPECT_FALSE(ShowsPicture(*lobby, at.net.lobbyReligions[1 - row], c.religion))
                    << said << "its religion's picture in the other row too";
            }

        // Start: both see the world, each in a settled picture (as the host's
        // click waits for): a picture read while the window was being
        // updated may hold the screen before in part of the view.
        const Frame hostWorld =
            host.ClickFor(g + "host_world", at.net.start, [&](const Frame& f) { return InWorld(f, at); });
        const Frame joinerWorld =
            joiner.WaitSettled(g + "join_world", [&](const Frame& f) { return InWorld(f, at); });
        ASSERT_FALSE(hostWorld.Empty() || joinerWorld.Empty()) << "game " << round << " did not start on both";
        const std::string joined = joiner.game.Log().substr(joinerLogFrom);
        EXPECT_EQ(joined.find("A network send failed."), std::string::npos)
            << "game " << round << ": a send failed while the other player joined:\n" << joined;
        // Terrain left undrawn shows as black blocks inside the ground:
        // none in any game (some 3,800 pixels of them in a later game when
        // its new terrain buffer was not drawn whole).
        EXPECT_LE(MeasureBlack(host, hostWorld, at, g + "host_world"), kFewPixels)
            << "game " << round << ": the host left terrain undrawn";
        EXPECT_LE(MeasureBlack(joiner, joinerWorld, at, g + "join_world"), kFewPixels)
            << "game " << round << ": the joining player left terrain undrawn";

        if (round == 1) {
            // The host ends the game for everyone and is back at the menu.
            hostMenu = EndGame(host, at, at.playing, at.endAskedHost, g + "host_", keptMenu);
            ASSERT_FALSE(hostMenu.Empty()) << "game " << round << ": the host's End Game did not lead to the menu";
            // The other player is told, keeps the world it had, and leaves it.
            const Frame told = joiner.WaitFor(g + "host_left", [&](const Frame& f) {
                return DrawnShare(f, at.hostLeft.drawn, at.hostLeft.panel) >= kPanelShown &&
                       f.ChangedShare(joinerWorld, at.screens.sideBar) < 0.5;
            });
            ASSERT_FALSE(told.Empty()) << "game " << round << ": the joining player was not told the game is over";
            // Its log says once where the game ended for it, and why.
            const std::string ended = joiner.game.Log().substr(joinerLogFrom);
            const std::string endLine = "The network game has ended at turn ";
            const size_t endAt = ended.find(endLine);
            ASSERT_NE(endAt, std::string::npos) << "game " << round << ": the joining player logged no end of the game";
            EXPECT_EQ(ended.find(endLine, endAt + 1), std::string::npos) << "game " << round << ": the end logged twice";
            EXPECT_NE(ended.find(HostLeftNotice(hostName), endAt), std::string::npos)
                << "game " << round << ": the end logged without its notice: " << ended.substr(endAt, 200);
            const Frame after = joiner.ClickFor(g + "host_left_ok", at.hostLeft.ok, [&](const Frame& f) {
                return InWorld(f, at) && DrawnShare(f, at.hostLeft.drawn, at.hostLeft.panel) < 0.5;
            });
            ASSERT_FALSE(after.Empty());
            joinerMenu = EndGame(joiner, at, at.held, at.endAsked, g + "join_", keptMenu);
            ASSERT_FALSE(joinerMenu.Empty()) << "game " << round << ": the joining player did not get back to the menu";
            continue;
        }

        // The host's tribe wins: the console's kill of every thing of the
        // other player's tribe (slot 2, its colour's), which the host's
        // machine gives every machine. Its won screen stands alone, whole
        // but for the counting figures: the notice that its network game is
        // over, which it left on winning, is not drawn over it. The other
        // player's machine has fallen behind meanwhile (its program stopped
        // for a moment, as a busy machine's would be): it has not run the
        // kill yet when the host's tribe has won, and goes on only then.
        const auto wonAlone = [&](const Frame& f) { return DrawnShare(f, at.won.drawn, at.won.panel) >= 0.9; };
        const Frame hostWon = WinWithAPlayerBehind(host, joiner, at, g);
        ASSERT_FALSE(hostWon.Empty()) << "game " << round << ": the host's tribe alone left, no won screen";
        // The player reads it and clicks on it where no button of its own
        // lies: where the notice's OK would lie. A notice opened at once,
        // hidden under the screen, takes that click and is gone before the
        // player could read it; a notice kept for later is not there to.
        host.ClickAt((at.over.ok.left + at.over.ok.right) / 2, (at.over.ok.top + at.over.ok.bottom) / 2);
        const Frame hostWonLater = host.WaitSettled(g + "host_won_settled", [](const Frame&) { return true; });
        ASSERT_FALSE(hostWonLater.Empty());
        EXPECT_TRUE(wonAlone(hostWon) && wonAlone(hostWonLater))
            << "game " << round << ": something stands over the won screen: it shows as drawn in "
            << DrawnShare(hostWonLater, at.won.drawn, at.won.panel) << " of its pixels";
        // Back to the game: the notice then, and after it the world, whose
        // Game menu (of a game begun as a network game) offers End Game.
        const Frame hostTold = host.ClickFor(g + "host_won_back", at.won.back, [&](const Frame& f) {
            return DrawnShare(f, at.over.drawn, at.over.panel) >= kPanelShown;
        });
        ASSERT_FALSE(hostTold.Empty()) << "game " << round << ": back from the won screen, no notice that the game is over";
        const Frame hostAfter = host.ClickFor(g + "host_over_ok", at.over.ok, [&](const Frame& f) {
            return InWorld(f, at) && DrawnShare(f, at.over.drawn, at.over.panel) < 0.5;
        });
        ASSERT_FALSE(hostAfter.Empty());
        hostMenu = EndGame(host, at, at.playing, at.endAsked, g + "host_", keptMenu);
        ASSERT_FALSE(hostMenu.Empty()) << "game " << round << ": the host's End Game did not lead to the menu";
        // The other player's machine, however far behind, runs the kill and
        // its end test before the host's machine goes. Its Quit leads back
        // to the menu.
        ASSERT_FALSE(OwnLossShown(joiner, at, g, joinerLogFrom).Empty()) << "game " << round;
        joiner.ClickOn(at.lost.nextMission);
        joiner.Park();
        joinerMenu = joiner.WaitSettled(g + "join_menu_again", [&](const Frame& f) {
            return DifferingShare(f.ToRgb565(), keptMenu, 1) <= 0.02;
        });
        ASSERT_FALSE(joinerMenu.Empty()) << "game " << round << ": the joining player did not get back to the menu";
    }

    // After two games the multiplayer page still opens and answers.
    for (ScreenProgram* p : {&host, &joiner}) {
        const Frame& menu = p == &host ? hostMenu : joinerMenu;
        const Frame page = p->ClickFor("after_multiplayer_page", at.net.multiplayerPage, [&](const Frame& f) {
            return f.ChangedShare(menu, at.net.join) > 0.2;
        });
        ASSERT_FALSE(page.Empty());
        const Frame mode =
            p->ClickFor("after_join_mode", at.net.join, [&](const Frame& f) { return NewScreen(f, page); });
        EXPECT_FALSE(mode.Empty()) << "the multiplayer page took no click after two network games";
    }
    for (ScreenProgram* p : {&host, &joiner}) {
        const auto took = p->game.EndWith(SIGTERM, std::chrono::seconds(60));
        EXPECT_TRUE(took.has_value()) << "SIGTERM did not end the program";
    }
}

// Three programs play one game on the four-corner map (its fourth camp
// nobody's). The third player's tribe is beaten first, with the fourth camp:
// that player sees its lost screen while the other two play on, and are
// told it left. Then the host's tribe wins while the second player's machine
// has fallen behind, and though the host's player quits at once that player
// sees its own lost screen too; the host's program is back at the menu.
TEST_F(NetworkGameOfThree, TheTribeBeatenFirstSeesItsLossWhileTheOthersPlayOn)
{
    ASSERT_EQ(guests.size(), 2u);
    LayoutProbe probe(data);
    ASSERT_TRUE(probe.Ready());
    const auto places = NetworkPlaces(probe, kMapOfFour, "Ash");
    ASSERT_TRUE(places);
    const Places& at = *places;
    ASSERT_GT(at.net.mapRow.Height(), 0) << "the host's map choice does not list " << kMapOfFour;
    const std::vector<uint16_t> keptMenu = KeptPicture("main_menu");
    ASSERT_FALSE(keptMenu.empty()) << "the main menu's reference picture is missing";

    ScreenProgram& host = Program();
    ScreenProgram& second = *guests[0];
    ScreenProgram& third = *guests[1];
    const std::vector<Frame> menus = StartAtMenus(keptMenu);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(menus.size(), 3u);
    for (const Frame& menu : menus) ASSERT_FALSE(menu.Empty());
    Chosen chosen[3];
    const Frame hostLobby = HostToLobby(host, at, menus[0], "", "Ash", chosen[0]);
    ASSERT_FALSE(hostLobby.Empty()) << "the host did not reach the lobby";
    ASSERT_FALSE(JoinToLobby(second, at, menus[1], "", "Birch", chosen[1], 1).Empty());
    ASSERT_FALSE(JoinToLobby(third, at, menus[2], "", "Cedar", chosen[2], 2).Empty());
    const Frame allInLobby = host.WaitFor("host_lobby_all", [&](const Frame& f) {
        return Drawn(f, at.net.lobbyTribes[2]) && f.ChangedShare(hostLobby, at.net.start) > 0.3;
    });
    ASSERT_FALSE(allInLobby.Empty()) << "the host's lobby does not show the other two players";
    ASSERT_FALSE(host.ClickFor("host_world", at.net.start, [&](const Frame& f) { return InWorld(f, at); }).Empty());
    for (ScreenProgram* p : {&second, &third})
        ASSERT_FALSE(p->WaitSettled("world", [&](const Frame& f) { return InWorld(f, at); }).Empty())
            << "the game did not start on every machine";
    const size_t secondLogFrom = second.game.Log().size(), thirdLogFrom = third.game.Log().size();

    // The third player's tribe and the fourth camp are killed: the third
    // player has lost, and its machine leaves the game; the others are told.
    host.Park();
    host.Console("kill 3");
    host.Console("kill 4");
    ASSERT_FALSE(OwnLossShown(third, at, "", thirdLogFrom).Empty()) << "the player beaten first";
    const Frame told = second.WaitFor("third_left", [&](const Frame&) {
        return second.game.Log().find("(Cedar) has left the game.", secondLogFrom) != std::string::npos;
    });
    ASSERT_FALSE(told.Empty()) << "the second player was not told that the third left";
    EXPECT_EQ(second.game.Log().find("The network game has ended", secondLogFrom), std::string::npos)
        << "the game ended for the second player with the third player's loss";

    // The two left play on, until the host's tribe wins. Its player quits
    // at once, the second player's machine still behind: the host's machine
    // (and with it the server) stays in the game until that machine has
    // come as far as its own end test.
    ASSERT_FALSE(WinWithAPlayerBehind(host, second, at, "", [&](const Frame&) {
                     host.ClickOn(at.won.nextMission);
                     host.Park();
                 }).Empty())
        << "the host's tribe alone left, no won screen";
    ASSERT_FALSE(OwnLossShown(second, at, "", secondLogFrom).Empty()) << "the player beaten last, its host gone";
    const Frame hostMenu = host.WaitSettled("host_menu_again", [&](const Frame& f) {
        return DifferingShare(f.ToRgb565(), keptMenu, 1) <= 0.02;
    });
    EXPECT_FALSE(hostMenu.Empty()) << "the host's Quit did not lead back to the menu";
}

}  // namespace
