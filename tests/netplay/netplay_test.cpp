// Two game processes set up a network game through the screens, as two
// players would, on 127.0.0.1: the host goes from the mode choice through
// create game (a sample map) and connect to the lobby, its server process
// running; the other player connects to the host's address on the direct
// connection screen and reaches the lobby too through the connect screen. Both see
// both players; the host adds a computer player and starts, and both play
// 500 ticks in lockstep. Each process is this test program run again with a
// role, driven by scripted clicks; the test reads what each wrote.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "files/scenario_rules.h"
#include "net/net_session.h"
#include "objects/base_object.h"
#include "platform/clock.h"
#include "platform/session_test_options.h"
#include "platform/thread.h"
#include "sample_scenarios.h"
#include "support/child_process.h"
#include "support/world_machine.h"
#include "ui/fake_art.h"
#include "ui/fake_screen_services.h"
#include "ui/panel_fixture.h"
#include "ui/screens/connect_screen.h"
#include "ui/screens/create_game_screen.h"
#include "ui/screens/direct_connect_screen.h"
#include "ui/screens/lobby_screen.h"
#include "ui/screens/net_mode_screen.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/net_scenario_screen.h"
#include "ui/screens/tribe_choice_screen.h"
#include "world/gamestate.h"
#include "world/object_list.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMap = "mplay4_00.scn";
constexpr uint32_t kEndTick = 500;
// The server's clock runs this much faster than the wall clock.
constexpr uint32_t kClockSpeedUp = 25;
constexpr uint32_t kServerPassMs = 2;
constexpr uint32_t kRoleDeadlineMs = 120000;
// Within the limit the runner gives a network case of its own, and most of
// it: a deadline written in seconds, or in microseconds, breaks this.
static_assert(kRoleDeadlineMs < EMBERFALL_CASE_TIMEOUT_S * 1000 && kRoleDeadlineMs > EMBERFALL_CASE_TIMEOUT_S * 1000 / 2,
              "a role's deadline lies within a network case's limit, close to it");

platform::SessionTransportOptions Options()
{
    platform::SessionTransportOptions o = MachineSessionOptions();
    // The session listens on the loop-back address, on a port the system chooses.
    o.bindHost = "127.0.0.1";
    return o;
}

int RunServerRole()
{
    EndRoleOnTerminate();
    platform::SessionTransportOptions o = Options();
    o.defaultPort = 0;
    return RunTestServerProcess(o, kClockSpeedUp, kServerPassMs, RoleTerminateAsked);
}

// A player's machine, whose session also opens and closes the screens.
class PlayerMachine final : public WorldMachine {
public:
    PlayerMachine(const fs::path& folder, PanelManager& panels) : WorldMachine(folder / "Scenario"), panels_(panels) {}

    void OpenLobby() override { panels_.OpenPanel(PANEL_LOBBY); }
    void CloseConnectScreen() override { panels_.ClosePanelsOfType(PANEL_CONNECT); }
    void CloseLobby() override { panels_.ClosePanelsOfType(PANEL_LOBBY); }

private:
    PanelManager& panels_;
};

