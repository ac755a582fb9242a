// Three game processes play one network game on 127.0.0.1 through the
// host's server process, and leave it one after the other, each in a way a
// player does (End Game, or the program ending); whoever is left is told by
// name who left, down to the last player: after a hand-over of the host's
// role the last player is told who left last, not the first host who went
// minutes before. The machine that is told has its own End Game question open
// when the end comes, and the notice shows in its place.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "core/text_id.h"
#include "net/connection_kind_id.h"
#include "net/net_session.h"
#include "net/world_slots.h"
#include "platform/clock.h"
#include "platform/session_test_options.h"
#include "platform/thread.h"
#include "case_deadlines.h"
#include "sample_scenarios.h"
#include "support/child_process.h"
#include "support/session_roles.h"
#include "support/machine_folder.h"
#include "support/world_machine.h"
#include "ui/fake_art.h"
#include "ui/fake_screen_services.h"
#include "ui/panel_fixture.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/screen_frame.h"
#include "world/gamestate.h"
#include "world/object_list.h"

int RunPartingRole(const std::string& role, const std::filesystem::path& folder, const std::string& mode);

namespace {

namespace fs = std::filesystem;

constexpr const char* kMap = "mplay4_00.scn";
// The first player leaves once every machine has played this far.
constexpr uint32_t kFirstLeaveTick = 150;
// The next leaves once the one to be told has had the first departure in
// its world this many ticks and opened its End Game question.
constexpr uint32_t kNextLeaveTicks = 60;

// How each game ends: who leaves first and how, who next and how, and who
// is the last, told. "end" is the player's End Game (the session left and
// reset, which also ends the server process it runs), "kill" the program
// ending without a word (the test kills it).
struct Parting {
    const char* mode;
    const char* first;
    const char* firstHow;
    const char* next;  // empty: nobody leaves next (the first's leaving ends the game)
    const char* nextHow;
    const char* told;
};

constexpr Parting kPartings[] = {
    {"hostends", "host", "end", "", "", "guest1"},
    {"handover", "host", "kill", "guest2", "end", "guest1"},
    {"newhostgoes", "host", "kill", "guest1", "kill", "guest2"},
    {"guestsleave", "guest1", "end", "guest2", "kill", "host"},
};

void PrintTo(const Parting& p, std::ostream* os) { *os << p.mode; }

const Parting* PartingOf(const std::string& mode)
{
    for (const Parting& p : kPartings)
        if (mode == p.mode) return &p;
    return nullptr;
}

int SlotOf(const std::string& role) { return role == "host" ? 1 : role == "guest1" ? 2 : 3; }

// A player's machine with its panels: the notice that ends the network game
// opens as the game's shell opens it.
class PartingMachine final : public WorldMachine {
public:
    PartingMachine(const fs::path& folder, PanelManager& panels) : WorldMachine(folder / "scenario"), panels_(panels)
    {
    }

    void ShowNetworkNotice(const std::string& text, bool dialog) override
    {
        WorldMachine::ShowNetworkNotice(text, dialog);
        if (dialog) OpenGameEndedNotice(panels_, text.c_str());
    }
    void HoldWorldAfterNetworkGame(const std::string& notice) override
    {
        WorldMachine::HoldWorldAfterNetworkGame(notice);
        OpenGameEndedNotice(panels_, notice.c_str());
    }

private:
    PanelManager& panels_;
};

// The panels of a role, over fake art and screen services.
struct RolePanels {
    RolePanels()
    {
        for (int32_t font = 0; font < kFontCount; ++font) art.AddFont(font, 6, 10, 10);
        art.AddFrame(321, 0, 300, 200);
        for (int32_t frame = 8; frame <= 12; ++frame) art.AddFrame(320, frame, 120, 30);
    }
    FakeArt art;
    FakeScreenServices screens;
    FakePanelServices panelServices;
    PanelManager panels;
};

std::string OpenTypes(PanelManager& panels)
{
    std::string out;
    for (int slot = 0; slot < PanelManager::kSlots; ++slot)
        if (UiPanel* p = panels.PanelInSlot(slot)) out += std::to_string(p->panelType) + ",";
    return out;
}

}  // namespace

