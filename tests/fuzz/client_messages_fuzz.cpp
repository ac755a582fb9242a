// Messages from the network through the client handler and the execute
// queue into the world, then a tick: whatever a peer sends is refused or
// executed without undefined behaviour.
#include "fuzz_harness.h"
#include "fuzz_world.h"

#include "net/command_execution.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "support/world_host.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::Get();
    world.Fresh(true);
    WorldHost host;
    NetSession session(&host);
    // Single-machine play executes every command at the next execution.
    session.StartLocalPlay();
    session.ReceiveMessages();
    session.HandleClientMessage(data, size);
    session.ExecuteTurnCommands();
    world.Tick(1);
    session.ExecuteTurnCommands();
    session.Reset(false);
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    std::vector<uint8_t> commands;
    auto add = [&](const std::vector<uint8_t>& m) { commands.insert(commands.end(), m.begin(), m.end()); };
    MoveOrderCommand move;
    move.objectId = 3;
    move.target = {20, 20, 0};
    add(BuildGameMessage(move));
    PlaceSignpostCommand sign;
    sign.objectType = 50;
    sign.column = 30;
    sign.row = 30;
    sign.owner = 2;
    add(BuildGameMessage(sign));
    WaypointCommand waypoint;
    waypoint.objectId = 5;
    waypoint.waypoint = {12, 14, 0};
    add(BuildGameMessage(waypoint));
    HighlightCommand highlight;
    highlight.objectId = 7;
    highlight.value = 1;
    add(BuildGameMessage(highlight));
    SetStateCommand state;
    add(BuildGameMessage(state));
    // A chat line, addressed to everybody and to one player.
    ChatMessage chat;
    chat.sender = 2;
    chat.text = "hello";
    add(BuildGameMessage(chat));
    chat.recipient = 1;
    add(BuildGameMessage(chat));
    ResearchCategoryCommand research;
    research.tribe = 1;
    research.category = 2;
    add(BuildGameMessage(research));
    // The commands as a bundle, as the turn clock sends them, and alone.
    std::vector<uint8_t> bundle(kGameMessageHeaderSize);
    ByteWriter header;
    header.U16(kMsgBundle);
    header.U16(uint16_t(kGameMessageHeaderSize + commands.size()));
    header.I32(0);
    const std::vector<uint8_t> h = header.Take();
    std::copy(h.begin(), h.end(), bundle.begin());
    bundle.insert(bundle.end(), commands.begin(), commands.end());
    return {bundle, commands};
}