// A digest of every object (id, type, owner, place) and the tick.
std::string WorldDigest()
{
    Gamestate* gs = GetGamestate();
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](int64_t v) {
        for (int k = 0; k < 8; ++k) h = (h ^ uint8_t(v >> (8 * k))) * 1099511628211ull;
    };
    mix(gs->tick);
    for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext) {
        mix(o->Id);
        mix(o->GetTypeIndex());
        mix(o->GetOwner());
        mix(o->HexPosition.col);
        mix(o->HexPosition.row);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// One player's machine: panels over recording art, the real session, and
// a script of clicks.
class Player {
public:
    Player(bool hosting, fs::path folder) : hosting_(hosting), folder_(std::move(folder)), machine_(folder_, panels_)
    {
        screens_.programFolder = folder_.string() + "/";
        for (int32_t font = 0; font < kFontCount; ++font) art_.AddFont(font, 6, 10, 10);
        const struct {
            int32_t sprite, frame, width, height;
        } frames[] = {{321, 0, 300, 200}, {321, 1, 250, 150}, {321, 2, 230, 150}, {321, 3, 250, 160},
                      {321, 4, 230, 160}, {320, 2, 300, 140}, {320, 5, 200, 210}, {320, 8, 120, 30},
                      {320, 9, 40, 20},   {320, 11, 120, 25}, {320, 12, 160, 22}, {320, 13, 150, 20},
                      {320, 14, 150, 22}, {320, 17, 140, 140}, {289, 0, 16, 16},  {296, 0, 16, 16},
                      {316, 0, 40, 40},   {322, 2, 40, 40}};
        for (const auto& f : frames) art_.AddFrame(f.sprite, f.frame, f.width, f.height);
    }

    int Run();

private:
    // Lets the session and the screens run until `done` holds; false when
    // the deadline passes first.
    bool PumpUntil(const std::function<bool()>& done)
    {
        while (!done()) {
            if (platform::TimeMs() - start_ > kRoleDeadlineMs || RoleTerminateAsked()) return false;
            session_->ReceiveMessages();
            panels_.DrawAll(nullptr);
            platform::Sleep(1);
        }
        return true;
    }
    template <class Screen>
    Screen* Find(int16_t type)
    {
        panels_.DrawAll(nullptr);  // a new screen takes events once drawn
        return dynamic_cast<Screen*>(panels_.FindPanel(type));
    }
    void Click(const UiControl& c, int32_t dy = 0)
    {
        const int32_t x = c.originX + (c.left + c.right) / 2;
        const int32_t y = dy ? c.originY + c.top + dy : c.originY + (c.top + c.bottom) / 2;
        panels_.DrawAll(nullptr);
        panels_.OnLButtonDown(x, y);
        panels_.OnLButtonUp(x, y);
    }
    // The names of the lobby's rows, "|"-joined.
    std::string LobbyRows()
    {
        auto* lobby = dynamic_cast<LobbyScreen*>(panels_.FindPanel(PANEL_LOBBY));
        if (!lobby) return std::string();
        std::string rows;
        for (int r = 1; r <= LobbyScreen::kRows; ++r) rows += (r > 1 ? "|" : "") + lobby->names[size_t(r)].GetText();
        return rows;
    }
    int SetUpAsHost();
    int SetUpAsGuest();
    int Play();

    bool hosting_;
    fs::path folder_;
    FakeArt art_;
    FakeScreenServices screens_;
    FakePanelServices panelServices_;
    PanelManager panels_;
    PlayerMachine machine_;
    NetSession* session_ = nullptr;
    uint32_t start_ = platform::TimeMs();
};

int Player::SetUpAsHost()
{
    NetGameSettings& settings = session_->settings();
    session_->SetHosting(true);  // the main menu's host button
    panels_.OpenPanel(PANEL_NET_MODE);
    auto* mode = Find<NetModeScreen>(PANEL_NET_MODE);
    if (!mode) return 11;
    settings.playerName = "Hostess";
    Click(mode->buttons[NetModeScreen::MODE_DIRECT]);
    auto* create = Find<CreateGameScreen>(PANEL_CREATE_GAME);
    if (!create) return 12;
    Click(*create->buttons[CreateGameScreen::ACTION_SCENARIO]);
    auto* maps = Find<NetScenarioScreen>(PANEL_NET_SCENARIO);
    if (!maps) return 13;
    int row = -1;
    for (int i = 0; i < maps->list.GetCount(); ++i)
        if (auto* r = dynamic_cast<ScenarioListRow*>(maps->list.GetItem(i)); r && r->fileName == kMap) row = i;
    if (row < 0) return 14;
    Click(maps->list, 10 + row * maps->list.rowHeight);
    Click(maps->ok);
    create = Find<CreateGameScreen>(PANEL_CREATE_GAME);
    if (!create || settings.scenario != kMap) return 15;
    Click(*create->buttons[CreateGameScreen::ACTION_CONTINUE]);
    auto* connect = Find<ConnectScreen>(PANEL_CONNECT);
    if (!connect) return 16;
    Click(connect->colours[0]);
    Click(connect->tribes[0]);
    Click(connect->religions[0]);
    Click(connect->buttons[ConnectScreen::ACTION_CONNECT]);
    // The server answers: the connect screen closes and the lobby opens.
    if (!PumpUntil([&] { return panels_.FindPanel(PANEL_LOBBY) && session_->ownPlayer() != kNoPlayer; })) return 17;
    WriteFile(folder_ / "address", session_->currentDesc().hostAddress);
    if (!PumpUntil([&] { return LobbyRows().rfind("Hostess|Guest|", 0) == 0; })) return 18;
    WriteFile(folder_ / "host.lobby", "rows=" + LobbyRows() + "\n");
    if (!PumpUntil([&] { return fs::exists(folder_ / "guest.lobby"); })) return 19;

    // A computer player in the first open row.
    auto* lobby = Find<LobbyScreen>(PANEL_LOBBY);
    Click(lobby->names[3]);
    Click(lobby->buttons[LobbyScreen::ACTION_ADD]);
    auto* choice = Find<TribeChoiceScreen>(PANEL_TRIBE_CHOICE);
    if (!choice) return 20;
    Click(choice->tribes[2]);
    Click(choice->religions[1]);
    Click(choice->buttons[TribeChoiceScreen::ACTION_ACCEPT]);
    if (!PumpUntil([&] { return LobbyRows().rfind("Hostess|Guest|T450|", 0) == 0; })) return 21;
    WriteFile(folder_ / "host.computer", "rows=" + LobbyRows() + "\n");
    if (!PumpUntil([&] { return fs::exists(folder_ / "guest.computer"); })) return 22;
    lobby = Find<LobbyScreen>(PANEL_LOBBY);
    if (!lobby || lobby->buttons[LobbyScreen::ACTION_START].greyed) return 23;
    Click(lobby->buttons[LobbyScreen::ACTION_START]);
    return 0;
}

int Player::SetUpAsGuest()
{
    if (!PumpUntil([&] { return fs::exists(folder_ / "address"); })) return 31;
    NetGameSettings& settings = session_->settings();
    session_->SetHosting(false);  // the main menu's join button
    panels_.OpenPanel(PANEL_NET_MODE);
    auto* mode = Find<NetModeScreen>(PANEL_NET_MODE);
    if (!mode) return 32;
    // The address was typed on an earlier visit of the direct connection
    // screen, which keeps it; connect there joins and opens the connect
    // screen.
    GetNetScreenSession().addressText = ReadFile(folder_ / "address");
    settings.playerName = "Guest";
    Click(mode->buttons[NetModeScreen::MODE_DIRECT]);
    auto* direct = Find<DirectConnectScreen>(PANEL_DIRECT_CONNECT);
    if (!direct) return 37;
    Click(direct->buttons[DirectConnectScreen::BUTTON_CONNECT]);
    auto* connect = Find<ConnectScreen>(PANEL_CONNECT);
    if (!connect) return 33;
    Click(connect->colours[1]);
    Click(connect->tribes[1]);
    Click(connect->religions[2]);
    Click(connect->buttons[ConnectScreen::ACTION_CONNECT]);
    if (!Find<LobbyScreen>(PANEL_LOBBY)) return 34;
    if (!PumpUntil([&] { return LobbyRows().rfind("Hostess|Guest|", 0) == 0; })) return 35;
    WriteFile(folder_ / "guest.lobby", "rows=" + LobbyRows() + "\n");
    if (!PumpUntil([&] { return LobbyRows().rfind("Hostess|Guest|T450|", 0) == 0; })) return 36;
    // The game could start now, but the host starts it: the guest's Start
    // stays greyed.
    auto* lobby = Find<LobbyScreen>(PANEL_LOBBY);
    if (!lobby || !lobby->buttons[LobbyScreen::ACTION_START].greyed) return 38;
    WriteFile(folder_ / "guest.computer", "rows=" + LobbyRows() + "\n");
    return 0;
}

int Player::Play()
{
    const std::string role = hosting_ ? "host" : "guest";
    uint32_t syncsSent = 0;
    for (;;) {
        if (platform::TimeMs() - start_ > kRoleDeadlineMs || RoleTerminateAsked()) return 40;
        session_->ReceiveMessages();
        panels_.DrawAll(nullptr);
        machine_.RunTimer();
        Gamestate* gs = GetGamestate();
        if (gs && gs->tick >= kEndTick) break;
        const bool due = gs && machine_.tickReady && gs->GetMode() == kModeRunning &&
                         uint32_t(session_->turn()) >= gs->tick;
        if (!due) {
            platform::Sleep(1);
            continue;
        }
        session_->ExecuteTurnCommands();
        gs = GetGamestate();
        if (!gs) continue;
        gs->objectList->UpdateAll(uint32_t(session_->turn()) - gs->tick > 1);
        gs->tick = gs->tick + 1;
        if (gs->tick % 32 == 0) {
            session_->SendSyncValue(gs->tick, GameRandom(0, 1000));
            ++syncsSent;
        }
        if (uint32_t(session_->turn()) < gs->tick) machine_.tickReady = false;
    }
    Gamestate* gs = GetGamestate();
    int computers = 0;
    for (int slot = 1; slot < kSessionSlots; ++slot) computers += session_->slotTable().slots[size_t(slot)].computer;
    std::ostringstream out;
    out << "tick=" << gs->tick << "\ndigest=" << WorldDigest() << "\nsyncLost=" << machine_.syncLost
        << "\nsyncsSent=" << syncsSent << "\nobjects=" << gs->objectList->Count() << "\ncomputers=" << computers
        << "\nplayers=" << session_->slotTable().clients << "\n";
    WriteFile(folder_ / (role + ".result"), out.str());
    // Both have compared before either leaves.
    const std::string other = hosting_ ? "guest.result" : "host.result";
    while (!fs::exists(folder_ / other)) {
        if (platform::TimeMs() - start_ > kRoleDeadlineMs || RoleTerminateAsked()) return 41;
        session_->ReceiveMessages();
        platform::Sleep(1);
    }
    return 0;
}

int Player::Run()
{
    // Each machine keeps its own settings store.
    const fs::path config = folder_ / (hosting_ ? "host.config" : "guest.config");
    fs::create_directories(config);
    setenv("EMBERFALL_CONFIG_DIR", config.c_str(), 1);
    EndRoleOnTerminate();
    NetSession session(&machine_);
    machine_.session = &session;
    session_ = &session;
    SetTheNetSession(&session);
    session.SetTransportOptions(Options());
    NetworkProcessWorld world(folder_, session);

    int code = hosting_ ? SetUpAsHost() : SetUpAsGuest();
    if (code == 0) code = Play();

    panels_.CloseAllExcept(-1000);
    session.Disconnect(false);
    SetTheNetSession(nullptr);
    return code;
}

class NetPlay : public ::testing::Test {
protected:
    fs::path folder;
    Child host, guest;

    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("emberfall_netplay_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(WriteMultiplayerScenarios(folder / "Scenario"));
        DiscardLoadedWorld();
        ResetObjectIds();
        GetScenarioRules().Reset();
    }
    void TearDown() override
    {
        Stop(host);
        Stop(guest);
        if (HasFailure())
            for (const char* log : {"host.log", "guest.log"})
                std::printf("---- %s\n%s\n", log, ReadFile(folder / log).c_str());
        if (!std::getenv("EMBERFALL_KEEP_NETPLAY")) fs::remove_all(folder);
    }
    bool WaitForBoth()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRoleDeadlineMs);
        while (!(Poll(host) && Poll(guest))) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

}  // namespace

