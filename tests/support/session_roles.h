// How the role processes of a network game on one machine set up their
// session: the host starts the server and waits for its guests, and each
// guest joins by the address the host wrote, after the one it follows. The
// files they leave in the shared folder are how the roles learn of each
// other. Each step returns 0, or the code of the step that failed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "net/net_session.h"
#include "platform/thread.h"
#include "support/child_process.h"

// Receives until `done` holds; false when `timedOut` says so first.
inline bool ReceiveUntil(NetSession& session, const std::function<bool()>& done,
                         const std::function<bool()>& timedOut)
{
    while (!done()) {
        if (timedOut()) return false;
        session.ReceiveMessages();
        platform::Sleep(1);
    }
    return true;
}

// The host, its slot table set: starts the server on a port the system
// picks (its process id in "server.pid"), writes the address to join in
// "address" and waits until `clients` players, itself among them, are in.
// Codes 11 to 14.
inline int HostOwnSession(NetSession& session, const std::filesystem::path& folder, int clients,
                          const std::function<bool()>& timedOut)
{
    if (!session.BuildAddress(IdIndex(ConnectionKindId::TcpIp), "127.0.0.1:0")) return 11;
    if (!session.LaunchServerProcess(IdIndex(ConnectionKindId::TcpIp))) return 12;
    WriteFile(folder / "server.pid", std::to_string(session.serverProcess()));
    if (!ReceiveUntil(session, [&] { return session.ownPlayer() != kNoPlayer; }, timedOut)) return 13;
    WriteFile(folder / "address", session.currentDesc().hostAddress);
    if (!ReceiveUntil(session, [&] { return session.slotTable().clients >= clients; }, timedOut)) return 14;
    return 0;
}

// A guest: once the file `after` is there (the host's "address", or the
// "NAME.joined" of the guest before it), joins and takes the slot `slot`
// (-1: any) as `name`, then writes "NAME.joined". Codes 20 to 23.
inline int JoinOwnSession(NetSession& session, const std::filesystem::path& folder, const std::string& after,
                          const std::string& name, int32_t race, int32_t religion, int32_t slot,
                          const std::function<bool()>& timedOut)
{
    while (!std::filesystem::exists(folder / after)) {
        if (timedOut()) return 20;
        platform::Sleep(5);
    }
    if (!session.SetTcpIpAddress(ReadFile(folder / "address").c_str())) return 21;
    if (!session.FindAndJoinSession(IdIndex(ConnectionKindId::TcpIp))) return 22;
    if (!session.CreateLocalPlayer(name, race, religion, slot)) return 23;
    WriteFile(folder / (name + ".joined"), "");
    return 0;
}
