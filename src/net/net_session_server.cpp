// The hand-over between the hosting game process and its server process.
#include "net/net_session.h"

#include "core/log.h"
#include "net/server_handoff.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace {

// The block names are tried in this order; each carries the game process's
// id so that games on one machine never share a block.
constexpr const char* kHandoffNames[3] = {"BriskoServerClientFileMapA", "BriskoServerClientFileMapB",
                                          "BriskoServerClientFileMapC"};

}  // namespace

std::string NetSession::ServerHandoffName(int index, int32_t pid)
{
    return std::string(kHandoffNames[index]) + "." + std::to_string(pid);
}

bool NetSession::LaunchServerProcess(int kind)
{
    if (kind < 0 || kind > 4) return false;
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
        if (!platform::ChildRunning(pid) || platform::TimeMs() - start > serverLaunchTimeout_) {
            platform::EndChild(pid);
            platform::RemoveSharedBlock(name);
            return false;
        }
        platform::Sleep(10);
    }
    if (!platform::ChildRunning(pid)) {
        platform::EndChild(pid);
        return false;
    }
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
        SetConnectionAddress(kKindInternet, block.address);
        slotTable_ = block.slots;
        statusWindow_ = block.statusWindow;
        mapCode_ = block.mapCode;
        return true;
    }
    return false;
}
