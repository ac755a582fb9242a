// The hand-over between the hosting game process and its server process.
#include "net/net_session.h"

#include "core/log.h"
#include "net/connection_kind_id.h"
#include "net/server_handoff.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace {

// The block names are tried in this order; each carries the game process's
// id so that games on one machine never share a block.
constexpr const char* kHandoffNames[3] = {"BriskoServerClientFileMapA", "BriskoServerClientFileMapB",
                                          "BriskoServerClientFileMapC"};
// The block the server answers in, named after the game process as well.
constexpr const char* kHostedSessionName = "BriskoServerClientSession";

// "<base>.<pid>", built by appending to one string (gcc 12 mistakes the
// temporaries of a chain of + for an overflow of the first).
std::string WithProcessId(const char* base, int32_t pid)
{
    std::string name = base;
    name += '.';
    name += std::to_string(pid);
    return name;
}

}  // namespace

std::string NetSession::HostedSessionName(int32_t pid) { return WithProcessId(kHostedSessionName, pid); }

std::string NetSession::ServerHandoffName(int index, int32_t pid)
{
    return WithProcessId(kHandoffNames[index], pid);
}

bool NetSession::LaunchServerProcess(int kind)
{
    if (!IsConnectionKind(kind)) return false;
    // One server for the game this machine hosts. Connect pressed again while
    // it starts (or serves) would start another beside it: the session would
    // forget the first, which then outlives the game with the port and the
    // players it holds, and no player of this machine would be in it.
    if (serverProcess_ >= 0) {
        if (platform::ChildRunning(serverProcess_)) return true;
        serverProcess_ = -1;  // it has ended (and been reaped): a new one may start
    }
    ServerHandoffBlock block;
    block.address = addresses_[size_t(kind)];
    block.slots = slotTable_;
    block.statusWindow = statusWindow_;
    block.mapCode = mapCode_;
    std::vector<uint8_t> bytes = block.Write();
    if (bytes.empty()) {
        DebugPrint("The connection address is too long to hand to the server.\n");
        return false;
    }
    const int32_t self = platform::CurrentProcessId();
    platform::RemoveSharedBlock(HostedSessionName(self));  // an earlier server's answer
    std::string name;
    for (int i = 0; i < 3 && name.empty(); ++i)
        if (platform::WriteSharedBlock(ServerHandoffName(i, self), bytes)) name = ServerHandoffName(i, self);
    if (name.empty()) return false;

    const int32_t pid = platform::StartOwnProgram({"server"});
    if (pid < 0) {
        platform::RemoveSharedBlock(name);
        return false;
    }
    // The server removes the block once it has read it: that is the sign it
    // is up. A server that ends first, or takes too long, has failed.
    const uint32_t start = platform::TimeMs();
    while (platform::SharedBlockExists(name)) {
        // A child found ended has been reaped by that look: its number may
        // already be another process's, so only a running one is ended.
        const bool running = platform::ChildRunning(pid);
        if (!running || platform::TimeMs() - start > serverLaunchTimeout_) {
            if (running) platform::EndChild(pid);
            platform::RemoveSharedBlock(name);
            return false;
        }
        platform::Sleep(10);
    }
    if (!platform::ChildRunning(pid)) return false;
    serverProcess_ = pid;
    return true;
}

bool NetSession::ReadServerHandoff()
{
    const int32_t parent = platform::ParentProcessId();
    for (int i = 0; i < 3; ++i) {
        const std::string name = ServerHandoffName(i, parent);
        std::vector<uint8_t> bytes;
        if (!platform::ReadSharedBlock(name, kServerHandoffSize, bytes)) continue;
        platform::RemoveSharedBlock(name);
        ServerHandoffBlock block;
        if (!block.Read(bytes.data(), bytes.size())) {
            DebugPrint("The server's hand-over block does not read.\n");
            return false;
        }
        SetConnectionAddress(IdIndex(ConnectionKindId::Internet), block.address);
        slotTable_ = block.slots;
        statusWindow_ = block.statusWindow;
        mapCode_ = block.mapCode;
        return true;
    }
    return false;
}

bool NetSession::PublishHostedSession()
{
    HostedSessionNote note;
    for (int part = 1; part <= 11; ++part) note.parts[size_t(part - 1)] = SessionGuidPart(desc_.instance, part);
    note.address = transport_ ? "127.0.0.1:" + std::to_string(transport_->Port()) : std::string();
    std::string host;
    uint16_t port = 0;
    // A session bound to one address answers there; one bound to every
    // address answers on this machine's own.
    if (platform::ParseSessionAddress(activeAddress_, host, port, transportOptions_.defaultPort) && !host.empty() &&
        host != "0.0.0.0" && transport_)
        note.address = host + ":" + std::to_string(transport_->Port());
    const std::vector<uint8_t> bytes = note.Write();
    return !bytes.empty() && platform::WriteSharedBlock(HostedSessionName(platform::ParentProcessId()), bytes);
}

bool NetSession::TakeHostedSession()
{
    if (serverProcess_ < 0) return false;
    const std::string name = HostedSessionName(platform::CurrentProcessId());
    std::vector<uint8_t> bytes;
    if (!platform::ReadSharedBlock(name, kHostedSessionNoteSize, bytes)) return false;
    platform::RemoveSharedBlock(name);
    HostedSessionNote note;
    if (!note.Read(bytes.data(), bytes.size())) {
        DebugPrint("The server's answer does not read.\n");
        return false;
    }
    // Where the session answers, should the enumeration not find it.
    desc_.hostAddress = note.address;
    for (int part = 1; part <= 11; ++part) ReceiveSessionGuidPart(note.parts[size_t(part - 1)], part);
    return true;
}

int32_t NetSession::RunServerProcess(NetSession& session, const std::function<bool()>& quit,
                                     const std::function<uint32_t()>& now, uint32_t passMs)
{
    session.SetStatusWindow(false);
    if (!session.ReadServerHandoff()) return 1;
    // The server serves the game process that started it: when that one is
    // gone (its session reset ends this process too) nobody is left to play.
    const int32_t parent = platform::ParentProcessId();
    if (session.StartNetworkThread(true) && session.PublishHostedSession()) {
        DebugPrint("Server process: hosting the session.\n");
        // Headless, the process shows no tray icon: a termination request
        // ends it as a click on the icon would, and so does the end of the
        // session or of its game process, unless a game goes on among the
        // machines still in it. The status lines go to the log.
        while (!quit() && session.server() &&
               (platform::ParentProcessId() == parent || session.PlaysOnWithoutItsGameProcess())) {
            session.RunTurnClock(now ? now() : platform::TimeMs());
            platform::Sleep(passMs);
        }
    }
    session.ShutDownServer();
    return 0;
}