int RunPartingRole(const std::string& role, const fs::path& folder, const std::string& mode)
{
    const Parting* parting = PartingOf(mode);
    if (!parting) return 2;
    const bool hosting = role == "host";
    const int ownSlot = SlotOf(role);
    const bool leavesFirst = role == parting->first;
    const bool leavesNext = role == parting->next;
    const bool told = role == parting->told;
    const std::string how = leavesFirst ? parting->firstHow : leavesNext ? parting->nextHow : "";
    EndRoleOnTerminate();
    RolePanels ui;
    PartingMachine game(folder, ui.panels);
    NetSession session(&game);
    game.session = &session;
    SetTheNetSession(&session);
    session.SetTransportOptions(MachineSessionOptions());
    NetworkProcessWorld world(folder, session);
    world.links.shell.gameSpeedMs = [] { return 1; };
    std::string playersLeft;
    world.links.ui.postPlayerLeft = [&](const std::string& tribe) { playersLeft += tribe + ","; };

    const uint32_t start = platform::TimeMs();
    auto timedOut = [&] { return platform::TimeMs() - start > kRoleDeadlineMs || RoleTerminateAsked(); };
    session.settings().playerName = role;
    session.settings().colour = ownSlot - 1;
    session.settings().race = 1;
    if (!session.Initialize()) return 10;
    if (hosting) {
        session.SetHosting(true);
        session.SetConnectionKind(IdIndex(ConnectionKindId::TcpIp));
        SessionSlotTable& table = session.slotTable();
        table.gameName = "Parting";
        table.maxClients = 3;
        table.scenario = kMap;
        table.effectsLevel = 2;
        table.openMask = table.OpenSlotMask();
        if (const int failed = HostOwnSession(session, folder, 3, timedOut)) return failed;
        if (!session.SendStartRequest(0)) return 16;
    } else {
        const std::string after = role == "guest1" ? "address" : "guest1.joined";
        if (const int failed = JoinOwnSession(session, folder, after, role, 1, 0, ownSlot - 1, timedOut)) return failed;
    }

    std::ostringstream log;
    int machines = 3;
    uint32_t firstDepartureTick = 0;
    bool boxOpened = false, ready = false;
    for (;;) {
        if (timedOut()) return 30;
        if (session.worldHeld() || (session.singleMachine() && GetGamestate())) break;  // the game has ended here
        if (!session.open()) return 31;
        session.ReceiveMessages();
        ui.panels.DrawAll(nullptr);
        Gamestate* gs = GetGamestate();
        const bool due = gs && game.tickReady && gs->GetMode() == kModeRunning && uint32_t(session.turn()) >= gs->tick;
        if (!due) {
            platform::Sleep(1);
            continue;
        }
        session.ExecuteTurnCommands();
        gs = GetGamestate();
        if (!gs) continue;
        if (PresentWorldMachines() < machines) {
            machines = PresentWorldMachines();
            if (firstDepartureTick == 0) firstDepartureTick = gs->tick;
        }
        gs->objectList->UpdateAll(uint32_t(session.turn()) - gs->tick > 1);
        gs->tick = gs->tick + 1;
        const uint32_t tick = gs->tick;
        if (uint32_t(session.turn()) < tick) game.tickReady = false;
        if (tick == kFirstLeaveTick) WriteFile(folder / (role + ".played"), "");
        // The machine to be told asks its End Game question before the
        // departure that ends the game: right away when that is the first,
        // else once it has the first in its world.
        const bool endIsFirst = std::string(parting->next).empty();
        if (told && !boxOpened && (endIsFirst ? tick >= kFirstLeaveTick : firstDepartureTick != 0)) {
            boxOpened = true;
            const std::string question = ui.screens.Text(ToUnderlying(TextId::EndGameQuestion));
            auto* box = dynamic_cast<ConfirmDialog*>(ui.panels.OpenPanel(PANEL_CONFIRM, &kCentredDialogRect, question.c_str()));
            if (!box) return 32;
            box->actionCode = CONFIRM_END_GAME;
            WriteFile(folder / (role + ".asking"), "tick=" + std::to_string(tick) + "\n");
        }
        // When this machine's turn to leave has come: the first once every
        // machine has played to the first leave tick (and the one to be told
        // asks, when this departure ends the game); the next once the one
        // to be told has asked, some ticks after the first departure.
        if (!ready && tick >= kFirstLeaveTick) {
            if (leavesFirst) {
                ready = fs::exists(folder / "host.played") && fs::exists(folder / "guest1.played") &&
                        fs::exists(folder / "guest2.played") &&
                        (!endIsFirst || fs::exists(folder / (std::string(parting->told) + ".asking")));
            } else if (leavesNext) {
                ready = firstDepartureTick != 0 && tick >= firstDepartureTick + kNextLeaveTicks &&
                        fs::exists(folder / (std::string(parting->told) + ".asking"));
            }
            if (ready && how == "end") {
                // End Game: the session is left and reset, as the game's end does.
                session.Disconnect(false);
                WriteFile(folder / (role + ".result"), "left=" + std::to_string(tick) + "\n");
                SetTheNetSession(nullptr);
                return 0;
            }
            if (ready && how == "kill") WriteFile(folder / (role + ".running"), "tick=" + std::to_string(tick) + "\n");
        }
    }

    // The game has ended on this machine: what it was told, and what shows.
    const std::string notice = session.worldHeld() ? game.heldNotice
                                                   : game.shownNotices.empty() ? "" : game.shownNotices.back();
    ui.panels.DrawAll(nullptr);
    auto* box = dynamic_cast<ConfirmDialog*>(ui.panels.FindPanel(PANEL_MESSAGE_BOX));
    log << "held=" << session.worldHeld() << "\nalone=" << session.singleMachine() << "\nnotice=" << notice
        << "\nnotices=" << game.shownNotices.size() << "\nplayersLeft=" << playersLeft
        << "\nboxOpened=" << boxOpened << "\nopen=" << OpenTypes(ui.panels)
        << "\nmodal=" << ui.panels.ModalCount()
        << "\nboxText=" << (box && box->message ? box->message->GetText() : std::string("none")) << "\n";
    // The notice's OK closes it, and nothing else is asked.
    ui.screens.TakeCalls();
    if (box && box->lower) {
        const int32_t x = box->lower->originX + (box->lower->left + box->lower->right) / 2;
        const int32_t y = box->lower->originY + (box->lower->top + box->lower->bottom) / 2;
        ui.panels.OnLButtonDown(x, y);
        ui.panels.OnLButtonUp(x, y);
    }
    log << "afterOk=" << OpenTypes(ui.panels) << "\nasked=" << ui.screens.TakeCalls() << "\n";
    WriteFile(folder / (role + ".result"), log.str());
    session.Disconnect(false);
    SetTheNetSession(nullptr);
    return 0;
}