TEST_F(NetPlay, TwoPlayersMeetInTheLobbyAddAComputerPlayerAndPlayInLockstep)
{
    host = SpawnSelf(folder, {"player", "host", folder.string()}, "host.log");
    guest = SpawnSelf(folder, {"player", "guest", folder.string()}, "guest.log");
    ASSERT_GT(host.pid, 0);
    ASSERT_GT(guest.pid, 0);
    ASSERT_TRUE(WaitForBoth());
    EXPECT_TRUE(ExitedCleanly(host)) << WEXITSTATUS(host.status);
    EXPECT_TRUE(ExitedCleanly(guest)) << WEXITSTATUS(guest.status);

    // Both lobbies showed both players, then the computer player.
    for (const char* file : {"host.lobby", "guest.lobby"})
        EXPECT_EQ(ReadResult(folder / file)["rows"].substr(0, 14), "Hostess|Guest|") << file;
    for (const char* file : {"host.computer", "guest.computer"})
        EXPECT_EQ(ReadResult(folder / file)["rows"], "Hostess|Guest|T450|T332") << file;

    auto a = ReadResult(folder / "host.result");
    auto b = ReadResult(folder / "guest.result");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    for (auto* r : {&a, &b}) {
        EXPECT_EQ((*r)["tick"], std::to_string(kEndTick));
        EXPECT_EQ((*r)["syncLost"], "0");
        EXPECT_EQ((*r)["syncsSent"], std::to_string(kEndTick / 32));
        EXPECT_EQ((*r)["computers"], "1");
        EXPECT_EQ((*r)["players"], "2");
    }
    EXPECT_EQ(a["digest"], b["digest"]);
    EXPECT_EQ(a["objects"], b["objects"]);
}

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "server") == 0) return RunServerRole();
    if (argc >= 4 && std::strcmp(argv[1], "player") == 0) return Player(std::strcmp(argv[2], "host") == 0, argv[3]).Run();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