namespace {

class Partings : public ::testing::Test, public ::testing::WithParamInterface<Parting> {
protected:
    fs::path folder;
    RoleProcesses roles;
    std::map<std::string, Child>& machines = roles.children;

    void SetUp() override
    {
        const auto deadline = std::chrono::steady_clock::now() + kCaseDeadline;
        folder = MakeMachineFolder("emberfall_parting_", WriteMultiplayerScenarios);
        ASSERT_FALSE(folder.empty());
        roles.Open(folder, deadline);
    }

    void TearDown() override
    {
        // The roles and a server left over end.
        roles.EndAll();
        if (HasFailure()) std::printf("%s", roles.Logs().c_str());
        fs::remove_all(folder);
    }

    bool WaitFor(const std::function<bool()>& done) { return roles.WaitFor(done); }

    // Kills `role`'s game process once it says its time to leave has come.
    void Kill(const std::string& role)
    {
        ASSERT_TRUE(WaitFor([&] { return fs::exists(folder / (role + ".running")) || machines[role].done; }));
        ASSERT_FALSE(machines[role].done) << role << " ended before it was to be killed";
        roles.Kill(role);
    }
};

}  // namespace

TEST_P(Partings, EveryDepartureIsNamedToThoseWhoStayDownToTheLastPlayer)
{
    const Parting& p = GetParam();
    for (const char* role : {"host", "guest1", "guest2"})
        ASSERT_TRUE(roles.Start(role, {"parting", role, folder.string(), p.mode}));
    if (std::string(p.firstHow) == "kill") Kill(p.first);
    if (std::string(p.nextHow) == "kill") Kill(p.next);
    ASSERT_TRUE(WaitFor([&] {
        for (auto& [name, child] : machines)
            if (!child.done) return false;
        return true;
    }));
    for (auto& [name, child] : machines) {
        const bool killed = (name == p.first && std::string(p.firstHow) == "kill") ||
                            (name == p.next && std::string(p.nextHow) == "kill");
        if (!killed) {
            EXPECT_TRUE(ExitedCleanly(child)) << name << " " << child.status;
        }
    }

    // Every machine that stayed when one left was told, by name.
    const bool endIsFirst = std::string(p.next).empty();
    const std::string last = endIsFirst ? p.first : p.next;
    for (const char* role : {"host", "guest1", "guest2"}) {
        if (role == std::string(p.first) || role == std::string(p.next)) continue;
        const auto r = ReadResult(folder / (std::string(role) + ".result"));
        ASSERT_FALSE(r.empty()) << role << " wrote no result";
        SCOPED_TRACE(role);
        // The first departure in the message log, as the game went on; the
        // last may reach the log too, in the moments before the session ends.
        const std::string before = endIsFirst ? "" : std::string(p.first) + ",";
        const std::string left = r.at("playersLeft");
        EXPECT_TRUE(left == before || left == before + last + ",") << left;
        // The last, in the notice that the game is over here: the one who
        // left last, never one who left before.
        EXPECT_NE(r.at("notice").find(last), std::string::npos) << r.at("notice");
        if (!endIsFirst) {
            EXPECT_EQ(r.at("notice").find(p.first), std::string::npos) << r.at("notice");
        }
        // A guest's world stands where its game ended; the machine that ran
        // the server plays on alone.
        EXPECT_EQ(r.at("held"), role == std::string("host") ? "0" : "1");
        EXPECT_EQ(r.at("alone"), "1");
        // The notice shows alone, in place of the question that stood open
        // on the machine told; its OK closes it and asks for nothing.
        EXPECT_EQ(r.at("boxOpened"), role == std::string(p.told) ? "1" : "0");
        EXPECT_EQ(r.at("boxText"), r.at("notice"));
        EXPECT_EQ(r.at("open"), std::to_string(PANEL_MESSAGE_BOX) + ",");
        EXPECT_EQ(r.at("modal"), "1");
        EXPECT_EQ(r.at("afterOk"), "");
        EXPECT_EQ(r.at("asked").find("end game"), std::string::npos) << r.at("asked");
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeMachines, Partings, ::testing::ValuesIn(kPartings),
                         [](const ::testing::TestParamInfo<Parting>& info) { return std::string(info.param.mode); });
